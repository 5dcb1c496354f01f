// Trash, copy, move and rename in temporary folders: nothing is ever replaced silently.
#include "FolderListing.h"
#include "TestEnvironment.h"
#include "common/FileOperations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

using kvtest::ReadTextFile;
using kvtest::WriteTextFile;

// Checks the file operations on real files by comparing the errno value they return, where 0 is
// success, and the names and bytes left on disk afterwards. GoogleTest builds a new fixture for
// each test, so no file passes from one test to the next. SetUp fixes base before the test body
// runs, and the helpers take names relative to it. A test that expects a refusal also looks at the
// files on both sides, because an error code alone would not show that they were left as they
// were.
class FileOperationsTest : public ::testing::Test {
protected:
    // Resolves links in the temporary path once, so that only links made by a test itself can
    // occur below base.
    void SetUp() override { base = QDir(dir.path()).canonicalPath(); }
    QString path(const QString& name) const { return base + "/" + name; }
    // A failing ASSERT_TRUE leaves just this helper; the test is marked as failed but its body
    // runs on. Tests pass names such as "src/a.txt" without making the folder first, so
    // WriteTextFile has to create missing parents.
    void write(const QString& name, const QByteArray& content) { ASSERT_TRUE(WriteTextFile(path(name), content)); }
    QByteArray read(const QString& name) const { return ReadTextFile(path(name)); }
    // QFileInfo::exists follows links, so a link whose target is gone counts as absent here.
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

    kvtest::ScopedHome home; // its own XDG_DATA_HOME, so the trash is a temporary one
    // Must stay declared after home: members are initialised in order of declaration and this one
    // uses home.path(). Destruction runs the other way round, so the work folder goes before the
    // home that holds it.
    QTemporaryDir dir{QDir(home.path()).filePath("work-XXXXXX")};
    QString base;
};

TEST_F(FileOperationsTest, RenameRefusesAnExistingTarget)
{
    write("a.txt", "A");
    write("b.txt", "B");
    // The two files hold different bytes, so an overwrite or a swap would show in the reads that
    // follow.
    EXPECT_EQ(ShellRenameFile(path("a.txt"), path("b.txt")), EEXIST);
    EXPECT_EQ(read("a.txt"), "A");
    EXPECT_EQ(read("b.txt"), "B");
    // Letter case makes another name here.
    EXPECT_EQ(ShellRenameFile(path("a.txt"), path("A.txt")), 0);
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_EQ(read("A.txt"), "A");
    EXPECT_EQ(ShellRenameFile(path("missing"), path("c.txt")), ENOENT);
    // rename(2) itself reports ENOENT for an empty path, so EINVAL shows that the argument is
    // checked before the system is asked.
    EXPECT_EQ(ShellRenameFile(path("A.txt"), ""), EINVAL);
}

TEST_F(FileOperationsTest, RenameNoReplaceKeepsBothFilesOfAFolderToo)
{
    ASSERT_TRUE(QDir().mkpath(path("d1")));
    ASSERT_TRUE(QDir().mkpath(path("d2")));
    // This file tells afterwards whether the target folder was replaced: it must still be in d2
    // with its content.
    write("d2/inside", "x");
    EXPECT_EQ(RenameNoReplace(path("d1"), path("d2")), EEXIST); // an empty folder is no exception
    EXPECT_EQ(read("d2/inside"), "x");
    EXPECT_EQ(RenameNoReplace(path("d1"), path("d3")), 0);
    EXPECT_TRUE(QFileInfo(path("d3")).isDir());
}

TEST_F(FileOperationsTest, MoveIntoAFolderAndToANewName)
{
    write("doc.txt", "content");
    ASSERT_TRUE(QDir().mkpath(path("target")));
    // An existing folder as target means "into it, under the same name", giving target/doc.txt.
    // The second move names a path that does not exist, which is then taken as the new name
    // itself.
    EXPECT_EQ(ShellMoveFiles({path("doc.txt")}, path("target")), 0);
    EXPECT_EQ(read("target/doc.txt"), "content");
    EXPECT_FALSE(exists("doc.txt"));
    EXPECT_EQ(ShellMoveFiles({path("target/doc.txt")}, path("renamed.txt")), 0);
    EXPECT_EQ(read("renamed.txt"), "content");
    EXPECT_EQ(ShellMoveFiles({path("nothing.txt")}, path("target")), ENOENT);
}

