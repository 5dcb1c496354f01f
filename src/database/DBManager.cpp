/*
 * Keeps the registry of open databases, one module per server number, and passes the program's
 * calls on to them. A module enters through AddDatabase or AddModule and is owned here until
 * RemoveDatabase. Calls that name a server number look the module up with GetDatabase and, except
 * for RemoveDatabase, do nothing or give a neutral answer when there is none; the calls ending in
 * All run over every module in turn. SearchAll and AbortAll work together through the manager's
 * own abort flag.
 */
#include "database/DBManager.h"

#include "common/DatabasePassword.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_ACCESSSinglePlace.h"
#include "database/ServerInfo.h"

#include <climits>

// Being a namespace-scope object, it destroys modules that are still registered only after main
// has returned.
TDBManager DatabaseManager;

namespace {

// Marked noreturn, so callers can go on after their check as if it had passed. RemoveDatabase
// passes -1, having a server number but no list position to report.
[[noreturn]] void ThrowIndexError(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Clears a flag when the scope ends, also by an exception.
class TFlagScope {
public:
    // The flag must outlive the scope. Scopes on one flag must not be nested, as the inner one
    // would clear it while the outer is still running.
    explicit TFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~TFlagScope() { m_flag = false; }
    // A copy would clear the flag a second time, at the end of its own life.
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

TDBManager::TDBManager() = default;
// Defined here, where the module class is complete, as unique_ptr needs for deleting the modules.
TDBManager::~TDBManager() = default;

int32_t TDBManager::AddDatabase(const TServerInfo& info)
{
    // Remote servers and unknown kinds are turned down by the return value, duplicates by an
    // exception; a caller has to handle both.
    if (info.Kind == 2 || info.Kind > 4)
        return -1;
    // Refused before the module exists, so a duplicate never opens (or holds) the file.
    if (m_modules.count(Key(info.ServerID)) != 0)
        throw EListError(QStringLiteral("Duplicates not allowed"));
    std::unique_ptr<TKRTDaten> module;
    // Kinds 0 and 1 get the ordinary module; 3 and 4, the only ones left after the check above,
    // get the single-place one.
    if (info.Kind <= 1)
        module = std::make_unique<TKRTDaten_Access>(info, DatabasePassword());
    else
        module = std::make_unique<TKRTDaten_AccessSinglePlace>(info, DatabasePassword());
    return AddModule(std::move(module));
}

int32_t TDBManager::AddModule(std::unique_ptr<TKRTDaten> module)
{
    const int32_t serverID = module->ServerInfo.ServerID;
    // The place is taken with a null pointer first. If the number is in use, the module already
    // registered stays untouched and the new one is freed with the parameter when the exception
    // leaves.
    const auto [it, inserted] = m_modules.try_emplace(Key(serverID), nullptr);
    if (!inserted)
        throw EListError(QStringLiteral("Duplicates not allowed"));
    it->second = std::move(module);
    // Read through the registry, because the parameter is empty after the move.
    return it->second->ServerInfo.ServerID;
}

void TDBManager::RemoveDatabase(int32_t serverID)
{
    const auto it = m_modules.find(Key(serverID));
    if (it == m_modules.end())
        ThrowIndexError(-1);
    // Out of the registry first, then freed: nothing can reach a module being closed.
    std::unique_ptr<TKRTDaten> module = std::move(it->second);
    m_modules.erase(it);
    module.reset();
}

// The registry stays the owner: the pointer is good only until RemoveDatabase is called for that
// number, so it should not be kept.
TKRTDaten* TDBManager::GetDatabase(int32_t serverID) const
{
    const auto it = m_modules.find(Key(serverID));
    return it == m_modules.end() ? nullptr : it->second.get();
}

// Gives the lowest free number from 1 up: with 1, 2 and 4 taken it is 3, so the number of a
// removed database comes back into use. Nothing is reserved; two calls with no database added
// between them give the same number.
int32_t TDBManager::NewServerID() const
{
    // At most Count() numbers are taken, so the search ends within Count() + 1 steps.
    for (int64_t n = 1; n <= INT32_MAX; ++n) {
        if (m_modules.count(Key(static_cast<int32_t>(n))) == 0)
            return static_cast<int32_t>(n);
    }
    return 0;
}

TServerInfo TDBManager::GetServerInfo(int32_t serverID) const
{
    const TKRTDaten* module = GetDatabase(serverID);
    // A copy, which does not follow later changes in the module. The empty record has Kind 0,
    // which also means standard local, so Kind does not show that the database was missing.
    return module ? module->ServerInfo : TServerInfo{};
}

TServerInfo TDBManager::GetServerInfoByIndex(int index) const
{
    if (index < 0 || index >= Count())
        ThrowIndexError(index);
    // The index is a position in the registry, not a server number, and can shift when a database
    // is added or removed. With two databases, 0 and 1 are valid.
    return std::next(m_modules.begin(), index)->second->ServerInfo;
}

QString TDBManager::GetDBDescription(int32_t serverID) const
{
    const TKRTDaten* module = GetDatabase(serverID);
    return module ? module->ServerInfo.Description : QString();
}

// The first module that is both connected and writable; the choice is made afresh on each call and
// can change as databases come, go or lose their connection.
TKRTDaten* TDBManager::DefaultDatabase() const
{
    for (const auto& [key, module] : m_modules) {
        if (module->IsConnected() && !module->ServerInfo.ReadOnly)
            return module.get();
    }
    return nullptr;
}

int32_t TDBManager::DefaultServerID() const
{
    const TKRTDaten* module = DefaultDatabase();
    return module ? module->ServerInfo.ServerID : -1;
}

bool TDBManager::AllReadOnly() const
{
    for (const auto& [key, module] : m_modules) {
        if (!module->ServerInfo.ReadOnly)
            return false;
    }
    // An empty registry also ends here, so having no database counts as all read-only.
    return true;
}

int32_t TDBManager::FindByDBDir(const QString& dir) const
{
    for (const auto& [key, module] : m_modules) {
        // An exact comparison, letter case included; DBDir ends in "/", so "/data/kv" does not
        // find "/data/kv/".
        if (module->ServerInfo.DBDir == dir)
            return module->ServerInfo.ServerID;
    }
    return -1;
}

int32_t TDBManager::FindByDBID(const QString& dbid) const
{
    for (const auto& [key, module] : m_modules) {
        // Also exact: the text must be without braces and in the same letter case as stored.
        if (module->ServerInfo.DBID == dbid)
            return module->ServerInfo.ServerID;
    }
    return -1;
}

int32_t TDBManager::FindByRemoteAddress(const QString& address) const
{
    for (const auto& [key, module] : m_modules) {
        if (module->ServerInfo.RemoteAddress == address)
            return module->ServerInfo.ServerID;
    }
    return -1;
}

QStringList TDBManager::DatabaseFiles(const QSet<uint8_t>& kinds) const
{
    QStringList files;
    for (const auto& [key, module] : m_modules) {
        if (kinds.contains(module->ServerInfo.Kind))
            files.append(module->ServerInfo.DBFile);
    }
    return files;
}

int32_t TDBManager::SearchAll(const TDBSuchAuftrag& request, TFileInfos& results)
{
    // Stays set across all modules, not just one, and is cleared on the cancel return and on an
    // exception as well.
    const TFlagScope searching(m_searching);
    // An abort left over from before is forgotten here; only one that comes while the search runs
    // counts.
    m_abortRequested = false;
    m_lastSearchCancelled = false;
    int32_t answer = 0;
    for (const auto& [key, module] : m_modules) {
        // All modules get the same results list, but answer is overwritten each time: the value
        // returned is that of the last module, or 0 when there is none.
        answer = module->ExecuteSearch(request, results);
        // Each module's search starts by clearing its own stop request, so the manager
        // keeps the cancel for the databases still to come.
        if (m_abortRequested) {
            // A cancel discards everything, including hits from databases already finished. The -1
            // and this flag tell it from a search that found nothing.
            m_lastSearchCancelled = true;
            results.clear();
            return -1;
        }
    }
    return answer;
}

void TDBManager::AbortAll()
{
    // Set before the modules' flags, so that a module stopping at once returns to a SearchAll that
    // already sees the cancel and does not go on to the next database.
    m_abortRequested = true;
    for (const auto& [key, module] : m_modules)
        module->AbortRequested = 1;
}

// Nothing here sorts the files by database: each module gets the whole list, in the state the
// modules before it left it.
void TDBManager::DeleteFilesAll(TFileInfos& files, bool physically)
{
    for (const auto& [key, module] : m_modules)
        module->DeleteFiles(files, physically);
}

void TDBManager::AssignFilesAll(const TFileInfos& files, const TEntryInfos& entries, TProgress& abort)
{
    // The loop does not look at abort itself; stopping early is left to the modules, which share
    // the one object.
    for (const auto& [key, module] : m_modules)
        module->AssignFilesToEntries(files, entries, abort);
}

void TDBManager::AssignOneFile(const TFileInfo& info, const TEntryInfos& entries)
{
    // The flag is constant, so this single assignment cannot be cancelled through it.
    const bool cancel = false;
    TFlagProgress progress(cancel);
    AssignFilesAll(TFileInfos{info}, entries, progress);
}

void TDBManager::RemoveAssignmentsAll(const TFileInfos& files, const TEntryInfos& entries)
{
    for (const auto& [key, module] : m_modules)
        module->RemoveAssignments(files, entries);
}

bool TDBManager::EnsureFile(int32_t serverID, const TFileInfo& info)
{
    TKRTDaten* module = GetDatabase(serverID);
    return module ? module->EnsureFile(info) : false;
}

void TDBManager::RemoveAllAssignments(int32_t serverID, int32_t fileID)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->RemoveAllAssignments(fileID);
}

void TDBManager::MoveFileRecord(int32_t serverID, const QString& oldPath, const QString& newPath)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->MoveFileRecord(oldPath, newPath);
}

// The database is taken from the record itself, so FileInfo.ServerID must be filled in before a
// read too. With an unknown number props stays as it was.
void TDBManager::AccessDokEigenschaften(TDokEigenschaften& props, bool write)
{
    if (TKRTDaten* module = GetDatabase(props.FileInfo.ServerID))
        module->AccessDokEigenschaften(props, write);
}

TEntryInfo TDBManager::AddEntry(int32_t serverID, int32_t parentID, const QString& description)
{
    TKRTDaten* module = GetDatabase(serverID);
    if (!module) {
        // The caller recognises the failure by EntID -1; Kind 0 is neither a root nor a category.
        TEntryInfo none;
        none.Kind = 0;
        none.ServerID = -1;
        none.EntID = -1;
        return none;
    }
    return module->AddEntry(parentID, description, QString());
}

void TDBManager::CreateYearEntries(int32_t serverID, int32_t year)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->CreateYearEntries(year);
}

