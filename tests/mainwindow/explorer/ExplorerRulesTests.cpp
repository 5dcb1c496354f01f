// The type-ahead comparison, the folder of a menu command, the drop's operation and which
// items a drop or paste may move, over real folders.
#include "FolderListing.h"
#include "mainwindow/explorer/ExplorerRules.h"
#include "mainwindow/explorer/ExplorerTransfer.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The typed text is the first argument and the item's name the second. Zero means the name
// matches, otherwise the sign tells which sorts first. Only as much of the name as was typed is
// compared: "bri" against "Brief" gives 0, but "briefe" against "brief" gives 1, since the name
// runs out first.
TEST(ExplorerRulesTest, TypeAheadComparesTheTypedLengthWithoutCase)
{
    // The default locale belongs to the whole process, so it is kept here and put back after the
    // loop. The loop uses EXPECT, which does not leave the function, so a failing case still
    // reaches the restoring line.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* text;
        const char* name;
        int expected;
    } cases[] = {
        {"brief", "Brief an Anna.txt", 0},
        {"BRIEF", "brief.txt", 0},
        {"bri", "Brief", 0},
        {"äp", "Äpfel.txt", 0},
        {"ÄP", "äpfel.txt", 0},
        {"ß", "ßtraße", 0},
        {"ß", "ẞ-Datei", 0}, // the capital sharp s
        {"a", "b.txt", -1},
        {"c", "b.txt", 1},
        {"briefe", "brief", 1},  // a shorter name never matches
        {"brief", "bri", 1},
        {"aaa", "b", -1},
        {"", "x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinExplorerListeIncrementalSearch(QString::fromUtf8(c.text), QString::fromUtf8(c.name)), c.expected)
            << c.text << " / " << c.name;
    QLocale::setDefault(saved);
}

// The view's root outranks the item: a case that names a file and also sets viewRoot expects the
// desktop. A file stands for its parent, a trailing slash is dropped, and whatever does not exist
// gives an empty path instead of a folder that a command would then fail on.
TEST(ExplorerRulesTest, PopupTargetFolderOfFoldersFilesRootAndMissing)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + "/Ordner");
    QDir().mkpath(root + "/Desktop");
    ASSERT_TRUE(kvtest::WriteTextFile(root + "/Ordner/brief.txt", "x"));
    struct Case {
        QString item;
        bool viewRoot;
        QString desktop;
        QString expected;
    } cases[] = {
        {root + "/Ordner", false, {}, root + "/Ordner"},
        {root + "/Ordner/", false, {}, root + "/Ordner"},
        {root + "/Ordner/brief.txt", false, {}, root + "/Ordner"},
        {{}, true, root + "/Desktop", root + "/Desktop"},
        {root + "/Ordner/brief.txt", true, root + "/Desktop", root + "/Desktop"},
        {{}, true, root + "/kein Desktop", {}},
        {root + "/fehlt", false, {}, {}},
        {root + "/fehlt/datei.txt", false, {}, {}},
        {{}, false, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupTargetFolder(c.item, c.viewRoot, c.desktop), c.expected) << c.item.toStdString();
}

// The arguments are Ctrl, Shift and whether both ends share a file system. With neither key the
// third one decides: true moves, false copies.
TEST(ExplorerRulesTest, CtrlCopiesShiftMovesElseTheFileSystemDecides)
{
    EXPECT_EQ(DropTransferMode(false, false, true), TTransferMode::Move);
    EXPECT_EQ(DropTransferMode(false, false, false), TTransferMode::Copy);
    EXPECT_EQ(DropTransferMode(true, false, true), TTransferMode::Copy);
    EXPECT_EQ(DropTransferMode(false, true, false), TTransferMode::Move);
    // With both keys held Ctrl wins; if Shift came first, this would be Move.
    EXPECT_EQ(DropTransferMode(true, true, false), TTransferMode::Copy);
    QTemporaryDir dir;
    // Nothing below the temporary folder exists under this path, so the answer has to come from a
    // folder above it that does. A drop target can thus be judged before it is made.
    EXPECT_TRUE(OnSameFileSystem(dir.path(), dir.path() + "/not/there/yet"));
    // On Linux /proc is a file system of its own, which no temporary folder shares.
    EXPECT_FALSE(OnSameFileSystem(dir.path(), "/proc/self"));
}