TEST_F(FileOperationsTest, MoveRefusesAnExistingTargetUnlessItMayGoToTheTrash)
{
    write("new.txt", "new");
    write("old.txt", "old");
    EXPECT_EQ(ShellMoveFiles({path("new.txt")}, path("old.txt")), EEXIST);
    EXPECT_EQ(read("new.txt"), "new");
    EXPECT_EQ(read("old.txt"), "old");

    // The third argument lifts the refusal just seen with the default: the old file goes to the
    // trash first and new.txt then takes its name.
    EXPECT_EQ(ShellMoveFiles({path("new.txt")}, path("old.txt"), TExistingTarget::ToTrash), 0);
    EXPECT_EQ(read("old.txt"), "new");
    EXPECT_FALSE(exists("new.txt"));
    // The replaced file can be restored from the trash.
    EXPECT_EQ(ReadTextFile(home.dataHome() + "/Trash/files/old.txt"), "old");
}

TEST_F(FileOperationsTest, MoveWithAWildcardChecksEveryTargetFirst)
{
    write("src/a.txt", "a");
    write("src/b.txt", "b");
    write("dst/b.txt", "old b");
    // The pattern stands for a.txt and b.txt. dst/a.txt is free and dst/b.txt is taken, so
    // checking and moving file by file could carry a.txt over before the clash is met.
    EXPECT_EQ(ShellMoveFiles({path("src/*.txt")}, path("dst")), EEXIST);
    EXPECT_TRUE(exists("src/a.txt")) << "nothing moves when one target exists";
    EXPECT_FALSE(exists("dst/a.txt"));
    EXPECT_EQ(read("dst/b.txt"), "old b");
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsCopiesThenRemovesTheSource)
{
    struct stat a, b;
    // The order matters: st_dev of a and b may be compared only after both stat calls have filled
    // them. Equal device numbers mean a plain rename would do, and the copying path would not be
    // exercised.
    if (::stat("/dev/shm", &b) != 0 || ::stat(QFile::encodeName(base).constData(), &a) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    QTemporaryDir other("/dev/shm/kvmove-XXXXXX");
    if (!other.isValid())
        GTEST_SKIP() << "cannot write to /dev/shm";
    write("far.txt", "far away");
    write("tree/sub/leaf.txt", "leaf");
    // A time far in the past, so that a copy stamped with the current time cannot pass for one
    // that kept the original time.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile f(path("far.txt"));
        // ReadWrite keeps the content, while WriteOnly alone would truncate the file. The block
        // closes the file before it is moved.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(ShellMoveFiles({path("far.txt")}, other.path()), 0);
    EXPECT_EQ(ReadTextFile(other.path() + "/far.txt"), "far away");
    EXPECT_EQ(QFileInfo(other.path() + "/far.txt").lastModified(), old);
    EXPECT_FALSE(exists("far.txt"));
    // With the trailing slash the target is still the folder to move into, so the tree arrives as
    // tree below it and not in its place.
    EXPECT_EQ(ShellMoveFiles({path("tree")}, other.path() + "/"), 0);
    EXPECT_EQ(ReadTextFile(other.path() + "/tree/sub/leaf.txt"), "leaf");
    EXPECT_FALSE(exists("tree"));
    // Renaming does not fall back to copying as moving does; a caller that may cross file systems
    // has to use ShellMoveFiles.
    EXPECT_EQ(ShellRenameFile(other.path() + "/far.txt", path("back.txt")), EXDEV);
}

TEST_F(FileOperationsTest, CopyOfAllFilesOfAFolder)
{
    write("in/one.krt", "1");
    write("in/noext", "2");
    write("in/.hidden", "3");
    write("in/sub/deep.txt", "4");
    const QDateTime old(QDate(2003, 4, 5), QTime(6, 7, 8));
    {
        QFile f(path("in/one.krt"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Starts as true on purpose: the later check proves that a completed copy sets it to false.
    bool aborted = true;
    // The folder out does not exist yet and is made for the copied files. The pattern *.* follows
    // the Windows meaning of all names, so it also takes noext, which has no dot, and .hidden.
    EXPECT_EQ(ShellCopyFiles(aborted, {path("in/*.*")}, {path("out")}, false, true, ""), 0);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(read("out/one.krt"), "1");
    EXPECT_EQ(read("out/noext"), "2");
    EXPECT_EQ(read("out/.hidden"), "3");
    EXPECT_FALSE(exists("out/sub")) << "files only";
    EXPECT_EQ(QFileInfo(path("out/one.krt")).lastModified(), old);
    EXPECT_EQ(read("in/one.krt"), "1");
    // Hidden entries are listed too, so the three are one.krt, noext and .hidden, and a leftover
    // with a leading dot would raise the count.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3)
        << "no temporary files are left behind";
}

TEST_F(FileOperationsTest, CopyRefusesExistingTargetsBeforeCopyingAnything)
{
    write("a", "A");
    write("b", "B");
    write("out/b", "old");
    bool aborted = false;
    // out/a is free and out/b is taken, so the missing out/a afterwards shows that all targets
    // were looked at before the first byte was copied.
    EXPECT_EQ(ShellCopyFiles(aborted, {path("a"), path("b")}, {path("out")}, false, false, ""), EEXIST);
    EXPECT_FALSE(exists("out/a"));
    EXPECT_EQ(read("out/b"), "old");
    EXPECT_EQ(ShellCopyFiles(aborted, {path("a")}, {path("out/b")}, false, false, ""), EEXIST);
    EXPECT_EQ(read("out/b"), "old");
}

TEST_F(FileOperationsTest, CopyToOneTargetPerSourceAndOfFolders)
{
    write("a", "A");
    write("tree/x/y.txt", "Y");
    bool aborted = false;
    // With the first flag true, sources and targets are paired by position: a becomes a2, tree
    // becomes tree2. The folder's content lands directly in tree2, not in tree2/tree.
    EXPECT_EQ(ShellCopyFiles(aborted, {path("a"), path("tree")}, {path("a2"), path("tree2")}, true, false, ""), 0);
    EXPECT_EQ(read("a2"), "A");
    EXPECT_EQ(read("tree2/x/y.txt"), "Y");
    // Two targets for one source cannot be paired, which is an error of the call and not of the
    // file system.
    EXPECT_EQ(ShellCopyFiles(aborted, {path("a")}, {path("1"), path("2")}, true, false, ""), EINVAL);
    EXPECT_EQ(ShellCopyFiles(aborted, {path("gone")}, {path("z")}, false, false, ""), ENOENT);
}

TEST_F(FileOperationsTest, AFolderIsNeverCopiedIntoItselfThroughALink)
{
    write("project/a.txt", "a");
    write("project/sub/b.txt", "b");
    write("project/sub/deeper/c.txt", "c");
    // Through this link Shortcut/project really is project/sub/project, inside the source.
    // Comparing path texts would miss it, as base/Shortcut does not begin with base/project; the
    // links must be resolved first.
    ASSERT_TRUE(QFile::link(path("project/sub"), path("Shortcut")));
    ASSERT_TRUE(QFile::link(path("project/sub/deeper"), path("project/sub/Abkürzung")));
    const QStringList before = kvtest::FolderListing(base);
    struct Case {
        const char* name;
        QString target;
    };
    const Case cases[] = {
        {"into a subfolder through a link", path("Shortcut/project")},
        {"into a deeper subfolder through a link inside it", path("project/sub/Abkürzung/project")},
        {"into a folder under its own path", path("project/sub/project")},
    };
    for (const Case& c : cases) {
        bool aborted = false;
        // Without the refusal the copy would keep finding its own output as new source content.
        // EINVAL is also what rename(2) gives for moving a folder below itself.
        EXPECT_EQ(ShellCopyFiles(aborted, {path("project")}, {c.target}, true, false, QString()), EINVAL) << c.name;
        EXPECT_EQ(kvtest::FolderListing(base), before) << c.name << ": nothing was made";
    }
    // A move is refused the same way.
    EXPECT_EQ(ShellMoveFiles({path("project")}, path("Shortcut") + "/"), EINVAL);
    EXPECT_EQ(kvtest::FolderListing(base), before);
    // Beside itself it copies, links as links.
    bool aborted = false;
    ASSERT_EQ(ShellCopyFiles(aborted, {path("project")}, {path("copy")}, true, false, QString()), 0);
    EXPECT_EQ(kvtest::FolderListing(path("copy")), kvtest::FolderListing(path("project")));
}

TEST_F(FileOperationsTest, AFolderCopyThatFailsHalfWayRemovesWhatItMade)
{
    // A real refusal of the system half-way through: the deepest file's target path is longer
    // than a path may be, while its source path is not.
    const QString segment(200, u'd');
    write("tree/first.txt", "first");
    QString folder = "tree";
    // Each round adds 201 characters, so the path ends between 3700 and 3900. With "/deep.txt" the
    // source has at most 3909, still under the limit of 4096.
    while (path(folder).size() < 3700)
        folder += "/" + segment;
    write(folder + "/deep.txt", "deep");
    write("tree/zlast.txt", "last");
    // The two names of 250 characters stay within the 255 bytes one name may have, yet make the
    // target's paths 502 characters longer than the source's. The deepest file thus needs at least
    // 3700 + 502 + 9 = 4211.
    const QString target = path("long/" + QString(250, u't') + "/" + QString(250, u'u'));
    // Makes the parent alone; the target itself has to be absent, so that everything found in it
    // later would come from the copy.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    ASSERT_LT(path(folder + "/deep.txt").toUtf8().size(), 4096);
    ASSERT_GE((target + folder.mid(4) + "/deep.txt").toUtf8().size(), 4096);
    const QStringList before = kvtest::FolderListing(base);
    bool aborted = false;
    EXPECT_EQ(ShellCopyFiles(aborted, {path("tree")}, {target}, true, false, QString()), ENAMETOOLONG);
    EXPECT_EQ(kvtest::FolderListing(base), before) << "the half copy is gone, the source is as it was";
}

TEST_F(FileOperationsTest, CopyKeepsTheExecutableBit)
{
    write("tool", "#!/bin/sh\n");
    // Sets the bits explicitly, so the result does not hang on the mode WriteTextFile or the umask
    // happened to give.
    ASSERT_TRUE(QFile::setPermissions(path("tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    bool aborted = false;
    ASSERT_EQ(ShellCopyFiles(aborted, {path("tool")}, {path("tool2")}, false, false, ""), 0);
    EXPECT_TRUE(QFileInfo(path("tool2")).permissions() & QFile::ExeOwner);
}

TEST_F(FileOperationsTest, ProgressCanStopACopy)
{
    write("in/1", "1");
    write("in/2", "2");
    write("in/3", "3");
    QStringList seen;
    // The callback runs before a file is copied, with done counting those already finished. For
    // "1" done is 0 and it returns true; for "2" done is 1 and it returns false, which ends the
    // copy.
    const TFileProgress stopAtSecond = [&](const QString& title, const QString& name, int done, int total) {
        EXPECT_EQ(title, "Kopieren");
        EXPECT_EQ(total, 3);
        seen << name;
        return done < 1;
    };
    bool aborted = false;
    EXPECT_EQ(ShellCopyFiles(aborted, {path("in/*")}, {path("out")}, false, true, "Kopieren", stopAtSecond),
              ECANCELED);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(seen, QStringList({"1", "2"}));
    // Stopping does not undo: files finished before the stop stay, unlike a folder copy that fails
    // with an error.
    EXPECT_TRUE(exists("out/1"));
    EXPECT_FALSE(exists("out/2"));
    // Without a title there is no progress at all.
    seen.clear();
    // aborted is still true from the stopped copy, so this call also shows that it is reset. The
    // same callback is passed, but the empty title keeps it from being called.
    EXPECT_EQ(ShellCopyFiles(aborted, {path("in/*")}, {path("out2")}, false, true, "", stopAtSecond), 0);
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(FileOperationsTest, DeleteToRecycleBinUsesTheTrashOfXdgDataHome)
{
    write("gone.txt", "keep me");
    EXPECT_TRUE(DeleteToRecycleBin(path("gone.txt")));
    EXPECT_FALSE(exists("gone.txt"));
    EXPECT_EQ(ReadTextFile(home.dataHome() + "/Trash/files/gone.txt"), "keep me");
    // The desktop trash convention pairs each entry in files with a .trashinfo in info that
    // records where it came from; without it the file could not be restored to its place.
    EXPECT_TRUE(QFileInfo::exists(home.dataHome() + "/Trash/info/gone.txt.trashinfo"));
    EXPECT_FALSE(DeleteToRecycleBin(path("gone.txt")));
    EXPECT_FALSE(DeleteToRecycleBin(""));
}

TEST_F(FileOperationsTest, ExistingFilesListSkipsMissingFiles)
{
    write("a", "");
    write("b", "");
    TFileInfos files(4);
    files[0].FullPath = path("a");
    files[1].FullPath = path("missing");
    files[2].FullPath = "";
    files[3].FullPath = path("b");
    QString list = "x";
    // Appended as a QChar because a null inside a string literal would end the text there.
    list += QChar(0);
    ExistingFilesList(files, list);
    const QChar z(0);
    // What the list held before is kept. Each existing path is followed by one null and a further
    // null closes the list, so x, a and b give x∅a∅b∅∅ with ∅ for the null.
    EXPECT_EQ(list, QString("x") + z + path("a") + z + path("b") + z + z);
    QString empty;
    ExistingFilesList({}, empty);
    EXPECT_EQ(empty, QString(z));
}

} // namespace
