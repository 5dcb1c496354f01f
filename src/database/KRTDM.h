#pragma once
// The data module of one open database: the operations the database manager calls on it.
// TKRTDaten itself holds no connection; it implements the few operations that need only the
// other operations (reading a row into a record, running a search request) and leaves the
// rest to the concrete module. Operations keep their order: the manager's forwarders and the
// concrete modules are written against this list.

#include "common/Typen.h"
#include "database/ExportTypes.h"
#include "database/ImportResult.h"
#include "database/Progress.h"
#include "database/SearchTranslation.h"
#include "platform/ShellNotification.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>

// The current row of an open query or table: column values by column name.
class TDataRow {
public:
    virtual ~TDataRow() = default;
    virtual QString AsString(const QString& column) const = 0;  // NULL reads as empty
    virtual int32_t AsInteger(const QString& column) const = 0; // NULL reads as 0
    // AsString(first) + AsString(second); a row may build it without the two parts.
    virtual QString AsJoinedString(const QString& first, const QString& second) const
    {
        return AsString(first) + AsString(second);
    }
};

// Raised by an operation that no data module implements.
class EAbstractError : public EKartovia {
public:
    using EKartovia::EKartovia;
};

class TKRTDaten {
public:
    virtual ~TKRTDaten() = default;
    TKRTDaten(const TKRTDaten&) = delete;
    TKRTDaten& operator=(const TKRTDaten&) = delete;

    // 1 asks a running search or document listing to stop; ExecuteSearch resets it.
    uint8_t AbortRequested = 0;
    // Kind, number, files and folders of this database; set by the constructor.
    TServerInfo ServerInfo;
    // True while an outer transaction is open.
    bool InTransaction = false;

