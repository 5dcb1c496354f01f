// The settings applied to the window at start-up, after the settings dialog and when the
// explorer view is switched.
#include "mainwindow/MainWindow.h"

#include "common/Settings.h"

#include <QAction>

void TMainForm::ApplySettings(bool AtStartup)
{
    // The toolbar buttons listed in Buttons are hidden, and the toolbar panel shown only with
    // visible buttons, once the toolbar has its actions (ShowButtons, CountVisibleButtons).

    ApplyBorderColours();

    if (AtStartup) {
        SetResultVisible(Optionen.ShowErgebnis);
        SetExplorerVisible(Optionen.ShowWinExplorer);
        SetPreviewVisible(Optionen.ShowPreview);
    }

    // Handing the folder over to the explorer panes comes with them.

    // The explorer list follows the setting; showing or hiding it goes through
    // SetExplorerVisible, so its tree panel and the right side stay consistent with it.
    if (IsExplorerVisible() != Optionen.ShowWinExplorer)
        SetExplorerVisible(Optionen.ShowWinExplorer);
    MainLayout.WinExpNormalAnsichtAction->setChecked(Optionen.ShowWinExplorer);

    // The result list's columns and the default-path part of the properties page come with
    // their panes.
}
