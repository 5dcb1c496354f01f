// The main menu, the toolbar and the keys, built once from the tables of MainMenuTable when
// the start-up begins, so every action registered while the window was made has its place.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/actions/MainMenuBuilder.h"
#include "mainwindow/actions/MainMenuTable.h"
#include "mainwindow/tree/CategoryTree.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

void TMainForm::CreateQuitAction()
{
    auto* quit = new QAction(QStringLiteral("Beenden"), this);
    quit->setObjectName(QStringLiteral("BeendenAction"));
    // Closing asks and saves what a close of the window asks and saves.
    m_actions->Register(quit->objectName(), quit, [this] { close(); });
}

QAction* TMainForm::MenuAction(const QString& name) const
{
    if (QAction* action = m_actions->Action(name))
        return action;
    for (QAction* action : SprachAktionen)
        if (action->objectName() == name)
            return action;
    if (BaumNeuesDokumentItem && BaumNeuesDokumentItem->objectName() == name)
        return BaumNeuesDokumentItem->menuAction();
    return nullptr;
}

void TMainForm::CreateMainMenu()
{
    if (!menuBar()->actions().isEmpty())
        return; // built once
    const TActionLookup lookup = [this](const QString& name) { return MenuAction(name); };
    BuildMainMenu(menuBar(), lookup, [this](QMenu* menu) { RunGuarded([this, menu] { MainMenuAboutToShow(menu); }, this); });
    m_languageMenu = menuBar()->findChild<QMenu*>(QStringLiteral("SpracheItem"));
    BuildToolbar(MainLayout.Toolbar, lookup);
    AssignActionKeys(this, lookup);
}

void TMainForm::CreateTreePopupMenu()
{
    // Every command it names is registered by now; it scans, files and exports the category
    // or database it was opened on.
    BuildPopupMenu(Baum1->BaumPopupMenu(), TreePopupMenu(), [this](const QString& name) { return MenuAction(name); });
}

void TMainForm::MainMenuAboutToShow(QMenu* menu)
{
    // The New menu of documents follows the templates folder, as in the tree's pop-up menu.
    if (BaumNeuesDokumentItem && menu->actions().contains(BaumNeuesDokumentItem->menuAction()))
        BaumPopupMenuPopup();
    else
        m_actions->UpdateAll();
    for (QAction* action : std::as_const(SprachAktionen))
        DEUActionUpdate(action);
}
