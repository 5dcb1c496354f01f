#pragma once
// Builds the menu bar, the toolbar and the keys of the main window from the tables of
// MainMenuTable. A name the window cannot resolve (an action not registered yet) is left out,
// and so is a menu left without entries: nothing is shown that does nothing.

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;
struct TMenuDef;

// Resolves a name of the tables: a registered action, or the menu action of a menu the
// window builds itself; nullptr when there is none.
using TActionLookup = std::function<QAction*(const QString& name)>;

// Fills bar with the main menus; aboutToShow runs before a menu (or sub-menu) opens.
void BuildMainMenu(QMenuBar* bar, const TActionLookup& lookup, const std::function<void(QMenu*)>& aboutToShow);

// Fills a pop-up menu with the entries of def, as a main menu is filled.
void BuildPopupMenu(QMenu* menu, const TMenuDef& def, const TActionLookup& lookup);

// Fills toolbar with the buttons: each action gets, when it has none, its icon from the
// desktop's theme or else our own picture; each button's toolbar action carries its tag (the
// dynamic property "tag") and the caption and picture of its action.
void BuildToolbar(QToolBar* toolbar, const TActionLookup& lookup);

// Gives every action of the key table its keys and adds it to window, so the keys work while
// the menu bar is hidden too.
void AssignActionKeys(QWidget* window, const TActionLookup& lookup);
