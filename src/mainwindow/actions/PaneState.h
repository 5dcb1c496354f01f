#pragma once
// Which of the main window's panes are shown, and the sizes the window gives them. Plain data
// and arithmetic: the window applies the result to its widgets.

#include <QRect>
#include <QSize>

#include <optional>

// The right side holds an upper pane (the result list and the explorer list as alternatives,
// one in front of the other) above the preview; the explorer tree on the left follows the
// explorer list.
class TPaneState {
public:
    enum class TFront { Result, Explorer };

    bool ResultVisible() const { return m_result; }
    bool ExplorerVisible() const { return m_explorer; }
    bool PreviewVisible() const { return m_preview; }
    bool UpperVisible() const { return m_upper; }
    TFront Front() const { return m_front; }
    // The splitter between the upper pane and the preview shows only between two shown panes.
    bool SplitterVisible() const { return m_preview && m_upper; }
    // The explorer tree panel (and its splitter) on the left go with the explorer list.
    bool ExplorerTreeVisible() const { return m_explorer; }

    // Each returns true when the preview must now be given two thirds of the right side (the
    // upper pane has just come back).
    bool SetResultVisible(bool show);
    bool SetExplorerVisible(bool show);
    void SetPreviewVisible(bool show) { m_preview = show; }
    bool ArrangeRightPane(bool topVisible);

private:
    bool m_result = true;
    bool m_explorer = true;
    bool m_preview = true;
    bool m_upper = true;
    TFront m_front = TFront::Result;
};

// The preview's height beside a shown upper pane: two thirds of the right side.
inline int PreviewHeightFor(int rightPaneHeight) { return (rightPaneHeight / 3) * 2; }

// What the category pane on the left is made of, from the top.
struct TTreePaneMetrics {
    int BaumPanelHeight = 0;                 // the whole left pane
    std::optional<int> LastNodeBottom;       // the tree's content bottom; none without nodes
    int KategorienHeaderHeight = 0;
    bool MemoVisible = false;                // the search-phrase memo and its header
    int MemoHeight = 0;
    int SuchbegriffeHeaderHeight = 0;
};

// The room the category tree gets: its content, at least one eighth and at most two thirds
// of the left pane; 80 without any node.
int CategoryTreeHeight(const TTreePaneMetrics& m);
// The height of the explorer-tree panel below the category tree (may come out negative on a
// tiny pane; the window then gives the panel no height).
int ExplorerTreePanelHeight(const TTreePaneMetrics& m);

// Where a logo picture goes in its panel: shrunk proportionally when larger than the panel,
// else at its own size; centred vertically, right-aligned.
QRect LogoRect(QSize picture, QSize panel);
