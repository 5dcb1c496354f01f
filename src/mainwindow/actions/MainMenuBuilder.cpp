#include "mainwindow/actions/MainMenuBuilder.h"

#include "mainwindow/actions/MainMenuTable.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

const TMenuDef* SubMenuDef(const QString& name)
{
    for (const TMenuDef& def : MainSubMenus())
        if (def.Name == name)
            return &def;
    return nullptr;
}

// Adds the entries of def to menu; false when none of them could be resolved.
bool FillMenu(QMenu* menu, const TMenuDef& def, const TActionLookup& lookup,
              const std::function<void(QMenu*)>& aboutToShow)
{
    bool any = false;
    for (const QString& item : def.Items) {
        if (item == kMenuSeparator) {
            // Leading, trailing and doubled separators collapse.
            menu->addSeparator();
            continue;
        }
        if (const TMenuDef* sub = SubMenuDef(item)) {
            auto* child = new QMenu(sub->Caption, menu);
            child->setObjectName(sub->Name);
            if (FillMenu(child, *sub, lookup, aboutToShow)) {
                menu->addMenu(child);
                any = true;
            } else {
                delete child;
            }
            continue;
        }
        if (QAction* action = lookup(item)) {
            menu->addAction(action);
            any = true;
        }
    }
    if (any && aboutToShow)
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, aboutToShow] { aboutToShow(menu); });
    return any;
}

} // namespace

void BuildMainMenu(QMenuBar* bar, const TActionLookup& lookup, const std::function<void(QMenu*)>& aboutToShow)
{
    for (const TMenuDef& def : MainMenus()) {
        // The menu bar is the parent, so the language script finds the menus by their names.
        auto* menu = new QMenu(def.Caption, bar);
        menu->setObjectName(def.Name);
        menu->setSeparatorsCollapsible(true);
        if (FillMenu(menu, def, lookup, aboutToShow))
            bar->addMenu(menu);
        else
            delete menu;
    }
}

void BuildPopupMenu(QMenu* menu, const TMenuDef& def, const TActionLookup& lookup)
{
    menu->setSeparatorsCollapsible(true);
    FillMenu(menu, def, lookup, {});
}

void BuildToolbar(QToolBar* toolbar, const TActionLookup& lookup)
{
    bool pendingSeparator = false;
    for (const TToolbarButtonDef& def : ToolbarButtonDefs()) {
        if (def.Action == kMenuSeparator) {
            pendingSeparator = !toolbar->actions().isEmpty();
            continue;
        }
        QAction* action = lookup(def.Action);
        if (!action)
            continue;
        if (pendingSeparator)
            toolbar->addSeparator();
        pendingSeparator = false;
        // A switch that shows a picture of its own state keeps it.
        if (action->icon().isNull())
            action->setIcon(QIcon::fromTheme(def.IconName, QIcon(def.Fallback)));
        // The button is a widget of its own, so hiding it (the setting Buttons) leaves the
        // action in its menu.
        auto* button = new QToolButton(toolbar);
        button->setObjectName(def.Action + QStringLiteral("ToolButton"));
        button->setAutoRaise(true);
        button->setDefaultAction(action);
        QAction* slot = toolbar->addWidget(button);
        slot->setProperty("tag", def.Tag);
        // The settings dialog lists the buttons by the caption and picture of their actions.
        const auto follow = [slot, action] {
            slot->setText(action->text());
            slot->setIcon(action->icon());
        };
        follow();
        QObject::connect(action, &QAction::changed, slot, follow);
    }
}

void AssignActionKeys(QWidget* window, const TActionLookup& lookup)
{
    for (const TActionKeyDef& def : ActionKeyDefs()) {
        QAction* action = lookup(def.Action);
        if (!action)
            continue;
        action->setShortcuts(KeysOf(def));
        window->addAction(action);
    }
}
