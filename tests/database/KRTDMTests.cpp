// The operations the abstract data module implements itself: reading rows into records and
// running a search request through the concrete module's query operations.
#include "database/KRTDM.h"

#include "common/Settings.h"

#include <gtest/gtest.h>

#include <QHash>

#include <stdexcept>
#include <vector>

namespace {

// A row of named column values; a missing column is NULL.
class MapRow final : public TDataRow {
public:
    explicit MapRow(QHash<QString, QVariant> values) : m_values(std::move(values)) {}
    // A column that is not in the row gives an invalid QVariant, which reads as an empty text here
    // and as 0 below; the test of a top-level category relies on it.
    QString AsString(const QString& column) const override { return m_values.value(column).toString(); }
    int32_t AsInteger(const QString& column) const override { return m_values.value(column).toInt(); }

private:
    QHash<QString, QVariant> m_values;
};

[[noreturn]] void NotUsed() { throw std::logic_error("not used by these tests"); }

// A concrete module whose query operations record what the base bodies ask of them.
class RecordingModule final : public TKRTDaten {
public:
    explicit RecordingModule(int32_t serverID) { ServerInfo.ServerID = serverID; }

    std::vector<std::string> calls;
    QString openedSql;
    QVariantList openedValues;
    int rowsToRead = 1;
    // Reading fails with EFehler and closing with std::runtime_error, so a test can tell which of
    // the two came through.
    bool failReading = false;
    bool failClosing = false;
    // Starts at 255 so that a search which did not read at all is not taken for one that saw 0.
    uint8_t abortSeenWhileReading = 255;

    void OpenInfoQuery(const QString& sql, const QVariantList& values) override
    {
        calls.push_back("open");
        openedSql = sql;
        openedValues = values;
    }
    void CloseInfoQuery() override
    {
        calls.push_back("close");
        if (failClosing)
            throw std::runtime_error("close failed");
    }
    // Notes the call and the stop flag first, then fails or appends rows with IDs from 100
    // upwards. The rows carry the server ID of the module, which lets a test see where each block
    // in a joined list came from.
    void ReadFileList(TFileInfos& results) override
    {
        calls.push_back("read");
        abortSeenWhileReading = AbortRequested;
        if (failReading)
            throw EFehler(QStringLiteral("disk I/O error"));
        for (int i = 0; i < rowsToRead; ++i)
            results.append(TFileInfo{ServerInfo.ServerID, 100 + i, 1, QStringLiteral("/d/f"), {}, 0.0, 0.0, nullptr});
    }
    void ListUnassignedFiles(TFileInfos& results) override
    {
        calls.push_back("unassigned");
        results.append(TFileInfo{});
    }
    void ListMissingFiles(TFileInfos& results) override
    {
        calls.push_back("missing");
        results.append(TFileInfo{});
    }

