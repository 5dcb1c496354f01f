// Assignments of documents to categories (the cross table Ent_File_Cross). Assigning stores
// each document first, so a file that is not yet catalogued is catalogued and filed under its
// day category in the same step.
#include "database/KRTDM_ACCESS.h"

#include "common/Messages.h"
#include "database/engine/SqliteError.h"

namespace {



// Every 20 documents (at 0, 20, 40, ...) the loop lets events run and asks for a stop.
constexpr qsizetype kPollEvery = 20;

} // namespace

void TKRTDaten_Access::InsertCrossRow(int32_t entID, int32_t fileID)
{
    TStatementCache cache(*this);
    try {
        ExecCached(QStringLiteral("INSERT INTO Ent_File_Cross (EFC_Ent_ID, EFC_File_ID) SELECT ?1, ?2 WHERE NOT EXISTS "
                                  "(SELECT 1 FROM Ent_File_Cross WHERE EFC_File_ID = ?2 AND EFC_Ent_ID = ?1)"),
                   {entID, fileID});
    } catch (const kv::db::SqliteError& e) {
        // Another connection added the same pair between the test and the insert.
        if (!e.isUniqueViolation())
            throw;
    }
}

int32_t TKRTDaten_Access::AssignFile(const TFileInfo& info, int32_t entID)
{
    TStatementCache cache(*this);
    const int32_t fileID = StoreFile(info, true);
    try {
        InsertCrossRow(entID, fileID);
    } catch (const kv::db::SqliteError& e) {
        // The category vanished under the run (another user deleted it): that pair is dropped
        // and the run goes on. Disk, lock and every other error pass up.
        if (!e.isForeignKeyViolation())
            throw;
    }
    return fileID;
}

void TKRTDaten_Access::AssignFilesToEntries(const TFileInfos& files, const TEntryInfos& entries, TProgress& abort)
{
    const int32_t own = ServerInfo.ServerID;
    TStatementCache cache(*this);
    // Rolled back when left by an error or a stop; inside an outer transaction the outer
    // caller decides.
    TTransScope trans(*this);
    for (const TEntryInfo& entry : entries) {
        // A database root names the database, not a category.
        if (entry.ServerID != own || entry.Kind == 1)
            continue;
        for (qsizetype j = 0; j < files.size(); ++j) {
            const TFileInfo& file = files[j];
            if (file.ServerID == own || file.ServerID < 0)
                AssignFile(file, entry.EntID);
            if (j % kPollEvery == 0) {
                abort.Pump();
                if (abort.Cancelled())
                    throw EAbbruch(Message15);
            }
        }
    }
    trans.Commit();
}

void TKRTDaten_Access::AssignFilesToEntry(const TFileInfo& info, const TEntryInfo& entry)
{
    const int32_t own = ServerInfo.ServerID;
    TTransScope trans(*this);
    if (entry.ServerID == own && entry.Kind != 1 && (info.ServerID == own || info.ServerID < 0))
        AssignFile(info, entry.EntID);
    trans.Commit();
}

void TKRTDaten_Access::RemoveAssignments(const TFileInfos& files, const TEntryInfos& entries)
{
    if (ServerInfo.ReadOnly)
        return;
    const int32_t own = ServerInfo.ServerID;
    TStatementCache cache(*this);
    TTransScope trans(*this);
    QString categories;
    bool built = false;
    for (const TFileInfo& file : files) {
        if (file.ServerID != own)
            continue;
        if (!built) {
            // Only numbers go into the list.
            QStringList ids;
            for (const TEntryInfo& entry : entries) {
                if (entry.ServerID == own && entry.Kind != 1)
                    ids << QString::number(entry.EntID);
            }
            if (!ids.isEmpty())
                categories = u'(' + ids.join(QStringLiteral(", ")) + u')';
            built = true;
        }
        if (categories.isEmpty())
            break;
        ExecCached(QStringLiteral("DELETE FROM Ent_File_Cross WHERE (EFC_File_ID = ?) AND (EFC_Ent_ID IN ") +
                       categories + u')',
                   {file.FileID});
    }
    trans.Commit();
}

void TKRTDaten_Access::RemoveAllAssignments(int32_t fileID)
{
    ExecSQL(QStringLiteral("DELETE FROM Ent_File_Cross WHERE (EFC_File_ID = ?)"), {fileID});
}

void TKRTDaten_Access::ReplaceAssignments(int32_t fileID, const TIntArray& entIDs)
{
    // All or nothing: a category that is gone, a full disk or a lock leaves the old set.
    TStatementCache cache(*this);
    TTransScope trans(*this);
    RemoveAllAssignments(fileID);
    for (const int32_t entID : entIDs)
        InsertCrossRow(entID, fileID);
    trans.Commit();
}
