// Assigning documents to categories and removing assignments in a real database: which
// records and categories a database takes, the stop at a poll with and without an outer
// transaction, and that only a duplicate pair is tolerated.
#include "DocumentStoreFixture.h"

#include "common/Messages.h"
#include "database/engine/SqliteError.h"

using namespace kvdbtest;

namespace {

class AssignTest : public StoreFixture {
protected:
    // The names run from f0.txt upwards in the given folder, so another call with the same folder
    // repeats them.
    TFileInfos NewFiles(int n, const QString& folder = QStringLiteral("in"))
    {
        TFileInfos list;
        for (int i = 0; i < n; ++i)
            list << Doc(MakeFile(QStringLiteral("%1/f%2.txt").arg(folder).arg(i)));
        return list;
    }
    int Cross(int32_t entID)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM Ent_File_Cross WHERE EFC_Ent_ID = %1").arg(entID));
    }
};

TEST_F(AssignTest, NewFilesToTwoCategoriesAndAgain)
{
    const int32_t a = Category(QStringLiteral("A"));
    const int32_t b = Category(QStringLiteral("B"));
    const TFileInfos files = NewFiles(3);
    CountingProgress progress;

    module->AssignFilesToEntries(files, {Entry(a), Entry(b)}, progress);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 3);
    EXPECT_EQ(Cross(a), 3);
    EXPECT_EQ(Cross(b), 3);
    // Filing also links each document to a category for its day, in addition to the ones asked
    // for. The total taken below includes those rows.
    EXPECT_EQ(Cross(DayEntry(ExpectedDayCode(files[0].FullPath))), 3) << "each filed under its day";

    const int before = Count(QStringLiteral("SELECT COUNT(*) FROM Ent_File_Cross"));
    // The same pairs again must neither add rows nor fail.
    module->AssignFilesToEntries(files, {Entry(a), Entry(b)}, progress);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Ent_File_Cross")), before);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 3);
    // The call has to close the transaction it opened itself.
    EXPECT_EQ(Db().transactionDepth(), 0);
}

// A ServerID of -1 marks a file that has no record yet. A pair is stored only if the category
// belongs to this database and is not of kind 1, and the document is either new or this database's
// own.
struct OwnershipCase {
    const char* name;
    int32_t fileServer;   // ServerID of the record
    int32_t entryServer;  // ServerID of the category
    uint8_t entryKind;
    bool stored;
};

class AssignOwnershipTest : public AssignTest, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(AssignOwnershipTest, OnlyOwnPairsAreWritten)
{
    const OwnershipCase& c = GetParam();
    const int32_t cat = Category(QStringLiteral("C"));
    TFileInfos files = NewFiles(1);
    files[0].ServerID = c.fileServer;
    TEntryInfo entry = Entry(cat, c.entryServer);
    entry.Kind = c.entryKind;
    CountingProgress progress;

