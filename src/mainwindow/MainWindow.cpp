#include "mainwindow/MainWindow.h"

#include "common/ShellNewMenu.h"
#include "common/ShowHelp.h"
#include "common/Typen.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/databases/MediaQueue.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeManagerStore.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    MainForm = this;
    resize(1000, 700);
    CreateLanguageActions();

    // The pages (the background page in front) and the status callback.
    CreateLayout();
    CreateCategoryTree();
    CreateResultList(); // result list
    CreatePreviewPages(); // document properties and the preview seam
    CreatePropertiesPage();
    CreatePreviewPane();  // the content tab's pages
    CreateMusic();        // the preview's player and the play-list hooks
    CreateExplorer();   // explorer panes and double view
    CreateActions();
    CreateSearchActions(); // search and filters
    CreatePropertiesActions(); // document properties and new documents
    CreateDokPopupMenu();  // document actions: the menu holds search actions too
    SetPropertiesDefaults();
    CreateSettingsActions(); // settings dialog
    CreateHelpActions();   // help and live update
    CreateInstallActions(); // installation, uninstall, about window and bonus pages
    CreateQuitAction();    // main menu, toolbar and keys
    CreateMediaWatch();    // databases on removable media
    CreatePhotoImportPage(); // the photo-import page
    CreateTreePopupMenu(); // from its table, once every command exists

    // The main menu is built when the start-up begins and stays away until it has finished.
    menuBar()->hide();
    QCoreApplication::postEvent(this, new QEvent(WM_STARTUP));
}

TMainForm::~TMainForm()
{
    // Focus moves and views repaint while the children go; the explorer panes, whose handlers
    // reach into this window, go first.
    disconnect(m_explorerFocus);
    delete Explorer;
    Explorer = nullptr;
    if (MainForm == this) {
        MainForm = nullptr;
        // Long operations must not report to a window that is gone.
        StatusEvent = [](uint8_t, Qt::CursorShape) {};
    }
    if (m_ownsHelpHandler)
        SetHelpHandler({}); // help and live update
}

bool TMainForm::HasParam(const QString& text)
{
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TMainForm::event(QEvent* e)
{
    if (e->type() == WM_STARTUP) {
        RunGuarded([this] { DeferredStartup(); }, this);
        return true;
    }
    if (e->type() == WM_ACTIVATEINSTANCE) {
        RunGuarded([this] { ActivateRunningInstance(); }, this);
        return true;
    }
    return QMainWindow::event(e);
}

void TMainForm::ActivateRunningInstance()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // An open modal dialog stays in front of the window.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // A program never installed offers its installation; the window closes whatever the answer.
    // The settings record itself is written by the program's end.
    if (!m_closeSaved)
        RunGuarded([this] { FormCloseQuery(); }, this);
    SaveAtClose();
    e->accept();
}

void TMainForm::SaveAtClose()
{
    if (!m_closeSaved) {
        m_closeSaved = true;
        RunGuarded([this] { SaveHeaderColours(); }, this);
        RunGuarded([this] { SaveOpenDatabases(); }, this);
    }
}
