#pragma once
// The data module of a database the program may write (kinds 0 and 1): one connection to the
// encrypted file, the shared info query, and the table operations. The operations are split
// over several files by the tables they work on:
//   KRTDM_ACCESS.cpp          opening, statements, transactions, database-wide operations
//   KRTDM_ACCESS_Entries.cpp  the category store
//   KRTDM_ACCESS_Files.cpp    folders and documents
//   KRTDM_ACCESS_Assign.cpp   assignments
//   KRTDM_ACCESS_Phrases.cpp  search phrases and document properties
//   KRTDM_ACCESS_Lists.cpp    document lists
//   KRTDM_ACCESS_ShellRename.cpp  following renames and moves reported by the file manager

#include "database/KRTDM.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"

#include <QVariant>

#include <map>
#include <memory>

class TKRTDaten_Access : public TKRTDaten, public TKRTDaten_AccessSchema {
public:
    // Opens the database of info (kinds 0 and 1) shared and read-write, upgrading it first;
    // password is the database key. Raises EFehler (Message51) without the engine.
    TKRTDaten_Access(const TServerInfo& info, const QString& password);
    ~TKRTDaten_Access() override;

    // Whether the engine can be used in this process.
    static bool IsDAOAvailable();

    bool IsConnected() override;
    void OpenInfoQuery(const QString& sql, const QVariantList& values = {}) override;
    void CloseInfoQuery() override;
    void ExecSQL(const QString& sql, const QVariantList& values = {}) override;
    void BeginTrans(bool outer) override;
    void CommitTrans(bool outer) override;
    void RollbackTrans(bool outer) override;
    void SetDBInfo(const QString& description, const QString& defaultDataDir) override;
    void CompactDatabase() override;
    // Keeps the folder and document rows in step with a rename or move of the file manager.
    void ShellRenameNotify(const TShellNotification& notification) override;

    // Category store.
    TEntryInfos GetChildEntries(int32_t parentID) override;
    TEntryInfos GetAllEntries() override;
    QString GetEntryPath(int32_t entID) override;
    TEntryInfos GetEntrySubtree(int32_t entID) override;
    TEntryInfo AddEntry(int32_t parentID, const QString& description, const QString& dateCode) override;
    void CreateYearEntries(int32_t year) override;
    void RenameEntry(int32_t entID, const QString& description) override;
    void DeleteEntry(int32_t entID) override;
    void AccessEntry(TEntryInfo& entry, bool write) override;
    void MergeEntry(int32_t serverID, int32_t sourceID, int32_t targetID) override;
    int32_t CopyEntries(int32_t sourceID, int32_t targetParentID) override;
    // The Ent_ID of the date category of dateCode, creating it and its missing ancestors.
    int32_t FindOrCreateDateEntry(const QString& dateCode);

    // Folders and documents.
    int32_t StoreFile(const TFileInfo& info, bool update) override;
    int32_t FindFileID(int32_t dirID, const QString& name) override;
    int32_t GetFileIDForPath(const QString& path) override;
    bool EnsureFile(const TFileInfo& info) override;
    void MoveFileRecord(const QString& oldPath, const QString& newPath) override;
    void DeleteFiles(TFileInfos& files, bool physically) override;
    TFileInfo GetFileInfoByPath(const QString& path) override;
    TFileInfo GetFileInfoByID(int32_t fileID) override;
    int32_t FindFileIDByPath(const QString& path) override;
    // Dir_Name + File_Name of a File_ID; empty when there is none (the export uses it).
    QString GetFilePathByID(int32_t fileID);
    // The files the last physical DeleteFiles could not move to the trash; their rows stay.
    const QStringList& TrashFailures() const { return m_trashFailures; }

    // Assignments.
    int32_t AssignFile(const TFileInfo& info, int32_t entID) override;
    void AssignFilesToEntries(const TFileInfos& files, const TEntryInfos& entries, TProgress& abort) override;
    void AssignFilesToEntry(const TFileInfo& info, const TEntryInfo& entry) override;
    void RemoveAssignments(const TFileInfos& files, const TEntryInfos& entries) override;
    void RemoveAllAssignments(int32_t fileID) override;
    // Makes entIDs the document's whole set of categories, in one transaction.
    void ReplaceAssignments(int32_t fileID, const TIntArray& entIDs);

    // Search phrases and document properties.
    int32_t AddSearchPhrase(const QString& phrase) override;
    int32_t FindSearchPhrase(const QString& phrase) override;
    void AccessDokEigenschaften(TDokEigenschaften& props, bool write) override;

    // Document lists.
    void ReadFileList(TFileInfos& results) override;
    void ListUnassignedFiles(TFileInfos& results) override;
    void ListMissingFiles(TFileInfos& results) override;

