// The restart script run for real: a stand-in process plays the running program, a helper
// program records how it was started, in folders whose names need quoting.
#include "TestEnvironment.h"
#include "TreeListing.h"
#include "support/UpdateScript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The downloaded program: records its own path and arguments beside itself.
QByteArray RecordingProgram(const QString& record)
{
    // The shell sets $0 to the path the program was started by and $* to its arguments joined by
    // blanks, so a start as /a/kartovia with no arguments records "/a/kartovia|" and a newline.
    // The redirection creates the record before printf fills it: a reader must wait for the final
    // newline, not just for the file.
    return "#!/bin/sh\nprintf '%s|%s\\n' \"$0\" \"$*\" > " + ShellQuoted(record).toUtf8() + "\n";
}

// The condition is tested before the clock, so one that already holds succeeds whatever the limit.
// No events are processed between polls, so done must look at something outside this thread, such
// as files the script changes.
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

struct Installed {
    QString Folder;
    QString Exe;
    QString Download;
    QString Record;
};

// Uses EXPECT_TRUE because the ASSERT_ macros return without a value and so need a void function;
// after a failure here the caller still gets the paths.
Installed Prepare(const QString& root, const QString& folderName)
{
    Installed in;
    in.Folder = root + u'/' + folderName;
    EXPECT_TRUE(QDir().mkpath(in.Folder));
    in.Exe = in.Folder + QStringLiteral("/kartovia");
    in.Download = in.Folder + u'/' + QLatin1String(DownloadedProgramName);
    // Beside the folder, not in it, so the odd characters of the folder name stay out of the
    // record's path.
    in.Record = root + QStringLiteral("/record.txt");
    EXPECT_TRUE(kvtest::WriteTextFile(in.Exe, "old program"));
    EXPECT_TRUE(kvtest::WriteTextFile(in.Download, RecordingProgram(in.Record)));
    // mv keeps a file's mode, so the execute bit set here is still there when the download has
    // taken the place of Exe.
    QFile::setPermissions(in.Download, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return in;
}

TEST(UpdateScriptTest, PutsTheNewProgramInPlaceOnceTheOldOneHasEnded)
{
    // The second name holds what a shell would split, expand or run. The third holds what
    // QString::arg would take for its own markers: "%1 %2" filled with "a%2" and then "b" becomes
    // "ab b", not "a%2 b".
    const char* const folders[] = {"plain", "with blanks and 'quotes' $HOME `id` \"dq\" \\ ;&|\nnewline",
                                   "my%1app %4 it's\n%2%3%9 %%1"};
    for (const char* name : folders) {
        SCOPED_TRACE(name);
        QTemporaryDir root;
        const Installed in = Prepare(root.path(), QString::fromUtf8(name));
        QProcess standIn;
        standIn.start(QStringLiteral("/bin/sleep"), {QStringLiteral("1")});
        ASSERT_TRUE(standIn.waitForStarted());
        QString error;
        ASSERT_TRUE(WriteUpdateBatch(in.Exe, standIn.processId(), error, 30)) << error.toStdString();
        EXPECT_EQ(UpdateScriptFile(in.Exe), in.Exe + QStringLiteral(".sh"));
        // Nothing moves while the program runs.
        QThread::msleep(300);
        EXPECT_EQ(kvtest::ReadTextFile(in.Exe), "old program");
        // An ended child keeps its process id until its parent reaps it, and a script watching
        // that id could take it for running. The test process is the parent.
        ASSERT_TRUE(standIn.waitForFinished(5000)); // ended and reaped

        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(in.Record); }, 10000));
        // The script deletes itself as it ends, so its absence is the sign that it is through.
        ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(in.Exe + QStringLiteral(".sh")); }, 5000));
        // New bytes under Exe and no download left together show a move, not a copy.
        EXPECT_EQ(kvtest::ReadTextFile(in.Exe), RecordingProgram(in.Record));
        EXPECT_FALSE(QFileInfo::exists(in.Download));
        // The program started is the file put in place, with no arguments.
        ASSERT_TRUE(WaitFor([&] { return kvtest::ReadTextFile(in.Record).endsWith('\n'); }, 5000));
        EXPECT_EQ(kvtest::ReadTextFile(in.Record), in.Exe.toUtf8() + "|\n");
    }
}