// FreeItemPath only looks for a free name, while CreateFreeItem also makes the item through the
// function it is handed. Counting begins at 2, and the existing items must come through untouched.
TEST(ExplorerRulesTest, FreeNamesCountUpBeforeTheExtensionAndNeverReplace)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    ASSERT_TRUE(kvtest::WriteTextFile(d + "/Brief.txt", "1"));
    ASSERT_TRUE(kvtest::WriteTextFile(d + "/Brief (2).txt", "2"));
    ASSERT_TRUE(kvtest::WriteTextFile(d + "/archiv.tar.gz", "a"));
    // The target is never made. QFile::exists follows links and would report this name as absent,
    // so a lookup resting on it alone would hand out a name that is taken.
    ASSERT_TRUE(QFile::link(d + "/nirgends", d + "/Verweis"));
    QDir().mkpath(d + "/Neuer Ordner");
    // Names holding %1 or %2 would be garbled if they were put into a text that later QString::arg
    // calls fill in.
    ASSERT_TRUE(kvtest::WriteTextFile(d + "/report%1.txt", "r"));
    ASSERT_TRUE(kvtest::WriteTextFile(d + "/report%2 (%3).txt", "r"));
    QDir().mkpath(d + "/Ordner %1");
    // "Brief.txt" and "Brief (2).txt" both exist, so the next free number is 3. For a file the
    // number goes before the last dot only, which turns "archiv.tar.gz" into "archiv.tar (2).gz".
    struct Case {
        const char* name;
        bool folder;
        const char* expected;
    } cases[] = {
        {"Neu.txt", false, "Neu.txt"},
        {"Brief.txt", false, "Brief (3).txt"},
        {"archiv.tar.gz", false, "archiv.tar (2).gz"},
        {"Verweis", false, "Verweis (2)"},      // a dangling link takes its name
        {"Neuer Ordner", true, "Neuer Ordner (2)"},
        {"Ordner.2026", true, "Ordner.2026"},
        {".versteckt", false, ".versteckt"},
        // Percent markers in a name stay as they are.
        {"report%1.txt", false, "report%1 (2).txt"},
        {"report%2 (%3).txt", false, "report%2 (%3) (2).txt"},
        {"Ordner %1", true, "Ordner %1 (2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeItemPath(d, QString::fromUtf8(c.name), c.folder), d + "/" + QString::fromUtf8(c.expected)) << c.name;
    // The name was free in the table above and is taken now. A folder has no extension, so the
    // number follows the whole name and does not split it at the dot.
    QDir().mkpath(d + "/Ordner.2026");
    EXPECT_EQ(FreeItemPath(d, "Ordner.2026", true), d + "/Ordner.2026 (2)");

    // A name taken between the look and the making goes on to the next.
    QString error;
    int calls = 0;
    // The maker returns 0 or an errno value. Its first call reports EEXIST without making
    // anything, so "Neu.txt" is still free on disk: going on to "Neu (2).txt" has to follow from
    // the return value, not from another look at the folder.
    const QString made = CreateFreeItem(d, "Neu.txt", false, [&](const QString& path) {
        ++calls;
        return calls == 1 ? EEXIST : MakeFolder(path);
    }, error);
    EXPECT_EQ(made, d + "/Neu (2).txt");
    EXPECT_EQ(calls, 2);
    // An error other than EEXIST ends the attempt, as a further number would not help. The caller
    // gets an empty path and the reason in error.
    EXPECT_TRUE(CreateFreeItem(d, "x", false, [](const QString&) { return EACCES; }, error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(CreateFreeItem(d + "/fehlt", "x", true, &MakeFolder, error).isEmpty());
    // There is no folder "a" in d, and none is made on the way to "b".
    EXPECT_TRUE(CreateFreeItem(d, "a/b", true, &MakeFolder, error).isEmpty());
    EXPECT_EQ(CreateFreeItem(d, "Neuer Ordner", true, &MakeFolder, error), d + "/Neuer Ordner (2)");
    // The function passed in settles what is made; here it captures the link's target and receives
    // only the free path.
    EXPECT_EQ(CreateFreeItem(d, "Verweis", false, [&](const QString& p) { return MakeLinkTo(d + "/Brief.txt", p); }, error),
              d + "/Verweis (2)");
    EXPECT_EQ(QFileInfo(d + "/Verweis (2)").symLinkTarget(), d + "/Brief.txt");
    // After all the makes above, the first file must still hold what was written at the start.
    QFile kept(d + "/Brief.txt");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "1");
}

// Each test gets its own fresh tree. Both Quelle and Ziel hold an a.txt, with "neu" in the one and
// "alt" in the other, so the content shows which of the two survived a transfer.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path();
        QDir().mkpath(root + "/Quelle/Unter");
        QDir().mkpath(root + "/Ziel");
        ASSERT_TRUE(kvtest::WriteTextFile(root + "/Quelle/a.txt", "neu"));
        ASSERT_TRUE(kvtest::WriteTextFile(root + "/Quelle/b.txt", "b"));
        ASSERT_TRUE(kvtest::WriteTextFile(root + "/Quelle/Unter/c.txt", "c"));
        ASSERT_TRUE(kvtest::WriteTextFile(root + "/Ziel/a.txt", "alt"));
    }
    // A file that cannot be opened reads as "<missing>", so it is not mistaken for an empty one.
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
    QString root;
};

