// Folders and documents: finding and storing a document by its path, filing a new one under
// the day category of its file's birth time, following a rename or move, deleting documents,
// and reading a document's record by path or id.
//
// Identity is exact: Linux file names are case-sensitive, so "Report.doc" and "report.doc" are
// two documents, and every look-up compares Dir_Name and File_Name byte for byte through their
// unique indexes. Every path goes through one canonical form first (DocumentPathParts).
#include "database/KRTDM_ACCESS.h"

#include "common/FileOperations.h"

#include "common/KvUTIL.h"
#include "database/engine/SqliteError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// The absolute, lexically cleaned form of a path (no "." or ".." parts, no doubled "/"),
// split into its folder ending in "/" and its name. Links are not resolved, so the form never
// depends on whether the file exists at the moment.
struct TPathParts {
    QString folder;
    QString name;
};

TPathParts DocumentPathParts(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    const QString clean = QDir::cleanPath(absolute);
    const qsizetype slash = clean.lastIndexOf(u'/');
    if (path.endsWith(u'/'))
        return {clean.endsWith(u'/') ? clean : clean + u'/', QString()};
    return {clean.left(slash + 1), clean.mid(slash + 1)};
}

// The moment a document's day category is taken from: the birth time where the file system
// records it, else the modification time; invalid when there is no such file.
QDateTime DocumentCreationTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

// The description a new or undescribed document gets: the given one, else its name without
// extension.
QString DefaultDescription(const QString& given, const QString& name)
{
    return given.isEmpty() ? RemoveExt(name) : given;
}

// "(1,2,3)" of integer ids: only numbers go into the text, never outside text.
QString IdList(const TIntArray& ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (const int32_t id : ids)
        parts << QString::number(id);
    return u'(' + parts.join(u',') + u')';
}

const QString kSelectDir = QStringLiteral("SELECT Dir_ID FROM Dir WHERE Dir_Name = ?");
const QString kInsertDir = QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES (?)");
const QString kSelectFile = QStringLiteral("SELECT File_ID FROM File WHERE File_Dir_ID = ? AND File_Name = ?");
const QString kInsertFile =
    QStringLiteral("INSERT INTO File (File_Dir_ID, File_Name, File_Description) VALUES (?, ?, ?)");
const QString kSelectDescription = QStringLiteral("SELECT File_Description FROM File WHERE File_ID = ?");
const QString kUpdateDescription = QStringLiteral("UPDATE File SET File_Description = ? WHERE File_ID = ?");

} // namespace

TKRTDaten_Access::TStatementCache::TStatementCache(TKRTDaten_Access& module) : m_module(module)
{
    ++m_module.m_cacheDepth;
}

TKRTDaten_Access::TStatementCache::~TStatementCache()
{
    if (--m_module.m_cacheDepth == 0) {
        m_module.m_cachedStatements.clear();
        m_module.m_cachedDays.clear();
    }
}

int64_t TKRTDaten_Access::QueryScalar(const QString& sql, const QVariantList& values, int64_t none)
{
    auto& slot = m_cachedStatements[sql];
    if (!slot)
        slot = Prepare(sql);
    kv::db::Statement& statement = *slot;
    BindValues(statement, values);
    int64_t result = none;
    if (statement.step()) {
        result = statement.int64Value(0);
        statement.reset();
    }
    return result;
}

int TKRTDaten_Access::ExecCached(const QString& sql, const QVariantList& values)
{
    auto& slot = m_cachedStatements[sql];
    if (!slot)
        slot = Prepare(sql);
    BindValues(*slot, values);
    return slot->execute();
}

int32_t TKRTDaten_Access::FindDirID(const QString& folder, bool create)
{
    TStatementCache cache(*this);
    const int64_t found = QueryScalar(kSelectDir, {folder}, -1);
    if (found > 0 || !create)
        return static_cast<int32_t>(found);
    CheckTextLength(folder, MaxFolderPathLength, QStringLiteral("Dir_Name"));
    ExecCached(kInsertDir, {folder});
    return static_cast<int32_t>(Db().lastInsertRowId());
}

