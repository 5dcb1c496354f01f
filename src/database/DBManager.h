#pragma once
// The registry of the open databases and the only way the rest of the program reaches one.
// Each open database is one data module, owned here and registered under its number. Every
// walk over all databases goes in the text order of the numbers, compared without regard to
// case, so database 10 comes before database 2.

#include "database/ExportTypes.h"
#include "database/ImportResult.h"
#include "database/KRTDM.h"
#include "database/Progress.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class TDBManager {
public:
    TDBManager();
    ~TDBManager();
    TDBManager(const TDBManager&) = delete;
    TDBManager& operator=(const TDBManager&) = delete;

    // Registry and look-ups.

    // Opens the database of info with the data module for its kind and registers it; answers
    // its number, or -1 (nothing opened) for the remote kind 2 and kinds above 4. A number
    // already registered raises EListError before any file is touched; errors of opening
    // pass up and nothing is registered.
    int32_t AddDatabase(const TServerInfo& info);
    // Registers an open module under its ServerInfo.ServerID and answers that number; a
    // number already registered raises EListError and the module is freed. AddDatabase ends
    // here; tests register their own modules with it.
    int32_t AddModule(std::unique_ptr<TKRTDaten> module);
    // Frees the module (which closes its file); an unregistered number raises EListError.
    void RemoveDatabase(int32_t serverID);
    // Closes every open database (program end).
    void CloseAll() { m_modules.clear(); }
    // Nullptr for an unregistered number.
    TKRTDaten* GetDatabase(int32_t serverID) const;
    int Count() const { return static_cast<int>(m_modules.size()); }
    // The smallest number from 1 up that is not registered; 0 when none is free.
    int32_t NewServerID() const;
    // A copy of the module's ServerInfo; a cleared record for an unregistered number.
    TServerInfo GetServerInfo(int32_t serverID) const;
    // The ServerInfo of the index-th database in walk order; EListError outside the list.
    TServerInfo GetServerInfoByIndex(int index) const;
    // Empty for an unregistered number.
    QString GetDBDescription(int32_t serverID) const;
    // The first connected, writable database in walk order; nullptr when none.
    TKRTDaten* DefaultDatabase() const;
    int32_t DefaultServerID() const;
    // True when no registered database is writable (also when none is registered).
    bool AllReadOnly() const;
    // The number of the first database whose DBDir is dir (exactly: Linux paths are
    // case-sensitive); -1 when none.
    int32_t FindByDBDir(const QString& dir) const;
    int32_t FindByDBID(const QString& dbid) const;
    int32_t FindByRemoteAddress(const QString& address) const;
    // The DBFile of every database whose kind is in kinds, in walk order.
    QStringList DatabaseFiles(const QSet<uint8_t>& kinds) const;

    // Operations on all databases, in walk order; the first failing module stops the walk.

    // Every database's search, appended to results. Answers the total number of results (0
    // with no database open). A cancel by AbortAll holds for the whole walk: the databases
    // after the one that was running are not searched, results is emptied and the answer is
    // -1, and LastSearchCancelled() is true until the next search. A caller therefore never
    // gets a partial list that looks complete.
    int32_t SearchAll(const TDBSuchAuftrag& request, TFileInfos& results);
    // True only while SearchAll runs.
    bool Searching() const { return m_searching; }
    // True when the last SearchAll was cancelled.
    bool LastSearchCancelled() const { return m_lastSearchCancelled; }
    // Stops the running search in every database and the walk over the databases.
    void AbortAll();
    // The elements whose row was removed come back with an empty FullPath.
    void DeleteFilesAll(TFileInfos& files, bool physically);
    void AssignFilesAll(const TFileInfos& files, const TEntryInfos& entries, TProgress& abort);
    void AssignOneFile(const TFileInfo& info, const TEntryInfos& entries);
    void RemoveAssignmentsAll(const TFileInfos& files, const TEntryInfos& entries);

    // Per-database forwarders: each calls the operation of the same name of the database
    // serverID; for an unregistered number it does nothing and answers as noted.

    bool EnsureFile(int32_t serverID, const TFileInfo& info);            // false
    void RemoveAllAssignments(int32_t serverID, int32_t fileID);
    void MoveFileRecord(int32_t serverID, const QString& oldPath, const QString& newPath);
    // The database is the one of props.FileInfo.ServerID.
    void AccessDokEigenschaften(TDokEigenschaften& props, bool write);
    // Never a date category. Unregistered: a cleared record with Kind 0, ServerID and EntID -1.
    TEntryInfo AddEntry(int32_t serverID, int32_t parentID, const QString& description);
    void CreateYearEntries(int32_t serverID, int32_t year);
    void DeleteEntry(int32_t serverID, int32_t entID);
    void MergeEntry(int32_t serverID, int32_t sourceID, int32_t targetID);
    int32_t CopyEntries(int32_t serverID, int32_t sourceID, int32_t targetParentID); // 0
    void AccessEntry(int32_t serverID, TEntryInfo& entry, bool write);
    TEntryInfos GetAllEntries(int32_t serverID);                          // empty
    TEntryInfos GetEntrySubtree(int32_t serverID, int32_t entID);         // empty
    QString GetEntryPath(int32_t serverID, int32_t entID);                // empty
    int32_t FindFileIDByPath(int32_t serverID, const QString& path);      // -1
    TFileInfo GetFileInfoByPath(int32_t serverID, const QString& path);   // cleared, FileID -1
    // The outer transaction of a long run: the modules' own transactions inside it do nothing.
    void BeginTrans(int32_t serverID);
    void CommitTrans(int32_t serverID);
    void RollbackTrans(int32_t serverID);
    void SetDBInfo(int32_t serverID, const QString& description, const QString& defaultDataDir);
    void CompactDatabase(int32_t serverID);
    void ExportData(int32_t serverID, const QString& exportDBFile, const TExportEntries& categoryTree,
                    const TExportDocuments& resultList, bool onlySelected, const TStatusText& statusLabel,
                    bool withProgram, const QString& exportName, const QString& refEMail, const QString& logoFile,
                    TProgress& abort, QStringList& protocol, bool& hadErrors, QStringList* createdFiles = nullptr);
    TImportResult ImportData(int32_t serverID, const QString& importDBFile, int32_t parentEntID,
                    const TStatusText& statusLabel, TProgress& abort);
    void DownloadRemoteFile(int32_t serverID, const QString& remotePath, const QString& localPath,
                            TProgress& abort);

    // FindFileIDByPath in DefaultDatabase; -1 when there is none.
    int32_t FindFileIDInDefault(const QString& path);
    // A new database file at the current schema version (never read-only), then its
    // description as BuildServerInfo makes it (prompt as there). Does not register it.
    bool CreateDatabase(const QString& fileName, const QString& dbDesc, const QString& defaultDataDir,
                        TServerInfo& info, const std::function<void(const QString&)>& prompt = {});

private:
    // Number texts compared as text without regard to case.
    struct TNumberTextLess {
        bool operator()(const QString& a, const QString& b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };
    using TModules = std::map<QString, std::unique_ptr<TKRTDaten>, TNumberTextLess>;

    static QString Key(int32_t serverID) { return QString::number(serverID); }

    TModules m_modules;
    bool m_searching = false;
    bool m_lastSearchCancelled = false;
    bool m_abortRequested = false; // set by AbortAll, read between the databases of a search
};

// The one manager of the program.
extern TDBManager DatabaseManager;
