/*
 * Tracks which panes are shown and computes heights and the logo's place. Both list setters end in
 * ArrangeRightPane, which keeps the upper pane while either list is visible.
 */
#include "mainwindow/actions/PaneState.h"

#include "common/ImageFit.h"

#include <algorithm>

bool TPaneState::SetResultVisible(bool show)
{
    m_result = show;
    if (show)
        m_front = TFront::Result;
    // The result list always lies in the upper pane.
    return ArrangeRightPane(m_explorer || m_result);
}

bool TPaneState::SetExplorerVisible(bool show)
{
    m_explorer = show;
    if (show)
        m_front = TFront::Explorer;
    return ArrangeRightPane(m_explorer || m_result);
}

bool TPaneState::ArrangeRightPane(bool topVisible)
{
    // True only on the change from hidden to shown, so an upper pane already there keeps its size.
    if (topVisible) {
        if (m_upper)
            return false;
        m_upper = true;
        return true;
    }
    m_upper = false; // the preview fills the right side
    return false;
}

int CategoryTreeHeight(const TTreePaneMetrics& m)
{
    if (!m.LastNodeBottom)
        return 80;
    // For a pane of 800 the limits are 100 and 532: content ending at 50 gets 100, at 600 gets
    // 532.
    const int low = m.BaumPanelHeight / 8;
    const int high = (m.BaumPanelHeight / 3) * 2;
    return std::max(low, std::min(*m.LastNodeBottom, high));
}

int ExplorerTreePanelHeight(const TTreePaneMetrics& m)
{
    int h = m.BaumPanelHeight - CategoryTreeHeight(m) - m.KategorienHeaderHeight - 10;
    if (m.MemoVisible)
        h -= m.MemoHeight + m.SuchbegriffeHeaderHeight + 3;
    return h;
}

QRect LogoRect(QSize picture, QSize panel)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    QRect place = FitImage(picture, panel, panel).geometry;
    // Replaces only the horizontal place; the vertical one stays as FitImage set it.
    place.moveLeft(panel.width() - place.width());
    return place;
}
