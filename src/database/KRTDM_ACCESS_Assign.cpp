// Assignments of documents to categories (the cross table Ent_File_Cross). Assigning stores
// each document first, so a file that is not yet catalogued is catalogued and filed under its
// day category in the same step.
#include "database/KRTDM_ACCESS.h"

#include "common/Messages.h"
#include "database/engine/SqliteError.h"

#include <algorithm>

namespace {



// Every 20 documents (at 0, 20, 40, ...) the loop lets events run and asks for a stop.
constexpr qsizetype kPollEvery = 20;

} // namespace

void TKRTDaten_Access::InsertCrossRow(int32_t entID, int32_t fileID)
{
    // Both columns are NOT NULL integers without CHECKs and both ids are bound as numbers, so
    // the primary key is the only constraint IGNORE can pass over: a pair that exists stays
    // once. A missing category or document (foreign keys) still raises. (An INSERT ... SELECT
    // with NOT EXISTS on the same table would build a temporary table per row.)
    TStatementCache cache(*this);
    ExecCached(QStringLiteral("INSERT OR IGNORE INTO Ent_File_Cross (EFC_Ent_ID, EFC_File_ID) VALUES (?, ?)"),
               {entID, fileID});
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
    // A database none of the categories belongs to is left alone: a read-only one (another
    // database open beside the target) would refuse even the empty transaction.
    if (std::none_of(entries.begin(), entries.end(),
                     [own](const TEntryInfo& entry) { return entry.ServerID == own && entry.Kind != 1; }))
        return;
    TStatementCache cache(*this);
    // Rolled back when left by an error or a stop; inside an outer transaction the outer
    // caller decides.
    TTransScope trans(*this);
    // A document stored for the first category is the same row for the others: the record
    // and the transaction are the same, so storing it again would change nothing.
    QList<int32_t> stored(files.size(), 0);
    for (const TEntryInfo& entry : entries) {
        // A database root names the database, not a category.
        if (entry.ServerID != own || entry.Kind == 1)
            continue;
        for (qsizetype j = 0; j < files.size(); ++j) {
            const TFileInfo& file = files[j];
            if (file.ServerID == own || file.ServerID < 0) {
                if (stored[j] > 0)
                    InsertCrossRow(entry.EntID, stored[j]);
                else
                    stored[j] = AssignFile(file, entry.EntID);
            }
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
