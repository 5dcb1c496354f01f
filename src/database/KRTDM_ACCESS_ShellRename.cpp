// Following a rename or move that the file manager reports: the folder and document rows take
// the new names, so documents keep their ids, descriptions, categories and phrases.
//
// Folder and file names compare exactly (Linux names are case-sensitive). Where the new name
// is already stored (a stale row of a folder or file that no longer exists there), the rows are
// merged instead of failing on the unique index: the row that was moved is the document now at
// that place and stays; the stale row's categories and phrases are added to it, its
// description fills an empty one, and the stale row goes.
#include "database/KRTDM_ACCESS.h"

#include "database/KRTDM_Schema.h"
#include "database/engine/Statement.h"

#include <QList>
#include <QPair>

namespace {

using kv::db::Connection;
using kv::db::Statement;

QString WithSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// The folder of a path up to and with its last "/", and the name after it.
QPair<QString, QString> SplitItemPath(const QString& path)
{
    const qsizetype at = path.lastIndexOf(u'/');
    return {path.left(at + 1), path.mid(at + 1)};
}

// Characters as SQLite's substr counts them (a surrogate pair is one).
int CodePoints(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

int32_t ExactDirID(Connection& db, const QString& folder)
{
    Statement st(db, QStringLiteral("SELECT Dir_ID FROM Dir WHERE Dir_Name = ?"));
    st.bindText(1, folder);
    return st.step() ? st.intValue(0) : -1;
}

int32_t ExactFileID(Connection& db, int32_t dirID, const QString& name)
{
    Statement st(db, QStringLiteral("SELECT File_ID FROM File WHERE File_Dir_ID = ? AND File_Name = ?"));
    st.bindInt(1, dirID);
    st.bindText(2, name);
    return st.step() ? st.intValue(0) : 0;
}

void Run(Connection& db, const QString& sql, std::initializer_list<int32_t> ids)
{
    Statement st(db, sql);
    int index = 1;
    for (const int32_t id : ids)
        st.bindInt(index++, id);
    st.execute();
}

// The stale document row gives its categories, phrases and (where the kept row has none) its
// description to the kept row, and goes.
void FoldFileInto(Connection& db, int32_t staleID, int32_t keptID)
{
    Run(db, QStringLiteral("INSERT OR IGNORE INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) "
                           "SELECT ?, EFC_Ent_ID FROM Ent_File_Cross WHERE EFC_File_ID = ?"),
        {keptID, staleID});
    Run(db, QStringLiteral("INSERT OR IGNORE INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) "
                           "SELECT ?, SFC_SP_ID FROM SP_File_Cross WHERE SFC_File_ID = ?"),
        {keptID, staleID});
    Run(db, QStringLiteral("UPDATE File SET File_Description = (SELECT File_Description FROM File WHERE File_ID = ?) "
                           "WHERE File_ID = ? AND (File_Description IS NULL OR File_Description = '')"),
        {staleID, keptID});
    Run(db, QStringLiteral("DELETE FROM File WHERE File_ID = ?"), {staleID});
}

// Every document of folder row fromID moves to folder row intoID; fromID, then empty, goes.
void MergeDirInto(Connection& db, int32_t fromID, int32_t intoID)
{
    QList<QPair<int32_t, QString>> files;
    {
        Statement st(db, QStringLiteral("SELECT File_ID, File_Name FROM File WHERE File_Dir_ID = ?"));
        st.bindInt(1, fromID);
        while (st.step())
            files.append({st.intValue(0), st.textValue(1)});
    }
    for (const auto& [fileID, name] : files) {
        const int32_t stale = ExactFileID(db, intoID, name);
        if (stale > 0)
            FoldFileInto(db, stale, fileID);
        Run(db, QStringLiteral("UPDATE File SET File_Dir_ID = ? WHERE File_ID = ?"), {intoID, fileID});
    }
    Run(db, QStringLiteral("DELETE FROM Dir WHERE Dir_ID = ?"), {fromID});
}

// Every folder row at or below oldFolder takes the prefix newFolder (both end in "/").
void RenameFolderRows(Connection& db, const QString& oldFolder, const QString& newFolder)
{
    QList<QPair<int32_t, QString>> rows;
    {
        // An exact prefix compare: LIKE would treat "%" and "_" in folder names as wildcards.
        // Shorter names first: when the new folder lies above the old one, a row's new name
        // can be the old name of a shorter row, which has then already moved away.
        Statement st(db, QStringLiteral("SELECT Dir_ID, Dir_Name FROM Dir WHERE substr(Dir_Name, 1, ?) = ? "
                                        "ORDER BY length(Dir_Name), Dir_ID"));
        st.bindInt(1, CodePoints(oldFolder));
        st.bindText(2, oldFolder);
        while (st.step())
            rows.append({st.intValue(0), st.textValue(1)});
    }
    for (const auto& [dirID, name] : rows) {
        if (!name.startsWith(oldFolder))
            continue;
        const QString target = newFolder + name.mid(oldFolder.size());
        CheckTextLength(target, MaxFolderPathLength, QStringLiteral("Dir_Name"));
        const int32_t existing = ExactDirID(db, target);
        if (existing < 0) {
            Statement st(db, QStringLiteral("UPDATE Dir SET Dir_Name = ? WHERE Dir_ID = ?"));
            st.bindText(1, target);
            st.bindInt(2, dirID);
            st.execute();
        } else if (existing != dirID) {
            MergeDirInto(db, dirID, existing);
        }
    }
}

} // namespace

void TKRTDaten_Access::ShellRenameNotify(const TShellNotification& notification)
{
    if (!IsConnected() || notification.Path1.isEmpty() || notification.Path2.isEmpty())
        return;

    switch (notification.Kind) {
    case TShellNotification::TKind::FolderRenamed: {
        const QString oldFolder = WithSlash(notification.Path1);
        const QString newFolder = WithSlash(notification.Path2);
        // A folder cannot move into itself; such a report changes nothing.
        if (newFolder.startsWith(oldFolder))
            return;
        TTransScope scope(*this);
        RenameFolderRows(Db(), oldFolder, newFolder);
        scope.Commit();
        return;
    }
    case TShellNotification::TKind::ItemRenamed: {
        const auto [oldFolder, oldName] = SplitItemPath(notification.Path1);
        const auto [newFolder, newName] = SplitItemPath(notification.Path2);
        if (oldName.isEmpty() || newName.isEmpty() || (oldFolder == newFolder && oldName == newName))
            return;
        CheckTextLength(newName, MaxTextLength, QStringLiteral("File_Name"));
        TTransScope scope(*this);
        kv::db::Connection& db = Db();
        // A file the database does not hold leaves it as it is (no folder row is added).
        const int32_t oldDir = ExactDirID(db, oldFolder);
        const int32_t fileID = oldDir > 0 ? ExactFileID(db, oldDir, oldName) : 0;
        if (fileID <= 0)
            return;
        int32_t newDir = oldFolder == newFolder ? oldDir : ExactDirID(db, newFolder);
        if (newDir < 0)
            newDir = FindDirID(newFolder, true);
        if (newDir <= 0)
            return;
        const int32_t stale = ExactFileID(db, newDir, newName);
        if (stale > 0 && stale != fileID)
            FoldFileInto(db, stale, fileID);
        // A move that also renames stores the new name too, so the row names the file again.
        Statement st(db, QStringLiteral("UPDATE File SET File_Dir_ID = ?, File_Name = ? WHERE File_ID = ?"));
        st.bindInt(1, newDir);
        st.bindText(2, newName);
        st.bindInt(3, fileID);
        st.execute();
        scope.Commit();
        return;
    }
    case TShellNotification::TKind::Other:
    case TShellNotification::TKind::MediaInserted:
    case TShellNotification::TKind::MediaRemoved:
        return;
    }
}
