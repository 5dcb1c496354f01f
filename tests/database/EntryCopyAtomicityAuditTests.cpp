// Copying a category tree is one transaction: a failure while the copied categories or their
// assignments are written leaves both tables as they were, and the store goes on working.
#include "EntryStoreFixture.h"

#include "database/engine/SqliteError.h"

using namespace kvdbtest;

namespace {

using EntryCopyAtomicityAudit = EntryStoreTest;

// Each case builds a small category tree, plants a trigger that aborts one chosen insert, and runs
// CopyEntries into it. Comparing the snapshots taken before and after shows that the rows written
// before the failure are gone as well. The trigger is then dropped and the same copy repeated,
// which proves the store was left usable.
TEST_F(EntryCopyAtomicityAudit, AFailureInTheMiddleOfACopyChangesNothing)
{
    const struct {
        const char* name;
        const char* trigger; // where the injected failure strikes
    } cases[] = {
        {"second copied category", "BEFORE INSERT ON Entries WHEN NEW.Ent_Description = 'B'"},
        {"last copied category", "BEFORE INSERT ON Entries WHEN NEW.Ent_Description = 'C'"},
        {"copied assignments", "BEFORE INSERT ON Ent_File_Cross"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case ends with a completed copy, so the next one needs a new file to start from
        // the same tree.
        OpenNewDatabase(QStringLiteral("copy%1.krt").arg(++run));
        const int32_t src = Add(0, QStringLiteral("Src"));
        const int32_t a = Add(src, QStringLiteral("A"));
        const int32_t b = Add(src, QStringLiteral("B"));
        Add(b, QStringLiteral("C"));
        const int32_t target = Add(0, QStringLiteral("Target"));
        Assign(AddFile(QStringLiteral("d1")), a);
        Assign(AddFile(QStringLiteral("d2")), b);
        // The trigger comes after the setup, or it would stop Add and Assign. RAISE(ABORT) undoes
        // only the failing statement and leaves the transaction open, so removing the earlier rows
        // is up to CopyEntries.
        db->Db().execute(
            QStringLiteral("CREATE TRIGGER fail_here %1 BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(QString::fromLatin1(c.trigger)));
        const QStringList before = Snapshot();

        try {
            db->CopyEntries(src, target);
            ADD_FAILURE() << "no failure";
        } catch (const kv::db::SqliteError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("injected"))) << e.message().toStdString();
        }
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(db->Db().transactionDepth(), 0);
        // The store keeps this flag besides the connection's depth, and both have to be back at
        // rest.
        EXPECT_FALSE(db->InTransaction);

        db->Db().execute(QStringLiteral("DROP TRIGGER fail_here"));
        EXPECT_GT(db->CopyEntries(src, target), 0);
        // The copy carries the file assignments along, and the source keeps its own.
        EXPECT_EQ(Outline(), (QStringList{"Src", "Src/A [d1]", "Src/B [d2]", "Src/B/C", "Target", "Target/Src",
                                          "Target/Src/A [d1]", "Target/Src/B [d2]", "Target/Src/B/C"}));
    }
}

} // namespace
