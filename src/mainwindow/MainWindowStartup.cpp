// The start-up that runs once the window exists and the message loop has begun.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/explorer/ExplorerViews.h"

#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/TranslateForm.h"
#include "common/EnvironmentProbes.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "support/DemoDBFunctions.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStackedWidget>

void TMainForm::DeferredStartup()
{
    // The picture-scaling switch and the explorer button width come with the preview and
    // explorer panes.

    // This caption is what a second program start looks for.
    setWindowTitle(QString::fromLatin1(MainWindowCaption));

    // Every action of the window is registered by now: the main menu, the toolbar and the keys.
    CreateMainMenu();

    LoadMessages();
    TranslateForm(this);
    // The language menu ticks the language the window starts in (the first entry of it).
    for (QAction* action : std::as_const(SprachAktionen))
        if (action->data().toString() == Optionen.Language) {
            action->setChecked(true);
            break;
        }
    ShowResultCount();
    SetResultColumnTitles(); // result list
    PreviewCaption = MainLayout.VorschauHeaderPanel->text();
    // The player frame comes with its pane.

    Delay(1);
    CheckDAOAndIE();

    // The HTML preview and the search mode come with their units.
    // The explorer panes show the user's documents.
    Explorer->ActivateMain(MyDocumentsDir);

    ApplySettings(true);
    Delay(1);

    if (DAOStatus == 2) {
        SetStatus(8, Qt::WaitCursor);
        try {
            OpenListedDatabases();
        } catch (...) {
            SetStatus(0, Qt::ArrowCursor);
            throw;
        }
        SetStatus(0, Qt::ArrowCursor);
    } else {
        // Without the engine nothing opens, and nothing listed may be forgotten at close.
        UnopenedServers = ReadServers();
    }
    // A portable database beside the program (as on an exported CD) opens by itself.
    RunGuarded([this] { OpenDatabaseFile(AppDir + QStringLiteral("KartovP.krt")); }, this);

    emit ResetExplorerMarks(); // the databases just opened decide the marks
    menuBar()->show();

    // The preview shows its no-document page.
    RequestPreview(NoDocument());
    Scanner = std::make_unique<TScanner>();
    Scanner->ApplicationName = QStringLiteral("Kartovia");

    LoadLogo();
    MainLayout.PageControl->setCurrentWidget(MainLayout.HauptSeite);

    // A program not yet installed shows the demo database, written afresh into the temporary
    // folder at every start.
    if (Optionen.InstallDir.isEmpty() && DemoDBEnabled) {
        CreateDemoDB(TempDir);
        RunGuarded([this] { OpenDatabaseFile(TempDir + QStringLiteral("KartovP.krt")); }, this);
    }
    // The help comes up for a program not yet installed, or when "/h" asks for it.
    if (Optionen.InstallDir.isEmpty() || HasParam(QStringLiteral("/h")))
        m_actions->Execute(QStringLiteral("HilfeAction"));

    SizeTreePane();
    m_startupDone = true;
}
