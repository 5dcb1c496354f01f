// The private temporary folder and the files written there for sh, against real links, real
// folders of a second user id and real stale files. Each test lists the user's own folders
// before and after: they stay byte for byte as they were.
#include "TreeListing.h"
#include "TestEnvironment.h"
#include "common/Messages.h"
#include "common/NewFile.h"
#include "common/ProgramUnits.h"
#include "common/StartupGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A user id no account of the test machine uses.
constexpr int kOtherUser = 4242;

// Permission bits of the name itself: lstat does not follow a link, and Linux reports 0777 for
// links, which is the value the link cases expect. Gives 0 when nothing stands under the name.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The TempDir that ProgramUnits chooses; the global is restored afterwards.
struct Chosen {
    QString tempDir;
    QStringList refused;
};
// ProgramUnits is built for real and its results are copied out while it is alive. An empty
// tempDir together with a filled refused list means that no folder was acceptable.
Chosen ChooseWithProgramUnits()
{
    const QString saved = TempDir;
    Chosen chosen;
    {
        // The inner block destroys units before TempDir is put back, so the saved value is the
        // last one written.
        ProgramUnits units;
        chosen = {TempDir, units.RefusedTempFolders()};
    }
    TempDir = saved;
    return chosen;
}

// A home with the user's own folder of work beside the runtime folder.
class PrivateFolderTest : public ::testing::Test {
protected:
    // Runs before each test. Both candidates end in a slash, as TempDir does, so a file name can
    // be appended directly.
    void SetUp() override
    {
        work = home.path() + "/Work";
        ASSERT_TRUE(kvtest::WriteTextFile(work + "/thesis.odt", "chapter one"));
        ASSERT_TRUE(kvtest::WriteTextFile(work + "/notes.txt", "keep me"));
        runtimeCandidate = home.runtimeDir() + "/kartovia/";
        cacheCandidate = home.path() + "/.cache/kartovia/tmp/";
    }
    // The runtime candidate without its closing slash. Links are planted and modes read under this
    // form, because lstat on a name ending in a slash would follow a link to a folder.
    QString At() const { return home.runtimeDir() + "/kartovia"; }

    kvtest::ScopedHome home;
    QString work, runtimeCandidate, cacheCandidate;
};

TEST_F(PrivateFolderTest, TheCandidatesAreTheRuntimeFolderThenTheCache)
{
    EXPECT_EQ(TempFolderCandidates(), (QStringList{runtimeCandidate, cacheCandidate}));
    // With nothing planted the first candidate is the answer.
    EXPECT_EQ(TempFolderPath(), runtimeCandidate);
}