int32_t TKRTDaten_Access::FindFileID(int32_t dirID, const QString& name)
{
    TStatementCache cache(*this);
    return static_cast<int32_t>(QueryScalar(kSelectFile, {dirID, name}, 0));
}

int32_t TKRTDaten_Access::GetFileIDForPath(const QString& path)
{
    TStatementCache cache(*this);
    const TPathParts parts = DocumentPathParts(path);
    return FindFileID(FindDirID(parts.folder, true), parts.name);
}

int32_t TKRTDaten_Access::StoreFile(const TFileInfo& info, bool update)
{
    TStatementCache cache(*this);
    const TPathParts parts = DocumentPathParts(info.FullPath);
    if (parts.name.isEmpty())
        throw EFehler(QStringLiteral("\"%1\" ist kein Dokument.").arg(info.FullPath));
    CheckTextLength(parts.name, MaxTextLength, QStringLiteral("File_Name"));
    CheckTextLength(info.Description, MaxTextLength, QStringLiteral("File_Description"));

    // The folder row, the document row and its day category stand or fall together. Inside a
    // caller's transaction that one covers them (no savepoint per document in a bulk run).
    std::optional<kv::db::Transaction> trans;
    if (Db().transactionDepth() == 0)
        trans.emplace(Db());
    const int32_t dirID = FindDirID(parts.folder, true);
    int32_t fileID = FindFileID(dirID, parts.name);
    if (fileID == 0) {
        ExecCached(kInsertFile, {dirID, parts.name, DefaultDescription(info.Description, parts.name)});
        fileID = static_cast<int32_t>(Db().lastInsertRowId());
        AssignDateCategory(parts.folder + parts.name, fileID);
    } else if (update) {
        // Folder and name are the ones the row was found by; only the description can change:
        // an empty stored one is filled, a stored one is replaced only by a new non-empty one.
        auto& slot = m_cachedStatements[kSelectDescription];
        if (!slot)
            slot = Prepare(kSelectDescription);
        BindValues(*slot, {fileID});
        QString stored;
        if (slot->step()) {
            stored = slot->textValue(0);
            slot->reset();
        }
        const QString wanted = stored.isEmpty() ? DefaultDescription(info.Description, parts.name)
                                                : (info.Description.isEmpty() ? stored : info.Description);
        if (wanted != stored)
            ExecCached(kUpdateDescription, {wanted, fileID});
    }
    if (trans)
        trans->commit();
    return fileID;
}

void TKRTDaten_Access::AssignDateCategory(const QString& path, int32_t fileID)
{
    TStatementCache cache(*this);
    const QDateTime created = DocumentCreationTime(path);
    if (!created.isValid())
        return; // a missing file gets no day category
    const QString dayCode = created.date().toString(QStringLiteral("yyyyMMdd"));
    auto known = m_cachedDays.find(dayCode);
    int32_t dayID = 0;
    if (known != m_cachedDays.end()) {
        dayID = known->second;
    } else {
        dayID = FindOrCreateDateEntry(DateTimeFromQt(created));
        m_cachedDays.emplace(dayCode, dayID);
    }
    if (dayID > 0)
        InsertCrossRow(dayID, fileID);
}

bool TKRTDaten_Access::EnsureFile(const TFileInfo& info)
{
    TStatementCache cache(*this);
    if (GetFileIDForPath(info.FullPath) > 0)
        return false;
    StoreFile(info, false);
    return true;
}

void TKRTDaten_Access::MoveFileRecord(const QString& oldPath, const QString& newPath)
{
    TStatementCache cache(*this);
    const TPathParts from = DocumentPathParts(oldPath);
    const TPathParts to = DocumentPathParts(newPath);
    const int32_t fileID = FindFileID(FindDirID(from.folder, false), from.name);
    if (fileID <= 0)
        return; // not catalogued: nothing follows the file
    CheckTextLength(to.name, MaxTextLength, QStringLiteral("File_Name"));
    TTransScope trans(*this);
    const int32_t newDir = FindDirID(to.folder, true);
    ExecSQL(QStringLiteral("UPDATE File SET File_Dir_ID = ?, File_Name = ? WHERE File_ID = ?"),
            {newDir, to.name, fileID});
    trans.Commit();
}