    // 1. A category record from the current row of a query over Entries.
    virtual TEntryInfo ReadEntryInfo(const TDataRow& dataSet);
    // 2.
    virtual bool IsConnected() = 0;
    // 3. Appends the documents of a category and phrase request (kinds 0 and 1).
    virtual void SearchByCriteria(const TDBSuchAuftrag& request, TFileInfos& results);
    // 4. Appends the documents without any category.
    virtual void ListUnassignedFiles(TFileInfos& results) = 0;
    // 5. Appends the documents whose file is missing.
    virtual void ListMissingFiles(TFileInfos& results) = 0;
    // 6. A document record from the current row of a query that joins File and Dir.
    virtual TFileInfo ReadFileInfo(const TDataRow& dataSet);
    // 7. The File_ID of the document at info.FullPath, storing it when new.
    virtual int32_t StoreFile(const TFileInfo& info, bool update) = 0;
    // 8. Stores the document and assigns it to a category; answers its File_ID.
    virtual int32_t AssignFile(const TFileInfo& info, int32_t entID) = 0;
    // 9. Closes the shared query and opens it on a statement with its bound values.
    virtual void OpenInfoQuery(const QString& sql, const QVariantList& values = {}) = 0;
    // 10.
    virtual void CloseInfoQuery() = 0;
    // 11. 0 when the folder holds no such document.
    virtual int32_t FindFileID(int32_t dirID, const QString& name) = 0;
    // 12. 0 when the document is not stored (the folder row exists afterwards).
    virtual int32_t GetFileIDForPath(const QString& path) = 0;
    // 13. Runs a statement that changes rows; a failing statement raises.
    virtual void ExecSQL(const QString& sql, const QVariantList& values = {}) = 0;
    // 14.
    virtual int32_t AddSearchPhrase(const QString& phrase) = 0;
    // 15.
    virtual int32_t FindSearchPhrase(const QString& phrase) = 0;
    // 16. Appends one record per row of the open shared query; polls AbortRequested.
    virtual void ReadFileList(TFileInfos& results) = 0;
    // 17. The search of this database, appended to results; answers the length of results.
    virtual int32_t ExecuteSearch(const TDBSuchAuftrag& request, TFileInfos& results);
    // 18.
    virtual void AssignFilesToEntries(const TFileInfos& files, const TEntryInfos& entries, TProgress& abort) = 0;
    // 19.
    virtual void AssignFilesToEntry(const TFileInfo& info, const TEntryInfo& entry) = 0;
    // 20. True when the document was new and has been stored now.
    virtual bool EnsureFile(const TFileInfo& info) = 0;
    // 21.
    virtual void MoveFileRecord(const QString& oldPath, const QString& newPath) = 0;
    // 22. The elements whose row was removed come back with an empty FullPath.
    virtual void DeleteFiles(TFileInfos& files, bool physically) = 0;
    // 23.
    virtual void RemoveAssignments(const TFileInfos& files, const TEntryInfos& entries) = 0;
    // 24.
    virtual void RemoveAllAssignments(int32_t fileID) = 0;
    // 25. The direct sub-categories of parentID (0: the top level).
    virtual TEntryInfos GetChildEntries(int32_t parentID) = 0;
    // 26. Every category, ascending by Ent_ID.
    virtual TEntryInfos GetAllEntries() = 0;
    // 27. Captions from the top-level category down; empty when entID is not found.
    virtual QString GetEntryPath(int32_t entID) = 0;
    // 28. The category followed by its descendants in subtree order.
    virtual TEntryInfos GetEntrySubtree(int32_t entID) = 0;
    // 29. The new category as read back.
    virtual TEntryInfo AddEntry(int32_t parentID, const QString& description, const QString& dateCode) = 0;
    // 30.
    virtual void CreateYearEntries(int32_t year) = 0;
    // 31.
    virtual void RenameEntry(int32_t entID, const QString& description) = 0;
    // 32.
    virtual void DeleteEntry(int32_t entID) = 0;
    // 33. Reads or writes description and parent of entry.EntID.
    virtual void AccessEntry(TEntryInfo& entry, bool write) = 0;
    // 34.
    virtual void MergeEntry(int32_t serverID, int32_t sourceID, int32_t targetID) = 0;
    // 35. The new id of the copy of sourceID.
    virtual int32_t CopyEntries(int32_t sourceID, int32_t targetParentID) = 0;
    // 36. FileID -1 when not stored.
    virtual TFileInfo GetFileInfoByPath(const QString& path) = 0;
    // 37. FileID -1 when not found.
    virtual TFileInfo GetFileInfoByID(int32_t fileID) = 0;
    // 38. Reads or writes description, phrases and assignments of props.FileInfo.
    virtual void AccessDokEigenschaften(TDokEigenschaften& props, bool write);
    // 39. -1 when folder or document is missing; nothing is created.
    virtual int32_t FindFileIDByPath(const QString& path) = 0;
    // 40. Belongs to remote databases, which are never opened: every call raises EAbstractError.
    virtual void DownloadRemoteFile(const QString& remotePath, const QString& localPath, TProgress& abort);
    // 41. Follows a rename or move reported by the file manager.
    virtual void ShellRenameNotify(const TShellNotification& notification);
    // 42.-44. An inner call (outer False) inside an open outer transaction does nothing.
    virtual void BeginTrans(bool outer) = 0;
    virtual void CommitTrans(bool outer) = 0;
    virtual void RollbackTrans(bool outer) = 0;
    // 45.
    virtual void SetDBInfo(const QString& description, const QString& defaultDataDir) = 0;
    // 46.
    virtual void CompactDatabase() = 0;
    // 47. Writes an export folder from the marked categories and the listed documents.
    virtual void ExportData(const QString& exportDBFile, const TExportEntries& categoryTree,
                            const TExportDocuments& resultList, bool onlySelected, const TStatusText& statusLabel,
                            bool withProgram, const QString& exportName, const QString& refEMail,
                            const QString& logoFile, TProgress& abort, QStringList& protocol, bool& hadErrors,
                            QStringList* createdFiles = nullptr) = 0;
    // 48. Adds an export database's contents below parentEntID (0: the top level); reports
    // what it added and the rows it could not take over.
    virtual TImportResult ImportData(const QString& importDBFile, int32_t parentEntID, const TStatusText& statusLabel,
                            TProgress& abort) = 0;

protected:
    TKRTDaten() = default;
};
