// The decisions and sizes of the main window's panes, without a window.
#include "mainwindow/actions/HeaderColours.h"
#include "mainwindow/actions/PaneState.h"
#include "mainwindow/actions/StatusNesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct PaneCase {
    const char* name;
    std::function<void(TPaneState&)> steps;
    bool upper;
    bool splitter;
    bool explorerTree;
    TPaneState::TFront front;
    bool lastStepWantsTwoThirds;
};

TEST(PaneState, ShowingAndHidingPanesTable)
{
    using F = TPaneState::TFront;
    // Declared before the table because the steps capture it by reference. A row stores what its
    // last call returned, or plain false where that answer is not looked at; the answers of
    // earlier steps are dropped.
    bool twoThirds = false;
    const std::vector<PaneCase> cases = {
        {"designed start", [](TPaneState&) {}, true, true, true, F::Result, false},
        {"hide result only: explorer stays above",
         [&](TPaneState& s) { twoThirds = s.SetResultVisible(false); }, true, true, true, F::Result, false},
        {"hide both: preview fills the right side",
         [&](TPaneState& s) { s.SetResultVisible(false); twoThirds = s.SetExplorerVisible(false); },
         false, false, false, F::Result, false},
        {"hide both, show result again: upper pane back, preview to two thirds",
         [&](TPaneState& s) { s.SetResultVisible(false); s.SetExplorerVisible(false); twoThirds = s.SetResultVisible(true); },
         true, true, false, F::Result, true},
        {"hide both, show explorer again: explorer in front, preview to two thirds",
         [&](TPaneState& s) { s.SetResultVisible(false); s.SetExplorerVisible(false); twoThirds = s.SetExplorerVisible(true); },
         true, true, true, F::Explorer, true},
        {"showing a pane while the upper pane is shown keeps the preview's height",
         [&](TPaneState& s) { twoThirds = s.SetExplorerVisible(true); }, true, true, true, F::Explorer, false},
        {"preview shown while the upper pane is hidden: no splitter",
         [&](TPaneState& s) { s.SetPreviewVisible(false); s.SetResultVisible(false); s.SetExplorerVisible(false);
                              s.SetPreviewVisible(true); twoThirds = false; },
         false, false, false, F::Result, false},
        {"preview hidden: no splitter under the upper pane",
         [&](TPaneState& s) { s.SetPreviewVisible(false); twoThirds = false; }, true, false, true, F::Result, false},
        {"arrange with the top hidden, then shown",
         [&](TPaneState& s) { s.ArrangeRightPane(false); twoThirds = s.ArrangeRightPane(true); },
         true, true, true, F::Result, true},
    };
    for (const PaneCase& c : cases) {
        TPaneState s;
        // Without the reset a row whose steps store nothing, such as the designed start, would
        // take over the answer of the row before it.
        twoThirds = false;
        c.steps(s);
        EXPECT_EQ(s.UpperVisible(), c.upper) << c.name;
        EXPECT_EQ(s.SplitterVisible(), c.splitter) << c.name;
        // The tree follows the explorer pane and not the upper pane as a whole: with both panes
        // hidden and the result shown again, the upper pane is back but the tree stays hidden.
        EXPECT_EQ(s.ExplorerTreeVisible(), c.explorerTree) << c.name;
        EXPECT_EQ(s.Front(), c.front) << c.name;
        EXPECT_EQ(twoThirds, c.lastStepWantsTwoThirds) << c.name;
    }
}

TEST(PaneState, PreviewTakesTwoThirdsRoundedDownByThirds)
{
    // The division comes before the doubling: 602 / 3 is 200, times 2 gives 400, where 602 * 2 / 3
    // would give 401. A height of 2 has no whole third and yields 0.
    EXPECT_EQ(PreviewHeightFor(600), 400);
    EXPECT_EQ(PreviewHeightFor(601), 400);
    EXPECT_EQ(PreviewHeightFor(602), 400);
    EXPECT_EQ(PreviewHeightFor(603), 402);
    EXPECT_EQ(PreviewHeightFor(2), 0);
}

TEST(PaneState, CategoryTreeHeightBounds)
{
    struct Case {
        const char* name;
        std::optional<int> bottom;
        int expected;
    };
    // With a pane of 600 the height follows the last node's bottom between 600 / 8 = 75 and two
    // thirds = 400: 18 is raised to 75, 250 stays, 5000 is cut to 400. A tree without nodes gets a
    // fixed 80.
    const Case cases[] = {
        {"no node", std::nullopt, 80},
        {"one collapsed root: one eighth", 18, 600 / 8},
        {"content within the bounds", 250, 250},
        {"content taller than two thirds", 5000, 400},
        {"exactly one eighth", 75, 75},
    };
    for (const Case& c : cases) {
        TTreePaneMetrics m;
        m.BaumPanelHeight = 600;
        m.LastNodeBottom = c.bottom;
        EXPECT_EQ(CategoryTreeHeight(m), c.expected) << c.name;
    }
    // Without nodes the 80 pixels hold even on a tiny pane.
    TTreePaneMetrics tiny;
    tiny.BaumPanelHeight = 40;
    EXPECT_EQ(CategoryTreeHeight(tiny), 80);
}