void TKRTDaten_Access::DeleteFiles(TFileInfos& files, bool physically)
{
    m_trashFailures.clear();
    if (ServerInfo.ReadOnly)
        return;
    const int32_t own = ServerInfo.ServerID;

    if (physically) {
        // One file after the other: a row goes only when its file is in the trash (or was
        // already gone). A file the trash refuses keeps its row and is reported, never erased.
        TStatementCache cache(*this);
        for (TFileInfo& file : files) {
            if (file.ServerID != own)
                continue;
            const QFileInfo fi(file.FullPath);
            if ((fi.exists() || fi.isSymLink()) && !DeleteToRecycleBin(file.FullPath)) {
                m_trashFailures << file.FullPath;
                continue;
            }
            ExecCached(QStringLiteral("DELETE FROM File WHERE File_ID = ?"), {file.FileID});
            file.FullPath.clear();
        }
        return;
    }

    // Windows of 1001 positions, one statement per window with own documents; all windows in
    // one transaction, and the paths are emptied only once the rows are really gone.
    constexpr qsizetype kWindow = 1001;
    QList<qsizetype> removed;
    TTransScope trans(*this);
    for (qsizetype start = 0; start < files.size(); start += kWindow) {
        TIntArray ids;
        const qsizetype end = std::min(files.size(), start + kWindow);
        for (qsizetype i = start; i < end; ++i) {
            if (files[i].ServerID == own) {
                ids << files[i].FileID;
                removed << i;
            }
        }
        if (!ids.isEmpty())
            ExecSQL(QStringLiteral("DELETE FROM File WHERE File_ID IN ") + IdList(ids));
    }
    trans.Commit();
    for (const qsizetype i : removed)
        files[i].FullPath.clear();
}

int32_t TKRTDaten_Access::FindFileIDByPath(const QString& path)
{
    if (path.isEmpty())
        return -1;
    TStatementCache cache(*this);
    const TPathParts parts = DocumentPathParts(path);
    const int32_t dirID = FindDirID(parts.folder, false);
    if (dirID <= 0)
        return -1;
    const int32_t fileID = FindFileID(dirID, parts.name);
    return fileID > 0 ? fileID : -1;
}

TFileInfo TKRTDaten_Access::GetFileInfoByPath(const QString& path)
{
    TFileInfo info;
    info.FileID = -1;
    if (path.isEmpty())
        return info;
    const TPathParts parts = DocumentPathParts(path);
    auto query = Prepare(QStringLiteral("SELECT File_ID, File_Dir_ID, File_Description FROM File "
                                        "INNER JOIN Dir ON File.File_Dir_ID = Dir.Dir_ID "
                                        "WHERE Dir.Dir_Name = ? AND File.File_Name = ?"),
                         {parts.folder, parts.name});
    if (query->step()) {
        info.ServerID = ServerInfo.ServerID;
        info.FileID = query->intValue(0);
        info.DirID = query->intValue(1);
        info.FullPath = path;
        info.Description = query->textValue(2);
    }
    return info;
}

TFileInfo TKRTDaten_Access::GetFileInfoByID(int32_t fileID)
{
    TFileInfo info;
    info.FileID = -1;
    auto query = Prepare(QStringLiteral("SELECT File_ID, File_Dir_ID, File_Name, File_Description FROM File "
                                        "WHERE File_ID = ?"),
                         {fileID});
    if (query->step()) {
        info.ServerID = ServerInfo.ServerID;
        info.FileID = query->intValue(0);
        info.DirID = query->intValue(1);
        info.FullPath = query->textValue(2);
        info.Description = query->textValue(3);
    }
    return info;
}

QString TKRTDaten_Access::GetFilePathByID(int32_t fileID)
{
    // A statement of its own: a caller's open shared query is not disturbed.
    auto query = Prepare(QStringLiteral("SELECT Dir_Name || File_Name AS Result FROM File "
                                        "INNER JOIN Dir ON File.File_Dir_ID = Dir.Dir_ID WHERE File_ID = ?"),
                         {fileID});
    return query->step() ? query->textValue(0) : QString();
}
