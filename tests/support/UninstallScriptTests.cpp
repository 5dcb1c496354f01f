// The uninstall script: its lines for both choices and the guards, and the script run for
// real against a stand-in process, in folders whose names need quoting.
#include "TreeListing.h"
#include "TestEnvironment.h"
#include "support/DesktopEntry.h"
#include "support/InstallFolders.h"
#include "support/UninstallScript.h"
#include "support/UpdateScript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Only composes paths and creates nothing on disk. The order of DesktopEntries matters, because
// the tests address them by index: 0 lies on the desktop, 1 and 2 in the start menu folder. Folder
// ends with a slash, which the whole-folder removal line is expected to drop.
TUninstallTargets Targets(const QString& root, bool removable)
{
    TUninstallTargets t;
    t.Folder = root + QStringLiteral("/apps/Kartov/");
    t.Program = t.Folder + QStringLiteral("kartovia");
    t.FolderRemovable = removable;
    t.StartMenuFolder = root + QStringLiteral("/menu/Kartovia");
    t.DesktopEntries = {root + QStringLiteral("/Desktop/Kartovia.desktop"),
                        t.StartMenuFolder + QStringLiteral("/Kartovia.desktop"),
                        t.StartMenuFolder + QStringLiteral("/Kartovia Help.desktop")};
    t.SettingsFile = root + QStringLiteral("/config/Kartov.ini");
    return t;
}

