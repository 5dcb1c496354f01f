// The start-up that runs once the window exists and the message loop has begun.
#include "mainwindow/MainWindow.h"

#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/TranslateForm.h"
#include "common/EnvironmentProbes.h"
#include "common/StartupGlobals.h"

#include <QApplication>
#include <QMenuBar>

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

    // The HTML preview, the search mode, the explorer panes and the window settings
    // (toolbar buttons, panel colours, pane visibility, columns) come with their units.
    Delay(1);

    // Opening the listed databases and a portable database beside the program: the database
    // manager.

    menuBar()->show();

    // Preview, scanner, logo, demo database, help and tree-pane sizing: their units.
    m_startupDone = true;
}
