// The colours of the header panels and the toolbar panel: the colour pop-up and saving them.
#include "mainwindow/MainWindow.h"

#include "common/Settings.h"
#include "mainwindow/actions/HeaderColours.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

// The panels whose colours the setting BorderColors holds, in its order.
QList<QWidget*> ColouredPanels(const TMainLayout& L)
{
    return {L.SuchbegriffeHeaderPanel, L.KategorienHeaderPanel, L.ErgebnisHeaderPanel,
            L.WinExplorerHeaderPanel,  L.VorschauHeaderPanel,   L.ToolbarPanel,
            L.ExplorerBaumHeaderPanel};
}

} // namespace

void TMainForm::ShowPanelPopup(QWidget* component, const QPoint& pos)
{
    m_popupComponent = component;
    MainLayout.ToolBarPopupMenu->popup(component->mapToGlobal(pos));
}

void TMainForm::ToolbarFarbeEinstellenItemClick()
{
    QWidget* component = m_popupComponent;
    if (!component || !ColorDialog)
        return;
    // The main toolbar takes its colour from the panel behind it; another toolbar and a
    // panel are coloured themselves.
    QWidget* target = component == MainLayout.Toolbar ? MainLayout.ToolbarPanel : component;
    const std::optional<QColor> chosen = ColorDialog(PanelQColor(target));
    if (!chosen)
        return;
    SetPanelColour(target, VclFromQColor(*chosen));
    SaveHeaderColours();
}

void TMainForm::SaveHeaderColours()
{
    QList<int32_t> colours;
    for (const QWidget* panel : ColouredPanels(MainLayout))
        colours << PanelColour(panel);
    Optionen.BorderColors = JoinBorderColours(colours);
}

// Token n of BorderColors colours panel n; a missing or malformed token leaves its panel.
void TMainForm::ApplyBorderColours()
{
    const QList<QWidget*> panels = ColouredPanels(MainLayout);
    for (int i = 0; i < panels.size(); ++i) {
        if (const std::optional<int32_t> colour = BorderColourToken(Optionen.BorderColors, i + 1))
            SetPanelColour(panels[i], *colour);
    }
}
