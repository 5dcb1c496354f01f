#include "mainwindow/MainWindow.h"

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
    setCentralWidget(new QWidget(this));
    resize(1000, 700);
    CreateLanguageActions();

    // The status callback, the trees' record types and the hidden page tabs come with the
    // status bar, category tree and page units.

    // The main menu stays away until the start-up has finished.
    menuBar()->hide();
    QCoreApplication::postEvent(this, new QEvent(WM_STARTUP));
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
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
    // Offering the installation to a program never installed comes with the install dialog;
    // header colours, the default-database flag and the open databases are saved here once
    // the layout and the database manager exist. The settings record itself is written by
    // the program's finalisation.
    e->accept();
}
