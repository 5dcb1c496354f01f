// The window opens the databases listed in the settings at start-up, shows them in the tree,
// and lists them again when it closes.
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/IniFile.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList Captions(const TCategoryNode* node)
{
    QStringList out;
    for (const auto& child : node->Children)
        out << child->Entry.Description;
    out.sort(Qt::CaseInsensitive);
    return out;
}

class MainWindowDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        SetEngineProbe([] { return true; });
    }
    void TearDown() override
    {
        DatabaseManager.CloseAll();
        units.reset();
        home.reset();
        SetEngineProbe({});
    }

    // The standard database of an installed program, with one category.
    QString MakeStandardDatabase()
    {
        const QString dir = home->path() + "/Programm/";
        QDir().mkpath(dir);
        Optionen.InstallDir = dir;
        const QString file = dir + "Kartov.krt";
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Meine Datenbank"), home->path(), false,
                                                         DatabasePassword());
        DAOStatus = 2;
        TServerInfo info;
        info.DBFile = file;
        info.ServerID = 1;
        TKRTDaten_Access module(info, DatabasePassword());
        module.AddEntry(0, QStringLiteral("Projekte"), QString());
        return file;
    }

    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
};

TEST_F(MainWindowDatabaseTest, ListedDatabaseOpensIntoTheTreeAndIsListedAgainAtClose)
{
    const QString file = MakeStandardDatabase();
    const QString missing = home->path() + "/share/not-mounted.krt";
    WriteServers({file, missing});

    {
        TMainForm form;
        form.show();
        ASSERT_TRUE(kvtest::WaitForWindowStartup(form));
        ASSERT_EQ(DatabaseManager.Count(), 1);
        TCategoryTreeCore& core = form.Baum1->Core();
        ASSERT_EQ(core.RootCount(), 1);
        const TCategoryNode* root = core.Root(0);
        EXPECT_EQ(root->Entry.Kind, 1);
        EXPECT_EQ(root->Entry.Description, QStringLiteral("Meine Datenbank"));
        EXPECT_FALSE(root->LoadFailed);
        // The category, and the date categories of this year that opening a writable database makes.
        EXPECT_EQ(Captions(root), (QStringList{QStringLiteral("datep"), QStringLiteral("Projekte")}));
        const TCategoryNode* dates = nullptr;
        for (const auto& child : root->Children)
            if (child->Entry.DateCode == QLatin1String("datep"))
                dates = child.get();
        ASSERT_NE(dates, nullptr);
        EXPECT_EQ(Captions(dates), QStringList{QString::number(QDate::currentDate().year())});
        form.close();
    }
    EXPECT_TRUE(Optionen.Locale); // a writable database was open
    // The open database first, then the one that could not be opened this time.
    EXPECT_EQ(ReadServers(), (QStringList{file, missing}));
}

TEST_F(MainWindowDatabaseTest, WithoutTheEngineNothingIsOpened)
{
    const QString file = MakeStandardDatabase();
    WriteServers({file});
    SetEngineProbe([] { return false; });
    {
        TMainForm form;
        form.show();
        ASSERT_TRUE(kvtest::WaitForWindowStartup(form));
        EXPECT_EQ(DatabaseManager.Count(), 0);
        EXPECT_EQ(form.Baum1->Core().RootCount(), 0);
        form.close();
    }
    // Nothing is lost: the listed database is still listed.
    EXPECT_EQ(ReadServers(), QStringList{file});
}

} // namespace
