#pragma once
// The main menu, the toolbar and the keys of the main window as plain data: names of actions,
// never the actions themselves, so the tables are checked without a window and an action that
// is not (yet) registered is simply left out when the window builds them.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

// One menu of the menu bar or a sub-menu. Items: an action's name, kMenuSeparator, or the
// Name of a sub-menu (of MainSubMenus(), or a menu the window builds itself).
struct TMenuDef {
    QString Name;    // component name; the language script's key is Name + ".Caption"
    QString Caption; // as the window is designed
    QStringList Items;
};

inline const QString kMenuSeparator = QStringLiteral("-");

// The menus of the menu bar in their order.
const QList<TMenuDef>& MainMenus();
// The sub-menus the main menus name.
const QList<TMenuDef>& MainSubMenus();
// The menus the window builds itself (with entries it makes at run time) and the tables
// only place: the shell New menu of new documents.
const QStringList& OwnBuiltMenus();

// Every action name the menus hold, sub-menus included, in menu order (each once).
QStringList MenuActionNames();

// The category tree's pop-up menu: the commands of a category or database node, grouped as
// the main menu groups them. Items as in a main menu; the New menu is one the window builds.
const TMenuDef& TreePopupMenu();

// One button of the toolbar: an action with a fixed tag, a freedesktop icon name and a picture
// of our own for a desktop without an icon theme. Action kMenuSeparator is a separator.
struct TToolbarButtonDef {
    int Tag = -1;
    QString Action;
    QString IconName;
    QString Fallback; // resource path of the picture
};

const QList<TToolbarButtonDef>& ToolbarButtonDefs();

// The keys of the actions: the ones the window's own design names (Own) and the desktop's
// standard key where a command matches one (Standard, resolved on the running desktop).
struct TActionKeyDef {
    QString Action;
    QKeySequence Own;
    QKeySequence::StandardKey Standard = QKeySequence::UnknownKey;
};

const QList<TActionKeyDef>& ActionKeyDefs();

// The keys the category tree handles itself, with the action each one runs.
const QList<TActionKeyDef>& TreeKeyDefs();

// Own, then the bindings of Standard on this desktop, each once and none empty.
QList<QKeySequence> KeysOf(const TActionKeyDef& def);