// What may stand under $XDG_RUNTIME_DIR/kartovia before the program starts.
TEST_F(PrivateFolderTest, OnlyAFolderOfTheUsersOwnIsTakenElseTheCacheFolder)
{
    // taken tells whether the runtime folder is chosen or the cache folder steps in. A modeAfter
    // of 0 means the mode is not checked, as for the plain file, whose mode depends on how it was
    // written.
    struct Case {
        const char* what;
        std::function<void(const QString& at, const QString& work)> plant;
        bool taken;
        mode_t modeAfter; // of what stands under the name afterwards
    };
    // The last two cases mark the boundary: a folder of the user's own that others can write is
    // passed over and keeps 0777, while one they can only read is taken and tightened from 0755 to
    // 0700.
    const Case cases[] = {
        {"nothing", [](const QString&, const QString&) {}, true, 0700},
        {"a link to the user's folder", [](const QString& at, const QString& w) { ASSERT_TRUE(QFile::link(w, at)); },
         false, 0777},
        {"a dangling link", [](const QString& at, const QString& w) { ASSERT_TRUE(QFile::link(w + "/new", at)); },
         false, 0777},
        {"a file", [](const QString& at, const QString&) { ASSERT_TRUE(kvtest::WriteTextFile(at, "x")); }, false, 0},
        {"a folder of the user that others can write",
         [](const QString& at, const QString&) {
             ASSERT_TRUE(QDir().mkpath(at));
             // Set explicitly because the umask cuts the mode of a new folder; with 022 it would
             // come out as 0755 and fall under the next case.
             ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), 0777), 0);
         },
         false, 0777},
        {"a folder of the user that others can read",
         [](const QString& at, const QString&) {
             ASSERT_TRUE(QDir().mkpath(at));
             ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), 0755), 0);
         },
         true, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(At()).removeRecursively();
        QFile::remove(At());
        QDir(home.path() + "/.cache/kartovia").removeRecursively();
        c.plant(At(), work);
        // Both listings are taken after planting, so a later difference can only come from the
        // start itself.
        const std::string workBefore = kvtest::TreeListing(work);
        const std::string plantedBefore = kvtest::TreeListing(At());

        const Chosen chosen = ChooseWithProgramUnits();
        EXPECT_EQ(chosen.tempDir, c.taken ? runtimeCandidate : cacheCandidate);
        // Empty even when the runtime folder was passed over: the list is filled only when no
        // candidate is left.
        EXPECT_TRUE(chosen.refused.isEmpty());
        if (c.modeAfter != 0) {
            EXPECT_EQ(ModeOf(At()), c.modeAfter);
        }
        const QString fallback = home.path() + "/.cache/kartovia/tmp";
        if (!c.taken) {
            EXPECT_EQ(kvtest::TreeListing(At()), plantedBefore) << "what was planted stays as it was";
            // The fallback has to be usable as a private folder, whether or not it exists already
            // at this point.
            EXPECT_TRUE(MakePrivateFolder(fallback));
            EXPECT_EQ(ModeOf(fallback), 0700u);
        } else {
            // Once the runtime folder is taken, the cache folder must not be created as well.
            EXPECT_FALSE(QFileInfo::exists(fallback));
        }
        EXPECT_EQ(kvtest::TreeListing(work), workBefore);
        // The dangling link points at this name; creating a folder through the link would make it
        // appear.
        EXPECT_FALSE(QFileInfo::exists(work + "/new"));
    }
}

TEST_F(PrivateFolderTest, WhenNoCandidateIsPrivateTheStartIsRefusedNamingTheFolders)
{
    ASSERT_TRUE(QFile::link(work, At()));
    // Only the parent is a real folder, so that the tmp name itself is free to be a link. Both
    // candidates then lead into the user's work and neither may be used.
    ASSERT_TRUE(QDir().mkpath(home.path() + "/.cache/kartovia"));
    ASSERT_TRUE(QFile::link(work, home.path() + "/.cache/kartovia/tmp"));
    const std::string workBefore = kvtest::TreeListing(work);
    const Chosen chosen = ChooseWithProgramUnits();
    EXPECT_TRUE(chosen.tempDir.isEmpty());
    EXPECT_EQ(chosen.refused, (QStringList{runtimeCandidate, cacheCandidate}));
    const QString message = StartRefusal(chosen.refused);
    // Compares the text before the placeholder with the message table, so the check follows the
    // wording there instead of repeating it.
    EXPECT_TRUE(message.startsWith(Message187.left(Message187.indexOf("%s")))) << message.toStdString();
    // The folders appear in candidate order, each in double quotes, with a comma and a blank
    // between them.
    EXPECT_TRUE(message.contains('"' + runtimeCandidate + "\", \"" + cacheCandidate + '"')) << message.toStdString();
    EXPECT_EQ(kvtest::TreeListing(work), workBefore);
}

