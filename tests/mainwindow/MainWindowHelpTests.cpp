// The main window's help and live-update commands: F1 in every window, the help menu, the
// help at start, the dialogs' help buttons, and a restart script that cannot be written.
#include "MainWindowFixture.h"
#include "common/LangScript.h"
#include "common/ShowHelp.h"
#include "common/StartupGlobals.h"
#include "dialogs/FilterFenster.h"
#include "dialogs/WieZuordnenFenster.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "support/HelpArchive.h"
#include "support/windows/LiveUpdateFenster.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The fixture replaces the help handler with one that records every request in asked as page, '#'
// and anchor, so a bare "#" means neither was given. Tests start the window and trigger its
// actions or dialog buttons, then compare the recorded requests. Most set InstallDir before
// Start(), because a program that is not installed asks for help by itself and would add an entry.
// Blocking dialogs are driven by queued timers or replaced through the window's Show... hooks. A
// separate test at the end reads the language sections without a window.
class MainWindowHelpTest : public kvtest::StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        // The call hands back the previous handler, which TearDown puts in place again.
        saved = SetHelpHandler([this](const QString& page, const QString& anchor) { asked << page + u'#' + anchor; });
    }
    void TearDown() override
    {
        // The window is destroyed while the recording handler is still installed; the handler uses
        // this fixture and so must be replaced before the fixture ends.
        StartedWindowTest::TearDown();
        SetHelpHandler(saved);
    }
    THelpHandler saved;
    QStringList asked;
};

TEST_F(MainWindowHelpTest, HelpComesUpAtStartOnlyWhenNotInstalled)
{
    Start();
    EXPECT_EQ(asked, QStringList{QStringLiteral("#")});
    // Start() constructs the new window before it releases the old one, so without this reset two
    // main windows would exist for a moment.
    form.reset();
    asked.clear();
    Optionen.InstallDir = home->path() + QStringLiteral("/Programm/");
    Start();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(MainWindowHelpTest, TheHelpMenuAndF1)
{
    Optionen.InstallDir = home->path() + QStringLiteral("/Programm/");
    TMainForm& f = Start();
    QMenu* menu = f.menuBar()->findChild<QMenu*>(QStringLiteral("HilfeItem"));
    ASSERT_NE(menu, nullptr);
    QStringList names;
    // A sub-menu is listed by the name of its QMenu, and an action without a name, such as a
    // separator, as "". The expected list thus fixes the grouping as well as the order.
    for (QAction* a : menu->actions())
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
    EXPECT_EQ(names, QStringList({"HilfeAction", "LiveUpdateAction", "", "ProgrammInfoAction", "UninstallAction", "",
                                  "PraemienItem"}));
    QAction* help = f.Actions().Action(QStringLiteral("HilfeAction"));
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    // With this context F1 also works while another window of the program is active.
    EXPECT_EQ(help->shortcutContext(), Qt::ApplicationShortcut);
    help->trigger();
    // The start added nothing because InstallDir is set, so the single entry comes from the
    // trigger.
    EXPECT_EQ(asked, QStringList{QStringLiteral("#")});

    // Live update is not offered while the program runs from a CD.
    const bool savedCD = CDMode;
    CDMode = true;
    // Run after each change of CDMode so that the enabled state is worked out again.
    f.Actions().UpdateAll();
    EXPECT_FALSE(f.Actions().Action(QStringLiteral("LiveUpdateAction"))->isEnabled());
    CDMode = false;
    f.Actions().UpdateAll();
    EXPECT_TRUE(f.Actions().Action(QStringLiteral("LiveUpdateAction"))->isEnabled());
    CDMode = savedCD;
}

TEST_F(MainWindowHelpTest, EveryMenuCommandHasItsPlaceInTheHelp)
{
    TMainForm& f = Start();
    QStringList names;
    // A std::function, because the lambda calls itself by name to descend into sub-menus of any
    // depth.
    const std::function<void(const QMenu*)> collect = [&](const QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                collect(a->menu());
            else if (!a->isSeparator() && !a->objectName().isEmpty())
                names << a->objectName();
        }
    };
    for (QAction* top : f.menuBar()->actions())
        if (top->menu())
            collect(top->menu());
    // Without this check an empty list would let the loops below pass without testing anything.
    ASSERT_GT(names.size(), 10);
    for (const char* lang : {"DEU", "ENG"}) {
        SCOPED_TRACE(lang);
        QFile resource(QStringLiteral(":/ZIP/Help_") + QLatin1String(lang));
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
        QByteArray page;
        // The resource is an archive and index.htm is taken out of it. For HilfeAction, the page
        // must then contain an anchor with exactly that name.
        ASSERT_EQ(THelpArchive::ReadFromBytes(resource.readAll(), QStringLiteral("index.htm"), page), THelpRead::Ok);
        for (const QString& name : names)
            EXPECT_TRUE(page.contains("<a name=\"" + name.toUtf8() + "\">")) << name.toStdString();
    }
}

