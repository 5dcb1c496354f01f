/*
 * Stands in for a database module so that a test can see which calls reach it and in what order.
 * The forwarded operations turn their arguments into a short text and hand it to Record, which
 * keeps it per module and, when log is set, also in a list shared between modules. A test shapes
 * the search answers through the public fields before it makes the call. An operation that these
 * tests do not expect throws, so a wrongly forwarded call shows up at once.
 */
#pragma once
// A data module without a file for the manager tests: it answers searches with a given
// number of documents, records the calls that reach it, and refuses everything else.

#include "database/KRTDM.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvdbtest {

class FakeModule final : public TKRTDaten {
public:
    // The paths and names follow from serverID alone, so fakes with different IDs stay distinct: 3
    // gives /db/3.krt, /db/3/, ID-3 and Database 3. These are plain texts; the constructor opens
    // and creates nothing.
    FakeModule(int32_t serverID, uint8_t kind = 0, bool readOnly = false)
    {
        ServerInfo.ServerID = serverID;
        ServerInfo.Kind = kind;
        ServerInfo.ReadOnly = readOnly;
        ServerInfo.DBFile = QStringLiteral("/db/%1.krt").arg(serverID);
        ServerInfo.DBDir = QStringLiteral("/db/%1/").arg(serverID);
        ServerInfo.DBID = QStringLiteral("ID-%1").arg(serverID);
        ServerInfo.Description = QStringLiteral("Database %1").arg(serverID);
    }

    // Shared by all fakes of a test: the order in which the modules were called.
    std::vector<std::string>* log = nullptr;
    std::vector<std::string> calls;
    int documents = 1;                 // documents each search appends
    std::function<void()> duringSearch; // runs while this module searches
    bool failSearch = false;
    bool connected = true;

    // Appends to results without clearing it and returns the whole length: with three rows already
    // there and documents = 2 the answer is 5.
    int32_t ExecuteSearch(const TDBSuchAuftrag& request, TFileInfos& results) override
    {
        Record("search");
        // Cleared before duringSearch runs, so a stop that the callback sets is still there when
        // the search returns.
        AbortRequested = 0;
        // The failure comes after the call is recorded and before a row is appended, so results
        // stays as it was.
        if (failSearch)
            throw EFehler(QStringLiteral("search failed"));
        // File IDs count from 1 and path numbers from 0, so the first row is ID 1 with /d/f0. Two
        // fakes return the same paths and IDs; ServerID tells their rows apart.
        for (int i = 0; i < documents; ++i)
            results.append(TFileInfo{ServerInfo.ServerID, i + 1, 1, QStringLiteral("/d/f%1").arg(i), {}, 0.0, 0.0,
                                     nullptr});
        if (duringSearch)
            duringSearch();
        (void)request;
        return static_cast<int32_t>(results.size());
    }
    bool IsConnected() override { return connected; }

    // The operations the manager forwards, recorded with their arguments.
    void BeginTrans(bool outer) override { Record(outer ? "begin outer" : "begin inner"); }
    void CommitTrans(bool outer) override { Record(outer ? "commit outer" : "commit inner"); }
    void RollbackTrans(bool outer) override { Record(outer ? "rollback outer" : "rollback inner"); }
    // The returned entry has the same ID 50 for any arguments and leaves out description, parent
    // and date code; a test checks those in the recorded text.
    TEntryInfo AddEntry(int32_t parentID, const QString& description, const QString& dateCode) override
    {
        Record(QStringLiteral("add %1 %2 [%3]").arg(parentID).arg(description, dateCode).toStdString());
        TEntryInfo e;
        e.Kind = 2;
        e.ServerID = ServerInfo.ServerID;
        e.EntID = 50;
        return e;
    }
    void MergeEntry(int32_t serverID, int32_t sourceID, int32_t targetID) override
    {
        Record(QStringLiteral("merge %1 %2 %3").arg(serverID).arg(sourceID).arg(targetID).toStdString());
    }
    void AccessDokEigenschaften(TDokEigenschaften& props, bool write) override
    {
        Record(write ? "props write" : "props read");
        (void)props;
    }
    // Empties the path of this module's own documents and keeps the rows, so the list has the same
    // length afterwards and rows of other servers are untouched.
    void DeleteFiles(TFileInfos& files, bool) override
    {
        Record("delete");
        for (TFileInfo& f : files) {
            if (f.ServerID == ServerInfo.ServerID)
                f.FullPath.clear();
        }
    }
    // A cancelled progress only adds a word to the text, as in "assign 2 cancelled"; the call
    // still returns normally.
    void AssignFilesToEntries(const TFileInfos& files, const TEntryInfos&, TProgress& abort) override
    {
        Record(QStringLiteral("assign %1%2").arg(files.size()).arg(abort.Cancelled() ? " cancelled" : "").toStdString());
    }
    int32_t FindFileIDByPath(const QString& path) override
    {
        Record("find " + path.toStdString());
        return 77;
    }

