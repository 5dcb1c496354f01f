// The panes of the main page: which are shown, their sizes, and the commands and header
// buttons that show, hide and maximise them.
#include "mainwindow/MainWindow.h"

#include "common/Settings.h"
#include "common/Typen.h"
#include "mainwindow/ApplicationEvents.h"

#include <QAction>
#include <QColorDialog>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

// The bottom of the last visible row of a tree view, counted from the top of its first row,
// so it does not depend on the scroll position.
std::optional<int> TreeViewContentBottom(const QTreeView* view)
{
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    // Without rows there is nothing to measure; the caller gets no value rather than 0.
    if (!model || model->rowCount(root) == 0)
        return std::nullopt;
    const QModelIndex first = model->index(0, 0, root);
    // Starts at the last top-level row and goes down to the last child while that row is expanded.
    // With A and an open B holding B1 and B2, the walk goes from B to B2.
    QModelIndex last = model->index(model->rowCount(root) - 1, 0, root);
    while (view->isExpanded(last) && model->rowCount(last) > 0)
        last = model->index(model->rowCount(last) - 1, 0, last);
    // Both rectangles are in viewport coordinates, so the scroll offset cancels out.
    // QRect::bottom() is the last pixel inside, hence the 1: a first row at -40 and a last bottom
    // at 159 give 159 + 1 + 40 = 200.
    return view->visualRect(last).bottom() + 1 - view->visualRect(first).top();
}

// Runs fn through RunGuarded on each click. The guard parent is also the context object, so the
// connection ends when it is destroyed.
template <typename Fn>
void Connect(QToolButton* button, QWidget* guardParent, Fn fn)
{
    QObject::connect(button, &QToolButton::clicked, guardParent, [guardParent, fn] { RunGuarded(fn, guardParent); });
}

// The same for an action. It listens to triggered, which setChecked() does not emit, so setting a
// check mark from code does not run the command.
template <typename Fn>
void Connect(QAction* action, QWidget* guardParent, Fn fn)
{
    QObject::connect(action, &QAction::triggered, guardParent, [guardParent, fn] { RunGuarded(fn, guardParent); });
}

} // namespace

void TMainForm::CreateLayout()
{
    // Must come first: everything below uses the widgets that this call puts into MainLayout.
    BuildMainLayout(this, MainLayout);
    TMainLayout& L = MainLayout;

    StatusEvent = [this](uint8_t state, Qt::CursorShape cursor) { SetStatus(state, cursor); };

    // The three pane commands are registered with the other actions (CreateActions).
    Connect(L.SuchergebnisSchliessenButton, this, [this] { SuchergebnisSchliessenButtonClick(); });
    // The explorer list and the explorer tree are shown and hidden together, so both close buttons
    // run the same command.
    Connect(L.WinExplorerSchliessenButton, this, [this] { WinExplorerSchliessenButtonClick(); });
    Connect(L.WinExplorerBaumSchliessenButton, this, [this] { WinExplorerSchliessenButtonClick(); });
    Connect(L.VorschauSchliessenButton, this, [this] { VorschauSchliessenButtonClick(); });
    Connect(L.WinExplorerMaxButton, this, [this] { WinExplorerMaxButtonClick(); });
    Connect(L.VorschauMaxButton, this, [this] { VorschauMaxButtonClick(); });
    Connect(L.ToolbarFarbeEinstellenItem, this, [this] { ToolbarFarbeEinstellenItemClick(); });
    L.RechtsPanel->OnResize = [this] { RunGuarded([this] { RechtsPanelResize(); }, this); };
    // The header buttons keep their places at the right edge through the headers' layouts.

    // The colour pop-up of the toolbar and of the header panels.
    for (QWidget* w : {static_cast<QWidget*>(L.Toolbar), static_cast<QWidget*>(L.SuchbegriffeHeaderPanel),
                       static_cast<QWidget*>(L.KategorienHeaderPanel), static_cast<QWidget*>(L.ErgebnisHeaderPanel),
                       static_cast<QWidget*>(L.WinExplorerHeaderPanel), static_cast<QWidget*>(L.VorschauHeaderPanel),
                       static_cast<QWidget*>(L.ExplorerBaumHeaderPanel)}) {
        // Without this policy the widget would not emit customContextMenuRequested. The position
        // arrives in the coordinates of w, which is why w is passed along.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) { ShowPanelPopup(w, pos); });
    }
    ColorDialog = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this);
        // A cancelled dialog returns an invalid colour, which becomes "no choice" here.
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    // Brings the new widgets in line with m_panes; false leaves the splitter sizes as they are.
    SyncPanes(false);
}