TEST(UpdateScriptTest, APathWithPlaceMarkersStaysAsItIs)
{
    const QString folder = QStringLiteral("/opt/my%1app %4 it's\n%2");
    // Only the text is built, so the folder need not exist.
    const QString text = UpdateScriptText(folder + QStringLiteral("/kartovia"), 77);
    EXPECT_TRUE(text.contains(QStringLiteral("cd ") + ShellQuoted(folder) + QStringLiteral(" ||")));
    EXPECT_TRUE(text.contains(QStringLiteral("-ge 77 ]")));
    // Each path has to come out as one quoted word with its markers untouched, the download first
    // and the program second.
    EXPECT_TRUE(text.contains(QStringLiteral("mv -f ") + ShellQuoted(folder + QStringLiteral("/KartInst")) + u' ' +
                              ShellQuoted(folder + QStringLiteral("/kartovia"))));
}

TEST(UpdateScriptTest, ReplacesNothingWhenTheProgramDoesNotEnd)
{
    QTemporaryDir root;
    const Installed in = Prepare(root.path(), QStringLiteral("app"));
    QProcess standIn;
    standIn.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(standIn.waitForStarted());
    QString error;
    ASSERT_TRUE(WriteUpdateBatch(in.Exe, standIn.processId(), error, 1));
    // The script removes itself after giving up too. The checks below wait for that, since a
    // script still running could yet change the files.
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(in.Exe + QStringLiteral(".sh")); }, 10000));
    EXPECT_EQ(kvtest::ReadTextFile(in.Exe), "old program");
    EXPECT_TRUE(QFileInfo::exists(in.Download));
    EXPECT_FALSE(QFileInfo::exists(in.Record));
    standIn.kill();
    standIn.waitForFinished();
}

// A link planted beside the program under the script's name, to a script of the user's own:
// the restart script is written as a new file, the user's script stays byte for byte.
TEST(UpdateScriptTest, ALinkUnderTheScriptsNameIsNotWrittenThrough)
{
    QTemporaryDir root;
    const Installed in = Prepare(root.path(), QStringLiteral("app"));
    const QString mine = root.path() + QStringLiteral("/bin");
    // Nothing else makes the bin folder, so WriteTextFile has to create it.
    ASSERT_TRUE(kvtest::WriteTextFile(mine + QStringLiteral("/backup.sh"), "#!/bin/sh\nrsync -a ~ /backup\n"));
    ASSERT_TRUE(QFile::link(mine + QStringLiteral("/backup.sh"), UpdateScriptFile(in.Exe)));
    const std::string before = kvtest::TreeListing(mine);
    QProcess standIn;
    standIn.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.2")});
    ASSERT_TRUE(standIn.waitForStarted());
    QString error;
    ASSERT_TRUE(WriteUpdateBatch(in.Exe, standIn.processId(), error, 30)) << error.toStdString();
    // isSymLink looks at the entry itself, not at its target, so a link left in place would show.
    // It is asked before the waits below because the script's file goes away once it is done.
    EXPECT_FALSE(QFileInfo(UpdateScriptFile(in.Exe)).isSymLink());
    ASSERT_TRUE(standIn.waitForFinished(5000));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(in.Record); }, 10000));
    // The record is written by the file put in place, so once it exists the move has been made.
    EXPECT_EQ(kvtest::ReadTextFile(in.Exe), RecordingProgram(in.Record));
    EXPECT_EQ(kvtest::TreeListing(mine), before);
}

TEST(UpdateScriptTest, ReportsAScriptThatCannotBeWritten)
{
    QTemporaryDir root;
    ASSERT_TRUE(kvtest::WriteTextFile(root.path() + QStringLiteral("/file"), "x"));
    QString error;
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // user has.
    EXPECT_FALSE(WriteUpdateBatch(root.path() + QStringLiteral("/file/kartovia"), 1, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(UpdateScriptTest, QuotesForTheShell)
{
    const char* const texts[] = {"plain", "it's", "$HOME `id` \"x\"", "a\nb", "''"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        QProcess sh;
        // printf %s adds no newline and leaves backslashes in its argument alone, so the output
        // must equal the text byte for byte. Quoting that let a text fall into two words would
        // lose the blank between them.
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + ShellQuoted(QString::fromUtf8(text))});
        ASSERT_TRUE(sh.waitForFinished());
        EXPECT_EQ(sh.readAllStandardOutput(), QByteArray(text));
    }
}

} // namespace
