// A program not yet installed writes the demo folder into the temporary folder at every start
// and shows the demo database; an installed one does neither.
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/MainWindow.h"
#include "support/DemoDBFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests start a TMainForm in a private home and compare two results: which demo files lie in
// TempDir, and what the tree and DatabaseManager hold. SetUp gives every test default options,
// fresh program units and an engine probe that answers yes. InstallDir and the probe decide what
// start-up does, so a test that varies them does so before it constructs the window.
// DatabaseManager is global and outlives the windows, so it is closed between starts and in
// TearDown.
QStringList Captions(const TCategoryNode* node)
{
    QStringList out;
    for (const auto& child : node->Children)
        out << child->Entry.Description;
    out.sort(Qt::CaseInsensitive);
    return out;
}

// Gives a number to compare with DemoFileNames.size() for a complete set or 0 for none. The folder
// must end in a separator, because the names are appended directly.
int DemoFilesIn(const QString& folder)
{
    int n = 0;
    for (const char* name : DemoFileNames)
        n += QFileInfo(folder + QString::fromUtf8(name)).isFile() ? 1 : 0;
    return n;
}

class DemoStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        Optionen = TOptionen{}; // InstallDir empty: not installed
        units = std::make_unique<ProgramUnits>();
        // Replaces the real check, so the result does not depend on the machine the tests run on.
        SetEngineProbe([] { return true; });
    }
    void TearDown() override
    {
        // The databases are closed while the units and the home still exist; those two then go in
        // the reverse order of SetUp.
        DatabaseManager.CloseAll();
        units.reset();
        home.reset();
        SetEngineProbe({});
    }

    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
};

TEST_F(DemoStartTest, FreshStartShowsTheDemoDatabaseFromTheTemporaryFolder)
{
    // Makes sure that the files counted after the start were written by that start.
    ASSERT_EQ(DemoFilesIn(TempDir), 0);
    TMainForm form;
    ASSERT_TRUE(kvtest::ShowAndWaitForStartup(form));

    EXPECT_EQ(DemoFilesIn(TempDir), static_cast<int>(DemoFileNames.size()));
    ASSERT_EQ(DatabaseManager.Count(), 1);
    const TServerInfo info = DatabaseManager.GetServerInfoByIndex(0);
    EXPECT_EQ(info.DBFile, TempDir + QStringLiteral("KartovP.krt"));
    EXPECT_TRUE(info.ReadOnly);

    TCategoryTreeCore& core = form.Baum1->Core();
    ASSERT_EQ(core.RootCount(), 1);
    const TCategoryNode* root = core.Root(0);
    EXPECT_EQ(root->Entry.Kind, 1);
    EXPECT_EQ(root->Entry.Description, QStringLiteral("Kartovia Demo"));
    EXPECT_FALSE(root->LoadFailed);
    // Captions sorts without regard to case, so this list is alphabetical and says nothing about
    // the order in the tree.
    EXPECT_EQ(Captions(root), (QStringList{QStringLiteral("Dokumente"), QStringLiteral("Fotos"),
                                           QStringLiteral("Kartovia"), QStringLiteral("Musik")}));
    form.close();
}

TEST_F(DemoStartTest, SecondStartShowsTheDemoDatabaseOnceAlthoughItWasListedAtClose)
{
    {
        TMainForm form;
        ASSERT_TRUE(kvtest::ShowAndWaitForStartup(form));
        form.close();
    }
    // The first window is already destroyed here; closing its database makes the second start
    // begin with nothing open.
    DatabaseManager.CloseAll();
    // The precondition of the test: the demo file is now in the server list, so the next start
    // meets it both there and as the demo database.
    ASSERT_EQ(ReadServers(), QStringList{TempDir + QStringLiteral("KartovP.krt")});

    // The listed database opens first, then the demo folder is written over it and opened again.
    TMainForm form;
    ASSERT_TRUE(kvtest::ShowAndWaitForStartup(form));
    EXPECT_EQ(DatabaseManager.Count(), 1);
    ASSERT_EQ(form.Baum1->Core().RootCount(), 1);
    EXPECT_EQ(Captions(form.Baum1->Core().Root(0)).size(), 4);
    form.close();
}

TEST_F(DemoStartTest, InstalledOrWithoutTheEngine)
{
    // The two conditions act separately. An installed program writes no files even with the engine
    // present, while one that is not installed writes them without the engine but opens nothing.
    // Both rows therefore expect an empty tree and differ in filesWritten.
    struct TCase {
        const char* name;
        bool installed;
        bool engine;
        bool filesWritten;
    };
    for (const TCase& c : {TCase{"installed", true, true, false}, TCase{"no engine", false, false, true}}) {
        SCOPED_TRACE(c.name);
        // Each row begins with an empty folder, so files of an earlier start cannot be counted.
        // The folder itself is removed too and has to be made again.
        QDir(TempDir).removeRecursively();
        QDir().mkpath(TempDir);
        Optionen.InstallDir = c.installed ? home->path() + QStringLiteral("/Programm/") : QString();
        // The probe stays set after the loop, until TearDown replaces it, so it captures a copy
        // and not a reference to the row.
        const bool engine = c.engine;
        SetEngineProbe([engine] { return engine; });
        {
            TMainForm form;
            ASSERT_TRUE(kvtest::ShowAndWaitForStartup(form));
            EXPECT_EQ(DatabaseManager.Count(), 0);
            EXPECT_EQ(form.Baum1->Core().RootCount(), 0);
            form.close();
        }
        EXPECT_EQ(DemoFilesIn(TempDir), c.filesWritten ? static_cast<int>(DemoFileNames.size()) : 0);
        DatabaseManager.CloseAll();
    }
}

} // namespace