TEST(UninstallScriptTest, LinesForBothChoicesAndTheGuard)
{
    // An apostrophe cannot be escaped inside single quotes, so each one must close the quote, add
    // an escaped apostrophe and open the quote again. That is why o'neil appears as o'\''neil in
    // the expected lines.
    const QString root = QStringLiteral("/home/o'neil");
    struct Case {
        bool whole, removable;
        QString removal;
    } const cases[] = {
        {false, false, QStringLiteral("rm -f -- '/home/o'\\''neil/apps/Kartov/kartovia'")},
        {false, true, QStringLiteral("rm -f -- '/home/o'\\''neil/apps/Kartov/kartovia'")},
        // The whole folder only when the guard allows it.
        {true, false, QStringLiteral("rm -f -- '/home/o'\\''neil/apps/Kartov/kartovia'")},
        {true, true, QStringLiteral("rm -rf --one-file-system -- '/home/o'\\''neil/apps/Kartov'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.whole << c.removable);
        const QStringList lines = BuildUninstallScript(Targets(root, c.removable), c.whole, 7);
        // Stops the test here if the script is too short, before the fixed offsets below are used
        // to index into it.
        ASSERT_GE(lines.size(), 15);
        EXPECT_EQ(lines.first(), QStringLiteral("#!/bin/sh"));
        // Signal 0 delivers nothing and only asks whether the process still exists, so the loop
        // runs as long as the program does.
        EXPECT_TRUE(lines.contains(QStringLiteral("while kill -0 \"$pid\" 2>/dev/null; do")));
        // The 7 is the limit passed to BuildUninstallScript. On reaching it the script deletes
        // itself and exits with 1, and since this happens inside the loop, none of the removals
        // after it are reached.
        EXPECT_TRUE(lines.contains(QStringLiteral("  if [ \"$waited\" -ge 7 ]; then rm -f -- \"$0\"; exit 1; fi")));
        // The removal follows the wait, then the three entries, the settings, the menu folder.
        const qsizetype done = lines.indexOf(QStringLiteral("done"));
        EXPECT_EQ(lines.at(done + 1), c.removal);
        // A recursive removal may appear only once, and only when the user's choice and the guard
        // agree; the other three combinations must contain none.
        EXPECT_EQ(lines.filter(QStringLiteral("rm -rf")).size(), c.whole && c.removable ? 1 : 0);
        // An entry is deleted only if it holds the X-Kartovia-InstallDir key, which keeps a
        // foreign file of the same name. If the file does not exist, grep fails quietly and the rm
        // is skipped.
        EXPECT_EQ(lines.at(done + 2),
                  QStringLiteral("if grep -q '^X-Kartovia-InstallDir=' -- '/home/o'\\''neil/Desktop/Kartovia.desktop' "
                                 "2>/dev/null; then rm -f -- '/home/o'\\''neil/Desktop/Kartovia.desktop'; fi"));
        EXPECT_TRUE(lines.at(done + 4).contains(QStringLiteral("'/home/o'\\''neil/menu/Kartovia/Kartovia Help.desktop'")));
        EXPECT_EQ(lines.at(done + 5), QStringLiteral("rm -f -- '/home/o'\\''neil/config/Kartov.ini'"));
        // rmdir refuses a folder that still has content, so it has to come after the entries are
        // removed, and anything foreign inside keeps the folder.
        EXPECT_EQ(lines.at(done + 6), QStringLiteral("rmdir -- '/home/o'\\''neil/menu/Kartovia' 2>/dev/null"));
        EXPECT_EQ(lines.last(), QStringLiteral("rm -f -- \"$0\""));
    }
    // Without a recorded folder nothing of a program is named.
    TUninstallTargets none = Targets(root, true);
    // Both the choice and the guard say yes here, so only the empty paths can keep the program's
    // removal out. The slash in the filter matters: it matches paths inside the program folder but
    // not Kartov.ini or the Kartovia menu folder.
    none.Folder.clear();
    none.Program.clear();
    EXPECT_TRUE(BuildUninstallScript(none, true).filter(QStringLiteral("Kartov/")).isEmpty());
}

// From a folder that held files of its own, the complete removal names exactly the listed
// files, then the folders they leave, deepest first, each removed only when empty.
TEST(UninstallScriptTest, TheCompleteRemovalOfAListedInstallationNamesOnlyItsFiles)
{
    TUninstallTargets t = Targets(QStringLiteral("/home/o'neil"), false);
    const QString f = t.Folder;
    t.InstalledFiles = {f + "kartovia", f + "DemoDB/Kartovia Demo.mp3", f + "DemoDB/deep/x", f + "kartovia.png",
                        f + ".kartovia-files"};
    const QStringList lines = BuildUninstallScript(t, true, 7);
    const qsizetype done = lines.indexOf(QStringLiteral("done"));
    const QStringList expected{
        "rm -f -- '/home/o'\\''neil/apps/Kartov/kartovia'",
        "rm -f -- '/home/o'\\''neil/apps/Kartov/DemoDB/Kartovia Demo.mp3'",
        "rm -f -- '/home/o'\\''neil/apps/Kartov/DemoDB/deep/x'",
        "rm -f -- '/home/o'\\''neil/apps/Kartov/kartovia.png'",
        "rm -f -- '/home/o'\\''neil/apps/Kartov/.kartovia-files'",
        "rmdir -- '/home/o'\\''neil/apps/Kartov/DemoDB/deep' 2>/dev/null",
        "rmdir -- '/home/o'\\''neil/apps/Kartov/DemoDB' 2>/dev/null",
        "rmdir -- '/home/o'\\''neil/apps/Kartov' 2>/dev/null",
    };
    EXPECT_EQ(lines.mid(done + 1, expected.size()), expected);
    EXPECT_TRUE(lines.filter(QStringLiteral("rm -rf")).isEmpty());
    // The program-only choice stays as it was.
    EXPECT_EQ(BuildUninstallScript(t, false, 7).at(done + 1), expected.first());
}

// Polls every 50 ms. The condition is tested before the clock, so one that already holds succeeds
// at once whatever the limit is.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A test calls Install first, which fills root, targets and tempDir, then lets the script run
// against a short-lived process, and finally checks what is gone and what is left. The script
// works on real files, so the canaries show whether a removal reached beyond its target.
class UninstallRunTest : public ::testing::Test {
protected:
    // An installation in a folder whose name needs quoting, with a canary in the home folder,
    // one beside the program folder and a foreign desktop entry.
    void Install(const QString& name)
    {
        // The name becomes part of nearly every path in the script, so one awkward name tests the
        // quoting of all those lines together.
        root = home.path() + u'/' + name;
        // The false is only a start value. The real guard is asked further down, once the folder
        // has its content and its marker.
        targets = Targets(root, false);
        ASSERT_TRUE(QDir().mkpath(targets.Folder + QStringLiteral("DemoDB")));
        ASSERT_TRUE(kvtest::WriteTextFile(targets.Program, "program"));
        ASSERT_TRUE(kvtest::WriteTextFile(targets.Folder + QStringLiteral("Kartov.krt"), "db"));
        ASSERT_TRUE(WriteInstallMarker(targets.Folder));
        targets.FolderRemovable = CanRemoveWholeFolder(targets.Folder, QStringLiteral("kartovia"));
        // Without this check a refusing guard would make the script fall back to removing the
        // program alone, and the whole-folder test would fail far from the cause.
        ASSERT_TRUE(targets.FolderRemovable);
        const TDesktopEntry entry{QStringLiteral("Kartovia"), targets.Program, {}, QString(), targets.Folder};
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Desktop")));
        ASSERT_TRUE(QDir().mkpath(targets.StartMenuFolder));
        ASSERT_TRUE(WriteDesktopEntry(targets.DesktopEntries[0], entry, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(WriteDesktopEntry(targets.DesktopEntries[1], entry, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // Someone else's entry of the same name stays.
        ASSERT_TRUE(kvtest::WriteTextFile(targets.DesktopEntries[2], "[Desktop Entry]\nType=Application\nName=x\nExec=x\n"));
        ASSERT_TRUE(kvtest::WriteTextFile(targets.SettingsFile, "[GUI]\n"));
        ASSERT_TRUE(kvtest::WriteTextFile(home.path() + QStringLiteral("/canary"), "home"));
        ASSERT_TRUE(kvtest::WriteTextFile(root + QStringLiteral("/apps/canary"), "beside"));
        // The trailing slash is needed, because the script name is appended directly to this path.
        tempDir = root + QStringLiteral("/tmp/");
        ASSERT_TRUE(QDir().mkpath(tempDir));
    }
    // Runs the script for the choice while a stand-in process plays the program; answers
    // whether the script was gone (it deletes itself at its end) in time.
    bool RunWithStandIn(bool whole)
    {
        QProcess standIn;
        // One second is long enough to look at the files while the process lives, and well below
        // the script's limit of 20.
        standIn.start(QStringLiteral("/bin/sleep"), {QStringLiteral("1")});
        EXPECT_TRUE(standIn.waitForStarted());
        QString error;
        // The process id must be taken while the process runs. EXPECT is used because ASSERT
        // returns without a value, which a function returning bool does not allow.
        EXPECT_TRUE(RunUninstallScript(BuildUninstallScript(targets, whole, 20), tempDir, standIn.processId(), error))
            << error.toStdString();
        const QString script = tempDir + QLatin1String(UninstallScriptName);
        // The script waits while the program runs.
        QThread::msleep(300);
        EXPECT_TRUE(QFile::exists(targets.Program));
        EXPECT_TRUE(QFile::exists(script));
        // Also reaps the child. An ended but unreaped child still answers kill -0, so the script
        // would go on waiting until its limit.
        standIn.waitForFinished(5000);
        // The script also deletes itself when it gives up, so true means only that it ended.
        // Whether it removed anything is left to the checks in the tests.
        return WaitFor([&] { return !QFile::exists(script); }, 10000);
    }
    void ExpectCommonRemovals()
    {
        EXPECT_FALSE(QFile::exists(targets.DesktopEntries[0]));
        EXPECT_FALSE(QFile::exists(targets.DesktopEntries[1]));
        // This entry lacks the key the script greps for, and by staying it also keeps the start
        // menu folder from being removed.
        EXPECT_TRUE(QFile::exists(targets.DesktopEntries[2]));
        EXPECT_TRUE(QFileInfo::exists(targets.StartMenuFolder)) << "not empty, so it stays";
        EXPECT_FALSE(QFile::exists(targets.SettingsFile));
        EXPECT_TRUE(QFileInfo::exists(QFileInfo(targets.SettingsFile).absolutePath()));
        EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/canary")));
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/apps/canary")));
    }

    kvtest::ScopedHome home;
    QString root, tempDir;
    TUninstallTargets targets;
};

TEST_F(UninstallRunTest, ProgramOnlyLeavesTheFolderWithTheDatabase)
{
    // Holds both kinds of quotes, a variable, a command substitution and command separators. Any
    // path left unquoted would be split or expanded by the shell and miss its file.
    Install(QStringLiteral("it's a \"home\" $HOME `id` ;&|"));
    // The guard has allowed the whole folder, so it is the choice alone that keeps the database
    // here.
    ASSERT_TRUE(RunWithStandIn(false));
    EXPECT_FALSE(QFile::exists(targets.Program));
    EXPECT_TRUE(QFile::exists(targets.Folder + QStringLiteral("Kartov.krt")));
    EXPECT_TRUE(QFileInfo(targets.Folder + QStringLiteral("DemoDB")).isDir());
    ExpectCommonRemovals();
}

TEST_F(UninstallRunTest, WholeFolderGoesAndAStaleScriptIsReplaced)
{
    Install(QStringLiteral("plain"));
    const QString stale = tempDir + QLatin1String(UninstallScriptName);
    // If the old script were started instead of being overwritten, it would leave the file
    // stale-ran, whose absence is checked after the run.
    ASSERT_TRUE(kvtest::WriteTextFile(stale, "touch '" + (root + QStringLiteral("/stale-ran")).toUtf8() + "'\n"));
    ASSERT_TRUE(RunWithStandIn(true));
    EXPECT_FALSE(QFileInfo::exists(targets.Folder));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/apps")).isDir());
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/stale-ran")));
    ExpectCommonRemovals();
}

TEST_F(UninstallRunTest, AnEmptyStartMenuFolderGoesAndAScriptThatCannotBeWrittenIsReported)
{
    Install(QStringLiteral("menu"));
    // With the foreign entry gone, only the script's own two are left in the places it cleans, so
    // the menu folder is empty by the time rmdir runs. The common checks are not used here because
    // they expect that foreign entry.
    ASSERT_TRUE(QFile::remove(targets.DesktopEntries[2]));
    ASSERT_TRUE(RunWithStandIn(false));
    EXPECT_FALSE(QFileInfo::exists(targets.StartMenuFolder));

    // A temporary folder below a regular file: tests run as root, so modes stop nothing.
    QString error;
    // The canary is a regular file, so no path can be created below it, not even by root. The
    // process id 1 plays no part, since writing fails first.
    EXPECT_FALSE(RunUninstallScript({QStringLiteral("exit 0")}, home.path() + QStringLiteral("/canary/tmp"), 1, error));
    EXPECT_TRUE(error.contains(QLatin1String(UninstallScriptName))) << error.toStdString();
}

// A link to the user's own file planted under the script's name: the script is written as a
// new file beside it, the file the link named stays byte for byte.
TEST_F(UninstallRunTest, ALinkPlantedUnderTheScriptsNameIsNotWrittenThrough)
{
    Install(QStringLiteral("linked"));
    const QString work = home.path() + QStringLiteral("/Work");
    ASSERT_TRUE(kvtest::WriteTextFile(work + QStringLiteral("/thesis.odt"), "chapter one"));
    ASSERT_TRUE(QFile::link(work + QStringLiteral("/thesis.odt"), tempDir + QLatin1String(UninstallScriptName)));
    const std::string before = kvtest::TreeListing(work);
    ASSERT_TRUE(RunWithStandIn(false));
    EXPECT_FALSE(QFile::exists(targets.Program));
    EXPECT_EQ(kvtest::TreeListing(work), before);
    ExpectCommonRemovals();
}

TEST_F(UninstallRunTest, AProgramThatDoesNotEndKeepsEverything)
{
    Install(QStringLiteral("timeout"));
    QProcess standIn;
    standIn.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(standIn.waitForStarted());
    QString error;
    // Asks for the whole folder with a limit of 1 against a process that sleeps for 30 seconds.
    // Even the widest removal must not begin when the wait runs out.
    ASSERT_TRUE(RunUninstallScript(BuildUninstallScript(targets, true, 1), tempDir, standIn.processId(), error));
    const QString script = tempDir + QLatin1String(UninstallScriptName);
    // Waiting for the script to vanish ensures it has given up before the files are checked;
    // earlier, they would be there in any case.
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(script); }, 10000));
    EXPECT_TRUE(QFile::exists(targets.Program));
    EXPECT_TRUE(QFile::exists(targets.DesktopEntries[0]));
    EXPECT_TRUE(QFile::exists(targets.SettingsFile));
    // Ends the sleep now, so the test need not sit out the 30 seconds, and reaps it before the
    // QProcess is destroyed.
    standIn.kill();
    standIn.waitForFinished();
}

} // namespace
