#pragma once
// The widget side of the New menu: fills a sub-menu from the templates of a TShellNewMenu.

class QMenu;
class TShellNewMenu;

// Replaces menu's lines with the templates (sub-folders as sub-menus); choosing one calls the
// New menu's OnCreateNewFile. Without templates the sub-menu is disabled.
void FillShellNewMenu(QMenu* menu, TShellNewMenu& shellNew);
