// Search phrases (stored once each, lower case and folded) and a document's properties read and
// written as one record: description, phrases and the categories it is assigned to.
#include "database/KRTDM_ACCESS.h"

#include "database/engine/SqliteError.h"

#include <QSet>

namespace {

// Phrases are stored in their folded form (PhraseKey), so looking up the folded form through
// the plain unique index finds a phrase without regard to letter case. In files of an older
// version the column's own collation does the same.
const QString kSelectPhrase = QStringLiteral("SELECT SP_ID FROM SearchPhrase WHERE SP_SearchPhrase = ?");

// Blank after trimming (characters with codes up to 32): no phrase at all.
bool IsBlank(const QString& s)
{
    for (const QChar c : s) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

} // namespace

int32_t TKRTDaten_Access::FindSearchPhrase(const QString& phrase)
{
    TStatementCache cache(*this);
    return static_cast<int32_t>(QueryScalar(kSelectPhrase, {PhraseKey(phrase)}, 0));
}

int32_t TKRTDaten_Access::AddSearchPhrase(const QString& phrase)
{
    if (IsBlank(phrase))
        return 0;
    TStatementCache cache(*this);
    const int32_t found = FindSearchPhrase(phrase);
    if (found > 0)
        return found;
    const QString lower = PhraseKey(phrase);
    CheckTextLength(lower, MaxTextLength, QStringLiteral("SP_SearchPhrase"));
    try {
        ExecCached(QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)"), {lower});
    } catch (const kv::db::SqliteError& e) {
        // Another user added the phrase since the look-up: take theirs.
        if (!e.isUniqueViolation())
            throw;
        return FindSearchPhrase(phrase);
    }
    return static_cast<int32_t>(Db().lastInsertRowId());
}

void TKRTDaten_Access::AccessDokEigenschaften(TDokEigenschaften& props, bool write)
{
    if (!write) {
        props.FileInfo.Description.clear();
        props.Phrases.clear();
        props.Assignments.clear();
        const int32_t fileID = props.FileInfo.FileID;
        if (fileID < 0)
            return;
        auto file = Prepare(QStringLiteral("SELECT File_Description FROM File WHERE File_ID = ?"), {fileID});
        if (file->step())
            props.FileInfo.Description = file->textValue(0);
        file.reset();
        auto phrases = Prepare(QStringLiteral("SELECT SP_SearchPhrase FROM SearchPhrase WHERE SP_ID IN "
                                              "(SELECT SFC_SP_ID FROM SP_File_Cross WHERE SFC_File_ID = ?) "
                                              "ORDER BY SP_ID"),
                               {fileID});
        while (phrases->step())
            props.Phrases << phrases->textValue(0);
        phrases.reset();
        TIntArray entIDs;
        auto cross = Prepare(QStringLiteral("SELECT EFC_Ent_ID FROM Ent_File_Cross WHERE EFC_File_ID = ? "
                                            "ORDER BY EFC_Ent_ID"),
                             {fileID});
        while (cross->step())
            entIDs << cross->intValue(0);
        cross.reset();
        for (const int32_t entID : entIDs)
            props.Assignments << TEntryZuordnung{entID, GetEntryPath(entID)};
        return;
    }

    // The document, its description and its whole phrase list are written in one transaction:
    // a failure anywhere leaves the old record as it was.
    TStatementCache cache(*this);
    TTransScope trans(*this);
    // A document not yet in this database is catalogued now (and filed under its day).
    const int32_t fileID = StoreFile(props.FileInfo, props.FileInfo.FileID >= 0);
    ExecCached(QStringLiteral("DELETE FROM SP_File_Cross WHERE SFC_File_ID = ?"), {fileID});
    // A phrase given twice (in any letter case) and a blank one are links not to make twice
    // or at all.
    QSet<int32_t> linked;
    for (const QString& phrase : props.Phrases) {
        const int32_t spID = AddSearchPhrase(phrase);
        if (spID <= 0 || linked.contains(spID))
            continue;
        linked.insert(spID);
        ExecCached(QStringLiteral("INSERT INTO SP_File_Cross (SFC_SP_ID, SFC_File_ID) VALUES (?, ?)"),
                   {spID, fileID});
    }
    trans.Commit();
    props.FileInfo.FileID = fileID;
}