// PlanTransfer sorts the items without touching the disk: Sources may go, Conflicts are to be
// reported. An item that already lies in the target folder appears in neither list.
TEST_F(TransferTest, NothingIsReplacedAndNoFolderGoesIntoItself)
{
    const QStringList sources{root + "/Quelle/a.txt", root + "/Quelle/b.txt", root + "/Quelle/Unter",
                              root + "/Quelle/fehlt.txt"};
    const TTransferPlan plan = PlanTransfer(sources, root + "/Ziel");
    // Ziel has an a.txt and "fehlt.txt" does not exist, so both become conflicts; the rest keep
    // the order in which they were given.
    EXPECT_EQ(plan.Sources, (QStringList{root + "/Quelle/b.txt", root + "/Quelle/Unter"}));
    EXPECT_EQ(plan.Conflicts, (QStringList{root + "/Quelle/a.txt", root + "/Quelle/fehlt.txt"}));
    // Into itself and below itself.
    EXPECT_EQ(PlanTransfer({root + "/Quelle"}, root + "/Quelle/Unter").Conflicts, QStringList{root + "/Quelle"});
    EXPECT_EQ(PlanTransfer({root + "/Quelle"}, root + "/Quelle").Conflicts, QStringList{root + "/Quelle"});
    // Back into its own folder: nothing to do and nothing to report.
    const TTransferPlan home = PlanTransfer({root + "/Quelle/b.txt", root + "/Quelle/Unter/"}, root + "/Quelle");
    // One of the two paths ends in a slash. Its parent must still come out as Quelle, or the
    // folder would be planned as a move onto itself.
    EXPECT_TRUE(home.Sources.isEmpty());
    EXPECT_TRUE(home.Conflicts.isEmpty());
    // A sibling whose name merely begins like the folder is no subfolder.
    QDir().mkpath(root + "/Quelle2");
    EXPECT_TRUE(PlanTransfer({root + "/Quelle"}, root + "/Quelle2").Conflicts.isEmpty());
    // A link that leads into the folder is seen through; a link to a sibling is not inside.
    ASSERT_TRUE(QFile::link(root + "/Quelle/Unter", root + "/Verknüpfung"));
    ASSERT_TRUE(QFile::link(root + "/Quelle2", root + "/Nachbar"));
    EXPECT_EQ(PlanTransfer({root + "/Quelle"}, root + "/Verknüpfung").Conflicts, QStringList{root + "/Quelle"});
    EXPECT_TRUE(PlanTransfer({root + "/Quelle"}, root + "/Nachbar").Conflicts.isEmpty());
}