// Copies the state in m_panes to the widgets and decides nothing itself. Change m_panes first and
// then call this; a panel shown or hidden directly is set back by the next call.
void TMainForm::SyncPanes(bool previewToTwoThirds)
{
    TMainLayout& L = MainLayout;
    // The result and the explorer panel can both be visible at once; the raise() below brings the
    // one that m_panes names as front to the top.
    L.ErgebnisPanel->setVisible(m_panes.ResultVisible());
    L.WinExplorerPanel->setVisible(m_panes.ExplorerVisible());
    // The explorer tree and its splitter on the left go with the explorer list.
    L.WinExplorerBaumPanel->setVisible(m_panes.ExplorerTreeVisible());
    (m_panes.Front() == TPaneState::TFront::Result ? L.ErgebnisPanel : L.WinExplorerPanel)->raise();
    L.RechtsObenPanel->setVisible(m_panes.UpperVisible());
    L.VorschauPanel->setVisible(m_panes.PreviewVisible());
    // The splitter handle shows by itself exactly while both panes beside it are shown.
    if (previewToTwoThirds)
        SetPreviewTwoThirds();
}

void TMainForm::SetPreviewTwoThirds()
{
    TMainLayout& L = MainLayout;
    const int height = L.RechtsPanel->height();
    const int preview = PreviewHeightFor(height);
    // The handle's width comes off the upper part: at a height of 600, a handle of 5 and a preview
    // of 400, the upper part gets 195. The max keeps it from going negative in a very low panel.
    L.VorschauSplitter->setSizes({std::max(0, height - L.VorschauSplitter->handleWidth() - preview), preview});
}

void TMainForm::SetResultVisible(bool Show)
{
    // The state object reports whether this change calls for a new split, and SyncPanes acts on
    // it. The option is set as well, so the settings agree with what is shown.
    SyncPanes(m_panes.SetResultVisible(Show));
    Optionen.ShowErgebnis = Show;
}

void TMainForm::SetExplorerVisible(bool Show)
{
    SyncPanes(m_panes.SetExplorerVisible(Show));
    Optionen.ShowWinExplorer = Show;
}

void TMainForm::SetPreviewVisible(bool Show)
{
    // Here the split is left alone: SyncPanes gets false whatever the change was.
    m_panes.SetPreviewVisible(Show);
    SyncPanes(false);
    MainLayout.VorschauAction->setChecked(Show);
    Optionen.ShowPreview = Show;
}

bool TMainForm::IsExplorerVisible() const { return m_panes.ExplorerVisible(); }

bool TMainForm::IsPreviewVisible() const { return m_panes.PreviewVisible(); }

bool TMainForm::IsResultInRightPane() const
{
    // Being visible is not enough: the panel counts only while RechtsObenPanel is its parent.
    return m_panes.ResultVisible() && MainLayout.ErgebnisPanel->parentWidget() == MainLayout.RechtsObenPanel;
}

void TMainForm::ArrangeRightPane(bool TopVisible)
{
    SyncPanes(m_panes.ArrangeRightPane(TopVisible));
}

// Every resize sets the split anew while the upper part is shown, so a position the user dragged
// the splitter to lasts only until the next one.
void TMainForm::RechtsPanelResize()
{
    if (m_panes.UpperVisible())
        SetPreviewTwoThirds();
}

bool TMainForm::IsContentPreviewShowing() const
{
    // The page control is tested for null, so a call before it exists answers false.
    return IsPreviewVisible() && PlugInPageControl && PlugInPageControl->currentWidget() == DokInhaltSheet;
}

