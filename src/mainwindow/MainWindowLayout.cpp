// The main window's pages and panes. The texts here are the designed German ones; the
// language script replaces them when the window is translated.
#include "mainwindow/MainWindowLayout.h"

#include "mainwindow/actions/HeaderColours.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the main window's widget tree in code and hands back its pieces through one TMainLayout.
// BuildMainLayout makes a stack of two pages and, on the main page, a toolbar strip above a
// horizontal splitter, whose two sides come from BuildLeftPane and BuildRightPane. The builders
// store raw pointers in the layout struct while Qt's parent links own the widgets, so the pointers
// last no longer than the form. Panes whose content is made elsewhere get an empty slot, which
// PutIntoSlot fills later. Order matters: a builder has to run before the code that reads the
// members it sets.
constexpr int kHeaderHeight = 22;

// Returns the same pointer with its concrete type, so a widget or action can be created, named and
// stored in a typed member in one expression.
template <typename W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Constructing the box with w installs it as w's layout, so w must not have a layout yet. Zero
// margins and spacing let stacked strips and panes touch.
QVBoxLayout* Column(QWidget* w)
{
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}

// An empty panel that a later pane fills, painted like an empty list.
QWidget* MakeSlot(QWidget* parent)
{
    auto* slot = new QWidget(parent);
    // PutIntoSlot works through this layout; a panel without one would give it a null pointer.
    Column(slot);
    slot->setBackgroundRole(QPalette::Base);
    // The background role alone paints nothing on a plain child widget; auto-fill makes Qt draw
    // it.
    slot->setAutoFillBackground(true);
    return slot;
}

QStatusBar* MakePaneStatusBar(const char* name, QWidget* parent)
{
    auto* bar = Named(new QStatusBar(parent), name);
    bar->setSizeGripEnabled(false);
    return bar;
}

QSplitter* MakeSplitter(const char* name, Qt::Orientation o, QWidget* parent)
{
    auto* s = Named(new QSplitter(o, parent), name);
    // Keeps the user from dragging a pane down to nothing; it can still be hidden by code.
    s->setChildrenCollapsible(false);
    return s;
}

void BuildToolbarPanel(QWidget* page, TMainLayout& L)
{
    L.ToolbarPanel = Named(new QWidget(page), "ToolbarPanel");
    auto* row = new QHBoxLayout(L.ToolbarPanel);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    L.Toolbar = Named(new QToolBar(L.ToolbarPanel), "Toolbar");
    L.Toolbar->setMovable(false);
    L.Toolbar->setFloatable(false);
    // The panel's colour shows through the toolbar.
    L.Toolbar->setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: none; }"));
    row->addWidget(L.Toolbar);
    // The stretch takes the free width, which pushes the logo panel to the right edge.
    row->addStretch(1);
    L.LogoPanel = Named(new QWidget(L.ToolbarPanel), "LogoPanel");
    L.LogoPanel->setFixedSize(kDesignedLogoWidth, kLogoPanelHeight);
    L.LogoImage = Named(new QLabel(L.LogoPanel), "LogoImage");
    // The image is stretched to the label's size, so its proportions depend on the geometry the
    // label is given. LogoPanel gets no layout here, so that geometry has to be set separately.
    L.LogoImage->setScaledContents(true);
    L.LogoImage->hide();
    row->addWidget(L.LogoPanel, 0, Qt::AlignVCenter);
}