TEST_F(TransferTest, AFolderDroppedOntoALinkIntoItselfMakesNothingAndAFailureNamesItsReason)
{
    ASSERT_TRUE(QFile::link(root + "/Quelle/Unter", root + "/Verknüpfung"));
    // The listing before and after catches stray items that the result lists would not mention.
    const QStringList before = kvtest::FolderListing(root);
    for (const TTransferMode mode : {TTransferMode::Copy, TTransferMode::Move}) {
        const TTransferResult result = TransferFiles({root + "/Quelle"}, root + "/Verknüpfung", mode);
        EXPECT_TRUE(result.Done.isEmpty());
        EXPECT_EQ(result.Skipped, QStringList{root + "/Quelle"});
        EXPECT_EQ(kvtest::FolderListing(root), before);
    }
    // A copy the system refuses half-way: its reason, and nothing of it is left.
    QString folder = root + "/Quelle/Tief";
    // Each round adds a slash and 200 characters, so the path ends up with 3800 to 4000. That is
    // close to the 4096 bytes Linux allows for a path, yet the file still fits at its source.
    while (folder.size() < 3800)
        folder += "/" + QString(200, u'x');
    ASSERT_TRUE(kvtest::WriteTextFile(folder + "/tief.txt", "tief"));
    // Below this folder each path of Quelle grows by 256 characters, "/Ziel/" and the 250 here. A
    // source path of 3900 would need 4156.
    const QString target = root + "/Ziel/" + QString(250, u'y');
    ASSERT_TRUE(QDir().mkpath(target));
    const QStringList beforeCopy = kvtest::FolderListing(root);
    const TTransferResult failed = TransferFiles({root + "/Quelle"}, target, TTransferMode::Copy);
    EXPECT_TRUE(failed.Done.isEmpty());
    // A failed entry is the source path, a colon and the system's own text for the error.
    EXPECT_EQ(failed.Failed, QStringList{root + "/Quelle: " + QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))});
    EXPECT_EQ(kvtest::FolderListing(root), beforeCopy);
}

// Done lists the new paths in the target, whereas Skipped lists the source paths. One conflicting
// item does not hold up the others in the same call.
TEST_F(TransferTest, CopyAndMoveCarryOutThePlan)
{
    const TTransferResult copied =
        TransferFiles({root + "/Quelle/a.txt", root + "/Quelle/Unter"}, root + "/Ziel", TTransferMode::Copy);
    EXPECT_EQ(copied.Done, QStringList{root + "/Ziel/Unter"});
    EXPECT_EQ(copied.Skipped, QStringList{root + "/Quelle/a.txt"});
    EXPECT_EQ(Read(root + "/Ziel/a.txt"), "alt");
    EXPECT_EQ(Read(root + "/Ziel/Unter/c.txt"), "c");
    EXPECT_EQ(Read(root + "/Quelle/Unter/c.txt"), "c");

    const TTransferResult moved = TransferFiles({root + "/Quelle/b.txt", root + "/Quelle/a.txt"}, root + "/Ziel",
                                                TTransferMode::Move);
    EXPECT_EQ(moved.Done, QStringList{root + "/Ziel/b.txt"});
    EXPECT_EQ(moved.Skipped, QStringList{root + "/Quelle/a.txt"});
    EXPECT_FALSE(QFile::exists(root + "/Quelle/b.txt"));
    // A skipped item of a move stays at its source, so neither of the two a.txt files is lost.
    EXPECT_EQ(Read(root + "/Quelle/a.txt"), "neu");
    EXPECT_EQ(Read(root + "/Ziel/a.txt"), "alt");
}

// A rename cannot cross file systems, so such a move has to copy first and remove the source
// afterwards.
TEST_F(TransferTest, AMoveAcrossFileSystemsKeepsTheSourceUntilTheCopyIsWhole)
{
    const QString shm = QStringLiteral("/dev/shm");
    // The test needs a writable second file system and is skipped where /dev/shm is missing,
    // read-only or the same one as the temporary folder's.
    if (!QFileInfo(shm).isWritable() || OnSameFileSystem(shm, root))
        GTEST_SKIP() << "no second writable file system";
    QTemporaryDir other(shm + "/kv-explorer-XXXXXX");
    ASSERT_TRUE(other.isValid());
    const TTransferResult moved = TransferFiles({root + "/Quelle/Unter"}, other.path(), TTransferMode::Move);
    EXPECT_EQ(moved.Done, QStringList{other.path() + "/Unter"});
    EXPECT_EQ(Read(other.path() + "/Unter/c.txt"), "c");
    EXPECT_FALSE(QFileInfo::exists(root + "/Quelle/Unter"));
}

} // namespace