void TDBManager::DeleteEntry(int32_t serverID, int32_t entID)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->DeleteEntry(entID);
}

void TDBManager::MergeEntry(int32_t serverID, int32_t sourceID, int32_t targetID)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->MergeEntry(serverID, sourceID, targetID);
}

int32_t TDBManager::CopyEntries(int32_t serverID, int32_t sourceID, int32_t targetParentID)
{
    TKRTDaten* module = GetDatabase(serverID);
    // An unknown database gives 0 here, not the -1 of the file lookups.
    return module ? module->CopyEntries(sourceID, targetParentID) : 0;
}

void TDBManager::AccessEntry(int32_t serverID, TEntryInfo& entry, bool write)
{
    // After a read from an unknown database, entry still holds the caller's own values.
    if (TKRTDaten* module = GetDatabase(serverID))
        module->AccessEntry(entry, write);
}

TEntryInfos TDBManager::GetAllEntries(int32_t serverID)
{
    TKRTDaten* module = GetDatabase(serverID);
    return module ? module->GetAllEntries() : TEntryInfos{};
}

TEntryInfos TDBManager::GetEntrySubtree(int32_t serverID, int32_t entID)
{
    TKRTDaten* module = GetDatabase(serverID);
    return module ? module->GetEntrySubtree(entID) : TEntryInfos{};
}