TEST_F(MainWindowHelpTest, DialogHelpButtonsReachTheHelpAndRunWindowModal)
{
    Optionen.InstallDir = home->path() + QStringLiteral("/Programm/");
    TMainForm& f = Start();
    // The assignment question.
    Qt::WindowModality modality = Qt::NonModal;
    // WieZuordnenDialog blocks until the dialog closes, so the clicks are queued first and find
    // the dialog as the active modal widget.
    QTimer::singleShot(0, &f, [&] {
        auto* dialog = qobject_cast<TWieZuordnenForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        modality = dialog->windowModality();
        dialog->HilfeButton->click();
        dialog->reject();
    });
    // A rejected dialog is reported as 0, which is none of the answers 1 to 3.
    EXPECT_EQ(f.WieZuordnenDialog(QStringLiteral("DB"), QStringLiteral("Cat")), 0);
    EXPECT_EQ(modality, Qt::WindowModal);
    // The filter dialog.
    f.ShowFilterDialog = [&](TFilterForm& dialog) {
        // Read before exec(), so the window must have set the modality before it called this hook.
        modality = dialog.windowModality();
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.HilfeButton->click();
            dialog.reject();
        });
        return dialog.exec();
    };
    // Cleared so that the value left by the first dialog cannot satisfy the second check.
    modality = Qt::NonModal;
    f.FilterActionExecute();
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(asked, QStringList({QStringLiteral("#WieZuordnenForm"), QStringLiteral("#FilterForm")}));
}

TEST_F(MainWindowHelpTest, ARestartScriptThatCannotBeWrittenIsReportedAndTheProgramRuns)
{
    Optionen.InstallDir = home->path() + QStringLiteral("/Programm/");
    TMainForm& f = Start();
    QStringList shown;
    SetErrorSink([&](QWidget*, const QString&, const QString& text) { shown << text; });
    const QString savedExe = ExeName;
    ASSERT_TRUE(kvtest::WriteTextFile(home->path() + QStringLiteral("/plain"), "x"));
    // A plain file stands where the path needs a folder, so writing beside it fails whatever
    // rights the user has.
    ExeName = home->path() + QStringLiteral("/plain/kartovia"); // its folder is a file
    // Stands in for an accepted update that needs a restart; the dialog itself is not run.
    f.ShowLiveUpdateDialog = [](TLiveUpdateForm& dialog) {
        dialog.RestartNeeded = true;
        return int(QDialog::Accepted);
    };
    f.Actions().Execute(QStringLiteral("LiveUpdateAction"));
    // Both globals are put back before the checks, since a failing ASSERT leaves the test at once
    // and the sink refers to the local list.
    ExeName = savedExe;
    SetErrorSink({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("kartovia.sh")));
    // The failed restart must not have closed the window.
    EXPECT_TRUE(f.isVisible());
}

} // namespace

namespace {

TEST(MainWindowHelpLanguageTest, TheHelpMenuKeysAreInEveryLanguage)
{
    for (const QString& lang : QStringLiteral("DEU ENG FRA ITL NED DAN POR NOR SWE FIN ESP").split(u' ')) {
        SCOPED_TRACE(lang.toStdString());
        QStringList lines;
        GetSectionLines(QStringLiteral("[MainForm-%1]").arg(lang), lines);
        for (const char* key : {"HilfeItem.Caption", "HilfeAction.Caption", "LiveUpdateAction.Caption"}) {
            // A fresh, empty string for every key: if the section has no such entry it stays empty
            // and the check names the key.
            QString value;
            SetMessageText(value, QLatin1String(key), lines);
            EXPECT_FALSE(value.isEmpty()) << key;
        }
    }
}

} // namespace