    module->AssignFilesToEntries(files, {entry}, progress);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), c.stored ? 1 : 0);
    EXPECT_EQ(Cross(cat), c.stored ? 1 : 0);
    // The single-category call must reach the same verdict. A stored pair is not doubled and a
    // refused one is still not written.
    module->AssignFilesToEntry(files[0], entry);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), c.stored ? 1 : 0);
    // The owner of the document plays no part here. DocumentOfOtherDatabase stores nothing and
    // still polls once, while a foreign category or the root is passed over before any poll.
    const bool ownCategory = c.entryServer == kServerID && c.entryKind != 1;
    EXPECT_EQ(progress.pumps, ownCategory ? 1 : 0) << "the poll runs for every record of an own category";
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssignOwnershipTest,
    ::testing::Values(OwnershipCase{"NewFileToOwnCategory", -1, kServerID, 2, true},
                      OwnershipCase{"OwnDocument", kServerID, kServerID, 2, true},
                      OwnershipCase{"DocumentOfOtherDatabase", kOtherServerID, kServerID, 2, false},
                      OwnershipCase{"CategoryOfOtherDatabase", -1, kOtherServerID, 2, false},
                      OwnershipCase{"DatabaseRootIsNoCategory", -1, kServerID, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssignTest, PollsEveryTwentyDocumentsPerCategory)
{
    const TFileInfos files = NewFiles(45);
    CountingProgress progress;
    module->AssignFilesToEntries(files, {Entry(Category("A")), Entry(Category("B"))}, progress);
    // The counter starts anew with each category. One counter running over all 90 pairs would poll
    // at 0, 20, 40, 60 and 80, which is only 5 times.
    EXPECT_EQ(progress.pumps, 6); // at 0, 20 and 40 in each category
    EXPECT_EQ(progress.polls, 6);
}

// The poll of number n comes at document (n - 1) * 20, counted from 0, and that document is still
// filed. So stopping at poll 2 leaves 21 pairs and at poll 3 leaves 41.
struct CancelCase {
    const char* name;
    int stopAtPoll;
    int expectedPairs; // pairs done before the stop: the document of the stopping poll included
};

class AssignCancelTest : public AssignTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(AssignCancelTest, StopWithoutOuterTransactionKeepsNothing)
{
    // Taken before the category is created, so the one extra entry expected at the end is that
    // category. It was stored outside the run and survives the rollback.
    const int entriesBefore = Count(QStringLiteral("SELECT COUNT(*) FROM Entries"));
    const int32_t cat = Category(QStringLiteral("A"));
    CountingProgress progress(GetParam().stopAtPoll);
    // Caught by hand because the message has to be checked as well as the type.
    try {
        module->AssignFilesToEntries(NewFiles(45), {Entry(cat)}, progress);
        FAIL() << "no stop";
    } catch (const EAbbruch& e) {
        EXPECT_EQ(e.message(), Message15);
    }
    // No poll may follow the one that asked for the stop.
    EXPECT_EQ(progress.polls, GetParam().stopAtPoll);
    EXPECT_EQ(Db().transactionDepth(), 0);
    // The module keeps its own flag beside the depth of the connection, and both must be back at
    // rest.
    EXPECT_FALSE(module->InTransaction);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Dir")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Ent_File_Cross")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Entries")), entriesBefore + 1) << "no day categories left";
}