void TMainForm::SetCategoryTreeWidget(QWidget* tree, std::function<std::optional<int>()> lastNodeBottom)
{
    if (tree)
        tree->setObjectName(QStringLiteral("Baum1"));
    // A function given by the caller wins. Otherwise a QTreeView is measured here, and for another
    // widget the function stays empty, which SizeTreePane takes as no known bottom.
    if (!lastNodeBottom) {
        if (auto* view = qobject_cast<QTreeView*>(tree)) {
            // The function is kept in m_lastNodeBottom and may outlive the tree; the guarded
            // pointer then yields no value instead of a dangling access.
            QPointer<QTreeView> guarded(view);
            lastNodeBottom = [guarded]() -> std::optional<int> {
                return guarded ? TreeViewContentBottom(guarded) : std::nullopt;
            };
        }
    }
    m_lastNodeBottom = std::move(lastNodeBottom);
    PutIntoSlot(MainLayout.Baum1Slot, tree);
}

void TMainForm::SizeTreePane()
{
    TMainLayout& L = MainLayout;
    TTreePaneMetrics m;
    m.BaumPanelHeight = L.BaumPanel->contentsRect().height();
    m.LastNodeBottom = m_lastNodeBottom ? m_lastNodeBottom() : std::nullopt;
    m.KategorienHeaderHeight = L.KategorienHeaderPanel->height();
    // isHidden() asks for the memo's own flag. isVisible() would also be false while the window is
    // not shown yet, and the memo's height would then be left out.
    m.MemoVisible = !L.SuchBegriffeMemo->isHidden();
    m.MemoHeight = L.SuchBegriffeMemo->height();
    m.SuchbegriffeHeaderHeight = L.SuchbegriffeHeaderPanel->height();
    const int total = L.Splitter5->height();
    // The wish is cut to what the splitter can give: with a total of 500 and a handle of 5, a wish
    // of 700 becomes 495 and the upper part gets 0. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp does not allow.
    const int explorer = std::clamp(ExplorerTreePanelHeight(m), 0, std::max(0, total - L.Splitter5->handleWidth()));
    L.Splitter5->setSizes({total - L.Splitter5->handleWidth() - explorer, explorer});
}

void TMainForm::ErgebnisActionExecute() { SetResultVisible(true); }

void TMainForm::SuchergebnisSchliessenButtonClick() { SetResultVisible(false); }

void TMainForm::WinExpNormalAnsichtActionExecute()
{
    // This command works through the option: it is flipped first, then the settings are applied,
    // and the check mark is set from it last.
    Optionen.ShowWinExplorer = !Optionen.ShowWinExplorer;
    ApplySettings(true);
    MainLayout.WinExpNormalAnsichtAction->setChecked(Optionen.ShowWinExplorer);
}

// Goes through the action, so button and menu share one path. The command is a toggle and hides
// the pane because the button can only be clicked while the pane is shown.
void TMainForm::WinExplorerSchliessenButtonClick() { MainLayout.WinExpNormalAnsichtAction->trigger(); }

void TMainForm::VorschauActionExecute()
{
    // Toggles by the pane's real state, not by the action's check mark, which Qt may already have
    // flipped when the command runs.
    SetPreviewVisible(!IsPreviewVisible());
    // Music stops in both directions, whether the preview was just shown or hidden.
    StopPreviewMusic(true);
    // The preview follows the current document at once.
    ViewerTimerTimer();
}

void TMainForm::VorschauSchliessenButtonClick() { MainLayout.VorschauAction->trigger(); }

// Maximising means hiding the other two panes. It runs through the setters, so the options change
// too and there is no earlier layout kept to return to.
void TMainForm::WinExplorerMaxButtonClick()
{
    SetResultVisible(false);
    SetPreviewVisible(false);
}

// With the result and the explorer both hidden, the preview has the right side to itself.
void TMainForm::VorschauMaxButtonClick()
{
    SetResultVisible(false);
    SetExplorerVisible(false);
}

// The mouse wheel over the picture preview's scroll box comes with the preview pane.
