// The explorer panes in the main window: the folder tree and the list of the main page with
// the list's status panels, the double view on a page of its own, the catalogued marks that
// every change of the database contents resets, and the commands that show a document in
// the explorer or hand a folder over between the views.
#include "mainwindow/MainWindow.h"

#include "common/Messages.h"
#include "common/ShellNewMenu.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "dialogs/ShellNewMenuPopup.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/results/ResultList.h"
#include "mainwindow/tree/CategoryTree.h"
#include "platform/Environment.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>

namespace {

// A message-table text with its "%d" replaced by n.
QString WithCount(const QString& text, qsizetype n)
{
    QString out = text;
    // Only the first "%d" is replaced: "a %d b" with 12 has its mark at position 2 and becomes "a
    // 12 b". A text without the mark is returned unchanged, so a translation lacking it shows no
    // number but does no harm.
    const qsizetype at = out.indexOf(QLatin1String("%d"));
    return at < 0 ? out : out.replace(at, 2, QString::number(n));
}

} // namespace

// Builds the views, connects their callbacks to the window and puts tree and list into the slots
// of the main page. MainLayout must already exist. CreateDoubleView comes last because it places
// two trees that belong to Explorer.
void TMainForm::CreateExplorer()
{
    Explorer = new TExplorerViews(this);
    // A running search or assignment pumps events; its statements stay untouched meanwhile.
    Explorer->SetLookupsPaused([this] { return StatusBusy || m_searchRunning || DatabaseManager.Searching(); });
    Explorer->PopupMenuPopup = [this] { WinExplorerPopupMenuPopup(); };
    Explorer->PasteItemClick = [this] { WinExpEinfuegenItemClick(); };
    Explorer->DesktopFolder = [] { return DesktopDir; };
    // Whoever changes the database contents says so through the window's one signal.
    connect(this, &TMainForm::ResetExplorerMarks, Explorer, &TExplorerViews::ResetMarks);
    WinExpNewMenu = std::make_unique<TShellNewMenu>(kv::Environment::current().templatesDir());
    WinExpNewMenu->OnCreateNewFile = [this](const TShellNewItem& item) {
        // Kind 3 has no case of its own in WinExpNewMenuCreateNewFile; it reaches the default
        // branch, the one that needs the item. The item is captured by reference, so the guarded
        // call must finish before this callback returns.
        RunGuarded([this, &item] { WinExpNewMenuCreateNewFile(3, &item); }, this);
    };
    ChooseLinkTarget = [this](const QString& dir) {
        // Picking a symbolic link makes the new link point to that link itself, not to its target.
        // Cancelling returns an empty string, on which the command stops.
        return QFileDialog::getOpenFileName(this, QString(), dir, QString(), nullptr, QFileDialog::DontResolveSymlinks);
    };
    PutIntoSlot(MainLayout.WinExplorerBaumSlot, Explorer->WinExplorerBaum);
    PutIntoSlot(MainLayout.WinExplorerSlot, Explorer->WinExplorerListe);

    WinExpStatusPanel0 = new QLabel(MainLayout.WinExpStatusbar);
    WinExpStatusPanel0->setObjectName(QStringLiteral("WinExpStatusPanel0"));
    WinExpStatusPanel1 = new QLabel(MainLayout.WinExpStatusbar);
    WinExpStatusPanel1->setObjectName(QStringLiteral("WinExpStatusPanel1"));
    MainLayout.WinExpStatusbar->addWidget(WinExpStatusPanel0, 1);
    MainLayout.WinExpStatusbar->addWidget(WinExpStatusPanel1, 1);
    // Both panels are refreshed under a single guard: if the first step throws, the second is left
    // out for this change.
    connect(Explorer, &TExplorerViews::ListChanged, this, [this] {
        RunGuarded([this] {
            WinExplorerListeChange();
            WinExplorerListeUpdating();
        }, this);
    });
    // The signal reports focus changes of the whole application, so the handler filters for the
    // folder tree. The connection is kept in a member so that it can be cut separately from the
    // window's other connections.
    m_explorerFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && Explorer && now == Explorer->WinExplorerBaum)
            RunGuarded([this] { WinExplorerBaumEnter(); }, this);
    });
    CreateDoubleView();
}

