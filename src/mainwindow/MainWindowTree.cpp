// The category tree in the main window: created with the window, placed where Baum1 belongs,
// its commands run as the window's actions.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ApplicationEvents.h"

#include "database/DBManager.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeManagerStore.h"

#include <QMenu>

void TMainForm::CreateCategoryTree()
{
    m_treeStore = std::make_unique<TManagerCategoryStore>(DatabaseManager);
    Baum1 = new TCategoryTree(*m_treeStore, this);
    SetCategoryTreeWidget(Baum1);
    // Keys in the tree (Space = new category) run actions through their enabling rules.
    Baum1->ExecuteAction = [this](const QString& name) { m_actions->Execute(name); };
    connect(Baum1, &TCategoryTree::sizeTreePaneRequested, this, [this] { RunGuarded([this] { SizeTreePane(); }, this); });
    // Enter and the double click start the quick search, which comes with the search unit.
}
