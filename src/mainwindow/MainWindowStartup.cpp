// The start-up that runs once the window exists and the message loop has begun.
#include "mainwindow/MainWindow.h"

#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/TranslateForm.h"
#include "common/EnvironmentProbes.h"
#include "common/StartupGlobals.h"

#include <QApplication>
#include <QMenuBar>
#include <QStackedWidget>

void TMainForm::DeferredStartup()
{
    // The picture-scaling switch and the explorer button width come with the preview and
    // explorer panes.

    // This caption is what a second program start looks for.
    setWindowTitle(QString::fromLatin1(MainWindowCaption));

    LoadMessages();
    TranslateForm(this);
    // The player frame, the result count and the column titles come with their panes.

    Delay(1);
    CheckDAOAndIE();

    // The HTML preview, the search mode and the explorer panes come with their units.

    ApplySettings(true);
    Delay(1);

    // Opening the listed databases and a portable database beside the program: the database
    // manager.

    menuBar()->show();

    // The preview's empty document and the scanner: their units.

    LoadLogo();
    MainLayout.PageControl->setCurrentWidget(MainLayout.HauptSeite);

    // Demo database and help: their units.

    SizeTreePane();
    m_startupDone = true;
}