// Builds the page once: a header on top, below it a splitter with an empty slot on the left and
// the two explorer trees on the right. The slot stays empty until WinExpDoppelAnsichtActionExecute
// moves the category tree into it.
void TMainForm::CreateDoubleView()
{
    TMainLayout& L = MainLayout;
    DoppelExpSheet = new QWidget(L.PageControl);
    DoppelExpSheet->setObjectName(QStringLiteral("DoppelExpSheet"));
    auto* column = new QVBoxLayout(DoppelExpSheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DoppelExplorerHeaderPanel = new THeaderPanel("DoppelExplorerHeaderPanel",
                                                 QStringLiteral("Datei-Explorer - Doppelansicht"), DoppelExpSheet);
    // The header's layout keeps the button at its right edge.
    DoppelExplorerSchliessenButton = DoppelExplorerHeaderPanel->AddButton(
        "DoppelExplorerSchliessenButton", QStringLiteral("Doppelansicht schließen"), QStyle::SP_TitleBarCloseButton);
    column->addWidget(DoppelExplorerHeaderPanel);

    // The category tree is borrowed on the left, so the two trees' files can be filed.
    auto* body = new QSplitter(Qt::Horizontal, DoppelExpSheet);
    body->setObjectName(QStringLiteral("DoppelBaumSplitter"));
    m_doppelBaumSlot = new QWidget(body);
    m_doppelBaumSlot->setObjectName(QStringLiteral("DoppelBaumSlot"));
    auto* slotLayout = new QVBoxLayout(m_doppelBaumSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    KartWinExpPanel = new TResizePanel(body);
    KartWinExpPanel->setObjectName(QStringLiteral("KartWinExpPanel"));
    auto* inner = new QVBoxLayout(KartWinExpPanel);
    inner->setContentsMargins(0, 0, 0, 0);
    m_doppelSplitter = new QSplitter(Qt::Horizontal, KartWinExpPanel);
    m_doppelSplitter->setObjectName(QStringLiteral("DoppelExplorerSplitter"));
    // Adding the trees to the splitter makes it their parent widget, so from here on they live and
    // die with this page.
    m_doppelSplitter->addWidget(Explorer->DWinTree1);
    m_doppelSplitter->addWidget(Explorer->DWinTree2);
    inner->addWidget(m_doppelSplitter);
    body->addWidget(m_doppelBaumSlot);
    body->addWidget(KartWinExpPanel);
    // Only the right part has a stretch factor, so extra width goes to the explorer trees while
    // the category tree keeps its size. The sizes that follow act as a starting ratio, 24 to 76,
    // not as fixed pixels.
    body->setStretchFactor(1, 1);
    body->setSizes({240, 760});
    column->addWidget(body, 1);
    L.PageControl->addWidget(DoppelExpSheet);

    // Each resize of the panel divides the two trees evenly again, which also undoes a division
    // the user has dragged.
    KartWinExpPanel->OnResize = [this] { RunGuarded([this] { KartWinExpPanelResize(); }, this); };
    connect(DoppelExplorerSchliessenButton, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { DoppelExplorerSchliessenButtonClick(); }, this); });
}

void TMainForm::CreateExplorerActions()
{
    auto* doppel = new QAction(QStringLiteral("Datei-Explorer Doppelansicht"), this);
    doppel->setObjectName(QStringLiteral("WinExpDoppelAnsichtAction"));
    m_actions->Register(doppel->objectName(), doppel, [this] { WinExpDoppelAnsichtActionExecute(); });

    auto* reveal = new QAction(QStringLiteral("Im Datei-Explorer anzeigen"), this);
    reveal->setObjectName(QStringLiteral("ImWinExplorerSuchenAction"));
    m_actions->Register(reveal->objectName(), reveal, [this] { ImWinExplorerSuchenActionExecute(); });
}

bool TMainForm::IsExplorerView(const QObject* control) const
{
    return Explorer && Explorer->ViewOf(control);
}

// The view with the keyboard focus wins. If none has it, for instance because a menu or another
// panel does, the list of the main page stands in; null is returned only when there is no
// Explorer.
TExplorerView* TMainForm::ActiveExplorerView() const
{
    if (!Explorer)
        return nullptr;
    for (TExplorerView* view : Explorer->Views())
        if (view->hasFocus())
            return view;
    return Explorer->WinExplorerListe;
}

// Describes the focused file of the active view, or gives nothing if there is no path, if it is a
// folder, or if the file is gone.
std::optional<TFileInfo> TMainForm::ExplorerFocusedFileInfo() const
{
    TExplorerView* view = ActiveExplorerView();
    if (!view)
        return std::nullopt;
    const QString path = view->FocusedPath();
    // QFileInfo follows symbolic links: a link to a folder counts as a folder here, and a link
    // whose target is missing counts as not existing. Both give no record.
    const QFileInfo fi(path);
    if (path.isEmpty() || fi.isDir() || !fi.exists())
        return std::nullopt;
    TFileInfo rec;
    // A view without marks cannot tell whether the file is catalogued and gets -1 as its ID.
    const int32_t id = view->Marks() ? view->Marks()->InDatabaseId(view->currentIndex()) : -1;
    FillFileInfo(-1, -1, id, path, QString(), nullptr, rec);
    return rec;
}