TEST(PaneState, ExplorerTreePanelTakesTheRestBelowTheCategoryTree)
{
    TTreePaneMetrics m;
    m.BaumPanelHeight = 600;
    m.LastNodeBottom = 250;
    m.KategorienHeaderHeight = 22;
    m.MemoHeight = 60;
    m.SuchbegriffeHeaderHeight = 22;
    m.MemoVisible = false;
    // 250 lies within the bounds, so the category tree takes it whole: 600 - 250 - 22 - 10 leaves
    // 318. The memo's heights are already set but do not count while it is hidden.
    EXPECT_EQ(ExplorerTreePanelHeight(m), 600 - 250 - 22 - 10);
    m.MemoVisible = true;
    // The visible memo takes its own 60, its header's 22 and 3 more, which brings 318 down to 233.
    EXPECT_EQ(ExplorerTreePanelHeight(m), 600 - 250 - 22 - 10 - 60 - 22 - 3);
}

TEST(PaneState, LogoIsFittedAndRightAligned)
{
    // Worked through: 187 - 100 = 87 to the left and (30 - 20) / 2 = 5 above; 374 x 40 is halved
    // to 187 x 20; 60 x 60 is halved to 30 x 30, which leaves 157 to the left.
    const QSize panel(187, 30);
    // Narrower than the panel: own size, right-aligned, centred vertically.
    EXPECT_EQ(LogoRect(QSize(100, 20), panel), QRect(87, 5, 100, 20));
    // Wider than the panel: shrunk proportionally to the width.
    EXPECT_EQ(LogoRect(QSize(374, 40), panel), QRect(0, 5, 187, 20));
    // Taller than the panel: shrunk proportionally to the height.
    EXPECT_EQ(LogoRect(QSize(60, 60), panel), QRect(157, 0, 30, 30));
    EXPECT_TRUE(LogoRect(QSize(0, 0), panel).isEmpty());
}

TEST(StatusNesting, InnerEndKeepsTheOuterOperationBusy)
{
    using C = TStatusNesting::TCursorStep;
    // The nesting behaves as a stack: a status other than 0 goes on top and 0 takes the top one
    // off, so Shown falls back to the status beneath, here from 6 to 4. Each of the two ends pops
    // one cursor.
    TStatusNesting n;
    auto step = n.Set(4); // a search
    EXPECT_EQ(step.Shown, 4);
    EXPECT_EQ(step.Cursor, C::Push);
    step = n.Set(6); // an assignment inside it
    EXPECT_EQ(step.Shown, 6);
    EXPECT_EQ(n.Depth(), 2);
    step = n.Set(0); // the assignment ends
    EXPECT_EQ(step.Shown, 4);
    EXPECT_EQ(step.Cursor, C::Pop);
    EXPECT_TRUE(n.Busy());
    step = n.Set(0); // the search ends
    EXPECT_EQ(step.Shown, 0);
    EXPECT_EQ(step.Cursor, C::Pop);
    EXPECT_FALSE(n.Busy());
    // A surplus end changes nothing and pops no cursor it did not push.
    step = n.Set(0);
    EXPECT_EQ(step.Shown, 0);
    EXPECT_EQ(step.Cursor, C::None);
    EXPECT_EQ(n.Depth(), 0);
}

TEST(HeaderColours, TokensAreDecimalNumbersAndBadOnesAreSkipped)
{
    // Tokens are counted from 1 and parted by semicolons. The third is empty, the fifth keeps its
    // value despite the blanks, the sixth is not a decimal number and is refused, and the seventh
    // lies past the end.
    const QString s = QStringLiteral("x;255;;-16777201; 12 ;$FF");
    EXPECT_EQ(BorderColourToken(s, 1), std::nullopt);
    EXPECT_EQ(BorderColourToken(s, 2), 255);
    EXPECT_EQ(BorderColourToken(s, 3), std::nullopt);
    EXPECT_EQ(BorderColourToken(s, 4), -16777201);
    EXPECT_EQ(BorderColourToken(s, 5), 12);
    EXPECT_EQ(BorderColourToken(s, 6), std::nullopt);
    EXPECT_EQ(BorderColourToken(s, 7), std::nullopt);
}

TEST(HeaderColours, ColourNumbersKeepRedInTheLowByte)
{
    EXPECT_EQ(VclFromQColor(QColor(255, 0, 0)), 0x0000FF);
    EXPECT_EQ(VclFromQColor(QColor(0, 0, 255)), 0xFF0000);
    // Three different bytes show the order: red 0x12 ends up lowest, green 0x34 in the middle and
    // blue 0x56 highest.
    EXPECT_EQ(VclFromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(JoinBorderColours({1, -16777201, 0xFF}), QStringLiteral("1;-16777201;255"));
}

} // namespace
