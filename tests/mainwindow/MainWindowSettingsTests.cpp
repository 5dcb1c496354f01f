// The settings dialog from the running window over a real database: OK acts at once on the
// locked tree and the size and date columns; the settings file changes only at program end.
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "dialogs/EinstellungenFenster.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/results/ResultList.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets up a small working installation for each test: a home folder of its own, default settings,
// and a real database with one category that is registered for opening at the start.
class MainWindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home folder comes before the program units because they write the settings into it
        // when they end. TearDown goes the other way round for the same reason.
        home = std::make_unique<kvtest::ScopedHome>();
        // The settings are global, so they are reset to their defaults to drop whatever an earlier
        // test left.
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        SetEngineProbe([] { return true; });
        const QString dir = home->path() + "/Programm/";
        QDir().mkpath(dir);
        Optionen.InstallDir = dir;
        const QString file = dir + "Kartov.krt";
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Daten"), home->path(), false,
                                                         DatabasePassword());
        DAOStatus = 2;
        TServerInfo info;
        info.DBFile = file;
        info.ServerID = 1;
        // The entry goes in under parent 0 and later appears as a direct child of the database
        // root, where the test looks for it.
        TKRTDaten_Access(info, DatabasePassword()).AddEntry(0, QStringLiteral("Projekte"), QString());
        // Registers the file, so the window opens it by itself and the tree gets exactly one root.
        WriteServers({file});
    }
    void TearDown() override
    {
        // Databases are closed while their files still exist; the units then write the settings
        // before the home folder goes.
        DatabaseManager.CloseAll();
        units.reset();
        home.reset();
        SetEngineProbe({});
    }

    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
};

TEST_F(MainWindowSettingsTest, OkLocksTheTreeAndTheSizeAndDateColumnsAtOnce)
{
    const QString iniFile = home->configHome() + "/Kartovia/Kartov.ini";
    TMainForm form;
    ASSERT_TRUE(kvtest::ShowAndWaitForStartup(form));
    // Read after the start-up, so the later comparison covers what happens from the dialog
    // onwards.
    const QByteArray iniBefore = kvtest::ReadTextFile(iniFile);

    TCategoryTreeCore& core = form.Baum1->Core();
    ASSERT_EQ(core.RootCount(), 1);
    TCategoryNode* category = nullptr;
    for (const auto& child : core.Root(0)->Children)
        if (child->Entry.Description == QLatin1String("Projekte"))
            category = child.get();
    ASSERT_NE(category, nullptr);
    // The category has to be the current one before the action's state is worked out again.
    form.Baum1->setCurrentIndex(form.Baum1->IndexOf(category));
    form.Actions().Update(QStringLiteral("KatNeuAction"));
    ASSERT_TRUE(form.Actions().Action(QStringLiteral("KatNeuAction"))->isEnabled());
    // Adding and dragging are both shown to be allowed first, so their refusal later can be put
    // down to the dialog.
    ASSERT_TRUE(form.Baum1->DragAllowed(category));

    bool shown = false;
    // Works the real dialog: it sets the two boxes, clicks OK and returns the dialog's own result,
    // so the command goes on as after a user's input.
    form.ShowSettingsDialog = [&](TEinstellungenForm& dialog) {
        shown = true;
        dialog.ReadOnlyTreeCB->setChecked(true);
        dialog.DatumUndGroesseCB->setChecked(false);
        dialog.BitBtn1->click();
        return dialog.result();
    };
    ASSERT_TRUE(form.Actions().Execute(QStringLiteral("EinstellungenAction")));
    ASSERT_TRUE(shown);

    // The action keeps its old state until it is updated, so it is asked again after the dialog.
    form.Actions().Update(QStringLiteral("KatNeuAction"));
    EXPECT_FALSE(form.Actions().Action(QStringLiteral("KatNeuAction"))->isEnabled());
    EXPECT_FALSE(form.Baum1->DragAllowed(category)) << "a category drag is refused";
    // Opening the column menu brings its items up to date with the settings; they are counted
    // afterwards.
    form.FileList1->SpaltenmenuPopup();
    int disabled = 0;
    for (QAction* item : form.FileList1->Spaltenmenu()->actions())
        disabled += item->isEnabled() ? 0 : 1;
    EXPECT_EQ(disabled, 2) << "the size and the date column";

    EXPECT_EQ(kvtest::ReadTextFile(iniFile), iniBefore) << "the dialog never writes the settings file";
    form.close();
    // The file may change only now. The window is already closed, and the home folder still exists
    // to be written to.
    units.reset(); // the program's end writes the settings
    // Either spelling of a true value is accepted, since the test is about the setting arriving
    // and not about its format.
    const QByteArray iniAfter = kvtest::ReadTextFile(iniFile);
    EXPECT_TRUE(iniAfter.contains("ReadOnlyTree=1") || iniAfter.contains("ReadOnlyTree=True"))
        << iniAfter.toStdString();
}

} // namespace