void TMainForm::ImWinExplorerSuchenActionExecute()
{
    const QModelIndex focused = FileList1->currentIndex();
    if (!focused.isValid())
        return;
    // The path is read from the focused row of the result list and revealed first; only then is
    // the explorer brought into view.
    RevealInExplorer(FileList1->GetFileNodeRec(focused).FullPath);
    SetExplorerVisible(true);
}

// Carries the place reached in the first of the two trees over to the folder tree of the main
// page. It works only while the double view is active, so it must be called before that state
// ends; the second tree is not asked.
void TMainForm::HandOverExplorerFolder()
{
    if (!Explorer || !Explorer->DoubleActive())
        return;
    const QString focused = Explorer->DWinTree1->FocusedPath();
    if (focused.isEmpty())
        return;
    const QFileInfo fi(focused);
    // A focused folder is handed over itself, a file by the folder it lies in: /a/b stays /a/b,
    // and /a/b/c.txt becomes /a/b.
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    Explorer->BrowseTree(*Explorer->WinExplorerBaum, folder, QAbstractItemView::EnsureVisible);
}

// There is one category tree widget, and it is moved, not duplicated. While this page is open the
// main page lacks it, so every way back has to return it, as DoppelExplorerSchliessenButtonClick
// does.
void TMainForm::WinExpDoppelAnsichtActionExecute()
{
    Explorer->ActivateDouble(MyDocumentsDir);
    // The category tree is borrowed, so the trees' files can be dropped onto it.
    PutIntoSlot(m_doppelBaumSlot, Baum1);
    MainLayout.PageControl->setCurrentWidget(DoppelExpSheet);
    menuBar()->hide();
    // The halves are set explicitly, as the panel need not change its size when the page comes to
    // the front.
    KartWinExpPanelResize();
}

void TMainForm::DoppelExplorerSchliessenButtonClick()
{
    MainLayout.PageControl->setCurrentWidget(MainLayout.HauptSeite);
    // Takes the category tree back out of the double view's slot. Without this step the main page
    // would be shown without its tree.
    SetCategoryTreeWidget(Baum1);
    menuBar()->show();
    ImportPageActive = false;
}

void TMainForm::KartWinExpPanelResize()
{
    if (!m_doppelSplitter)
        return;
    const int width = KartWinExpPanel->width();
    const int left = width / 2;
    // The handle's width is taken from the right half. For a panel of 1001 and a handle of 5, left
    // is 500 and right 1001 - 500 - 5 = 496. A panel narrower than its handle would make the right
    // side negative, hence the lower limit of 0.
    m_doppelSplitter->setSizes({left, std::max(0, width - left - m_doppelSplitter->handleWidth())});
}

// Runs when the folder tree receives the focus. A hidden explorer is not opened by this; the call
// is made only if it is visible already.
void TMainForm::WinExplorerBaumEnter()
{
    // The explorer list comes to the front of the right side.
    if (IsExplorerVisible())
        SetExplorerVisible(true);
}

void TMainForm::WinExplorerListeChange()
{
    TExplorerView* list = Explorer->WinExplorerListe;
    WinExpStatusPanel0->setText(WithCount(Message49, list->SelectedCount()));
    // The focused file goes to the preview, as the result list's does.
    if (list->hasFocus())
        PreviewFocusedDocument();
}

// Writes the panels anew from the message texts after a language change, with the counts read
// afresh, because the number cannot be separated from the old wording.
void TMainForm::TranslateExplorerStatus()
{
    // A panel never filled stays empty.
    if (!WinExpStatusPanel0->text().isEmpty())
        WinExpStatusPanel0->setText(WithCount(Message49, Explorer->WinExplorerListe->SelectedCount()));
    WinExplorerListeUpdating();
}

void TMainForm::WinExplorerListeUpdating()
{
    TExplorerView* list = Explorer->WinExplorerListe;
    // Without a model or a valid root folder there is nothing to count, and the panel keeps its
    // text. The count below covers the direct children of the root, not deeper levels.
    if (!list->model() || !list->rootIndex().isValid())
        return;
    WinExpStatusPanel1->setText(WithCount(Message50, list->model()->rowCount(list->rootIndex())));
}

