// An installation and its complete removal run for real in a temporary home: into a folder
// that held the user's files before, into a new one, and into one whose list was tampered
// with. The user's files are listed before the installation and after the removal.
#include "TreeListing.h"
#include "TestEnvironment.h"
#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "support/InstallFolders.h"
#include "support/Installation.h"
#include "support/UninstallScript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

class InstallUninstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        savedAppDir = AppDir;
        AppDir = home->path() + QStringLiteral("/cd/");
        ASSERT_TRUE(QDir().mkpath(AppDir));
        program = home->path() + QStringLiteral("/build/kartovia");
        ASSERT_TRUE(kvtest::WriteTextFile(program, "#!/bin/sh\necho new\n"));
        InstalledExeName.clear();
        work = home->path() + QStringLiteral("/Work");
    }
    void TearDown() override
    {
        AppDir = savedAppDir;
        Optionen = TOptionen{};
        InstalledExeName.clear();
        units.reset();
        home.reset();
    }
    // The user's folder with files and a folder of its own, a name with a line break among them.
    void FillWork()
    {
        ASSERT_TRUE(kvtest::WriteTextFile(work + QStringLiteral("/thesis.odt"), "chapter one"));
        ASSERT_TRUE(kvtest::WriteTextFile(work + QStringLiteral("/.hidden"), "dot file"));
        ASSERT_TRUE(kvtest::WriteTextFile(work + QStringLiteral("/DemoDB/my notes.txt"), "mine"));
        ASSERT_TRUE(kvtest::WriteTextFile(work + QStringLiteral("/Drafts\nold/draft 1.txt"), "draft"));
    }
    void Install(const QString& folder)
    {
        TInstallChoice choice;
        choice.Folder = folder;
        choice.Desktop = false;
        choice.StartMenu = false;
        choice.Program = program;
        const TInstallOutcome outcome = InstallProgram(choice);
        ASSERT_TRUE(outcome.InstallRun) << outcome.Message.toStdString();
        Optionen.InstallDir = QFileInfo(InstalledExeName).absolutePath() + u'/';
    }
    // The complete removal, run for real after a stand-in for the program has ended.
    void UninstallCompletely()
    {
        const TUninstallTargets targets = CurrentUninstallTargets();
        ASSERT_TRUE(CanRemoveInstallation(targets));
        QProcess standIn;
        standIn.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.2")});
        ASSERT_TRUE(standIn.waitForStarted());
        QString error;
        ASSERT_TRUE(RunUninstallScript(BuildUninstallScript(targets, true, 20), TempDir, standIn.processId(), error))
            << error.toStdString();
        standIn.waitForFinished(5000);
        QElapsedTimer t;
        t.start();
        const QString script = TempDir + QLatin1String(UninstallScriptName);
        while (QFileInfo::exists(script) && t.elapsed() < 10000)
            QThread::msleep(50);
        ASSERT_FALSE(QFileInfo::exists(script)) << "the script ran to its end";
    }

    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    QString savedAppDir, program, work;
};

TEST_F(InstallUninstallTest, AFolderWithFilesOfItsOwnGetsAListAndKeepsThemThroughTheCompleteRemoval)
{
    FillWork();
    const std::string before = kvtest::TreeListing(work);
    Install(work);
    EXPECT_FALSE(QFileInfo::exists(work + u'/' + QLatin1String(InstallMarkerName)));
    const QByteArray list = kvtest::ReadTextFile(work + u'/' + QLatin1String(InstalledFilesName));
    EXPECT_TRUE(list.startsWith("kartovia\nkartovia.png\nDemoDB/KartovP.krt\n")) << list.constData();
    EXPECT_FALSE(list.contains("thesis")) << list.constData();
    EXPECT_FALSE(CanRemoveWholeFolder(work, QStringLiteral("kartovia")));
    // A second installation into it adds nothing twice and still sets no marker.
    Install(work);
    EXPECT_EQ(kvtest::ReadTextFile(work + u'/' + QLatin1String(InstalledFilesName)), list);
    EXPECT_FALSE(QFileInfo::exists(work + u'/' + QLatin1String(InstallMarkerName)));

    UninstallCompletely();
    EXPECT_EQ(kvtest::TreeListing(work), before) << "exactly the installed files went";
}

TEST_F(InstallUninstallTest, ANewOrEmptyFolderGetsTheMarkerAndGoesWhole)
{
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        const QString folder = home->path() + QStringLiteral("/Apps/Kartov");
        if (exists) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        ASSERT_TRUE(kvtest::WriteTextFile(home->path() + QStringLiteral("/Apps/beside.txt"), "beside"));
        const std::string before = kvtest::TreeListing(home->path() + QStringLiteral("/Apps"));
        Install(folder);
        EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QLatin1String(InstallMarkerName)));
        EXPECT_FALSE(QFileInfo::exists(folder + u'/' + QLatin1String(InstalledFilesName)));
        // Files that come later in its own folder go with it, as the window warns.
        ASSERT_TRUE(kvtest::WriteTextFile(folder + QStringLiteral("/Kartov.krt"), "database"));
        UninstallCompletely();
        EXPECT_FALSE(QFileInfo::exists(folder));
        if (!exists) {
            EXPECT_EQ(kvtest::TreeListing(home->path() + QStringLiteral("/Apps")), before);
        }
    }
}

// Names that lead out of the folder, a link under an installed name and a user's database
// that the list does not name: none of them is removed, nor what they point at.
TEST_F(InstallUninstallTest, ATamperedListRemovesNothingOutsideTheInstalledFiles)
{
    FillWork();
    const QString outside = home->path() + QStringLiteral("/Outside");
    ASSERT_TRUE(kvtest::WriteTextFile(outside + QStringLiteral("/secret.txt"), "outside"));
    Install(work);
    ASSERT_TRUE(QFile::remove(work + QStringLiteral("/kartovia.png")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.txt"), work + QStringLiteral("/kartovia.png")));
    ASSERT_TRUE(QFile::link(outside, work + QStringLiteral("/linked")));
    ASSERT_TRUE(kvtest::WriteTextFile(work + QStringLiteral("/Kartov.krt"), "the user's database"));
    QFile list(work + u'/' + QLatin1String(InstalledFilesName));
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write(QByteArray("../Outside/secret.txt\n") + QFile::encodeName(outside) +
               "/secret.txt\nlinked/secret.txt\n./thesis.odt\nDemoDB/../thesis.odt\n\n");
    list.close();
    const std::string outsideBefore = kvtest::TreeListing(outside);

    UninstallCompletely();
    EXPECT_EQ(kvtest::TreeListing(outside), outsideBefore);
    for (const char* kept : {"/thesis.odt", "/.hidden", "/DemoDB/my notes.txt", "/Drafts\nold/draft 1.txt",
                             "/Kartov.krt", "/kartovia.png", "/linked"}) {
        EXPECT_TRUE(QFileInfo(work + QString::fromUtf8(kept)).isSymLink() ||
                    QFileInfo::exists(work + QString::fromUtf8(kept)))
            << kept;
    }
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/kartovia")));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/DemoDB/KartovP.krt")));
    EXPECT_FALSE(QFileInfo::exists(work + u'/' + QLatin1String(InstalledFilesName)));
}

} // namespace
