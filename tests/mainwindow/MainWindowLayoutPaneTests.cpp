// The panes of the started window: their widgets, what the commands and header buttons show
// and hide, the two-thirds preview, the settings written back and the tree-pane sizing.
#include "MainWindowFixture.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/tree/CategoryTree.h"
#include "common/Settings.h"
#include "mainwindow/actions/PaneState.h"

#include <QAction>
#include <QMap>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QToolBar>
#include <QTreeView>

namespace {

using PaneTest = kvtest::StartedWindowTest;

// A splitter's handle 1 lies between its first and second widget; Qt keeps handle 0 hidden at all
// times, so it would say nothing.
bool PreviewSplitterShown(const TMainLayout& L) { return L.VorschauSplitter->handle(1)->isVisible(); }

// The ordinary state with at least one pane above the preview. The expected height comes from the
// program's own PreviewHeightFor, so rounding agrees with it. The text passed in tells which step
// failed, as the helper is called from many places.
void ExpectPreviewTwoThirds(const TMainLayout& L, const char* when)
{
    EXPECT_TRUE(L.RechtsObenPanel->isVisible()) << when;
    EXPECT_TRUE(PreviewSplitterShown(L)) << when;
    EXPECT_EQ(L.VorschauPanel->height(), PreviewHeightFor(L.RechtsPanel->height())) << when;
}

// The state with no pane above: the container of the upper panes and the splitter handle both
// disappear, and the preview takes the full height on the right.
void ExpectPreviewFills(const TMainLayout& L, const char* when)
{
    EXPECT_FALSE(L.RechtsObenPanel->isVisible()) << when;
    EXPECT_FALSE(PreviewSplitterShown(L)) << when;
    EXPECT_TRUE(L.VorschauPanel->isVisible()) << when;
    EXPECT_EQ(L.VorschauPanel->height(), L.RechtsPanel->height()) << when;
}

TEST_F(PaneTest, BackgroundPageUntilTheStartUpHasRunThenTheMainPage)
{
    // The window is built by hand here because Start() returns after the start-up, when the
    // background page has already been replaced.
    form = std::make_unique<TMainForm>();
    const TMainLayout& L = form->MainLayout;
    EXPECT_EQ(L.PageControl->currentWidget(), L.HinterGrund);
    form->show();
    ASSERT_TRUE(kvtest::WaitForWindowStartup(*form));
    EXPECT_EQ(L.PageControl->currentWidget(), L.HauptSeite);
    // The category tree sits in its place.
    ASSERT_NE(form->Baum1, nullptr);
    EXPECT_EQ(form->Baum1->objectName(), QStringLiteral("Baum1"));
    EXPECT_EQ(form->Baum1->parentWidget(), L.Baum1Slot);
    // Other code and the language script reach widgets by object name, so a renamed or missing one
    // is reported here by that name.
    for (const char* name : {"ToolbarPanel", "Toolbar", "LogoPanel", "LogoImage", "BaumSplitter", "BaumPanel",
                             "SuchbegriffeHeaderPanel", "SuchBegriffeMemo", "KategorienHeaderPanel",
                             "WinExplorerBaumPanel", "ExplorerBaumHeaderPanel", "RechtsPanel", "RechtsObenPanel",
                             "ErgebnisPanel", "ErgebnisHeaderPanel", "FilterPanel", "FileStatusBar",
                             "WinExplorerPanel", "WinExplorerHeaderPanel", "WinExpStatusbar", "VorschauSplitter",
                             "VorschauPanel", "VorschauHeaderPanel", "SuchergebnisSchliessenButton",
                             "WinExplorerSchliessenButton", "WinExplorerMaxButton", "VorschauSchliessenButton",
                             "VorschauMaxButton", "WinExplorerBaumSchliessenButton", "StatusBar", "ToolBarPopupMenu"})
        EXPECT_NE(form->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

TEST_F(PaneTest, StoredPaneSettingsAreAppliedAtStartUp)
{
    // These must be in place before Start(), as the start-up is what applies them.
    Optionen.ShowErgebnis = false;
    Optionen.ShowWinExplorer = false;
    Optionen.ShowPreview = true;
    TMainForm& f = Start();
    const TMainLayout& L = f.MainLayout;
    ExpectPreviewFills(L, "only the preview stored as shown");
    // The explorer's folder tree in the left pane follows the same setting as the explorer itself.
    EXPECT_FALSE(L.WinExplorerBaumPanel->isVisible());
    EXPECT_FALSE(L.WinExpNormalAnsichtAction->isChecked());
    EXPECT_TRUE(L.VorschauAction->isChecked());
}

TEST_F(PaneTest, PreviewKeepsTwoThirdsWhenTheWindowIsResized)
{
    TMainForm& f = Start();
    const TMainLayout& L = f.MainLayout;
    ExpectPreviewTwoThirds(L, "after start");
    f.resize(900, 820);
    // The layout follows the resize through events, so they have to be worked off before any
    // height is measured.
    kvtest::Settle();
    ExpectPreviewTwoThirds(L, "after resizing");
}

TEST_F(PaneTest, HidingAndShowingTheUpperPanesTable)
{
    TMainForm& f = Start();
    const TMainLayout& L = f.MainLayout;

    L.SuchergebnisSchliessenButton->click();
    kvtest::Settle();
    // The header button changes the stored setting as well as the pane.
    EXPECT_FALSE(Optionen.ShowErgebnis);
    EXPECT_TRUE(L.WinExplorerPanel->isVisible());
    // One remaining upper pane is enough to hold the preview at its two thirds.
    ExpectPreviewTwoThirds(L, "result hidden, explorer still above");

    L.WinExplorerSchliessenButton->click();
    kvtest::Settle();
    EXPECT_FALSE(Optionen.ShowWinExplorer);
    // Closing the explorer reaches three places: its own pane, the folder tree on the left and the
    // check mark of its command.
    EXPECT_FALSE(L.WinExplorerBaumPanel->isVisible());
    EXPECT_FALSE(L.WinExpNormalAnsichtAction->isChecked());
    ExpectPreviewFills(L, "both hidden");

    L.ErgebnisAction->trigger();
    kvtest::Settle();
    EXPECT_TRUE(Optionen.ShowErgebnis);
    EXPECT_TRUE(f.IsResultInRightPane());
    ExpectPreviewTwoThirds(L, "result shown again");

    // Swaps the two upper panes in one go: the result goes and the explorer comes back, with the
    // layout settled only after both steps.
    L.SuchergebnisSchliessenButton->click();
    L.WinExpNormalAnsichtAction->trigger(); // explorer back, through the settings
    kvtest::Settle();
    EXPECT_TRUE(Optionen.ShowWinExplorer);
    EXPECT_TRUE(L.WinExpNormalAnsichtAction->isChecked());
    EXPECT_TRUE(L.WinExplorerBaumPanel->isVisible());
    EXPECT_TRUE(L.WinExplorerPanel->isVisible());
    ExpectPreviewTwoThirds(L, "explorer shown again");
}

TEST_F(PaneTest, MaximiseButtonsAndThePreviewCommand)
{
    TMainForm& f = Start();
    const TMainLayout& L = f.MainLayout;

    // Maximising the preview means hiding the two upper panes, and their settings change with
    // them.
    L.VorschauMaxButton->click();
    kvtest::Settle();
    ExpectPreviewFills(L, "preview maximised");
    EXPECT_FALSE(Optionen.ShowErgebnis);
    EXPECT_FALSE(Optionen.ShowWinExplorer);

    // Hiding and showing the preview while the upper pane is hidden shows no splitter.
    L.VorschauSchliessenButton->click();
    kvtest::Settle();
    EXPECT_FALSE(L.VorschauPanel->isVisible());
    EXPECT_FALSE(L.VorschauAction->isChecked());
    EXPECT_FALSE(Optionen.ShowPreview);
    // The command toggles: it was unchecked by the close button, so triggering it brings the
    // preview back.
    L.VorschauAction->trigger();
    kvtest::Settle();
    EXPECT_TRUE(f.IsPreviewVisible());
    EXPECT_TRUE(f.IsContentPreviewShowing());
    EXPECT_TRUE(L.VorschauAction->isChecked());
    EXPECT_TRUE(Optionen.ShowPreview);
    ExpectPreviewFills(L, "preview shown again alone");

    // Maximising the explorer hides the result and the preview; the explorer fills the right.
    L.WinExpNormalAnsichtAction->trigger();
    // Both upper panes were off after the preview was maximised. They are switched on again first,
    // so that maximising the explorer has a result pane to hide.
    L.ErgebnisAction->trigger();
    L.WinExplorerMaxButton->click();
    kvtest::Settle();
    EXPECT_FALSE(f.IsPreviewVisible());
    EXPECT_FALSE(f.IsResultInRightPane());
    EXPECT_TRUE(f.IsExplorerVisible());
    EXPECT_FALSE(PreviewSplitterShown(L));
    EXPECT_EQ(L.WinExplorerPanel->height(), L.RechtsPanel->height());
}

TEST_F(PaneTest, ExplorerTreePanelGetsTheRoomTheCategoryTreeLeaves)
{
    TMainForm& f = Start();
    // Room enough below the menu and the toolbar that no pane is held at its least height.
    f.resize(1000, 800);
    kvtest::Settle();
    // The phrase pane starts hidden; shown, its memo and header take their room too.
    ASSERT_TRUE(f.Actions().Execute(QStringLiteral("SBEinAusBlendenAction")));
    kvtest::Settle();
    const TMainLayout& L = f.MainLayout;
    // Works out what is left of the left pane after the category tree, the two headers, the phrase
    // memo and the fixed gaps of 10 and 3 pixels. Heights are read on each call, so it follows the
    // current layout.
    auto expected = [&L](int treeHeight) {
        return L.BaumPanel->height() - treeHeight - L.KategorienHeaderPanel->height() - 10 -
               L.SuchBegriffeMemo->height() - L.SuchbegriffeHeaderPanel->height() - 3;
    };
    // Without a tree (no node): 80 pixels for the categories.
    f.SizeTreePane();
    EXPECT_EQ(L.WinExplorerBaumPanel->height(), expected(80));

    // A tree with one collapsed database root: one eighth of the left pane.
    auto* model = new QStandardItemModel(form.get());
    // The forty children count for nothing while the root is collapsed and make the tree taller
    // than the pane once it is expanded.
    auto* root = new QStandardItem(QStringLiteral("Datenbank"));
    for (int i = 0; i < 40; ++i)
        root->appendRow(new QStandardItem(QStringLiteral("Kategorie %1").arg(i)));
    model->appendRow(root);
    auto* tree = new QTreeView;
    tree->setModel(model);
    tree->setHeaderHidden(true);
    f.SetCategoryTreeWidget(tree);
    kvtest::Settle();
    EXPECT_EQ(tree->objectName(), QStringLiteral("Baum1"));
    // The window has given the tree its own object name and put it into the slot where the
    // category tree belongs.
    EXPECT_EQ(tree->parentWidget(), L.Baum1Slot);
    f.SizeTreePane();
    // A left pane 640 pixels high, for example, would give the categories 80.
    EXPECT_EQ(L.WinExplorerBaumPanel->height(), expected(L.BaumPanel->height() / 8));

    // Expanded, its content is taller than two thirds of the pane: two thirds at most.
    tree->expand(model->index(0, 0));
    f.SizeTreePane();
    // The division comes before the multiplication and drops the remainder: a height of 500 gives
    // 166 * 2 = 332, not 333. The test must use the same order to match to the pixel.
    EXPECT_EQ(L.WinExplorerBaumPanel->height(), expected((L.BaumPanel->height() / 3) * 2));

    // A tree that gives its own content bottom.
    f.SetCategoryTreeWidget(tree, [] { return std::optional<int>(250); });
    // The tree is still expanded, so measuring its rows would again give two thirds. The function
    // passed with it says 250, and that value is used instead.
    f.SizeTreePane();
    EXPECT_EQ(L.WinExplorerBaumPanel->height(), expected(250));
}

TEST_F(PaneTest, ListedToolbarButtonsAreHiddenAndTheToolbarPanelNeedsAVisibleOne)
{
    TMainForm& f = Start();
    const TMainLayout& L = f.MainLayout;
    QMap<int, QAction*> byTag;
    // Maps each button by its tag, the number the setting uses to name buttons to hide. Separators
    // are left out, as they are not buttons.
    for (QAction* a : L.Toolbar->actions())
        if (!a->isSeparator())
            byTag[a->property("tag").toInt()] = a;
    ASSERT_TRUE(byTag.contains(6) && byTag.contains(7) && byTag.contains(8));
    // The default setting lists 6;7;12;13.
    EXPECT_FALSE(byTag[6]->isVisible());
    EXPECT_FALSE(byTag[7]->isVisible());
    // Tag 8 is not in the default list, so it stays visible and keeps the toolbar panel with it.
    EXPECT_TRUE(byTag[8]->isVisible());
    EXPECT_FALSE(L.ToolbarPanel->isHidden());

    // Every button listed: the panel goes with them.
    QStringList all;
    for (const int tag : byTag.keys())
        all << QString::number(tag);
    Optionen.Buttons = all.join(u';');
    // Puts the new list into effect in the running window.
    f.ApplySettings(false);
    for (QAction* a : std::as_const(byTag))
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    EXPECT_TRUE(L.ToolbarPanel->isHidden());
}

} // namespace