void TMainForm::WinExplorerPopupMenuPopup()
{
    // The texts are read now, so a language switch shows at the next opening.
    QMenu* neu = Explorer->WinExpNeuItem;
    FillShellNewMenu(neu, *WinExpNewMenu);
    // value(0) gives null for an empty menu, and insertAction with null appends. With templates
    // the order becomes folder, link, separator, templates, as each insertion goes before the
    // first template; without them only folder and link appear, with no separator.
    QAction* firstTemplate = neu->actions().value(0);
    // Trimming and adding one space gives exactly one blank between the words, whether or not the
    // message text ends in one: "X " and "Y" become "X Y".
    const QString prefix = Message40.trimmed() + u' ';
    auto* folder = new QAction(prefix + Message41, neu);
    folder->setObjectName(QStringLiteral("WinExpNeuOrdnerItem"));
    auto* link = new QAction(prefix + Message42, neu);
    link->setObjectName(QStringLiteral("WinExpNeuVerknuepfungItem"));
    neu->insertAction(firstTemplate, folder);
    neu->insertAction(firstTemplate, link);
    if (firstTemplate)
        neu->insertSeparator(firstTemplate);
    connect(folder, &QAction::triggered, this, [this] { RunGuarded([this] { WinExpNewMenuCreateNewFile(1, nullptr); }, this); });
    connect(link, &QAction::triggered, this, [this] { RunGuarded([this] { WinExpNewMenuCreateNewFile(2, nullptr); }, this); });
    // Greys out the whole submenu when there is no folder to create in, the same condition on
    // which WinExpNewMenuCreateNewFile returns.
    neu->menuAction()->setEnabled(!Explorer->PopupFolder().isEmpty());
}

void TMainForm::RevealInExplorer(const QString& Path)
{
    if (Explorer && !Path.isEmpty())
        Explorer->Reveal(Path);
}

// Kind 1 makes a folder, 2 a link to a file chosen now, and any other value a file from Item,
// which must then not be null. All three go through CreateFreeItem, which differs only in the
// wanted name and the function that does the making. An empty result means failure, with the
// reason in error.
void TMainForm::WinExpNewMenuCreateNewFile(int Kind, const TShellNewItem* Item)
{
    const QString folder = Explorer->PopupFolder();
    if (folder.isEmpty())
        return; // nothing is made without a folder
    QString error;
    QString made;
    switch (Kind) {
    case 1:
        made = CreateFreeItem(folder, Message44, true, &MakeFolder, error);
        break;
    case 2: {
        const QString target = ChooseLinkTarget ? ChooseLinkTarget(folder) : QString();
        if (target.isEmpty())
            return;
        // The link takes the file name of its target: choosing /x/a.pdf asks for a.pdf in the
        // popup's folder.
        made = CreateFreeItem(folder, QFileInfo(target).fileName(), false,
                              [&target](const QString& path) { return MakeLinkTo(target, path); }, error);
        break;
    }
    default: {
        if (!Item)
            return;
        const QString name = Item->FileTypeName() + Item->Extension();
        made = CreateFreeItem(folder, name, false, [Item](const QString& path) {
            QString why;
            if (Item->CreateFile(path, why))
                return 0;
            // The callback answers with an errno value, 0 for success. EEXIST tells a name already
            // taken apart from other failures, which become EIO. The link test is needed because
            // exists() is false for a link with a missing target, although the name is occupied.
            return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ? EEXIST : EIO;
        }, error);
        break;
    }
    }
    if (made.isEmpty()) {
        if (Explorer->ShowMessage)
            Explorer->ShowMessage(this, error);
        return;
    }
    WinExpNewMenuAfterFileCreate(made);
}

void TMainForm::WinExpNewMenuAfterFileCreate(const QString& FileName)
{
    TExplorerView* view = Explorer->PopupView();
    const QFileInfo fi(FileName);
    // A new link may point to something missing, so it is accepted as a link even when exists()
    // says no. The new entry then opens for editing in the view whose menu was used; without such
    // a view it simply stays on disk.
    if (view && (fi.exists() || fi.isSymLink()))
        Explorer->EditNewItem(*view, FileName);
}

// View and folder both come from the popup menu's context, so the paste goes where the menu was
// opened, not where the focus is now.
void TMainForm::WinExpEinfuegenItemClick()
{
    if (TExplorerView* view = Explorer->PopupView())
        Explorer->Paste(*view, Explorer->PopupFolder());
}
