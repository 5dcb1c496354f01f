// What the database actions decide without a window: the waiting media notifications, a
// connect of an identity that is open already, and the marks an export starts from.
#include "CategoryTreeFakeStore.h"

#include "common/Messages.h"
#include "mainwindow/databases/ConnectRules.h"
#include "mainwindow/databases/ExportSelection.h"
#include "mainwindow/databases/MediaQueue.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <gtest/gtest.h>

namespace {

// A '+' gives an insertion and every other character a removal; the root lands in Path1, which
// Drain reads back.
TShellNotification Media(char event, const char* root)
{
    return {event == '+' ? TShellNotification::TKind::MediaInserted : TShellNotification::TKind::MediaRemoved,
            QString::fromLatin1(root), QString()};
}

// Takes from the queue until TakeFirst returns an empty optional, and writes each notification in
// the sign-and-root notation of the cases, so the result compares directly with run. The queue is
// used up afterwards.
QStringList Drain(TMediaQueue& queue)
{
    QStringList out;
    while (const std::optional<TShellNotification> n = queue.TakeFirst())
        out << (n->Kind == TShellNotification::TKind::MediaInserted ? "+" : "-") + n->Path1;
    return out;
}

struct QueueCase {
    const char* what;
    QStringList pushed; // "+root" or "-root"
    QStringList run;
};

TEST(MediaQueue, RunsInOrderAndDropsAMediumThatCameAndWent)
{
    // A removal cancels a waiting insertion of the same root, and both vanish; an insertion
    // cancels nothing. In the fourth case "-/a/" waits, "+/a/" joins it, and the second "-/a/"
    // takes that insertion away, which leaves the first "-/a/" alone.
    const QueueCase cases[] = {
        {"in order", {"+/a/", "+/b/", "-/c/"}, {"+/a/", "+/b/", "-/c/"}},
        {"inserted and removed again", {"+/a/", "+/b/", "-/a/"}, {"+/b/"}},
        {"removed, then another medium at the same place", {"-/a/", "+/a/"}, {"-/a/", "+/a/"}},
        {"swapped twice: the first removal stays", {"-/a/", "+/a/", "-/a/"}, {"-/a/"}},
        {"another root does not cancel", {"+/a/", "-/b/"}, {"+/a/", "-/b/"}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMediaQueue queue;
        // The first character is the sign, the rest the root. The temporary byte array lives until
        // the end of the statement, and Media has copied its text into a QString by then.
        for (const QString& p : c.pushed)
            queue.Push(Media(p[0].toLatin1(), p.mid(1).toLatin1().constData()));
        // The size has to be read before Drain, which empties the queue.
        EXPECT_EQ(queue.Size(), c.run.size());
        EXPECT_EQ(Drain(queue), c.run);
        EXPECT_TRUE(queue.IsEmpty());
    }
}

TEST(ConnectRules, ACopyOfAnOpenWritableDatabaseIsRefused)
{
    // The other infos are copies of this one and differ only in DBFile and ReadOnly, so the path
    // and that flag alone decide the steps expected below.
    TServerInfo writable;
    writable.DBFile = QStringLiteral("/home/u/Kartovia/Kartov.krt");
    TServerInfo readOnly = writable;
    readOnly.DBFile = QStringLiteral("/media/u/CD/KartovP.krt");
    readOnly.ReadOnly = true;
    TServerInfo copy = writable;
    copy.DBFile = QStringLiteral("/media/u/STICK/Kartov.krt");
    TServerInfo sameAgain = writable;
    // The same file spelled with a "/./" in its path: comparing the plain strings would take it
    // for a second file and refuse it as a copy.
    sameAgain.DBFile = QStringLiteral("/home/u/./Kartovia/Kartov.krt");

    // A null first argument means that no database of this identity is open, so even the copy
    // opens as new.
    EXPECT_EQ(DecideConnect(nullptr, copy), TConnectStep::OpenNew);
    EXPECT_EQ(DecideConnect(&writable, sameAgain), TConnectStep::Reopen);
    EXPECT_EQ(DecideConnect(&writable, copy), TConnectStep::RefuseCopy);
    // A read-only database gives way to another file of it.
    EXPECT_EQ(DecideConnect(&readOnly, writable), TConnectStep::Reopen);
}

// Builds two small trees anew for each test: database 1 holds category 10 with its child 11, and
// category 12; database 2 holds only category 20.
class ExportSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.AddDatabase(1, QStringLiteral("Archive"));
        store.AddRow(1, 10, 0, QStringLiteral("Invoices"));
        store.AddRow(1, 11, 10, QStringLiteral("2024"));
        store.AddRow(1, 12, 0, QStringLiteral("Letters"));
        store.AddDatabase(2, QStringLiteral("Music"));
        store.AddRow(2, 20, 0, QStringLiteral("Jazz"));
        for (int32_t id : {1, 2}) {
            QString error;
            core.AddDatabaseRoot(store.Databases.at(id).Info, -1, &error);
        }
    }
    TCategoryNode* Node(int32_t serverID, int32_t entID) { return core.FindCategoryNode(serverID, 2, entID); }
    // The callback builds its text from the IDs it receives, so a test can tell which category was
    // asked for: category 12 of database 1 gives "path 1/12".
    TExportStart Prepare(TCategoryNode* focused)
    {
        return PrepareExport(core, focused, [](int32_t serverID, int32_t entID) {
            return QStringLiteral("path %1/%2").arg(serverID).arg(entID);
        });
    }
    // Sorted, so the expected lists don't depend on the order in which the core returns its marks.
    QList<int32_t> Marked(int32_t serverID) const
    {
        QList<int32_t> ids;
        for (const TEntryInfo& e : core.MarkedEntriesOfDatabase(serverID))
            ids << e.EntID;
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The store must stay declared before the core: members are initialised in the order of
    // declaration, and the core is constructed from the store.
    FakeCategoryStore store;
    TCategoryTreeCore core{store};
};

TEST_F(ExportSelectionTest, TheFocusedSubtreeIsExported)
{
    core.SetMarked(Node(2, 20), true); // marks elsewhere give way to the focused subtree

    TExportStart start = Prepare(core.FindRootNode(1));
    EXPECT_TRUE(start.Refusal.isEmpty());
    EXPECT_EQ(start.ServerID, 1);
    EXPECT_TRUE(start.MarkedText.isEmpty()); // several categories
    EXPECT_EQ(Marked(1), (QList<int32_t>{10, 11, 12}));
    EXPECT_TRUE(Marked(2).isEmpty());

    // The marks 10, 11 and 12 of the previous call are still set here, so 12 has to be cleared as
    // well as 10 and 11 marked.
    start = Prepare(Node(1, 10));
    EXPECT_EQ(Marked(1), (QList<int32_t>{10, 11}));
    EXPECT_TRUE(start.MarkedText.isEmpty());

    start = Prepare(Node(1, 12));
    EXPECT_EQ(Marked(1), QList<int32_t>{12});
    EXPECT_EQ(start.MarkedText, QStringLiteral("path 1/12")); // one category names its path
}

TEST_F(ExportSelectionTest, WithoutAFocusTheMarksDecide)
{
    // With neither a focus nor a mark there is nothing to export: the refusal is set and ServerID
    // stays -1.
    TExportStart start = Prepare(nullptr);
    EXPECT_EQ(start.Refusal, Message90);
    EXPECT_EQ(start.ServerID, -1);

    // Marks in two databases are refused with a different text, since a start carries a single
    // ServerID.
    core.SetMarked(Node(1, 11), true);
    core.SetMarked(Node(2, 20), true);
    start = Prepare(nullptr);
    EXPECT_EQ(start.Refusal, Message89);
    EXPECT_EQ(core.CountMarked(), 2); // a refusal leaves the user's marks

    // Without mark 20 only category 11 is left, so database 1 is chosen and the one path is named.
    core.SetMarked(Node(2, 20), false);
    start = Prepare(nullptr);
    EXPECT_TRUE(start.Refusal.isEmpty());
    EXPECT_EQ(start.ServerID, 1);
    EXPECT_EQ(start.MarkedText, QStringLiteral("path 1/11"));
}

} // namespace
