// Writing built-in resources to files and copying the program into its folder.
#include "TestEnvironment.h"
#include "common/InstallCopy.h"
#include "common/ResourceFiles.h"
#include "common/StartupGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kvtest::ReadTextFile;
using kvtest::WriteTextFile;

TEST(ExtractResourceTest, WritesTheResourceCreatingFoldersAndReplacingAFile)
{
    QTemporaryDir dir;
    QFile res(":/Lang.txt");
    ASSERT_TRUE(res.open(QIODevice::ReadOnly));
    // The expected bytes come from the resource itself, so the test holds whatever the language
    // script contains.
    const QByteArray expected = res.readAll();
    const QString target = dir.path() + "/a/b/Lang.txt";
    EXPECT_TRUE(ExtractResource(":/Lang.txt", target));
    EXPECT_EQ(ReadTextFile(target), expected);
    ASSERT_TRUE(WriteTextFile(target, "older"));
    EXPECT_TRUE(ExtractResource(":/Lang.txt", target));
    EXPECT_EQ(ReadTextFile(target), expected);
}

TEST(ExtractResourceTest, FailuresLeaveAnExistingFileAlone)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/keep.txt";
    ASSERT_TRUE(WriteTextFile(target, "keep"));
    // The target must not be emptied before the resource is known to exist, or "keep" would be
    // lost.
    EXPECT_FALSE(ExtractResource(":/no/such/resource", target));
    EXPECT_EQ(ReadTextFile(target), "keep");
    ASSERT_TRUE(WriteTextFile(dir.path() + "/file", "x"));
    // "file" is a plain file, so the folder "below" cannot be created in it.
    EXPECT_FALSE(ExtractResource(":/Lang.txt", dir.path() + "/file/below/a.txt"));
    EXPECT_FALSE(ExtractResource(":/Lang.txt", ""));
}

// Provides a source program in a build folder of its own; the target folder differs from test to
// test and does not exist at the start.
class InstallCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = dir.path() + "/build/kartovia-build";
        ASSERT_TRUE(WriteTextFile(program, "new program"));
        // The execute bits are set by hand because the file is written as plain text, and the copy
        // is later expected to be executable.
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup));
    }
    QTemporaryDir dir;
    QString program;
};

TEST_F(InstallCopyTest, CopiesTheProgramIntoANewFolder)
{
    const QString folder = dir.path() + "/share/Kartovia/bin";
    const QString exe = InstallCopyProgram(folder, program);
    // The copy is named ExeFileName, whatever the source file is called, and its full path is the
    // return value.
    EXPECT_EQ(exe, folder + "/" + ExeFileName);
    EXPECT_EQ(ReadTextFile(exe), "new program");
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    // Hidden entries count as well, so a temporary file left over from the copy would be noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({ExeFileName}));
}

TEST_F(InstallCopyTest, ReplacesAnOlderProgram)
{
    // The trailing "/" must not lead to a double separator in the returned path.
    const QString folder = dir.path() + "/inst/";
    ASSERT_TRUE(WriteTextFile(folder + ExeFileName, "old program"));
    EXPECT_EQ(InstallCopyProgram(folder, program), dir.path() + "/inst/" + ExeFileName);
    EXPECT_EQ(ReadTextFile(folder + ExeFileName), "new program");
}

TEST_F(InstallCopyTest, TheRunningProgramAsTargetIsLeftAsItIs)
{
    const QString folder = dir.path() + "/inst";
    const QString running = folder + "/" + ExeFileName;
    ASSERT_TRUE(WriteTextFile(running, "running"));
    // Source and target are the same file. Copying would mean replacing a program with itself, so
    // the contents stay and the path is returned as a success.
    EXPECT_EQ(InstallCopyProgram(folder, running), running);
    EXPECT_EQ(ReadTextFile(running), "running");
    // Also when it is named through a link.
    ASSERT_TRUE(QFile::link(running, dir.path() + "/alias"));
    // The link has to be resolved to notice that it is the same file; the result is the path in
    // the folder, not the alias.
    EXPECT_EQ(InstallCopyProgram(folder, dir.path() + "/alias"), running);
    EXPECT_EQ(ReadTextFile(running), "running");
}

TEST_F(InstallCopyTest, AFailedCopyIsAFailureAndKeepsTheOldProgram)
{
    const QString folder = dir.path() + "/inst";
    ASSERT_TRUE(WriteTextFile(folder + "/" + ExeFileName, "old program"));
    // An empty text is the failure result. The old program may be given up only once the new one
    // has been read, so a missing source leaves it in place.
    EXPECT_EQ(InstallCopyProgram(folder, dir.path() + "/missing-program"), "");
    EXPECT_EQ(ReadTextFile(folder + "/" + ExeFileName), "old program");
    EXPECT_EQ(InstallCopyProgram(folder, ""), "");
    ASSERT_TRUE(WriteTextFile(dir.path() + "/plainfile", "x"));
    // A folder below a plain file cannot be created, and an empty folder name is refused instead
    // of meaning the current folder.
    EXPECT_EQ(InstallCopyProgram(dir.path() + "/plainfile/sub", program), "");
    EXPECT_EQ(InstallCopyProgram("", program), "");
}

} // namespace
