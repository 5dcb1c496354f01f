// The settings applied to the window at start-up, after the settings dialog and when the
// explorer view is switched.
#include "mainwindow/MainWindow.h"

#include "common/Settings.h"
#include "common/ToolbarButtons.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QToolBar>

void TMainForm::ApplySettings(bool AtStartup)
{
    // The toolbar buttons whose tags Buttons lists are hidden; without a visible button the
    // toolbar panel goes too.
    const QList<QAction*> buttons = MainLayout.Toolbar->actions();
    ShowButtons(buttons, Optionen.Buttons, false);
    MainLayout.ToolbarPanel->setVisible(CountVisibleButtons(buttons) != 0);

    ApplyBorderColours();

    if (AtStartup) {
        SetResultVisible(Optionen.ShowErgebnis);
        SetExplorerVisible(Optionen.ShowWinExplorer);
        SetPreviewVisible(Optionen.ShowPreview);
    }

    HandOverExplorerFolder();

    // The explorer list follows the setting; showing or hiding it goes through
    // SetExplorerVisible, so its tree panel and the right side stay consistent with it.
    if (IsExplorerVisible() != Optionen.ShowWinExplorer)
        SetExplorerVisible(Optionen.ShowWinExplorer);
    MainLayout.WinExpNormalAnsichtAction->setChecked(Optionen.ShowWinExplorer);

    FileList1->ApplyFileColumns(); // result list
    ApplyPropertiesSettings(); // the properties page's folder and file-name row
}
