// The database manager: registry order, look-ups, the walks over all databases with their
// cancel, the forwarders, and opening real files by kind.
#include "DataModuleSupport.h"
#include "FakeDataModule.h"

#include "common/DatabasePassword.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESSSinglePlace.h"
#include "database/engine/SqliteError.h"

#include <gmock/gmock.h>

using kv::db::Connection;
using kv::db::OpenOptions;
using ::testing::ElementsAre;
using namespace kvdbtest;

namespace {

// Tests TDBManager in two ways. Most tests register FakeModules through Add, set what a fake
// answers or does during a call, call the manager and then read the fake's own calls list or the
// log shared by all fakes, which shows the order across databases. The tests on ManagerFiles at
// the end let the manager open real files and check the module class, the numbers and the locks.
// The order of the walk, by number as text, runs through many of the expected values.
class Manager : public ::testing::Test {
protected:
    FakeModule& Add(int32_t serverID, uint8_t kind = 0, bool readOnly = false)
    {
        auto module = std::make_unique<FakeModule>(serverID, kind, readOnly);
        // Taken before the move, because the manager owns the module afterwards. The reference
        // holds only as long as the module stays registered.
        FakeModule& ref = *module;
        ref.log = &log;
        EXPECT_EQ(manager.AddModule(std::move(module)), serverID);
        return ref;
    }
    QList<int32_t> WalkOrder() const
    {
        QList<int32_t> ids;
        for (int i = 0; i < manager.Count(); ++i)
            ids << manager.GetServerInfoByIndex(i).ServerID;
        return ids;
    }

    TDBManager manager;
    std::vector<std::string> log;
};

TDBSuchAuftrag Request()
{
    // The search tests share this request; the result counts they expect are set through the
    // documents field of the fakes.
    TDBSuchAuftrag r;
    r.SearchKind = 2;
    return r;
}

} // namespace

TEST_F(Manager, WalksTheNumbersInTextOrder)
{
    Add(2);
    Add(10);
    Add(1);
    Add(21);
    // Compared as texts, "10" comes before "2" because its first character is smaller, so 1, 10,
    // 2, 21 is the order whatever the order of adding.
    EXPECT_EQ(WalkOrder(), (QList<int32_t>{1, 10, 2, 21}));
    // Four databases have the indexes 0 to 3; both ends are checked.
    EXPECT_THROW(manager.GetServerInfoByIndex(4), EListError);
    EXPECT_THROW(manager.GetServerInfoByIndex(-1), EListError);
}

