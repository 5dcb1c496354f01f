#include "dialogs/ShellNewMenuPopup.h"

#include "common/ShellNewMenu.h"

#include <QMenu>

namespace {

void AddEntries(QMenu* menu, const QList<TShellNewEntry>& entries, TShellNewMenu& shellNew)
{
    for (const TShellNewEntry& entry : entries) {
        if (!entry.Item) {
            AddEntries(menu->addMenu(entry.Caption), entry.Children, shellNew);
            continue;
        }
        QAction* line = menu->addAction(entry.Caption);
        line->setToolTip(entry.Item->TemplatePath());
        // The item lives as long as the line: the menu's next rebuild drops both.
        std::shared_ptr<const TShellNewItem> item = entry.Item;
        QObject::connect(line, &QAction::triggered, menu, [&shellNew, item] {
            if (shellNew.OnCreateNewFile)
                shellNew.OnCreateNewFile(*item);
        });
    }
}

} // namespace

void FillShellNewMenu(QMenu* menu, TShellNewMenu& shellNew)
{
    menu->clear();
    // clear() keeps the sub-menus it made; they go with their lines.
    for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    shellNew.Rebuild();
    AddEntries(menu, shellNew.Entries(), shellNew);
    menu->menuAction()->setEnabled(!shellNew.Entries().isEmpty());
}
