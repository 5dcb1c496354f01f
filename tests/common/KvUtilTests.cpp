/*
 * Checks the general helpers for text, paths, wildcards, folders, waiting, cursors, drives and the
 * clipboard. The rules for text and names are held in tables of cases, walked by a loop whose
 * failure message names the case. The folder tests share a fixture that builds a small tree anew
 * for each test, and the drive tests put a mount table of their own in force for as long as an
 * object lives. The cursor tests work on a process-wide count, so each asserts zero at its start
 * and has to return to zero.
 */
#include "common/KvUTIL.h"
#include "common/KvUTIL_Wildcard.h"
#include "platform/Environment.h"

#include "TestEnvironment.h"

#include <QClipboard>
#include <QCursor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Folder listings come in no guaranteed order, so names are sorted before comparing. The sort goes
// by character code: the dot comes before capitals and capitals before small letters, as in
// ".hidden|Makefile|a.txt".
QString sorted(QStringList names)
{
    names.sort();
    return names.join('|');
}

// A folder with a plain file, a dotless file, a hidden file, a double extension, a folder
// with a dotted name, a hidden folder and a linked folder.
class FileTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a valid folder the path would be empty, and the files below would be created in
        // the current folder.
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"a.txt", "Makefile", ".hidden", "x.tar.gz"})
            ASSERT_TRUE(kvtest::WriteTextFile(path(name), "content"));
        ASSERT_TRUE(kvtest::WriteTextFile(path("sub.d/inner.txt"), "inner"));
        ASSERT_TRUE(QDir().mkpath(path(".hiddendir")));
        ASSERT_TRUE(QFile::link(path("sub.d"), path("linkdir")));
    }
    // Without a name this gives the folder with a trailing "/", since PathJoin adds the separator
    // even before an empty name.
    QString path(const QString& name = QString()) const { return PathJoin(m_dir.path(), name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST(KvUtilStrings, GetTokenCountsFromOneAndKeepsEmptyTokens)
{
    // In "a;b;;c" token 3 is the empty text between two separators, and token 5 is empty because
    // there is none. The result alone does not tell the two apart; TokenCount does. Number 0 gives
    // the empty text, and 255 is the largest number the uint8_t parameter can take.
    const struct {
        const char* s;
        int n;
        const char* token;
    } cases[] = {
        {"a;b;;c", 1, "a"}, {"a;b;;c", 2, "b"}, {"a;b;;c", 3, ""}, {"a;b;;c", 4, "c"},
        {"a;b;;c", 5, ""},  {";a;b", 1, ""},    {";a;b", 2, "a"},  {"a;", 2, ""},
        {"abc", 1, "abc"},  {"abc", 0, ""},     {"", 1, ""},       {"ab;cd", 2, "cd"},
        {"a;b", 255, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetToken(c.s, static_cast<uint8_t>(c.n), ';'), QString(c.token)) << c.s << " #" << c.n;
}

TEST(KvUtilStrings, TokenCountAndPosNth)
{
    // The count is the number of separators plus one, except that an empty text has no tokens at
    // all.
    EXPECT_EQ(TokenCount("", ';'), 0);
    EXPECT_EQ(TokenCount("a", ';'), 1);
    EXPECT_EQ(TokenCount("a;", ';'), 2);
    EXPECT_EQ(TokenCount(";;", ';'), 3);

    // Positions count from one, unlike QString indexes: the second ";" of "a;b;c" is at index 3
    // and gives 4. No such occurrence, or a number below one, gives -1.
    const struct {
        const char* s;
        int n;
        int pos;
    } cases[] = {
        {"a;b;c", 1, 2}, {"a;b;c", 2, 4}, {"a;b;c", 3, -1}, {";", 1, 1},
        {"", 1, -1},     {"a;b", 0, -1},  {"a;b", -2, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PosNth(c.s, ';', c.n), c.pos) << c.s << " #" << c.n;
}

TEST(KvUtilStrings, RemoveAndReplaceCharacterSets)
{
    EXPECT_EQ(RemoveChars("a-b_c-", {'-', '_'}), "abc");
    EXPECT_EQ(ReplaceChars("a-b_c", {'-', '_'}, ' '), "a b c");
    EXPECT_EQ(RemoveChars("abc", {}), "abc");
}

TEST(KvUtilStrings, NewGUIDTextIsUpperCaseWithoutBraces)
{
    QString first = "kept";
    NewGUIDText(first);
    // The anchors make braces, small letters or remains of the old value "kept" fail the match.
    const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    QString second;
    NewGUIDText(second);
    EXPECT_NE(first, second);
}

TEST(KvUtilStrings, YearOfDayCounts)
{
    // Day 0 falls at the end of 1899. The time of day must not round up: 36525.99 is still 1999.
    // NaN needs an answer of its own, because converting it to an integer is undefined in C++.
    EXPECT_EQ(YearOf(0.0), 1899);
    EXPECT_EQ(YearOf(36526.0), 2000);      // 2000-01-01
    EXPECT_EQ(YearOf(36525.99), 1999);     // last moments of 1999
    EXPECT_EQ(YearOf(-1.5), 1899);         // 1899-12-28
    EXPECT_EQ(YearOf(std::nan("")), 0);
}

TEST(KvUtilPaths, PathJoinAddsOneSeparator)
{
    // An empty folder gives the bare name; adding the separator there would turn a relative name
    // into one below the root.
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/dir/", "x", "/dir/x"}, {"/dir", "", "/dir/"}, {"", "x", "x"},
        {"/dir", "x", "/dir/x"},  {"/", "x", "/x"},      {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathJoin(c.folder, c.name), QString(c.joined)) << c.folder << " + " << c.name;
}

TEST(KvUtilPaths, RemoveExtCutsAtTheLastDotOfTheName)
{
    // A dot counts only in the last part of the path and not as its first character, so the one in
    // "/a.b/file" is left alone. "file." loses just its dot.
    const struct {
        const char* name;
        const char* result;
    } cases[] = {
        {"x.tar.gz", "x.tar"},
        {"report.final.doc", "report.final"},
        {".profile", ".profile"},
        {"/a.b/file", "/a.b/file"},
        {"/docs/.profile", "/docs/.profile"}, // the dot opens the name
        {"/docs/file.txt", "/docs/file"},
        {"file", "file"},
        {"file.", "file"},
        {".", "."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveExt(c.name), QString(c.result)) << c.name;
}

TEST(KvUtilPaths, IsValidFileName)
{
    // The wildcard characters "?" and "*" are accepted, as they are legal in names on Linux. A NUL
    // is refused because system calls would end the name there, and "." and ".." because they name
    // folders. 260 characters is the longest name accepted.
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {"what?.txt", true},
        {"a*b", true},
        {"report.doc", true},
        {".profile", true},
        {"name|", false},
        {"", false},
        {"say\"hi\"", false},
        {"a<b", false},
        {"a>b", false},
        {"a\\b", false},
        {"dir/file", false},
        {QString("a") + QChar(0) + "b", false},
        {".", false},
        {"..", false},
        {QString(260, 'n'), true},
        {QString(261, 'n'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name.toStdString();
}

TEST(KvUtilPaths, MakeValidFileNameRemovesTheRefusedCharacters)
{
    // "*" and "?" are removed here although IsValidFileName accepts them. The second argument
    // decides about the dot: false keeps "i.j", true makes it "ij".
    EXPECT_EQ(MakeValidFileName("a\"b*c/d<e>f?g\\h|i.j", false), "abcdefghi.j");
    EXPECT_EQ(MakeValidFileName("a\"b*c/d<e>f?g\\h|i.j", true), "abcdefghij");
    EXPECT_EQ(MakeValidFileName("plain name", true), "plain name");
}

TEST(KvUtilPaths, PathTooLongBeyond260)
{
    EXPECT_FALSE(PathTooLong(QString(260, 'p')));
    EXPECT_TRUE(PathTooLong(QString(261, 'p')));
}

TEST(KvUtilWildcard, PatternsMatchLikeTheDesktopDoes)
{
    // Two forms differ from plain globbing: "*.*" takes names without a dot, and a final ".*" may
    // match nothing, so "abc.*" takes "abc" but not "abcd". Brackets stand for themselves, and
    // case matters.
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Makefile", "*.*", true}, {"a.txt", "*.*", true},     {".hidden", "*.*", true},
        {"a.txt", "*.txt", true},  {"a.txt.bak", "*.txt", false}, {"a.TXT", "*.txt", false},
        {"abc", "a?c", true},      {"ac", "a?c", false},       {"abc", "abc.*", true},
        {"abc.d", "abc.*", true},  {"abcd", "abc.*", false},   {"a[1].txt", "a[1].*", true},
        {"aXbXc", "a*b*c", true},  {"aXbX", "a*b*c", false},   {"", "*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(FileTree, ListFilesTakesDotlessAndHiddenFilesButNoFolders)
{
    // The stale entry shows that the list is replaced and not appended to.
    QStringList names{"stale"};
    ListFiles(path("*.*"), &names);
    EXPECT_EQ(sorted(names), ".hidden|Makefile|a.txt|x.tar.gz");
    ListFiles(path("*.gz"), &names);
    EXPECT_EQ(sorted(names), "x.tar.gz");
    ListFiles(path("*.*/"), &names); // one trailing "/" is dropped
    EXPECT_EQ(names.size(), 4);
    EXPECT_EQ(FileCount(path("*.*")), 4);
}

TEST_F(FileTree, ListFilesOfPlainNames)
{
    QStringList names{"stale"};
    ListFiles(path("a.txt"), &names);
    EXPECT_EQ(names, QStringList{"a.txt"});
    ListFiles(path("sub.d"), &names); // a folder named without wildcards
    EXPECT_TRUE(names.isEmpty());
    // Filled again before the call, since a list that is already empty would not show whether it
    // was cleared.
    names = {"stale"};
    ListFiles(m_dir.path() + "/", &names);
    EXPECT_TRUE(names.isEmpty());
    names = {"stale"};
    ListFiles(QString(), &names);
    EXPECT_TRUE(names.isEmpty());
    ListFiles(path("missing/*.*"), &names);
    EXPECT_TRUE(names.isEmpty());
    ListFiles(path("*.*"), nullptr); // no list: nothing to do, no crash
}

TEST_F(FileTree, ListSubDirsLeavesOutDotsFilesAndLinks)
{
    // The pattern fits "linkdir" as well; it is missing because it is a symbolic link, even though
    // it leads to a folder.
    EXPECT_EQ(sorted(ListSubDirs(path("*.*"))), ".hiddendir|sub.d");
    // Without wildcards the path names the entry to look for, so the folder itself is returned and
    // not its contents.
    EXPECT_EQ(sorted(ListSubDirs(path("sub.d"))), "sub.d");
    EXPECT_TRUE(ListSubDirs(path("a.txt")).isEmpty());
    EXPECT_TRUE(ListSubDirs(QString()).isEmpty());
}

TEST_F(FileTree, GetSearchRecGivesTheFirstEntryOfAnyKind)
{
    QFileInfo rec;
    // Unlike ListFiles, this search accepts folders, so the same path without wildcards finds
    // something here.
    ASSERT_TRUE(GetSearchRec(path("sub.d"), rec));
    EXPECT_TRUE(rec.isDir());
    ASSERT_TRUE(GetSearchRec(path("x.tar.*"), rec));
    EXPECT_EQ(rec.fileName(), "x.tar.gz");
    EXPECT_FALSE(GetSearchRec(path("nothing*"), rec));
    EXPECT_FALSE(GetSearchRec(QString(), rec));
}

TEST_F(FileTree, ClearFolderDeletesFilesAndLeavesFolders)
{
    ClearFolder(m_dir.path()); // no trailing "/": PathJoin adds it
    EXPECT_EQ(FileCount(path("*.*")), 0);
    EXPECT_TRUE(QFileInfo::exists(path("sub.d/inner.txt")));
    EXPECT_TRUE(QFileInfo(path(".hiddendir")).isDir());
}

TEST_F(FileTree, ClearFolderWithAnEmptyNameDeletesNothing)
{
    const QString before = QDir::currentPath();
    // An empty folder name joined with a pattern would search the current folder, so the tree is
    // made current to put its files within reach. The old folder is restored before the check.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    ClearFolder(QString());
    QDir::setCurrent(before);
    EXPECT_EQ(FileCount(path("*.*")), 4);
}

namespace {

// Counts the events of user type that reach it, which happens only while an event loop or a wait
// processes the queue.
class PostedEventCatcher : public QObject {
public:
    int seen = 0;

protected:
    void customEvent(QEvent*) override { ++seen; }
};

} // namespace

TEST(KvUtilWait, DelayOfZeroStillProcessesPostedEvents)
{
    PostedEventCatcher catcher;
    // The event must come from the heap, because postEvent takes ownership and the queue deletes
    // it after delivery.
    QCoreApplication::postEvent(&catcher, new QEvent(QEvent::User));
    Delay(0);
    EXPECT_EQ(catcher.seen, 1);
}

TEST(KvUtilWait, DelayWaitsAtLeastTheTimeAndKeepsProcessing)
{
    PostedEventCatcher catcher;
    QElapsedTimer clock;
    clock.start();
    // The timer fires some 5 ms into the wait of 40, so the event does not exist yet when Delay
    // starts. The catcher is the timer's context object, so the callback cannot run after it is
    // gone.
    QTimer::singleShot(5, &catcher, [&catcher] { QCoreApplication::postEvent(&catcher, new QEvent(QEvent::User)); });
    Delay(40);
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_EQ(catcher.seen, 1); // an event that came during the wait was handled
}

namespace {

// Qt returns a null pointer when no override cursor is set; that is reported as the arrow.
Qt::CursorShape shownCursor()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

} // namespace

TEST(KvUtilCursor, NestedPushesKeepTheLastCursorUntilTheLastPop)
{
    ASSERT_EQ(CursorCount(), 0);
    PushCursor(Qt::WaitCursor);
    PushCursor(Qt::BusyCursor);
    EXPECT_EQ(CursorCount(), 2);
    EXPECT_EQ(shownCursor(), Qt::BusyCursor);
    // The first pop lowers the count but does not bring back the wait cursor: the last one pushed
    // stays until the count reaches zero.
    PopCursor();
    EXPECT_EQ(CursorCount(), 1);
    EXPECT_EQ(shownCursor(), Qt::BusyCursor);
    PopCursor();
    EXPECT_EQ(CursorCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(KvUtilCursor, MorePopsThanPushesResetTheCount)
{
    ASSERT_EQ(CursorCount(), 0);
    PushCursor(Qt::WaitCursor);
    PopCursor();
    // These pops have no matching push. The count must stop at zero, or the next push would not
    // bring it to one and its cursor could not be relied on.
    PopCursor();
    PopCursor();
    EXPECT_EQ(CursorCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    PushCursor(Qt::WaitCursor);
    EXPECT_EQ(CursorCount(), 1);
    EXPECT_EQ(shownCursor(), Qt::WaitCursor);
    PopCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

// Points the mount table at a file of the test's own.
class MountInfoFile : public kv::Environment {
public:
    explicit MountInfoFile(const QByteArray& text) : m_path(m_dir.path() + "/mountinfo")
    {
        kvtest::WriteTextFile(m_path, text);
        setCurrent(this);
    }
    ~MountInfoFile() override { setCurrent(nullptr); }
    QString mountInfoPath() const override { return m_path; }
    // Names a folder that does not exist, so the block devices of the machine running the tests
    // have no influence.
    QString sysBlockPath() const override { return m_dir.path() + "/no-sysfs"; }

private:
    // Has to be declared before m_path, whose initializer uses the folder; members are built in
    // the order of declaration.
    QTemporaryDir m_dir;
    QString m_path;
};

// The mount table separates its fields by blanks, so a blank inside a path is written there as
// octal 040. Without this, a temporary folder with a blank in its name would break the line.
QByteArray escaped(const QString& path)
{
    return QFile::encodeName(path).replace(" ", "\\040");
}

} // namespace

TEST_F(FileTree, DriveTypeFollowsTheMountHoldingThePath)
{
    // The table holds real paths, while the temporary folder may itself be reached through a link.
    const QString share = QFileInfo(path("sub.d")).canonicalFilePath();
    // The root is an ext4 disk, and a network share is mounted on sub.d inside it. The deepest
    // mount containing a path decides: inner.txt belongs to the share, a.txt beside it to the
    // root.
    MountInfoFile table("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                        "2 1 0:5 / /proc rw - proc proc rw\n"
                        "3 1 0:40 / " + escaped(share) + " rw - cifs //server/share rw\n");
    EXPECT_EQ(DriveType(share), DRIVE_REMOTE);
    EXPECT_EQ(DriveType(share + "/"), DRIVE_REMOTE);
    EXPECT_EQ(DriveType(share + "/inner.txt"), DRIVE_REMOTE);
    EXPECT_EQ(DriveType(path("linkdir")), DRIVE_REMOTE); // the link's target decides
    EXPECT_EQ(DriveType(path("a.txt")), DRIVE_FIXED);
    EXPECT_EQ(DriveType("/"), DRIVE_FIXED);
    // The path must exist: below a known mount a missing name still gives DRIVE_NO_ROOT_DIR, while
    // empty and relative paths are unknown from the start.
    EXPECT_EQ(DriveType(share + "/missing"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(DriveType(QString()), DRIVE_UNKNOWN);
    EXPECT_EQ(DriveType("relative/path"), DRIVE_UNKNOWN);
    // The proc mount is left out of the list, and each entry ends in exactly one "/".
    EXPECT_EQ(LogicalDrives(), (QStringList{"/", share + "/"}));
}

TEST(KvUtilDrives, NoMountTableGivesUnknownAndNoDrives)
{
    // With an empty table not even the root has a mount to judge by.
    MountInfoFile table("");
    EXPECT_EQ(DriveType("/"), DRIVE_UNKNOWN);
    EXPECT_TRUE(LogicalDrives().isEmpty());
}

TEST(KvUtilFolders, MenuAndProgramFoldersComeFromTheDataHome)
{
    const QString data = kv::Environment::current().dataHome();
    QString folder = "old";
    // The flag chooses between the user's own menu folder, which follows the data home, and the
    // system-wide one, which does not.
    ProgramsMenuFolder(false, folder);
    EXPECT_EQ(folder, data + "/applications");
    ProgramsMenuFolder(true, folder);
    EXPECT_EQ(folder, "/usr/share/applications");
    ProgramFilesFolder(folder);
    EXPECT_EQ(folder, data);
}

TEST(KvUtilClipboard, FilesGoOnTheClipboardAsUrlsForFileManagers)
{
    // Each name ends with a NUL and one more NUL ends the list. They are added as QChar because a
    // C string literal would be cut at the first one.
    const QString list = QString("/tmp/a.txt") + QChar(0) + "/tmp/b c.txt" + QChar(0) + QChar(0);
    FilesToClipboard(list);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b c.txt")}));
    // This format puts the action on the first line and then one encoded URL per line, with no
    // line break at the end; the blank in "b c.txt" becomes %20.
    EXPECT_EQ(data->data("x-special/gnome-copied-files"),
              QByteArray("copy\nfile:///tmp/a.txt\nfile:///tmp/b%20c.txt"));
}

TEST(KvUtilClipboard, AnEmptyListLeavesTheClipboardAlone)
{
    QGuiApplication::clipboard()->setText("kept");
    // A lone terminator is a list without names, so the clipboard must not be emptied for it.
    FilesToClipboard(QString(QChar(0)));
    FilesToClipboard(QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}