TEST_F(Manager, TheDefaultDatabaseIsTheFirstWritableConnectedOneInWalkOrder)
{
    struct Case {
        const char* name;
        QList<std::tuple<int32_t, bool, bool>> databases; // number, read-only, connected
        int32_t expected;
    };
    // In the second case 10 wins over 2 by text order. The next two cases take 10 out, once as
    // read-only and once as not connected, and the choice falls to 2.
    const QList<Case> cases = {
        {"none", {}, -1},
        {"2 and 10 writable", {{2, false, true}, {10, false, true}}, 10},
        {"10 read-only", {{2, false, true}, {10, true, true}}, 2},
        {"10 not connected", {{2, false, true}, {10, false, false}}, 2},
        {"only read-only", {{3, true, true}, {4, true, true}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A manager for each case, so the modules are built here and not with the fixture's Add.
        TDBManager m;
        for (const auto& [id, readOnly, connected] : c.databases) {
            auto module = std::make_unique<FakeModule>(id, 0, readOnly);
            module->connected = connected;
            m.AddModule(std::move(module));
        }
        EXPECT_EQ(m.DefaultServerID(), c.expected);
        TKRTDaten* def = m.DefaultDatabase();
        // The number and the pointer have to agree: no default database is -1 in one and null in
        // the other.
        EXPECT_EQ(def ? def->ServerInfo.ServerID : -1, c.expected);
    }
}

TEST_F(Manager, NewServerIDIsTheSmallestFreeNumber)
{
    EXPECT_EQ(manager.NewServerID(), 1);
    Add(1);
    Add(2);
    Add(4);
    // The gap is filled first: with 1, 2 and 4 taken the answer is 3, not 5. Once 3 is taken too,
    // it is 5.
    EXPECT_EQ(manager.NewServerID(), 3);
    Add(3);
    EXPECT_EQ(manager.NewServerID(), 5);
}

TEST_F(Manager, RegistryRefusesDuplicatesAndUnknownNumbers)
{
    FakeModule& first = Add(5);
    // A refused duplicate leaves the registry as it was: the count stays 1 and number 5 still
    // leads to the first module.
    EXPECT_THROW(manager.AddModule(std::make_unique<FakeModule>(5)), EListError);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.GetDatabase(5), &first);
    // Removing an unknown number throws, while looking one up with GetDatabase gives null.
    EXPECT_THROW(manager.RemoveDatabase(6), EListError);
    // The reference first must not be used from here on.
    manager.RemoveDatabase(5);
    EXPECT_EQ(manager.GetDatabase(5), nullptr);
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(Manager, LookUps)
{
    FakeModule& a = Add(1);
    FakeModule& b = Add(2);
    b.ServerInfo.RemoteAddress = "10.0.0.2";
    a.ServerInfo.DBDir = "/media/disc/";
    b.ServerInfo.DBDir = "/media/disc/";
    // Both databases have this folder; the first in walk order is returned.
    EXPECT_EQ(manager.FindByDBDir("/media/disc/"), 1);
    EXPECT_EQ(manager.FindByDBDir("/MEDIA/disc/"), -1); // paths are case-sensitive
    EXPECT_EQ(manager.FindByDBID("ID-2"), 2);
    EXPECT_EQ(manager.FindByDBID("id-2"), -1);
    EXPECT_EQ(manager.FindByRemoteAddress("10.0.0.2"), 2);
    EXPECT_EQ(manager.FindByRemoteAddress(""), 1); // local databases have no address
    EXPECT_EQ(manager.GetDBDescription(2), "Database 2");
    EXPECT_EQ(manager.GetServerInfo(2).DBFile, "/db/2.krt");
    // An unknown number gives an empty record with ServerID 0, so callers have to check the number
    // and cannot count on an exception.
    EXPECT_EQ(manager.GetServerInfo(9).ServerID, 0);
    EXPECT_TRUE(manager.GetDBDescription(9).isEmpty());
}

TEST_F(Manager, DatabaseFilesAndAllReadOnlyFollowTheKinds)
{
    // With no database at all there is no writable one, so the answer is true.
    EXPECT_TRUE(manager.AllReadOnly());
    Add(1, 4, true);
    Add(2, 4, true);
    EXPECT_TRUE(manager.AllReadOnly());
    // Both databases are of kind 4, which is not among the kinds asked for.
    EXPECT_TRUE(manager.DatabaseFiles({0, 1, 3}).isEmpty());
    Add(3, 3, true);
    Add(10, 0);
    EXPECT_FALSE(manager.AllReadOnly());
    // The files come in walk order, 10 before 3, not by number and not in the order of adding.
    EXPECT_EQ(manager.DatabaseFiles({0, 1, 3}), (QStringList{"/db/10.krt", "/db/3.krt"}));
}

TEST_F(Manager, SearchAllWithoutDatabasesAnswersZeroAndLeavesTheResults)
{
    // Two entries from before, to show that a search without databases does not clear the list.
    TFileInfos results{TFileInfo{}, TFileInfo{}};
    EXPECT_EQ(manager.SearchAll(Request(), results), 0);
    EXPECT_EQ(results.size(), 2);
    EXPECT_FALSE(manager.LastSearchCancelled());
}

TEST_F(Manager, SearchAllAccumulatesInWalkOrder)
{
    FakeModule& two = Add(2);
    FakeModule& ten = Add(10);
    two.documents = 2;
    ten.documents = 3;
    bool searchingInside = false;
    // Runs in the middle of the walk, the only moment at which Searching can be seen as true from
    // a single thread.
    ten.duringSearch = [&] { searchingInside = manager.Searching(); };
    TFileInfos results;
    EXPECT_EQ(manager.SearchAll(Request(), results), 5);
    ASSERT_EQ(results.size(), 5);
    // Database 10 is asked first and fills places 0 to 2, database 2 then adds places 3 and 4.
    EXPECT_EQ(results[0].ServerID, 10);
    EXPECT_EQ(results[4].ServerID, 2);
    EXPECT_TRUE(searchingInside);
    EXPECT_FALSE(manager.Searching());
    EXPECT_FALSE(manager.LastSearchCancelled());
}

TEST_F(Manager, ACancelHoldsForTheWholeSearch)
{
    FakeModule& first = Add(1);
    FakeModule& second = Add(2);
    // Cancels from inside the first database's search, as a user would while it is running.
    first.duringSearch = [&] { manager.AbortAll(); };
    // One old entry: a cancelled search empties the list, while a search without databases leaves
    // it.
    TFileInfos results{TFileInfo{}};

    EXPECT_EQ(manager.SearchAll(Request(), results), -1);
    EXPECT_TRUE(manager.LastSearchCancelled());
    EXPECT_TRUE(results.isEmpty()); // never a partial list
    EXPECT_EQ(first.calls, std::vector<std::string>{"search"});
    // The cancel is seen between the databases as well, so the second one is never asked.
    EXPECT_TRUE(second.calls.empty());
    EXPECT_FALSE(manager.Searching());

    // The next search starts afresh.
    first.duringSearch = nullptr;
    // The cancel flag must be reset at the start, otherwise this search would end with -1 too.
    // Each fake finds one document here.
    EXPECT_EQ(manager.SearchAll(Request(), results), 2);
    EXPECT_FALSE(manager.LastSearchCancelled());
}

TEST_F(Manager, AFailingSearchStopsTheWalkAndEndsTheSearchingState)
{
    Add(1).failSearch = true;
    FakeModule& second = Add(2);
    TFileInfos results;
    // The error reaches the caller and is not swallowed in favour of the remaining databases.
    EXPECT_THROW(manager.SearchAll(Request(), results), EFehler);
    // Has to be reset on the way out of an exception too, or the manager would count as searching
    // for good.
    EXPECT_FALSE(manager.Searching());
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(Manager, WalksReachEveryDatabaseInOrder)
{
    Add(2);
    Add(10);
    // The first number of each record is its database: 2 and 10 are registered, 7 is not.
    TFileInfos files{TFileInfo{2, 1, 1, "/a", {}, 0, 0, nullptr}, TFileInfo{10, 1, 1, "/b", {}, 0, 0, nullptr},
                     TFileInfo{7, 1, 1, "/c", {}, 0, 0, nullptr}};
    manager.DeleteFilesAll(files, false);
    EXPECT_TRUE(files[0].FullPath.isEmpty());
    EXPECT_TRUE(files[1].FullPath.isEmpty());
    // No module takes care of number 7, so its record keeps its path, while the two others come
    // back with an empty one.
    EXPECT_EQ(files[2].FullPath, "/c");
    manager.AssignOneFile(TFileInfo{}, {});
    // Each call finishes its whole walk before the next begins, and both walks take 10 before 2.
    EXPECT_THAT(log, ElementsAre("10 delete", "2 delete", "10 assign 1", "2 assign 1"));
}

TEST_F(Manager, ForwardersCallTheRightDatabaseWithTheManagersRules)
{
    FakeModule& db = Add(3);
    Add(4);
    // The caller gives just the number; the manager itself asks for the outer transaction, which
    // the fake notes as "begin outer".
    manager.BeginTrans(3);
    manager.CommitTrans(3);
    manager.RollbackTrans(3);
    const TEntryInfo entry = manager.AddEntry(3, 8, "Invoices");
    manager.MergeEntry(3, 11, 12);
    TDokEigenschaften props;
    // The properties carry the number of their database in FileInfo, so there is no separate
    // argument for it.
    props.FileInfo.ServerID = 3;
    manager.AccessDokEigenschaften(props, true);
    EXPECT_EQ(manager.FindFileIDByPath(3, "/x/y"), 77);
    EXPECT_THAT(db.calls, ElementsAre("begin outer", "commit outer", "rollback outer", "add 8 Invoices []",
                                      "merge 3 11 12", "props write", "find /x/y"));
    EXPECT_EQ(entry.EntID, 50);
    // The log is shared by both fakes; as each entry starts with "3 ", database 4 was not called.
    EXPECT_THAT(log, ::testing::Each(::testing::StartsWith("3 ")));
}

TEST_F(Manager, ForwardersToAnUnregisteredNumberDoNothing)
{
    FakeModule& db = Add(1);
    // The answer for a missing database is a record with -1 as its numbers, which cannot be taken
    // for a stored category.
    const TEntryInfo entry = manager.AddEntry(9, 0, "Lost");
    EXPECT_EQ(entry.EntID, -1);
    EXPECT_EQ(entry.ServerID, -1);
    EXPECT_EQ(entry.Kind, 0);
    EXPECT_FALSE(manager.EnsureFile(9, TFileInfo{}));
    EXPECT_EQ(manager.CopyEntries(9, 1, 2), 0);
    EXPECT_EQ(manager.FindFileIDByPath(9, "/a/b"), -1);
    EXPECT_EQ(manager.GetFileInfoByPath(9, "/a/b").FileID, -1);
    EXPECT_TRUE(manager.GetAllEntries(9).isEmpty());
    EXPECT_TRUE(manager.GetEntrySubtree(9, 1).isEmpty());
    EXPECT_TRUE(manager.GetEntryPath(9, 1).isEmpty());
    // Passed by reference and meant to be filled; without a database it keeps what the caller put
    // in.
    TEntryInfo e;
    e.EntID = 5;
    manager.AccessEntry(9, e, false);
    EXPECT_EQ(e.EntID, 5);
    TDokEigenschaften props;
    props.FileInfo.ServerID = 9;
    manager.AccessDokEigenschaften(props, false);
    // These calls return nothing, so the test is that none throws and that, at the end, the
    // registered database 1 has not been called in place of 9.
    manager.BeginTrans(9);
    manager.CommitTrans(9);
    manager.RollbackTrans(9);
    manager.SetDBInfo(9, "x", "y");
    manager.CompactDatabase(9);
    manager.DeleteEntry(9, 1);
    manager.MergeEntry(9, 1, 2);
    manager.CreateYearEntries(9, 2004);
    manager.RemoveAllAssignments(9, 1);
    manager.MoveFileRecord(9, "/a", "/b");
    EXPECT_TRUE(db.calls.empty());
}

TEST_F(Manager, FindFileIDInDefaultAsksTheDefaultDatabase)
{
    EXPECT_EQ(manager.FindFileIDInDefault("/a/b"), -1);
    // Read-only and first in walk order: the search for the default has to pass over it to number
    // 2.
    Add(1, 4, true);
    FakeModule& writable = Add(2);
    EXPECT_EQ(manager.FindFileIDInDefault("/a/b"), 77);
    EXPECT_THAT(writable.calls, ElementsAre("find /a/b"));
}

// Opening real files through the manager.
class ManagerFiles : public Manager {
protected:
    EngineAvailable engine;
    TempFolder folder;
};

TEST_F(ManagerFiles, AddDatabaseOpensTheModuleOfTheKind)
{
    // AddDatabase takes no key, so the files must be made with the program's own and not with the
    // default key of MakeDatabase.
    const QString key = DatabasePassword();
    const QString local = MakeDatabase(folder, "Local.krt", key);
    const QString portable = MakeDatabase(folder, "Portable.krt", key);
    EXPECT_EQ(manager.AddDatabase(InfoFor(local, 1, 0)), 1);
    EXPECT_EQ(manager.AddDatabase(InfoFor(portable, 2, 4)), 2);
    EXPECT_NE(dynamic_cast<TKRTDaten_Access*>(manager.GetDatabase(1)), nullptr);
    // Kinds 0 and 4 lead to different classes; this line makes sure that kind 0 did not get the
    // single-place module.
    EXPECT_EQ(dynamic_cast<TKRTDaten_AccessSinglePlace*>(manager.GetDatabase(1)), nullptr);
    EXPECT_NE(dynamic_cast<TKRTDaten_AccessSinglePlace*>(manager.GetDatabase(2)), nullptr);
    EXPECT_FALSE(manager.GetServerInfo(1).ReadOnly);
    EXPECT_TRUE(manager.GetServerInfo(2).ReadOnly);
    EXPECT_EQ(manager.DefaultServerID(), 1);

    // Number 3 is free and the file is a good one, so the kind alone is the reason for -1. An
    // unknown kind is an answer, not an exception.
    for (const uint8_t kind : {uint8_t(2), uint8_t(5), uint8_t(200)}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(manager.AddDatabase(InfoFor(local, 3, kind)), -1);
    }
    EXPECT_EQ(manager.Count(), 2);

    // Freed on removal: the file is free again.
    manager.RemoveDatabase(1);
    // An exclusive open without waiting fails at once if a connection to the file is still there,
    // so it proves that the removal closed it.
    OpenOptions exclusive;
    exclusive.exclusive = true;
    exclusive.busyTimeoutMs = 0;
    EXPECT_NO_THROW(Connection(local, key, exclusive));
}

TEST_F(ManagerFiles, ADuplicateNumberNeverOpensTheSecondFile)
{
    const QString key = DatabasePassword();
    const QString first = MakeDatabase(folder, "First.krt", key);
    ASSERT_EQ(manager.AddDatabase(InfoFor(first, 1, 0)), 1);
    // Kinds 0 and 3 are opened by different module classes, so the check of the number has to come
    // before either of them is built.
    for (const uint8_t kind : {uint8_t(0), uint8_t(3)}) {
        SCOPED_TRACE(int(kind));
        // A version-0 file would be upgraded by any module that opened it.
        const QString second = folder.file(QStringLiteral("Second%1.krt").arg(kind));
        TKRTDaten_AccessSchema::CreateDatabase(second, "Second", "", false, key);
        // Equal bytes afterwards prove that the refused file was not upgraded.
        const QByteArray before = FileBytes(second);

        EXPECT_THROW(manager.AddDatabase(InfoFor(second, 1, kind)), EListError);

        EXPECT_EQ(manager.Count(), 1);
        EXPECT_EQ(manager.GetServerInfo(1).DBFile, first);
        EXPECT_EQ(FileBytes(second), before);
        OpenOptions exclusive;
        exclusive.exclusive = true;
        exclusive.busyTimeoutMs = 0;
        EXPECT_NO_THROW(Connection(second, key, exclusive));
        if (kind == 3) { // no claim of the program is left on it either
            // The single-place module is built directly, under another number; a claim left by the
            // refused call would make it throw.
            EXPECT_NO_THROW(TKRTDaten_AccessSinglePlace(InfoFor(second, 5, 3), key));
        }
    }
}

TEST_F(ManagerFiles, AFailingOpenRegistersNothing)
{
    // Both calls name the same missing file, but the error depends on the kind: SqliteError for
    // kind 0, EFehler for kind 4.
    EXPECT_THROW(manager.AddDatabase(InfoFor(folder.file("missing.krt"), 1, 0)), kv::db::SqliteError);
    EXPECT_THROW(manager.AddDatabase(InfoFor(folder.file("missing.krt"), 1, 4)), EFehler);
    EXPECT_EQ(manager.Count(), 0);
    // The number used in the failed calls is still free.
    EXPECT_EQ(manager.NewServerID(), 1);
}

TEST_F(ManagerFiles, OuterTransactionsThroughTheManagerSpanTheModulesOwnOnes)
{
    const QString file = MakeDatabase(folder, "Run.krt", DatabasePassword());
    ASSERT_EQ(manager.AddDatabase(InfoFor(file, 1, 0)), 1);
    // The inner transaction is begun on the module itself, because the manager's BeginTrans is for
    // outer ones.
    TKRTDaten* db = manager.GetDatabase(1);
    manager.BeginTrans(1);
    db->BeginTrans(false);
    db->ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/run/')");
    db->CommitTrans(false);
    // The inner commit has already run, yet the outer rollback takes the row back.
    manager.RollbackTrans(1);
    EXPECT_FALSE(db->InTransaction);
    // Db() belongs to TKRTDaten_Access, and kind 0 is opened as that class, so the cast fits.
    EXPECT_EQ(CountOf(static_cast<TKRTDaten_Access*>(db)->Db(), "Dir"), 0);
}