void BuildLeftPane(QWidget* parent, TMainLayout& L)
{
    L.BaumPanel = Named(new TResizePanel(parent), "BaumPanel");
    auto* col = Column(L.BaumPanel);
    L.SuchbegriffeHeaderPanel = new THeaderPanel("SuchbegriffeHeaderPanel", QStringLiteral("Suchbegriffe"), L.BaumPanel);
    col->addWidget(L.SuchbegriffeHeaderPanel);

    L.Splitter2 = MakeSplitter("Splitter2", Qt::Vertical, L.BaumPanel);
    col->addWidget(L.Splitter2, 1);
    L.SuchBegriffeMemo = Named(new QPlainTextEdit(L.Splitter2), "SuchBegriffeMemo");
    L.Splitter2->addWidget(L.SuchBegriffeMemo);

    // A splitter manages one widget per side, so the category header and everything under it are
    // wrapped in this plain widget.
    auto* lower = new QWidget(L.Splitter2);
    auto* lowerCol = Column(lower);
    L.Splitter2->addWidget(lower);
    // Indexes follow the order of insertion: 0 is the memo, 1 the lower part. Extra height
    // therefore goes to the categories while the memo keeps its own.
    L.Splitter2->setStretchFactor(0, 0);
    L.Splitter2->setStretchFactor(1, 1);
    L.Splitter2->setSizes({60, 500});
    L.KategorienHeaderPanel = new THeaderPanel("KategorienHeaderPanel", QStringLiteral("Kategorien"), lower);
    lowerCol->addWidget(L.KategorienHeaderPanel);

    L.Splitter5 = MakeSplitter("Splitter5", Qt::Vertical, lower);
    lowerCol->addWidget(L.Splitter5, 1);
    // Inserted first, so the category tree lies above the explorer tree.
    L.Baum1Slot = MakeSlot(L.Splitter5);
    L.Splitter5->addWidget(L.Baum1Slot);
    L.WinExplorerBaumPanel = Named(new QWidget(L.Splitter5), "WinExplorerBaumPanel");
    L.Splitter5->addWidget(L.WinExplorerBaumPanel);
    auto* treeCol = Column(L.WinExplorerBaumPanel);
    L.ExplorerBaumHeaderPanel = new THeaderPanel("ExplorerBaumHeaderPanel", QStringLiteral("Datei-Explorer"), L.WinExplorerBaumPanel);
    L.WinExplorerBaumSchliessenButton = L.ExplorerBaumHeaderPanel->AddButton(
        "WinExplorerBaumSchliessenButton", QStringLiteral("Datei-Explorer schließen"), QStyle::SP_TitleBarCloseButton);
    treeCol->addWidget(L.ExplorerBaumHeaderPanel);
    L.WinExplorerBaumSlot = MakeSlot(L.WinExplorerBaumPanel);
    treeCol->addWidget(L.WinExplorerBaumSlot, 1);
}