QString TDBManager::GetEntryPath(int32_t serverID, int32_t entID)
{
    TKRTDaten* module = GetDatabase(serverID);
    return module ? module->GetEntryPath(entID) : QString();
}

int32_t TDBManager::FindFileIDByPath(int32_t serverID, const QString& path)
{
    TKRTDaten* module = GetDatabase(serverID);
    // The same -1 that marks a file not found in TFileInfo, so an unknown database looks like a
    // missing file.
    return module ? module->FindFileIDByPath(path) : -1;
}

TFileInfo TDBManager::GetFileInfoByPath(int32_t serverID, const QString& path)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        return module->GetFileInfoByPath(path);
    TFileInfo none;
    none.FileID = -1;
    return none;
}

// The caller must finish with CommitTrans or RollbackTrans for the same number, also when an
// exception comes between; no scope object here does it.
void TDBManager::BeginTrans(int32_t serverID)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->BeginTrans(true);
}

void TDBManager::CommitTrans(int32_t serverID)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->CommitTrans(true);
}

void TDBManager::RollbackTrans(int32_t serverID)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->RollbackTrans(true);
}

void TDBManager::SetDBInfo(int32_t serverID, const QString& description, const QString& defaultDataDir)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->SetDBInfo(description, defaultDataDir);
}