TEST_P(AssignCancelTest, StopInsideOuterTransactionLeavesTheRunToTheCaller)
{
    const int32_t cat = Category(QStringLiteral("A"));
    CountingProgress progress(GetParam().stopAtPoll);
    // With a transaction already open, the stop may not roll back or end it. The depth therefore
    // stays at 1 and the rows remain visible on this connection until the caller decides.
    module->BeginTrans(true);
    EXPECT_THROW(module->AssignFilesToEntries(NewFiles(45), {Entry(cat)}, progress), EAbbruch);
    // The pairs up to the stopping poll belong to the outer transaction.
    EXPECT_EQ(Db().transactionDepth(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), GetParam().expectedPairs);
    EXPECT_EQ(Cross(cat), GetParam().expectedPairs);
    module->RollbackTrans(true);
    EXPECT_EQ(Db().transactionDepth(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AssignCancelTest,
                         ::testing::Values(CancelCase{"AlreadySetOnEntry", 1, 1}, CancelCase{"SecondPoll", 2, 21},
                                           CancelCase{"ThirdPoll", 3, 41}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssignTest, UnexpectedErrorRollsEverythingBackAndPassesUp)
{
    // The trigger fires once three File rows exist, so the third document has its record when its
    // link fails. The condition on the category keeps day links from setting it off.
    const int32_t cat = Category(QStringLiteral("A"));
    // Stands in for a full disk or an I/O error at the third cross row.
    module->ExecSQL(QStringLiteral("CREATE TEMP TRIGGER fail_cross BEFORE INSERT ON Ent_File_Cross "
                                   "WHEN (SELECT COUNT(*) FROM File) >= 3 AND NEW.EFC_Ent_ID = %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'injected'); END")
                        .arg(cat));
    CountingProgress progress;
    // ABORT in SQLite undoes only the failing statement. That the two earlier documents vanish as
    // well has to come from the rollback in the call.
    EXPECT_THROW(module->AssignFilesToEntries(NewFiles(5), {Entry(cat)}, progress), kv::db::SqliteError);
    EXPECT_EQ(Db().transactionDepth(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Ent_File_Cross")), 0);
}

TEST_F(AssignTest, VanishedCategoryDropsOnlyThatPair)
{
    const int32_t cat = Category(QStringLiteral("A"));
    const TFileInfos files = NewFiles(2);
    CountingProgress progress;
    // The missing category comes first, so the run has to carry on past it to reach the valid one.
    module->AssignFilesToEntries(files, {Entry(cat + 1000), Entry(cat)}, progress);
    EXPECT_EQ(Cross(cat), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 2);
}

TEST_F(AssignTest, RemoveAssignmentsOneStatementPerOwnDocument)
{
    const int32_t c5 = Category(QStringLiteral("five"));
    const int32_t c7 = Category(QStringLiteral("seven"));
    const int32_t keep = Category(QStringLiteral("keep"));
    TFileInfos files = NewFiles(3);
    CountingProgress progress;
    module->AssignFilesToEntries(files, {Entry(c5), Entry(c7), Entry(keep)}, progress);
    // Removal works on stored documents, so each record needs the ID and owner it was given in the
    // database.
    for (TFileInfo& f : files) {
        f.FileID = module->FindFileIDByPath(f.FullPath);
        f.ServerID = kServerID;
    }
    // The third document now counts as foreign, so its links must survive. This is why c5 and c7
    // each keep one row below.
    files[2].ServerID = kOtherServerID;

    // Created after the filing, so that it holds only the statements of the removal.
    StatementLog log(Db());
    module->RemoveAssignments(files, {Entry(c5), Entry(c7, kOtherServerID), Entry(c7)});
    const QStringList deletes = log.starting(QStringLiteral("DELETE"));
    // Two own documents give two statements, each naming both categories at once. The entry for c7
    // under the other server is skipped, so c7 appears only once in the list.
    ASSERT_EQ(deletes.size(), 2);
    for (const QString& d : deletes)
        EXPECT_TRUE(d.endsWith(QStringLiteral("IN (%1, %2))").arg(c5).arg(c7))) << d.toStdString();
    EXPECT_EQ(Cross(c5), 1);
    EXPECT_EQ(Cross(c7), 1);
    EXPECT_EQ(Cross(keep), 3);
}

TEST_F(AssignTest, RemoveAssignmentsWithoutOwnCategoryOrReadOnlyDoesNothing)
{
    const int32_t cat = Category(QStringLiteral("A"));
    TFileInfos files = NewFiles(1);
    module->AssignFile(files[0], cat);
    files[0].FileID = module->FindFileIDByPath(files[0].FullPath);
    files[0].ServerID = kServerID;

    StatementLog log(Db());
    // With no own category left there is nothing to delete, and no statement may be sent.
    module->RemoveAssignments(files, {Entry(cat, kOtherServerID)});
    EXPECT_TRUE(log.starting(QStringLiteral("DELETE")).isEmpty());
    // Set only now, since the link had to be written first.
    module->ServerInfo.ReadOnly = true;
    module->RemoveAssignments(files, {Entry(cat)});
    EXPECT_EQ(Cross(cat), 1);
    EXPECT_EQ(Db().transactionDepth(), 0);
}

TEST_F(AssignTest, RemoveAllAssignmentsKeepsTheDocument)
{
    const TFileInfos files = NewFiles(1);
    const int32_t id = module->AssignFile(files[0], Category(QStringLiteral("A")));
    module->AddSearchPhrase(QStringLiteral("p"));
    // Links the document to each stored phrase, here just one. That row must outlast the removal,
    // which concerns categories only.
    module->ExecSQL(QStringLiteral("INSERT INTO SP_File_Cross (SFC_SP_ID, SFC_File_ID) SELECT SP_ID, ? FROM SearchPhrase"),
                    {id});
    module->RemoveAllAssignments(id);
    EXPECT_TRUE(AssignedTo(id).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SP_File_Cross")), 1);
}

TEST_F(AssignTest, ReplaceAssignmentsIsAllOrNothing)
{
    const int32_t a = Category(QStringLiteral("A"));
    const int32_t b = Category(QStringLiteral("B"));
    const int32_t c = Category(QStringLiteral("C"));
    const int32_t id = module->AssignFile(NewFiles(1)[0], a);
    const QStringList before = AssignedTo(id);

    // The repeated b must end up as a single link and not fail the replacement.
    module->ReplaceAssignments(id, {b, c, b});
    EXPECT_EQ(AssignedTo(id), (QStringList{QString::number(b), QString::number(c)}));

    // A category that is gone fails the whole replacement; the set stays as it was.
    EXPECT_THROW(module->ReplaceAssignments(id, {a, c + 1000}), kv::db::SqliteError);
    // The valid a must not have been added, nor b and c removed, although only the second category
    // was missing.
    EXPECT_EQ(AssignedTo(id), (QStringList{QString::number(b), QString::number(c)}));
    EXPECT_EQ(Db().transactionDepth(), 0);
    // Shows that the first replacement really changed the set, so the equal results above mean
    // something.
    EXPECT_NE(before, AssignedTo(id));
}

} // namespace