    // The export and the import come with their own units. CreateExportDatabase makes a new
    // export database file (the schema with the ids kept as given, no date root).
    static void CreateExportDatabase(const QString& fileName, const QString& description, const QString& password);
    // The statements that make an export database's schema, INI first.
    static QStringList ExportSchemaStatements();
    void ExportData(const QString& exportDBFile, const TExportEntries& categoryTree,
                    const TExportDocuments& resultList, bool onlySelected, const TStatusText& statusLabel,
                    bool withProgram, const QString& exportName, const QString& refEMail, const QString& logoFile,
                    TProgress& abort, QStringList& protocol, bool& hadErrors,
                            QStringList* createdFiles = nullptr) override;
    TImportResult ImportData(const QString& importDBFile, int32_t parentEntID, const TStatusText& statusLabel,
                    TProgress& abort) override;

    // The connection (tests and the stores).
    kv::db::Connection& Db();

protected:
    // For the read-only single-place module: opens with options, no upgrade.
    struct TOpenAs {
        kv::db::OpenOptions options;
        bool upgrade = true;
    };
    TKRTDaten_Access(const TServerInfo& info, const QString& password, const TOpenAs& openAs);

    // Opens the connection (shared read-write unless the single-place module asks otherwise).
    void OpenTables();
    void CloseTables();

    // A prepared statement with the values bound in order (QVariant: null, int, int64,
    // double, string).
    std::unique_ptr<kv::db::Statement> Prepare(const QString& sql, const QVariantList& values = {});

    // An inner transaction of one operation: opened unless an outer transaction is open,
    // rolled back when the scope is left without Commit().
    class TTransScope {
    public:
        explicit TTransScope(TKRTDaten_Access& module);
        ~TTransScope();
        TTransScope(const TTransScope&) = delete;
        TTransScope& operator=(const TTransScope&) = delete;
        void Commit();

    private:
        TKRTDaten_Access& m_module;
        bool m_open = false;
    };

    // Folders and documents: the Dir_ID of a folder ("/" at its end), -1 when missing and not
    // created; filing a new document under the day category of its file's birth time.
    int32_t FindDirID(const QString& folder, bool create);
    void AssignDateCategory(const QString& path, int32_t fileID);
    // The day category of date, with its year and month under the "datep" root as far as missing.
    int32_t FindOrCreateDateEntry(TDateTime date);
    // Adds the pair (entID, fileID) to Ent_File_Cross; a pair that exists stays once, every
    // other failure raises.
    void InsertCrossRow(int32_t entID, int32_t fileID);
    // The pump point of the document lists (every 100 rows).
    virtual void PumpPoint();

    // Prepared statements of the stores, reused while a TStatementCache is open and finalized
    // when the outermost one closes, so that none outlives the operation that made it.
    class TStatementCache {
    public:
        explicit TStatementCache(TKRTDaten_Access& module);
        ~TStatementCache();
        TStatementCache(const TStatementCache&) = delete;
        TStatementCache& operator=(const TStatementCache&) = delete;

    private:
        TKRTDaten_Access& m_module;
    };
    // Column 0 of the first row as an integer (none when there is no row); the statement is
    // reset before it returns. Needs an open TStatementCache.
    int64_t QueryScalar(const QString& sql, const QVariantList& values, int64_t none);
    // Runs a cached statement; answers the changed row count. Needs an open TStatementCache.
    int ExecCached(const QString& sql, const QVariantList& values);

    QString m_password;
    kv::db::OpenOptions m_openOptions;
    // The database file with its links resolved, found at the first open.
    QString m_realFile;
    std::unique_ptr<kv::db::Connection> m_db;
    std::unique_ptr<kv::db::Statement> m_infoQuery;
    std::map<QString, std::unique_ptr<kv::db::Statement>> m_cachedStatements;
    std::map<QString, int32_t> m_cachedDays; // day code -> Ent_ID, valid with the statements
    int m_cacheDepth = 0;
    // An outer transaction holds the statements for its whole run, so a long run of single
    // operations (one file after the other) prepares each statement once.
    bool m_outerHoldsCache = false;
    void HoldStatementsForRun();
    void ReleaseStatementsOfRun(bool rolledBack);
    QStringList m_trashFailures;

private:
    // Category store helpers.
    bool LocateEntry(int32_t entID, TEntryInfo& entry);
    bool IsInSubtreeOf(int32_t entID, int32_t rootID);
    void MergeOneEntry(int32_t keptID, int32_t otherID);
};

// Binds values in order to statement parameters 1..n.
void BindValues(kv::db::Statement& statement, const QVariantList& values);

// The current row of a statement as the data module's row interface.
class TStatementRow final : public TDataRow {
public:
    explicit TStatementRow(const kv::db::Statement& statement) : m_statement(statement) {}
    QString AsString(const QString& column) const override { return m_statement.textValue(column); }
    int32_t AsInteger(const QString& column) const override { return m_statement.intValue(column); }
    QString AsJoinedString(const QString& first, const QString& second) const override
    {
        return m_statement.joinedTextValue(m_statement.columnIndex(first), m_statement.columnIndex(second));
    }

private:
    const kv::db::Statement& m_statement;
};

// Reads the INI row of a database file without a data module; false (and a cleared record)
// when the table has no row. Raises EFehler (Message51) without the engine and passes
// engine errors up.
bool ReadDBIni(const QString& fileName, const QString& password, TDBIniDaten& ini);
