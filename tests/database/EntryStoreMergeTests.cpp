// Merging a category into another (with the duplicates that meet under the target) and copying
// a subtree with its assignments; both all or nothing.
#include "EntryStoreFixture.h"

#include "database/engine/SqliteError.h"

using namespace kvdbtest;

namespace {

// Runs MergeEntry and CopyEntries on a real database file and judges them by the tables they leave
// behind. The tests build trees and assignments with the fixture's helpers, make the call, and
// then compare the whole tree through Outline. Where a call must fail or be refused, a Snapshot
// taken after the set-up and before the call has to match the one taken afterwards, and the
// transaction depth has to be back at 0.
class EntryStoreMergeTest : public EntryStoreTest {};

TEST_F(EntryStoreMergeTest, ChildrenAndAssignmentsMoveAndDuplicatesMerge)
{
    const int32_t t = Add(0, QStringLiteral("T"));
    const int32_t tx = Add(t, QStringLiteral("X"));
    const int32_t s = Add(0, QStringLiteral("S"));
    const int32_t sx = Add(s, QStringLiteral("x")); // the same caption in another case
    Add(s, QStringLiteral("Y"));
    Add(sx, QStringLiteral("Z"));
    Assign(AddFile(QStringLiteral("d1")), sx);
    Assign(AddFile(QStringLiteral("d2")), tx);
    // d3 hangs on both the source and the target, so moving the source's assignment meets a pair
    // that exists already. The two must end up as one row.
    const int32_t d3 = AddFile(QStringLiteral("d3"));
    Assign(d3, s);
    Assign(d3, t);
    Assign(AddFile(QStringLiteral("d4")), s);

    db->MergeEntry(kServerID, s, t);

    // The source's x joins the target's X, so d1 joins d2 there and Z follows its parent. Y has no
    // counterpart below T and moves over unchanged.
    EXPECT_EQ(Outline(), (QStringList{"T [d3,d4]", "T/X [d1,d2]", "T/X/Z", "T/Y"}));
    // Both the source itself and its x, whose contents went to the target's X, must be gone as
    // rows.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_ID IN (%1, %2)").arg(s).arg(sx)), 0);
    // The category that stays is the target's own X.
    EXPECT_EQ(FilesOf(tx), (QStringList{"d1", "d2"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Ent_File_Cross WHERE EFC_File_ID = %1").arg(d3)), 1);
}

TEST_F(EntryStoreMergeTest, DuplicatesMergeOnEveryLevel)
{
    // Three copies of one shape under the target once S is in: T/A/B/C three times over.
    const int32_t t = Add(0, QStringLiteral("T"));
    // SQLite's built-in NOCASE folds ASCII letters only, so a merge that relied on it would keep
    // Ärger, ärger and ÄRGER apart.
    const int32_t ta = Add(t, QStringLiteral("Ärger"));
    const int32_t s = Add(0, QStringLiteral("S"));
    const int32_t sa1 = Add(s, QStringLiteral("ärger"));
    const int32_t sa2 = Add(s, QStringLiteral("ÄRGER"));
    const int32_t sb1 = Add(sa1, QStringLiteral("B"));
    const int32_t sb2 = Add(sa2, QStringLiteral("b"));
    Assign(AddFile(QStringLiteral("d1")), Add(sb1, QStringLiteral("C")));
    Assign(AddFile(QStringLiteral("d2")), Add(sb2, QStringLiteral("C")));
    Assign(AddFile(QStringLiteral("d3")), Add(sb2, QStringLiteral("D")));
    Assign(AddFile(QStringLiteral("d4")), sa2);

    db->MergeEntry(kServerID, s, t);

    // B and b meet only after their parents have become one category, and the two C only after
    // that, so one pass over the direct children of T would not be enough. B was made before b,
    // and its caption is the one that stays.
    EXPECT_EQ(Outline(), (QStringList{"T", "T/Ärger [d4]", "T/Ärger/B", "T/Ärger/B/C [d1,d2]", "T/Ärger/B/D [d3]"}));
    EXPECT_EQ(FilesOf(ta), (QStringList{"d4"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_ParentID = %1").arg(ta)), 1);
}

TEST_F(EntryStoreMergeTest, GroupsAreCaptionsPerLevelAndDateCodes)
{
    // "X\Y" is one caption, not X with a child Y; a year is not an ordinary "2004".
    const int32_t t = Add(0, QStringLiteral("T"));
    Add(t, QStringLiteral("X\\Y"));
    const int32_t s = Add(0, QStringLiteral("S"));
    // The inner Add makes X below S and returns its id, which the outer Add uses as the parent of
    // Y.
    Add(Add(s, QStringLiteral("X")), QStringLiteral("Y"));
    Add(s, QStringLiteral("2004"));
    TEntryInfo year;
    year.EntID = db->FindOrCreateDateEntry(QStringLiteral("2004"));
    // Reading the row first fills in the description; the write stores description and parent
    // together, so writing an unread record would replace the caption as well.
    db->AccessEntry(year, false);
    year.ParentID = t;
    db->AccessEntry(year, true);

    db->MergeEntry(kServerID, s, t);

    // T/2004 is listed twice because the year and the ordinary category stay apart. "T/X/Y" sorts
    // before "T/X\Y" because '/' has a lower character code than the backslash.
    EXPECT_EQ(Outline(), (QStringList{"T", "T/2004", "T/2004", "T/X", "T/X/Y", "T/X\\Y"}));
    // The two lines T/2004 look alike in the outline, so the date code is counted to show that the
    // year itself is still there below T.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_DateCode = '2004' AND Ent_ParentID = %1")
                         .arg(t)),
              1);
}

TEST_F(EntryStoreMergeTest, MergeRemovesDuplicatesAlreadyUnderTheTarget)
{
    // A source without children still tidies the target: its own duplicates are merged too.
    const int32_t t = Add(0, QStringLiteral("T"));
    Assign(AddFile(QStringLiteral("d1")), Add(t, QStringLiteral("X")));
    Assign(AddFile(QStringLiteral("d2")), Add(t, QStringLiteral("X")));
    const int32_t s = Add(0, QStringLiteral("S"));

    db->MergeEntry(kServerID, s, t);
    EXPECT_EQ(Outline(), (QStringList{"T", "T/X [d1,d2]"}));
}

TEST_F(EntryStoreMergeTest, MergeIntoItselfItsSubtreeOrNothingIsRefused)
{
    const int32_t s = Add(0, QStringLiteral("S"));
    const int32_t child = Add(s, QStringLiteral("Kind"));
    const int32_t grandchild = Add(child, QStringLiteral("Enkel"));
    Assign(AddFile(QStringLiteral("d1")), s);
    const QStringList before = Snapshot();

    // The refusals are told apart by their full text. For a target inside the source's own subtree
    // the message names the target, whether it is a direct child or lies deeper.
    const struct {
        int32_t target;
        QString message;
    } cases[] = {
        {s, QStringLiteral("Eine Kategorie kann nicht mit sich selbst zusammengeführt werden.")},
        {child, QStringLiteral("Die Kategorie kann nicht mit einer ihrer eigenen Unterkategorien (\"Kind\") "
                               "zusammengeführt werden.")},
        {grandchild, QStringLiteral("Die Kategorie kann nicht mit einer ihrer eigenen Unterkategorien (\"Enkel\") "
                                    "zusammengeführt werden.")},
        {9999, QStringLiteral("Die Kategorie, mit der zusammengeführt werden soll, gibt es nicht mehr.")},
    };
    for (const auto& c : cases) {
        try {
            db->MergeEntry(kServerID, s, c.target);
            // ADD_FAILURE records the error without leaving the loop, so the remaining targets are
            // still tried.
            ADD_FAILURE() << "merged into " << c.target;
        } catch (const EFehler& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(Snapshot(), before) << c.target;
        // A refused merge must not leave a transaction open, or later writes would silently become
        // part of it.
        EXPECT_EQ(db->Db().transactionDepth(), 0);
    }

    // The other way round is an ordinary merge: the child goes into its parent.
    db->MergeEntry(kServerID, child, s);
    // Kind disappears into S and its child Enkel moves up one level; d1 was on S already and stays
    // there.
    EXPECT_EQ(Outline(), (QStringList{"S [d1]", "S/Enkel"}));
}

// A failure at any point of a merge leaves both tables as they were.
TEST_F(EntryStoreMergeTest, AFailureInTheMiddleChangesNothing)
{
    // Where the injected failure strikes; {s}, {sx}, {tx} and {z} stand for the ids below.
    const struct {
        const char* name;
        // The timing, event and condition of a trigger. It is put between the trigger's name and
        // its BEGIN once the placeholders have been replaced by ids.
        const char* trigger;
    } cases[] = {
        {"source row deleted", "BEFORE DELETE ON Entries WHEN OLD.Ent_ID = {s}"},
        {"duplicate row deleted", "BEFORE DELETE ON Entries WHEN OLD.Ent_ID = {sx}"},
        {"grandchild moved to the category that stays", "BEFORE UPDATE OF Ent_ParentID ON Entries WHEN OLD.Ent_ID = {z}"},
        {"assignment moved to the category that stays", "BEFORE UPDATE ON Ent_File_Cross WHEN NEW.EFC_Ent_ID = {tx}"},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Each case ends with a completed merge, so the next one needs a fresh database to start
        // from the same tree.
        OpenNewDatabase(QStringLiteral("merge%1.krt").arg(++run));
        const int32_t t = Add(0, QStringLiteral("T"));
        const int32_t tx = Add(t, QStringLiteral("X"));
        const int32_t s = Add(0, QStringLiteral("S"));
        const int32_t sx = Add(s, QStringLiteral("x"));
        Add(s, QStringLiteral("Y"));
        const int32_t z = Add(sx, QStringLiteral("Z"));
        Assign(AddFile(QStringLiteral("d1")), sx);
        Assign(AddFile(QStringLiteral("d2")), tx);
        Assign(AddFile(QStringLiteral("d3")), s);
        // SQLite allows no bound parameters in a trigger, so the ids go into the text. The closing
        // brace is part of each placeholder, which keeps {s} from matching inside {sx}, whatever
        // the order of the replacements.
        const QString when = QString::fromLatin1(c.trigger)
                                 .replace(QStringLiteral("{sx}"), QString::number(sx))
                                 .replace(QStringLiteral("{tx}"), QString::number(tx))
                                 .replace(QStringLiteral("{s}"), QString::number(s))
                                 .replace(QStringLiteral("{z}"), QString::number(z));
        // RAISE(ABORT) undoes only the statement that set off the trigger and leaves the
        // transaction open. Whatever earlier statements of the merge changed comes back only if
        // MergeEntry itself rolls back.
        db->Db().execute(QStringLiteral("CREATE TRIGGER fail_here %1 BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(when));
        const QStringList before = Snapshot();

        try {
            db->MergeEntry(kServerID, s, t);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const kv::db::SqliteError& e) {
            // Looking for the injected text keeps some other database error from passing as the
            // expected one.
            EXPECT_TRUE(e.message().contains(QStringLiteral("injected"))) << c.name;
        }
        EXPECT_EQ(Snapshot(), before) << c.name;
        EXPECT_EQ(db->Db().transactionDepth(), 0) << c.name;

        // The module goes on working after the rollback.
        db->Db().execute(QStringLiteral("DROP TRIGGER fail_here"));
        // The merge that just failed must now succeed with the same ids, which it could not do if
        // the failed attempt had left rows moved or a transaction open.
        db->MergeEntry(kServerID, s, t);
        EXPECT_EQ(Outline(), (QStringList{"T [d3]", "T/X [d1,d2]", "T/X/Z", "T/Y"})) << c.name;
    }
}

TEST_F(EntryStoreMergeTest, CopyKeepsShapeAndAssignments)
{
    const int32_t src = Add(0, QStringLiteral("Src"));
    const int32_t a = Add(src, QStringLiteral("A"));
    const int32_t a1 = Add(a, QStringLiteral("A1"));
    const int32_t b = Add(src, QStringLiteral("B"));
    const int32_t d1 = AddFile(QStringLiteral("d1"));
    Assign(d1, src);
    Assign(d1, a1);
    Assign(AddFile(QStringLiteral("d2")), b);
    const int32_t under = Add(0, QStringLiteral("Ziel"));

    const int32_t top = db->CopyEntries(a, 0);
    // Parent 0 in the call must be stored as NULL. A stored 0 would refer to a category that does
    // not exist, and Outline, which starts from NULL parents, would not find the copy.
    EXPECT_EQ(Column(db->Db(), QStringLiteral("SELECT typeof(Ent_ParentID) || ',' || Ent_Description FROM Entries "
                                              "WHERE Ent_ID = %1")
                                   .arg(top)),
              (QStringList{"null,A"}));

    const int32_t copy = db->CopyEntries(src, under);
    EXPECT_NE(copy, src);
    EXPECT_EQ(FilesOf(copy), (QStringList{"d1"}));
    // The first two lines are the copy of A at the top level, the last four the copy of Src below
    // Ziel. The originals keep their assignments, so d1 now hangs on five categories and d2 on
    // two.
    EXPECT_EQ(Outline(), (QStringList{"A", "A/A1 [d1]", "Src [d1]", "Src/A", "Src/A/A1 [d1]", "Src/B [d2]", "Ziel",
                                      "Ziel/Src [d1]", "Ziel/Src/A", "Ziel/Src/A/A1 [d1]", "Ziel/Src/B [d2]"}));
}

TEST_F(EntryStoreMergeTest, CopyIntoItsOwnSubtreeCopiesOnceAndDropsDateCodes)
{
    const int32_t src = Add(0, QStringLiteral("Src"));
    const int32_t a = Add(src, QStringLiteral("A"));
    // The target A is itself part of what is copied. The copy must hold only the rows that were
    // there at the start, Src and A; if it also took in its own new rows, it would go on nesting
    // Src below A.
    db->CopyEntries(src, a);
    EXPECT_EQ(Outline(), (QStringList{"Src", "Src/A", "Src/A/Src", "Src/A/Src/A"}));

    const int32_t day = db->FindOrCreateDateEntry(QStringLiteral("20040315"));
    // Making the day also made the month above it, so the month is found as the day's parent.
    const int32_t month = Scalar(QStringLiteral("SELECT Ent_ParentID FROM Entries WHERE Ent_ID = %1").arg(day));
    const int32_t copy = db->CopyEntries(month, src);
    // The copies keep the stored captions but get no date code. A date code can occur only once in
    // the table, so a copy that kept its code could not be stored. Ordering by id lists the copied
    // month before its day.
    EXPECT_EQ(Column(db->Db(), QStringLiteral("SELECT Ent_Description || ',' || typeof(Ent_DateCode) FROM Entries "
                                              "WHERE Ent_ParentID = %1 OR Ent_ID = %1 ORDER BY Ent_ID")
                                   .arg(copy)),
              (QStringList{"200403,null", "20040315,null"}));
}

TEST_F(EntryStoreMergeTest, CopyOfNothingOrIntoNothingChangesNothing)
{
    const int32_t src = Add(0, QStringLiteral("Src"));
    Add(src, QStringLiteral("A"));
    Assign(AddFile(QStringLiteral("d1")), src);
    const QStringList before = Snapshot();

    // A missing source is no error: the result is 0 and nothing is written.
    EXPECT_EQ(db->CopyEntries(9999, 0), 0);
    EXPECT_EQ(Snapshot(), before);

    try {
        db->CopyEntries(src, 9999);
        ADD_FAILURE() << "copied below a missing category";
    } catch (const kv::db::SqliteError& e) {
        // A missing target is caught by the foreign key on the parent when the copied row is
        // inserted.
        EXPECT_TRUE(e.isForeignKeyViolation());
    }
    EXPECT_EQ(Snapshot(), before);

    // A failing assignment copy takes the copied rows back with it.
    db->Db().execute(QStringLiteral("CREATE TRIGGER fail_copy BEFORE INSERT ON Ent_File_Cross "
                                    "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    // Src carries d1, so the copy has to insert an assignment and runs into the trigger. With a
    // source without documents the trigger would not fire and nothing would be tested.
    EXPECT_THROW(db->CopyEntries(src, 0), kv::db::SqliteError);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(db->Db().transactionDepth(), 0);
}

} // namespace