void TDBManager::CompactDatabase(int32_t serverID)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->CompactDatabase();
}

void TDBManager::ExportData(int32_t serverID, const QString& exportDBFile, const TExportEntries& categoryTree,
                            const TExportDocuments& resultList, bool onlySelected, const TStatusText& statusLabel,
                            bool withProgram, const QString& exportName, const QString& refEMail,
                            const QString& logoFile, TProgress& abort, QStringList& protocol, bool& hadErrors,
                            QStringList* createdFiles)
{
    // With an unknown number protocol, hadErrors and createdFiles are not touched, so the caller
    // must give hadErrors a value beforehand.
    if (TKRTDaten* module = GetDatabase(serverID))
        module->ExportData(exportDBFile, categoryTree, resultList, onlySelected, statusLabel, withProgram,
                           exportName, refEMail, logoFile, abort, protocol, hadErrors, createdFiles);
}

TImportResult TDBManager::ImportData(int32_t serverID, const QString& importDBFile, int32_t parentEntID,
                            const TStatusText& statusLabel, TProgress& abort)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        return module->ImportData(importDBFile, parentEntID, statusLabel, abort);
    return TImportResult{};
}

void TDBManager::DownloadRemoteFile(int32_t serverID, const QString& remotePath, const QString& localPath,
                                    TProgress& abort)
{
    if (TKRTDaten* module = GetDatabase(serverID))
        module->DownloadRemoteFile(remotePath, localPath, abort);
}

int32_t TDBManager::FindFileIDInDefault(const QString& path)
{
    // -1 can therefore also mean that no connected, writable database is open.
    TKRTDaten* module = DefaultDatabase();
    return module ? module->FindFileIDByPath(path) : -1;
}

bool TDBManager::CreateDatabase(const QString& fileName, const QString& dbDesc, const QString& defaultDataDir,
                                TServerInfo& info, const std::function<void(const QString&)>& prompt)
{
    // The file has to exist before its record is built from it. This body does not register the
    // database; that takes a call of AddDatabase with the filled info.
    TKRTDaten_Access::CreateAndUpgradeDatabase(fileName, dbDesc, defaultDataDir, false, DatabasePassword());
    return BuildServerInfo(fileName, info, prompt, *this);
}