void BuildRightPane(QWidget* parent, TMainLayout& L)
{
    L.RechtsPanel = Named(new TResizePanel(parent), "RechtsPanel");
    auto* col = Column(L.RechtsPanel);
    L.VorschauSplitter = MakeSplitter("VorschauSplitter", Qt::Vertical, L.RechtsPanel);
    col->addWidget(L.VorschauSplitter);

    // The result list and the explorer list share one cell; the one raised is in front.
    L.RechtsObenPanel = Named(new QWidget(L.VorschauSplitter), "RechtsObenPanel");
    // Both panes go into cell 0,0 of this grid, so they get the same geometry and either can come
    // forward without a new layout pass.
    auto* stack = new QGridLayout(L.RechtsObenPanel);
    stack->setContentsMargins(0, 0, 0, 0);
    L.VorschauSplitter->addWidget(L.RechtsObenPanel);

    L.ErgebnisPanel = Named(new QWidget(L.RechtsObenPanel), "ErgebnisPanel");
    auto* result = Column(L.ErgebnisPanel);
    L.ErgebnisHeaderPanel = new THeaderPanel("ErgebnisHeaderPanel", QStringLiteral("Suchergebnis"), L.ErgebnisPanel);
    L.SuchergebnisSchliessenButton = L.ErgebnisHeaderPanel->AddButton(
        "SuchergebnisSchliessenButton", QStringLiteral("Suchergebnis schließen"), QStyle::SP_TitleBarCloseButton);
    result->addWidget(L.ErgebnisHeaderPanel);
    L.ErgebnisSlot = MakeSlot(L.ErgebnisPanel);
    result->addWidget(L.ErgebnisSlot, 1);
    L.FilterPanel = Named(new QFrame(L.ErgebnisPanel), "FilterPanel");
    L.FilterPanel->hide(); // shown while a result filter is active
    // Placed between the list and its status bar; while hidden it takes no space in the column, so
    // the list reaches down to the status bar.
    result->addWidget(L.FilterPanel);
    L.FileStatusBar = MakePaneStatusBar("FileStatusBar", L.ErgebnisPanel);
    result->addWidget(L.FileStatusBar);
    stack->addWidget(L.ErgebnisPanel, 0, 0);

    L.WinExplorerPanel = Named(new QWidget(L.RechtsObenPanel), "WinExplorerPanel");
    auto* explorer = Column(L.WinExplorerPanel);
    L.WinExplorerHeaderPanel = new THeaderPanel("WinExplorerHeaderPanel", QStringLiteral("Datei-Explorer"), L.WinExplorerPanel);
    L.WinExplorerMaxButton = L.WinExplorerHeaderPanel->AddButton(
        "WinExplorerMaxButton", QStringLiteral("Datei-Explorer maximieren"), QStyle::SP_TitleBarMaxButton);
    L.WinExplorerSchliessenButton = L.WinExplorerHeaderPanel->AddButton(
        "WinExplorerSchliessenButton", QStringLiteral("Datei-Explorer schließen"), QStyle::SP_TitleBarCloseButton);
    explorer->addWidget(L.WinExplorerHeaderPanel);
    L.WinExplorerSlot = MakeSlot(L.WinExplorerPanel);
    explorer->addWidget(L.WinExplorerSlot, 1);
    L.WinExpStatusbar = MakePaneStatusBar("WinExpStatusbar", L.WinExplorerPanel);
    explorer->addWidget(L.WinExpStatusbar);
    stack->addWidget(L.WinExplorerPanel, 0, 0);
    // The two panes lie on top of each other; the one in front must cover the other wholly.
    for (QWidget* pane : {L.ErgebnisPanel, L.WinExplorerPanel})
        pane->setAutoFillBackground(true);
    // Among siblings the one created later lies on top, which would be the explorer pane; raising
    // puts the result list in front at the start.
    L.ErgebnisPanel->raise();

    L.VorschauPanel = Named(new QWidget(L.VorschauSplitter), "VorschauPanel");
    L.VorschauSplitter->addWidget(L.VorschauPanel);
    auto* preview = Column(L.VorschauPanel);
    L.VorschauHeaderPanel = new THeaderPanel("VorschauHeaderPanel", QStringLiteral("Vorschau"), L.VorschauPanel);
    L.VorschauMaxButton = L.VorschauHeaderPanel->AddButton(
        "VorschauMaxButton", QStringLiteral("Vorschau maximieren"), QStyle::SP_TitleBarMaxButton);
    L.VorschauSchliessenButton = L.VorschauHeaderPanel->AddButton(
        "VorschauSchliessenButton", QStringLiteral("Vorschau schließen"), QStyle::SP_TitleBarCloseButton);
    preview->addWidget(L.VorschauHeaderPanel);
    L.VorschauSlot = MakeSlot(L.VorschauPanel);
    preview->addWidget(L.VorschauSlot, 1);
}

// The form owns the action. It is neither connected nor put into a menu here; the caller keeps the
// pointer for that.
QAction* MakeAction(QMainWindow* form, const char* name, const QString& caption, bool checkable)
{
    auto* a = Named(new QAction(caption, form), name);
    a->setCheckable(checkable);
    return a;
}

} // namespace

void TResizePanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The callback is optional, and calling an empty std::function would throw.
    if (OnResize)
        OnResize();
}

THeaderPanel::THeaderPanel(const char* name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    setObjectName(QLatin1String(name));
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(kHeaderHeight);
    setIndent(4);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // The label paints its caption itself; this layout on top of it holds just the buttons. The
    // leading stretch stays first, so buttons added later gather at the right.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 3, 0);
    row->setSpacing(3);
    row->addStretch(1);
}

// Buttons line up in the order of the calls, so the last one added is the rightmost: the explorer
// header adds maximise, then close, and close ends up at the edge. The button has no click handler
// yet; callers use the returned pointer.
QToolButton* THeaderPanel::AddButton(const char* name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* b = Named(new QToolButton(this), name);
    b->setAutoRaise(true);
    // 22 - 4 gives an 18 pixel square, which leaves 2 pixels above and below it in the strip.
    b->setFixedSize(kHeaderHeight - 4, kHeaderHeight - 4);
    b->setIcon(style()->standardIcon(icon, nullptr, b));
    b->setToolTip(hint);
    layout()->addWidget(b);
    return b;
}