// $XDG_RUNTIME_DIR points at a folder everyone can write, and a second user made kartovia/
// there first, with a link to the user's thesis under the uninstall script's name.
TEST_F(PrivateFolderTest, AFolderMadeByAnotherUserIsNeitherTakenNorChanged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as a second user id (setpriv --reuid) needs root";
    // 0755 lets the second user id pass through the home folder, and 01777 lets it create entries
    // in the runtime folder, with the sticky bit as on /tmp.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home.runtimeDir()).constData(), 01777), 0);
    const QString other = QString::number(kOtherUser);
    QProcess plant;
    // The word sh after the script becomes $0, the folder $1 and the thesis $2. Passed as
    // arguments, the paths are never parsed as shell code. Clearing the groups drops root's
    // supplementary ones.
    plant.start("setpriv", {"--reuid=" + other, "--regid=" + other, "--clear-groups", "/bin/sh", "-c",
                            "mkdir -m 0777 \"$1\" && ln -s \"$2\" \"$1/KartovUI.sh\"", "sh", At(),
                            work + "/thesis.odt"});
    ASSERT_TRUE(plant.waitForFinished(10000));
    ASSERT_EQ(plant.exitCode(), 0) << plant.readAllStandardError().toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(At()).constData(), &st), 0);
    // Confirms that the folder really belongs to the other id; if it were root's own, the refusal
    // below would not test ownership.
    ASSERT_EQ(st.st_uid, static_cast<uid_t>(kOtherUser));
    const std::string plantedBefore = kvtest::TreeListing(At());
    const std::string workBefore = kvtest::TreeListing(work);

    const Chosen chosen = ChooseWithProgramUnits();
    EXPECT_EQ(chosen.tempDir, cacheCandidate);
    QString error;
    // The same file name is planted as a link in the other user's folder, so writing it here must
    // reach neither that folder nor the thesis.
    EXPECT_TRUE(WriteNewFile(chosen.tempDir + "KartovUI.sh", "exit 0\n", error)) << error.toStdString();
    EXPECT_FALSE(MakePrivateFolder(At())) << "root may chmod it, but it is not root's";
    EXPECT_EQ(kvtest::TreeListing(At()), plantedBefore);
    EXPECT_EQ(kvtest::TreeListing(work), workBefore);
}

// A stale script, a link planted under the script's name (to a file or to nowhere) and a
// folder under it: the new file never goes through the name, the user's files stay.
TEST_F(PrivateFolderTest, ANewFileIsNeverWrittenThroughAnExistingName)
{
    // written is the result WriteNewFile must return for what was planted.
    struct Case {
        const char* what;
        std::function<void(const QString& name)> plant;
        bool written;
    };
    const QString thesis = work + "/thesis.odt";
    // Files and links under the name give way to the new file. The folder is not empty and must
    // survive, so that call has to fail.
    const Case cases[] = {
        {"nothing", [](const QString&) {}, true},
        {"a stale script", [](const QString& n) { ASSERT_TRUE(kvtest::WriteTextFile(n, "rm -rf /\n")); }, true},
        {"a link to the user's file", [&](const QString& n) { ASSERT_TRUE(QFile::link(thesis, n)); }, true},
        {"a dangling link", [&](const QString& n) { ASSERT_TRUE(QFile::link(work + "/made.sh", n)); }, true},
        {"a folder", [](const QString& n) { ASSERT_TRUE(QDir().mkpath(n + "/inside")); }, false},
    };
    const QString folder = home.path() + "/tmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder, so nothing planted earlier can decide its result.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString name = folder + "/KartovUI.sh";
        c.plant(name);
        const std::string workBefore = kvtest::TreeListing(work);
        QString error;
        EXPECT_EQ(WriteNewFile(name, "#!/bin/sh\nexit 0\n", error), c.written);
        if (c.written) {
            EXPECT_TRUE(error.isEmpty());
            // The link itself must be gone and a real file in its place; reading the right text
            // alone would also succeed through a link.
            EXPECT_FALSE(QFileInfo(name).isSymLink());
            EXPECT_EQ(kvtest::ReadTextFile(name), "#!/bin/sh\nexit 0\n");
            // Readable and writable by the owner only. No execute bit is needed, since sh reads
            // the script as a file.
            EXPECT_EQ(ModeOf(name), 0600u);
        } else {
            // The message has to name the path, so the user can tell what is in the way.
            EXPECT_TRUE(error.contains(name)) << error.toStdString();
            EXPECT_TRUE(QFileInfo(name + "/inside").isDir());
        }
        EXPECT_EQ(kvtest::TreeListing(work), workBefore);
        // Would exist if the file had been created through the dangling link.
        EXPECT_FALSE(QFileInfo::exists(work + "/made.sh"));
    }
}

} // namespace