    bool IsConnected() override { return true; }
    int32_t StoreFile(const TFileInfo&, bool) override { NotUsed(); }
    int32_t AssignFile(const TFileInfo&, int32_t) override { NotUsed(); }
    int32_t FindFileID(int32_t, const QString&) override { NotUsed(); }
    int32_t GetFileIDForPath(const QString&) override { NotUsed(); }
    void ExecSQL(const QString&, const QVariantList&) override { NotUsed(); }
    int32_t AddSearchPhrase(const QString&) override { NotUsed(); }
    int32_t FindSearchPhrase(const QString&) override { NotUsed(); }
    void AssignFilesToEntries(const TFileInfos&, const TEntryInfos&, TProgress&) override { NotUsed(); }
    void AssignFilesToEntry(const TFileInfo&, const TEntryInfo&) override { NotUsed(); }
    bool EnsureFile(const TFileInfo&) override { NotUsed(); }
    void MoveFileRecord(const QString&, const QString&) override { NotUsed(); }
    void DeleteFiles(TFileInfos&, bool) override { NotUsed(); }
    void RemoveAssignments(const TFileInfos&, const TEntryInfos&) override { NotUsed(); }
    void RemoveAllAssignments(int32_t) override { NotUsed(); }
    TEntryInfos GetChildEntries(int32_t) override { NotUsed(); }
    TEntryInfos GetAllEntries() override { NotUsed(); }
    QString GetEntryPath(int32_t) override { NotUsed(); }
    TEntryInfos GetEntrySubtree(int32_t) override { NotUsed(); }
    TEntryInfo AddEntry(int32_t, const QString&, const QString&) override { NotUsed(); }
    void CreateYearEntries(int32_t) override { NotUsed(); }
    void RenameEntry(int32_t, const QString&) override { NotUsed(); }
    void DeleteEntry(int32_t) override { NotUsed(); }
    void AccessEntry(TEntryInfo&, bool) override { NotUsed(); }
    void MergeEntry(int32_t, int32_t, int32_t) override { NotUsed(); }
    int32_t CopyEntries(int32_t, int32_t) override { NotUsed(); }
    TFileInfo GetFileInfoByPath(const QString&) override { NotUsed(); }
    TFileInfo GetFileInfoByID(int32_t) override { NotUsed(); }
    int32_t FindFileIDByPath(const QString&) override { NotUsed(); }
    void BeginTrans(bool) override { NotUsed(); }
    void CommitTrans(bool) override { NotUsed(); }
    void RollbackTrans(bool) override { NotUsed(); }
    void SetDBInfo(const QString&, const QString&) override { NotUsed(); }
    void CompactDatabase() override { NotUsed(); }
    void ExportData(const QString&, const TExportEntries&, const TExportDocuments&, bool, const TStatusText&, bool,
                    const QString&, const QString&, const QString&, TProgress&, QStringList&, bool&, QStringList*) override
    {
        NotUsed();
    }
    TImportResult ImportData(const QString&, int32_t, const TStatusText&, TProgress&) override { NotUsed(); }
};

TEntryInfo Entry(uint8_t kind, int32_t serverID, int32_t entID)
{
    TEntryInfo e;
    e.Kind = kind;
    e.ServerID = serverID;
    e.EntID = entID;
    return e;
}

// OrMode is fixed to true. The groups are passed as nested lists: {{Entry(2, 1, 4)}} is one group
// with category 4 of server 1.
TDBSuchAuftrag Request(uint8_t kind, QList<TEntryInfos> groups, QStringList words = {})
{
    TDBSuchAuftrag r;
    r.SearchKind = kind;
    r.OrMode = true;
    r.EntryGroups = std::move(groups);
    // Must stand before the move: once words has been moved from, it could be empty and the phrase
    // search would be switched off.
    r.PhraseSearch = !words.isEmpty();
    r.Words = std::move(words);
    return r;
}

using Calls = std::vector<std::string>;

// Compares the complete call list, so an unwanted extra query fails as well as a wanting one. An
// empty list means that the search did not touch the query operations.
TEST(DataModuleSearch, RunsEachKindOnItsOwnListing)
{
    struct Case {
        const char* name;
        TDBSuchAuftrag request;
        Calls calls;
    };
    // The module has server ID 1. Kind 0 with a category of server 2 therefore has nothing to
    // search and opens no query. For kind 3 the first entry of the first group decides: {Entry(1,
    // 2, 2), Entry(1, 1, 1)} runs nothing although the second entry belongs to server 1, and an
    // empty first group is not skipped in favour of the next one.
    const Case cases[] = {
        {"marked_categories", Request(0, {{Entry(2, 1, 4)}}), {"open", "read", "close"}},
        {"subtree", Request(1, {{Entry(2, 1, 4)}}), {"open", "read", "close"}},
        {"nothing_to_search_runs_no_query", Request(0, {{Entry(2, 2, 4)}}), {}},
        {"unassigned", Request(2, {}), {"unassigned"}},
        {"missing_in_the_database_of_the_root", Request(3, {{Entry(1, 1, 1)}}), {"missing"}},
        {"missing_in_another_database", Request(3, {{Entry(1, 2, 2)}}), {}},
        {"missing_decided_by_the_first_entry_only", Request(3, {{Entry(1, 2, 2), Entry(1, 1, 1)}}), {}},
        {"missing_without_any_entry", Request(3, {}), {}},
        {"missing_with_an_empty_first_group", Request(3, {{}, {Entry(1, 1, 1)}}), {}},
        {"unknown_kind", Request(4, {{Entry(2, 1, 4)}}), {}},
    };
    for (const Case& c : cases) {
        RecordingModule module(1);
        TFileInfos results;
        module.ExecuteSearch(c.request, results);
        EXPECT_EQ(module.calls, c.calls) << c.name;
    }
}

TEST(DataModuleSearch, OpensTheTranslatedStatementWithItsValues)
{
    RecordingModule module(1);
    TFileInfos results;
    const TDBSuchAuftrag request = Request(0, {{Entry(2, 1, 4)}}, {QStringLiteral("Steuer")});
    module.ExecuteSearch(request, results);
    // The expected statement comes from BuildSearchStatement itself, with the server ID of the
    // module. The test thus checks that text and values arrive unchanged, not what the SQL says;
    // the count of 3 below excludes an empty comparison.
    const TSqlStatement expected = BuildSearchStatement(request, 1);
    EXPECT_EQ(module.openedSql, expected.Sql);
    EXPECT_EQ(module.openedValues, expected.Values);
    EXPECT_EQ(module.openedValues.size(), 3);
}

TEST(DataModuleSearch, AccumulatesAndAnswersTheWholeLength)
{
    RecordingModule first(1);
    RecordingModule second(2);
    first.rowsToRead = 3;
    second.rowsToRead = 2;
    const TDBSuchAuftrag request = Request(0, {}, {QStringLiteral("x")});
    // Starts with five default rows, as if an earlier search had filled them: 5 + 3 = 8, then 8 +
    // 2 = 10. Index 5 is thus the first row of the first module, and the last row is from the
    // second.
    TFileInfos results(5);
    EXPECT_EQ(first.ExecuteSearch(request, results), 8);
    EXPECT_EQ(second.ExecuteSearch(request, results), 10);
    EXPECT_EQ(results.first().FileID, 0); // what was there before stays in front
    EXPECT_EQ(results.at(5).ServerID, 1);
    EXPECT_EQ(results.last().ServerID, 2);
    // Without groups and words no query runs and no row is added, yet the answer is still the
    // length of the list and not 0.
    EXPECT_EQ(RecordingModule(1).ExecuteSearch(Request(0, {}), results), 10); // nothing to search
}

TEST(DataModuleSearch, ResetsAnEarlierStopRequest)
{
    RecordingModule module(1);
    module.AbortRequested = 1;
    TFileInfos results;
    module.ExecuteSearch(Request(2, {}), results);
    EXPECT_EQ(module.AbortRequested, 0);
    module.AbortRequested = 1;
    // Here the flag is looked at during the read: it has to be cleared before the query starts,
    // for clearing it afterwards would let an old request stop the new search.
    module.ExecuteSearch(Request(0, {{Entry(2, 1, 4)}}), results);
    EXPECT_EQ(module.abortSeenWhileReading, 0);
}

TEST(DataModuleSearch, ClosesTheQueryWhenReadingFails)
{
    // In the second round both fail. The error of the close must not replace that of the read, and
    // close must be called exactly once in both rounds.
    for (const bool closeFailsToo : {false, true}) {
        RecordingModule module(1);
        module.failReading = true;
        module.failClosing = closeFailsToo;
        TFileInfos results;
        // The reading error passes up, not a secondary error of the close.
        EXPECT_THROW(module.ExecuteSearch(Request(0, {{Entry(2, 1, 4)}}), results), EFehler);
        EXPECT_EQ(module.calls, (Calls{"open", "read", "close"}));
    }
}

TEST(DataModuleRows, ReadsACategoryRow)
{
    RecordingModule module(7);
    // Kind and ServerID are not columns of the row; ReadEntryInfo sets 2 for a category and takes
    // 7 from the module.
    const TEntryInfo full = module.ReadEntryInfo(MapRow({{"Ent_ID", 12},
                                                         {"Ent_Description", QStringLiteral("2004")},
                                                         {"Ent_ParentID", 3},
                                                         {"Ent_DateCode", QStringLiteral("2004")}}));
    EXPECT_EQ(full.Kind, 2);
    EXPECT_EQ(full.ServerID, 7);
    EXPECT_EQ(full.EntID, 12);
    EXPECT_EQ(full.Description, QStringLiteral("2004"));
    EXPECT_EQ(full.ParentID, 3);
    EXPECT_EQ(full.DateCode, QStringLiteral("2004"));

    const TEntryInfo top = module.ReadEntryInfo(MapRow({{"Ent_ID", 5}, {"Ent_Description", QStringLiteral("Briefe")}}));
    EXPECT_EQ(top.ParentID, 0);
    EXPECT_TRUE(top.DateCode.isEmpty());
}

TEST(DataModuleRows, ReadsADocumentRowWithItsFullPath)
{
    // Optionen is global, so the value is put back at the end for the tests that follow. The
    // checks in between are EXPECT and not ASSERT: an ASSERT that fails would leave the test
    // before the value is restored.
    const bool saved = Optionen.MitGroesseUndZeit;
    RecordingModule module(3);
    for (const bool withSizeAndTime : {false, true}) {
        Optionen.MitGroesseUndZeit = withSizeAndTime;
        // Dir_Name already ends in a slash, so the path is the two texts joined. The file must not
        // exist, because the expected size of -1.0 stands for a missing file.
        const TFileInfo info = module.ReadFileInfo(MapRow({{"File_ID", 41},
                                                           {"File_Dir_ID", 6},
                                                           {"Dir_Name", QStringLiteral("/nowhere/kartovia/")},
                                                           {"File_Name", QStringLiteral("Bericht.doc")},
                                                           {"File_Description", QStringLiteral("Bericht")}}));
        EXPECT_EQ(info.ServerID, 3);
        EXPECT_EQ(info.FileID, 41);
        EXPECT_EQ(info.DirID, 6);
        EXPECT_EQ(info.FullPath, QStringLiteral("/nowhere/kartovia/Bericht.doc"));
        EXPECT_EQ(info.Description, QStringLiteral("Bericht"));
        EXPECT_EQ(info.Node, nullptr);
        // A missing file shows as such only when size and time are asked for.
        EXPECT_EQ(info.SizeKB, withSizeAndTime ? -1.0 : 0.0);
    }
    Optionen.MitGroesseUndZeit = saved;
}

TEST(DataModuleProperties, ReadingClearsTheWholeRecordAndWritingKeepsIt)
{
    RecordingModule module(1);
    TDokEigenschaften props;
    props.FileInfo.FileID = 9;
    props.FileInfo.FullPath = QStringLiteral("/d/a.txt");
    props.Phrases = {QStringLiteral("steuer")};
    props.Assignments = {TEntryZuordnung{4, QStringLiteral("A")}};

    // Writing comes first, as the read that follows empties the record. RecordingModule does not
    // override AccessDokEigenschaften, so both calls reach the body in the base class.
    module.AccessDokEigenschaften(props, true);
    EXPECT_EQ(props.FileInfo.FileID, 9);
    EXPECT_EQ(props.Phrases.size(), 1);

    module.AccessDokEigenschaften(props, false);
    EXPECT_EQ(props.FileInfo.FileID, 0);
    EXPECT_TRUE(props.FileInfo.FullPath.isEmpty());
    EXPECT_TRUE(props.Phrases.isEmpty());
    EXPECT_TRUE(props.Assignments.isEmpty());
}

TEST(DataModuleRemote, DownloadIsAnAbstractCall)
{
    RecordingModule module(1);
    bool cancel = false;
    TFlagProgress progress(cancel);
    // RecordingModule leaves DownloadRemoteFile to the base class, which throws instead of doing a
    // download; a module that offers one must override it.
    EXPECT_THROW(module.DownloadRemoteFile(QStringLiteral("a"), QStringLiteral("b"), progress), EAbstractError);
}

} // namespace