void BuildMainLayout(QMainWindow* form, TMainLayout& L)
{
    L.PageControl = Named(new QStackedWidget(form), "PageControl");
    form->setCentralWidget(L.PageControl);

    L.HinterGrund = Named(new QWidget(L.PageControl), "HinterGrund");
    QPalette bg = L.HinterGrund->palette();
    bg.setColor(QPalette::Window, QColor(0x4a, 0x5a, 0x6a));
    // The colour was set on a copy of the palette, so it has to be given back to the widget.
    L.HinterGrund->setPalette(bg);
    L.HinterGrund->setAutoFillBackground(true);
    L.PageControl->addWidget(L.HinterGrund);

    L.HauptSeite = Named(new QWidget(L.PageControl), "HauptSeite");
    L.PageControl->addWidget(L.HauptSeite);
    auto* page = Column(L.HauptSeite);
    // Has to come before the next line, which reads the ToolbarPanel pointer it sets.
    BuildToolbarPanel(L.HauptSeite, L);
    page->addWidget(L.ToolbarPanel);

    L.BaumSplitter = MakeSplitter("BaumSplitter", Qt::Horizontal, L.HauptSeite);
    page->addWidget(L.BaumSplitter, 1);
    BuildLeftPane(L.BaumSplitter, L);
    BuildRightPane(L.BaumSplitter, L);
    // Adding them explicitly fixes the tree side at index 0 and the right side at index 1, which
    // the stretch factors and sizes below rely on.
    L.BaumSplitter->addWidget(L.BaumPanel);
    L.BaumSplitter->addWidget(L.RechtsPanel);
    L.BaumSplitter->setStretchFactor(0, 0);
    L.BaumSplitter->setStretchFactor(1, 1);
    // The designed split of a width of 1000. With stretch 0 on the left and 1 on the right, a
    // window widened by 200 gives those 200 to the right pane and leaves the left at 275.
    L.BaumSplitter->setSizes({275, 725});
    L.PageControl->setCurrentWidget(L.HinterGrund);

    // The panels start in the designed colour, so the saved colours name it.
    for (QWidget* panel : {static_cast<QWidget*>(L.SuchbegriffeHeaderPanel), static_cast<QWidget*>(L.KategorienHeaderPanel),
                           static_cast<QWidget*>(L.ErgebnisHeaderPanel), static_cast<QWidget*>(L.WinExplorerHeaderPanel),
                           static_cast<QWidget*>(L.VorschauHeaderPanel), L.ToolbarPanel,
                           static_cast<QWidget*>(L.ExplorerBaumHeaderPanel)})
        SetPanelColour(panel, kDesignedPanelColour);

    L.StatusBar = Named(new QStatusBar(form), "StatusBar");
    form->setStatusBar(L.StatusBar);
    L.StatusPanel0 = Named(new QLabel(L.StatusBar), "StatusPanel0");
    // Stretch 1 lets the text use the full width. A widget added this way is covered while the bar
    // shows a temporary message.
    L.StatusBar->addWidget(L.StatusPanel0, 1);

    L.ToolBarPopupMenu = Named(new QMenu(form), "ToolBarPopupMenu");
    L.ToolbarFarbeEinstellenItem = Named(new QAction(QStringLiteral("Farbe einstellen"), L.ToolBarPopupMenu),
                                         "ToolbarFarbeEinstellenItem");
    L.ToolBarPopupMenu->addAction(L.ToolbarFarbeEinstellenItem);

    // A plain command, while the two actions after it are checkable and can show an on/off state.
    L.ErgebnisAction = MakeAction(form, "ErgebnisAction", QStringLiteral("Suchergebnis"), false);
    L.VorschauAction = MakeAction(form, "VorschauAction", QStringLiteral("Vorschau"), true);
    L.WinExpNormalAnsichtAction = MakeAction(form, "WinExpNormalAnsichtAction", QStringLiteral("Datei-Explorer"), true);
}

void PutIntoSlot(QWidget* slot, QWidget* content)
{
    // The slot must already have a layout, as MakeSlot gives it.
    QLayout* box = slot->layout();
    // takeAt returns null once the layout is empty, which ends the loop; an empty slot skips it.
    while (QLayoutItem* item = box->takeAt(0)) {
        // The old widget is hidden, not deleted: it stays a child of the slot and can be put back
        // later. Without the hide it would remain visible at its last position.
        if (QWidget* old = item->widget())
            old->hide();
        // takeAt passes ownership of the layout item to the caller; deleting it leaves the widget
        // alone.
        delete item;
    }
    if (content) {
        content->setParent(slot);
        box->addWidget(content);
        // setParent hides a widget even if it was visible before, so it must be shown again; this
        // also brings back content that was already in this slot and was hidden by the loop.
        content->show();
    }
}