    void ListUnassignedFiles(TFileInfos&) override { NotUsed(); }
    void ListMissingFiles(TFileInfos&) override { NotUsed(); }
    int32_t StoreFile(const TFileInfo&, bool) override { NotUsed(); }
    int32_t AssignFile(const TFileInfo&, int32_t) override { NotUsed(); }
    void OpenInfoQuery(const QString&, const QVariantList&) override { NotUsed(); }
    void CloseInfoQuery() override { NotUsed(); }
    int32_t FindFileID(int32_t, const QString&) override { NotUsed(); }
    int32_t GetFileIDForPath(const QString&) override { NotUsed(); }
    void ExecSQL(const QString&, const QVariantList&) override { NotUsed(); }
    int32_t AddSearchPhrase(const QString&) override { NotUsed(); }
    int32_t FindSearchPhrase(const QString&) override { NotUsed(); }
    void ReadFileList(TFileInfos&) override { NotUsed(); }
    void AssignFilesToEntry(const TFileInfo&, const TEntryInfo&) override { NotUsed(); }
    bool EnsureFile(const TFileInfo&) override { NotUsed(); }
    void MoveFileRecord(const QString&, const QString&) override { NotUsed(); }
    void RemoveAssignments(const TFileInfos&, const TEntryInfos&) override { NotUsed(); }
    void RemoveAllAssignments(int32_t) override { NotUsed(); }
    TEntryInfos GetChildEntries(int32_t) override { NotUsed(); }
    TEntryInfos GetAllEntries() override { NotUsed(); }
    QString GetEntryPath(int32_t) override { NotUsed(); }
    TEntryInfos GetEntrySubtree(int32_t) override { NotUsed(); }
    void CreateYearEntries(int32_t) override { NotUsed(); }
    void RenameEntry(int32_t, const QString&) override { NotUsed(); }
    void DeleteEntry(int32_t) override { NotUsed(); }
    void AccessEntry(TEntryInfo&, bool) override { NotUsed(); }
    int32_t CopyEntries(int32_t, int32_t) override { NotUsed(); }
    TFileInfo GetFileInfoByPath(const QString&) override { NotUsed(); }
    TFileInfo GetFileInfoByID(int32_t) override { NotUsed(); }
    void SetDBInfo(const QString&, const QString&) override { NotUsed(); }
    void CompactDatabase() override { NotUsed(); }
    void ExportData(const QString&, const TExportEntries&, const TExportDocuments&, bool, const TStatusText&, bool,
                    const QString&, const QString&, const QString&, TProgress&, QStringList&, bool&, QStringList*) override
    {
        NotUsed();
    }
    TImportResult ImportData(const QString&, int32_t, const TStatusText&, TProgress&) override { NotUsed(); }

private:
    void Record(const std::string& call)
    {
        calls.push_back(call);
        if (log)
            log->push_back(std::to_string(ServerInfo.ServerID) + " " + call);
    }
    // Being noreturn lets the overrides with a result call it without a return statement.
    [[noreturn]] static void NotUsed() { throw std::logic_error("not used by the manager tests"); }
};

} // namespace kvdbtest
