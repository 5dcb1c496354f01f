/*
 * Runs six explorer views for three pages: the main tree and list, a pair of trees, and the two
 * photo lists. The views are made at once but get their models on the page's first activation;
 * paths then run from a QFileSystemModel through a proxy, either the folder filter or the view's
 * marks, to the view. Folders are read in the background, so ShowFolder and BrowseTree hand the
 * rest of their work to WhenLoaded, which keeps it per model and folder until directoryLoaded
 * arrives. The menu commands work on the view ShowMenu remembered last, and clipboard changes come
 * back as faded rows.
 */
#include "mainwindow/explorer/ExplorerViews.h"

#include "common/CopiedFiles.h"
#include "common/FileOperations.h"
#include "common/Messages.h"
#include "common/PreviewKinds.h"
#include "dialogs/DialogParts.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/explorer/ExplorerTransfer.h"
#include "mainwindow/explorer/ExplorerTypeProvider.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/FolderTreeModel.h"
#include "mainwindow/results/OpenPrompts.h"
#include "mainwindow/results/ResultListOpen.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

namespace {

// Items on the clipboard are drawn faded, as file managers show them.
class TGhostDelegate : public QStyledItemDelegate {
public:
    TGhostDelegate(const TExplorerViews& views, QObject* parent) : QStyledItemDelegate(parent), m_views(views) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The path is asked of column 0 whichever cell is painted, so a row fades as a whole.
        const QString path = index.sibling(index.row(), 0).data(QFileSystemModel::FilePathRole).toString();
        if (!m_views.IsGhosted(path)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The painter is shared by the cells that follow; without save and restore the opacity
        // would carry over to them.
        painter->save();
        painter->setOpacity(0.45);
        QStyledItemDelegate::paint(painter, option, index);
        painter->restore();
    }

private:
    const TExplorerViews& m_views;
};

QString CleanFolder(const QString& path)
{
    // This form is the key of m_loaded and m_waiting and the one folders are compared in: "/a/b/"
    // and "/a/./b" both become "/a/b". Links are not resolved, so a folder reached through a link
    // keeps that path.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A folder that is missing gives its nearest existing parent.
QString NearestExistingFolder(QString folder)
{
    // With "/media/card/pictures" asked for and card missing, the answer is "/media". An empty
    // path stays empty, and the root ends the climb.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && folder != QLatin1String("/"))
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

} // namespace

// What touches the desktop or asks the user sits in function members with defaults, so it can be
// replaced after construction; the code here checks most of them for being empty before the call.
// The message texts carry one %s, which FormatMessage fills with a path, a list of paths or an
// error text.
TExplorerViews::TExplorerViews(QWidget* owner)
    : QObject(owner),
      OpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      AskOpenProgram(&AskOpenProgramBox), ShowMessage(&ShowOpenMessageBox),
      DesktopFolder([] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }),
      OpenProgramQuestion(QStringLiteral("\"%s\" ist ein Programm oder eine Programmverknüpfung. Soll es wirklich gestartet werden?")),
      OpenFailedMessage(QStringLiteral("\"%s\" konnte nicht geöffnet werden!")),
      ConflictMessage(QStringLiteral("Diese Objekte wurden übersprungen, weil am Ziel schon gleichnamige liegen, "
                                     "sie nicht in sich selbst passen oder nicht mehr da sind:\n%s")),
      TrashFailedMessage(QStringLiteral("Diese Objekte konnten nicht in den Papierkorb verschoben werden:\n%s")),
      TransferFailedMessage(QStringLiteral("Diese Objekte konnten nicht kopiert oder verschoben werden; was davon schon "
                                           "am Ziel entstanden war, ist wieder entfernt:\n%s")),
      LookupFailedMessage(QStringLiteral("Die Markierungen der katalogisierten Dateien konnten nicht gelesen werden:\n%s")),
      NameColumnTitle(QStringLiteral("Name")), SizeColumnTitle(QString::fromUtf8("Größe")),
      TypeColumnTitle(QStringLiteral("Typ")), ChangedColumnTitle(QString::fromUtf8("Geändert")),
      m_owner(owner), m_model(NewFileModel()), m_folders(new TFolderTreeModel(this))
{
    setObjectName(QStringLiteral("ExplorerViews"));
    m_folders->setSourceModel(m_model);
    m_folders->setRecursiveFilteringEnabled(false);

    WinExplorerBaum = new TExplorerView(TExplorerView::TKind::FolderTree, QStringLiteral("WinExplorerBaum"), *this);
    WinExplorerListe = new TExplorerView(TExplorerView::TKind::List, QStringLiteral("WinExplorerListe"), *this);
    DWinTree1 = new TExplorerView(TExplorerView::TKind::Tree, QStringLiteral("DWinTree1"), *this);
    DWinTree2 = new TExplorerView(TExplorerView::TKind::Tree, QStringLiteral("DWinTree2"), *this);
    FWQuelleListe = new TExplorerView(TExplorerView::TKind::List, QStringLiteral("FWQuelleListe"), *this);
    FWZielListe = new TExplorerView(TExplorerView::TKind::List, QStringLiteral("FWZielListe"), *this);
    // The folder tree gets no marks, so its Marks() stays null; code that takes a view of unknown
    // kind has to check for that.
    for (TExplorerView* view : {WinExplorerListe, DWinTree1, DWinTree2, FWQuelleListe, FWZielListe}) {
        auto* marks = new TCatalogueMarkModel(this);
        marks->setObjectName(view->objectName() + QStringLiteral("Marks"));
        // The double view keeps the ids for its documents but shows them uncoloured.
        marks->SetColoured(view == WinExplorerListe || view == FWQuelleListe || view == FWZielListe);
        marks->SetLookupFailed([this, view](const QString& message) {
            if (ShowMessage)
                ShowMessage(view, FormatMessage(LookupFailedMessage, message));
        });
        // A redraw is enough to fill the emptied cache again, because the ids are looked up as the
        // rows are drawn.
        connect(marks, &TCatalogueMarkModel::MarksReset, view, [view] { view->viewport()->update(); });
        view->SetMarks(marks);
    }
    for (TExplorerView* view : Views()) {
        view->setItemDelegate(new TGhostDelegate(*this, view));
        // This second list holds guarded pointers for the destructor: a view deleted along with
        // its panel turns null there, while the plain members that Views() returns would dangle.
        m_views << view;
    }

    // A folder clicked in the folder tree opens in the list.
    connect(WinExplorerBaum, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        RunGuarded([&] { ShowFolder(WinExplorerBaum->PathOf(index)); }, m_owner);
    });
    m_treeChangeTimer = new QTimer(this);
    m_treeChangeTimer->setObjectName(QStringLiteral("WinExplorerBaumChangeTimer"));
    // Single shot and started anew by each change of the current row, so holding an arrow key down
    // opens one folder, the last one, after the pause.
    m_treeChangeTimer->setSingleShot(true);
    m_treeChangeTimer->setInterval(kTreeChangeDelayMs);
    connect(m_treeChangeTimer, &QTimer::timeout, this, [this] {
        RunGuarded([this] {
            const QString folder = WinExplorerBaum->FocusedPath();
            // A click both opens the folder at once and, by changing the current row, starts this
            // timer. By the time it runs out the list shows that folder already, and the
            // comparison keeps it from being opened twice.
            const QString shown = WinExplorerListe->ShownFolder();
            if (!folder.isEmpty() && (shown.isEmpty() || CleanFolder(folder) != CleanFolder(shown)))
                ShowFolder(folder);
        }, m_owner);
    });

    CreateMenus(owner);
    // The signal reports changes only, so files that were on the clipboard before the window
    // opened have to be read once by hand.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, [this] { ReadClipboard(); });
        ReadClipboard();
    }
}

TExplorerViews::~TExplorerViews()
{
    // The views live in the window's panels, which may have gone already; the ones left go
    // before the models they show.
    for (const QPointer<TExplorerView>& view : m_views)
        delete view.data();
}

QList<TExplorerView*> TExplorerViews::Views() const
{
    return {WinExplorerBaum, WinExplorerListe, DWinTree1, DWinTree2, FWQuelleListe, FWZielListe};
}

TExplorerView* TExplorerViews::ViewOf(const QObject* control) const
{
    for (TExplorerView* view : Views())
        if (control && view == control)
            return view;
    return nullptr;
}

QFileSystemModel* TExplorerViews::NewFileModel()
{
    auto* model = new QFileSystemModel(this);
    // System brings in pipes, sockets, device files and dangling links as well, so the views show
    // what is really in a folder; the entries "." and ".." stay out.
    model->setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    model->setReadOnly(false); // names are edited in place
    model->setResolveSymlinks(false);
    // One provider for every model, kept to the program's end: the models' reader threads ask it.
    static TExplorerTypeProvider types;
    model->setIconProvider(&types);
    connect(model, &QFileSystemModel::directoryLoaded, this, [this, model](const QString& path) {
        const QString folder = CleanFolder(path);
        // Marked as loaded before the waiting work runs: a callback that calls WhenLoaded for the
        // same folder then goes ahead at once instead of waiting for a signal that has already
        // been given.
        m_loaded[model].insert(folder);
        // Taken out of the hash before the loop, because a callback may register new work and
        // change m_waiting while the loop is running.
        const QList<std::function<void()>> waiting = m_waiting[model].take(folder);
        for (const auto& then : waiting)
            RunGuarded(then, m_owner);
    });
    return model;
}

QFileSystemModel& TExplorerViews::ModelOf(const TExplorerView& view) const
{
    // The photo lists have models of their own only while their page is active; before and after
    // that they fall through to the shared model.
    if (&view == FWZielListe && m_targetModel)
        return *m_targetModel;
    if (&view == FWQuelleListe && m_sourceModel)
        return *m_sourceModel;
    return *m_model;
}

QList<TCatalogueMarkModel*> TExplorerViews::MarkModels() const
{
    return {WinExplorerListe->Marks(), DWinTree1->Marks(), DWinTree2->Marks(), FWQuelleListe->Marks(),
            FWZielListe->Marks()};
}

void TExplorerViews::SetUpView(TExplorerView& view, QAbstractItemModel* model)
{
    // Makes repeated activation harmless: the connections below are made once per view. The photo
    // lists depend on it, since closing their page takes away the source of their marks but leaves
    // the marks as the view's model, so the selection model and its connections live on.
    if (view.model() == model)
        return;
    view.setModel(model);
    QHeaderView* h = view.header();
    h->setSectionsMovable(false);
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->resizeSection(0, 260);
    if (view.Kind() == TExplorerView::TKind::FolderTree) {
        view.setHeaderHidden(true);
        for (int c = 1; c < model->columnCount(); ++c)
            view.hideColumn(c);
        h->setSectionResizeMode(0, QHeaderView::Stretch);
    } else {
        // A menu on the header hides and shows the columns other than the name.
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is built at each request, so titles and ticks match the header as it is then.
        // Counting starts at 1 because the name column cannot be hidden.
        connect(h, &QHeaderView::customContextMenuRequested, &view, [this, &view, h](const QPoint& pos) {
            QMenu menu(&view);
            for (int c = 1; c < h->count(); ++c) {
                QAction* a = menu.addAction(view.model()->headerData(c, Qt::Horizontal).toString());
                a->setCheckable(true);
                a->setChecked(!h->isSectionHidden(c));
                connect(a, &QAction::toggled, &view, [h, c](bool on) { h->setSectionHidden(c, !on); });
            }
            menu.exec(h->mapToGlobal(pos));
        });
    }
    // The selection model exists only after setModel above. Both signals are needed, as the focus
    // can move without the selection changing and the other way round.
    if (view.selectionModel() && &view == WinExplorerListe) {
        connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit ListChanged(); });
        connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit ListChanged(); });
    }
    if (view.selectionModel() && (&view == FWQuelleListe || &view == FWZielListe)) {
        TExplorerView* list = &view;
        connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, list] { emit PhotoFocusChanged(list); });
    }
}

void TExplorerViews::ActivateMain(const QString& folder)
{
    if (!m_mainActive) {
        // Set before anything else, because ShowFolder activates the main page when this is still
        // false and would otherwise lead back into this method.
        m_mainActive = true;
        m_model->setRootPath(QStringLiteral("/"));
        m_model->sort(0, Qt::AscendingOrder);
        WinExplorerListe->Marks()->setSourceModel(m_model);
        SetUpView(*WinExplorerBaum, m_folders);
        SetUpView(*WinExplorerListe, WinExplorerListe->Marks());
        // Moving in the folder tree by keys or by typing opens the folder in the list too,
        // once the moves have paused.
        connect(WinExplorerBaum->selectionModel(), &QItemSelectionModel::currentChanged, m_treeChangeTimer,
                qOverload<>(&QTimer::start));
        // The root index comes after SetUpView, since setModel resets it. It has to be mapped
        // through the folder proxy; an index of the source model means nothing to the view.
        WinExplorerBaum->setRootIndex(m_folders->mapFromSource(m_model->index(QStringLiteral("/"))));
        for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(m_model)}) {
            // Files that come or go on disk change what the list holds without touching its
            // selection, so they are announced as well.
            connect(model, &QAbstractItemModel::rowsInserted, this, [this] { emit ListChanged(); });
            connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { emit ListChanged(); });
        }
        ApplyColumnTitles();
    }
    // An empty folder only sets the page up and opens nothing, which is how ShowFolder calls this
    // when it has a folder of its own to show.
    const QString shown = NearestExistingFolder(folder.isEmpty() ? QString() : CleanFolder(folder));
    if (!shown.isEmpty())
        BrowseTree(*WinExplorerBaum, shown, QAbstractItemView::EnsureVisible, [this, shown] { ShowFolder(shown); });
}

void TExplorerViews::ActivateDouble(const QString& folder)
{
    // The folder counts on the first activation only; later calls leave both trees where the user
    // left them. The trees share m_model with the main page, so the root path is set here just
    // when that page has not done it.
    if (!m_doubleActive) {
        m_doubleActive = true;
        if (!m_mainActive)
            m_model->setRootPath(QStringLiteral("/"));
        for (TExplorerView* view : {DWinTree1, DWinTree2}) {
            view->Marks()->setSourceModel(m_model);
            SetUpView(*view, view->Marks());
            view->setRootIndex(view->Marks()->mapFromSource(m_model->index(QStringLiteral("/"))));
        }
        ApplyColumnTitles();
        if (!folder.isEmpty()) {
            for (TExplorerView* view : {DWinTree1, DWinTree2})
                BrowseTree(*view, folder, QAbstractItemView::PositionAtTop);
        }
    }
}

void TExplorerViews::ActivatePhoto(const QString& source, const QString& target)
{
    if (!m_photoActive) {
        m_photoActive = true;
        // Each list has a model of its own, made here and freed on deactivation, so that
        // nothing keeps watching the card or the target folder once the page is closed.
        for (TExplorerView* view : {FWQuelleListe, FWZielListe}) {
            // Further calls while the page is open skip this block, keep both models and merely
            // change the folders shown.
            QFileSystemModel* model = NewFileModel();
            model->setRootPath(QStringLiteral("/"));
            (view == FWQuelleListe ? m_sourceModel : m_targetModel) = model;
            view->Marks()->setSourceModel(model);
            SetUpView(*view, view->Marks());
            // Restored after the model is in place, because a new source resets the header. The
            // map is filled by DeactivatePhoto, so the first activation keeps the widths SetUpView
            // gave.
            if (m_photoColumns.contains(view))
                view->header()->restoreState(m_photoColumns.value(view));
        }
        ApplyColumnTitles();
    }
    ShowFolder(*FWQuelleListe, source);
    if (!target.isEmpty())
        ShowFolder(*FWZielListe, target);
}

void TExplorerViews::DeactivatePhoto()
{
    if (!m_photoActive)
        return;
    // Cleared first: clearing the selection below sends signals, and a ShowFolder on a photo list
    // in answer to them now returns without touching a model that is about to go.
    m_photoActive = false;
    m_targetHeld = false;
    for (TExplorerView* view : {FWQuelleListe, FWZielListe}) {
        // A reference to the member itself, so that the null written at the end of the loop
        // reaches m_sourceModel or m_targetModel and ModelOf stops handing out the deleted model.
        QFileSystemModel*& model = view == FWQuelleListe ? m_sourceModel : m_targetModel;
        // Saved while the source is still attached; without it the header has no columns left to
        // describe.
        m_photoColumns.insert(view, view->header()->saveState());
        view->selectionModel()->clear();
        view->Marks()->setSourceModel(nullptr);
        // Both hashes are keyed by the model's address, which a later model may be given again.
        // Entries left behind would make its folders look loaded. Work still waiting for this
        // model is dropped without being run.
        m_waiting.remove(model);
        m_loaded.remove(model);
        delete model; // its watches go with it
        model = nullptr;
    }
}

void TExplorerViews::HoldTargetList()
{
    // Does nothing while the photo page is closed or when the list is held already, so a repeated
    // call needs no counting: a single ResumeTargetList ends the hold.
    if (!m_targetModel || m_targetHeld)
        return;
    m_targetHeld = true;
    m_targetModel->setOption(QFileSystemModel::DontWatchForChanges, true);
}

void TExplorerViews::ResumeTargetList()
{
    if (!m_targetHeld)
        return;
    m_targetHeld = false;
    // A model that stopped watching never takes its watches up again: a fresh one reads the
    // shown folder, or its nearest existing parent when the folder went meanwhile.
    const QString shown = NearestExistingFolder(FWZielListe->ShownFolder());
    // Folder and columns are both read before the new source is set, since that resets the proxy
    // and with it the list's root and header.
    const QByteArray columns = FWZielListe->header()->saveState();
    QFileSystemModel* old = m_targetModel;
    m_targetModel = NewFileModel();
    m_targetModel->setRootPath(QStringLiteral("/"));
    FWZielListe->Marks()->setSourceModel(m_targetModel);
    FWZielListe->header()->restoreState(columns);
    // Work still waiting on the old model is carried over rather than lost. A folder the new model
    // does not know counts as ready in WhenLoaded, so a callback for a folder that has vanished
    // runs at once instead of waiting for good.
    const QHash<QString, QList<std::function<void()>>> waiting = m_waiting.take(old);
    m_loaded.remove(old);
    // Deletion is put off to the event loop: if this runs inside a callback started by the old
    // model's directoryLoaded, the sender must outlive the signal.
    old->deleteLater();
    for (auto it = waiting.begin(); it != waiting.end(); ++it)
        for (const auto& then : it.value())
            WhenLoaded(*m_targetModel, it.key(), then);
    if (!shown.isEmpty())
        ShowFolder(*FWZielListe, shown);
}

void TExplorerViews::WhenLoaded(const QString& folder, std::function<void()> then)
{
    WhenLoaded(*m_model, folder, std::move(then));
}

void TExplorerViews::WhenLoaded(QFileSystemModel& model, const QString& folder, std::function<void()> then)
{
    // The callback may run before this method returns, namely when the folder has been read
    // already or the model has no index for it. It must therefore check for itself that the item
    // it wants is there.
    const QString clean = CleanFolder(folder);
    const QModelIndex index = model.index(clean);
    if (!index.isValid() || m_loaded[&model].contains(clean)) {
        RunGuarded(then, m_owner);
        return;
    }
    // Queued before the read is asked for, so the signal cannot come ahead of the entry. When the
    // model has nothing more to fetch, the read was requested earlier and its signal serves this
    // entry too.
    m_waiting[&model][clean].append(std::move(then));
    if (model.canFetchMore(index))
        model.fetchMore(index);
}

QModelIndex TExplorerViews::ViewIndexOf(const TExplorerView& view, const QString& path) const
{
    // The answer is invalid in three cases: the model does not know the path, the view has no
    // model yet, or the proxy filters the item out, as with a file in the folder tree.
    const QModelIndex source = ModelOf(view).index(path);
    if (!source.isValid())
        return {};
    if (view.model() == m_folders)
        return m_folders->mapFromSource(source);
    if (view.Marks() && view.model() == view.Marks())
        return view.Marks()->mapFromSource(source);
    return {};
}

QModelIndex TExplorerViews::SourceOf(const TExplorerView& view, const QModelIndex& index) const
{
    if (view.model() == m_folders)
        return m_folders->mapToSource(index);
    if (view.Marks() && view.model() == view.Marks())
        return view.Marks()->mapToSource(index);
    return {};
}

void TExplorerViews::ShowFolder(const QString& folder, std::function<void()> then)
{
    ShowFolder(*WinExplorerListe, folder, std::move(then));
}

void TExplorerViews::ShowFolder(TExplorerView& list, const QString& folder, std::function<void()> then)
{
    const bool main = &list == WinExplorerListe;
    // The main list sets its page up on demand, while a photo list without its page does nothing,
    // as it has no model to show a folder from.
    if (main && !m_mainActive)
        ActivateMain(QString());
    if (!main && !m_photoActive)
        return;
    const QString clean = CleanFolder(folder);
    // When the folder is not there, the list keeps what it shows and then is not called; callers
    // cannot count on it as a sign of completion.
    if (!QFileInfo(clean).isDir())
        return;
    const QModelIndex root = ViewIndexOf(list, clean);
    // Showing the same folder again keeps the selection and sends no root change, yet the steps
    // below still run, so then is called in that case too.
    if (list.rootIndex() != root) {
        list.setRootIndex(root);
        // The selection would otherwise still hold items of the folder just left, which the list
        // no longer shows.
        list.selectionModel()->clear();
        if (main)
            emit ListChanged();
        else
            emit PhotoRootChanged(&list);
    }
    // The callback can run long after this call, when the list may have been deleted with its
    // panel; the guarded pointer is null then.
    QPointer<TExplorerView> guarded(&list);
    WhenLoaded(ModelOf(list), clean, [this, main, guarded, then] {
        if (guarded)
            WidenColumnsIntoFreeRoom(*guarded);
        if (main)
            emit ListChanged();
        else if (guarded)
            emit PhotoFocusChanged(guarded);
        if (then)
            then();
    });
}

void TExplorerViews::BrowseTree(TExplorerView& view, const QString& path, QAbstractItemView::ScrollHint hint,
                                std::function<void()> then)
{
    const QString clean = CleanFolder(path);
    const QModelIndex index = ViewIndexOf(view, clean);
    // A path the view cannot show ends the call here without then being run.
    if (!index.isValid())
        return;
    // Parents are opened up to the root, so the row exists on screen; the item itself stays
    // closed.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        view.expand(p);
    view.SelectOnly(index, hint);
    // Rows come in while the folders on the way are read, and those of a folder above push
    // the item down as well: it is placed again as each of them is there.
    QPointer<TExplorerView> guarded(&view);
    const auto place = [this, guarded, clean, hint] {
        // The index is looked up again on each call, since rows read in the meantime have moved
        // it.
        if (guarded)
            guarded->scrollTo(ViewIndexOf(*guarded, clean), hint);
    };
    QFileSystemModel& model = ModelOf(view);
    const QString parent = QFileInfo(clean).absolutePath();
    // For "/a/b/c" the parent is "/a/b"; the loop registers place for "/a" and then for "/", and
    // "/a/b" itself follows below together with then. For an item directly under the root the loop
    // does not run.
    for (QString up = parent; up != QLatin1String("/");) {
        up = QFileInfo(up).absolutePath();
        WhenLoaded(model, up, place);
    }
    WhenLoaded(model, parent, [this, guarded, place, then] {
        if (guarded && guarded->Kind() == TExplorerView::TKind::Tree)
            WidenColumnsIntoFreeRoom(*guarded);
        place();
        if (then)
            then();
    });
}

void TExplorerViews::Reveal(const QString& path, std::function<void()> then)
{
    const QString clean = CleanFolder(path);
    ShowFolder(QFileInfo(clean).absolutePath(), [this, clean, then] {
        // Looked up after the folder has been read, when the row can be selected. An item that has
        // gone meanwhile leaves the selection as it is, and then still runs.
        const QModelIndex index = ViewIndexOf(*WinExplorerListe, clean);
        if (index.isValid())
            WinExplorerListe->SelectOnly(index, QAbstractItemView::PositionAtCenter);
        if (then)
            then();
    });
}

void TExplorerViews::ResetMarks()
{
    for (TCatalogueMarkModel* marks : MarkModels())
        marks->Reset();
}

void TExplorerViews::SetLookup(const TCatalogueMarkModel::TLookup& lookup)
{
    for (TCatalogueMarkModel* marks : MarkModels())
        marks->SetLookup(lookup);
}

void TExplorerViews::SetLookupsPaused(const std::function<bool()>& paused)
{
    for (TCatalogueMarkModel* marks : MarkModels())
        marks->SetLookupsPaused(paused);
}

TFileInfos TExplorerViews::Documents(TExplorerView& view, bool selectedOnly, uint8_t kind)
{
    TFileInfos files;
    // The focused item's folder sets the range: in a tree, selected rows under another parent are
    // left out, and without a focus the result is empty.
    const QModelIndex focused = view.currentIndex();
    if (!focused.isValid() || !view.model())
        return files;
    const QModelIndex parent = focused.parent();
    QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex item = model->index(row, 0, parent);
        if (selectedOnly && !view.selectionModel()->isRowSelected(row, parent))
            continue;
        const QString path = view.PathOf(item);
        // The model knows its items already; only the record below reads the file.
        if (path.isEmpty() || ModelOf(view).isDir(SourceOf(view, item)))
            continue;
        // Kind 0 lets every file through; another value keeps the files IsPreviewKind accepts for
        // it.
        if (kind != 0 && !IsPreviewKind(path, kind))
            continue;
        // Collected before the work that uses them starts, never inside its pump points.
        const int32_t id = view.Marks() ? view.Marks()->InDatabaseId(item, true) : -1;
        TFileInfo rec;
        FillFileInfo(-1, -1, id, path, QString(), nullptr, rec);
        files.append(rec);
    }
    return files;
}

void TExplorerViews::OpenItem(TExplorerView& view, const QString& path)
{
    // The desktop's default handler starts programs and launchers: the user decides first.
    if (IsProgramFile(path) && (!AskOpenProgram || !AskOpenProgram(&view, FormatMessage(OpenProgramQuestion, path))))
        return;
    // A file that has vanished is not handed to the desktop but ends in the same message as a
    // failed opening. A program the user declined has returned above and shows none.
    const bool opened = QFileInfo::exists(path) && OpenUrl && OpenUrl(QUrl::fromLocalFile(path));
    if (!opened && ShowMessage)
        ShowMessage(&view, FormatMessage(OpenFailedMessage, path));
}

void TExplorerViews::Report(TExplorerView& view, const QStringList& skipped, const QString& text)
{
    if (!skipped.isEmpty() && ShowMessage)
        ShowMessage(&view, FormatMessage(text, skipped.join(u'\n')));
}

void TExplorerViews::Transfer(TExplorerView& view, const QStringList& files, const QString& folder, TTransferMode mode)
{
    if (folder.isEmpty() || files.isEmpty())
        return;
    const TTransferResult result = TransferFiles(files, folder, mode);
    Report(view, result.Skipped, ConflictMessage);
    Report(view, result.Failed, TransferFailedMessage);
}

void TExplorerViews::Paste(TExplorerView& view, const QString& folder)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The paths are taken from the clipboard as they are at this moment, not from m_ghosted, which
    // holds them without the cut or copy mark.
    const TCopiedFiles copied = CopiedFilesOf(clipboard ? clipboard->mimeData() : nullptr);
    if (folder.isEmpty() || copied.Paths.isEmpty())
        return;
    // Copied files stay on the clipboard and can be pasted again. For cut ones a single moved item
    // is enough to clear it, and the change signal then has ReadClipboard take the fading off the
    // rows.
    const TTransferResult result =
        TransferFiles(copied.Paths, folder, copied.Cut ? TTransferMode::Move : TTransferMode::Copy);
    // Cut files that have moved are not there to move again.
    if (copied.Cut && !result.Done.isEmpty())
        QGuiApplication::clipboard()->clear();
    Report(view, result.Skipped, ConflictMessage);
    Report(view, result.Failed, TransferFailedMessage);
}

void TExplorerViews::CutOrCopy(TExplorerView& view, bool cut)
{
    // Without a selection the clipboard keeps what it holds.
    const QStringList paths = view.SelectedPaths();
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setMimeData(CopiedFilesMimeData(paths, cut));
}

void TExplorerViews::RenameFocused(TExplorerView& view)
{
    // The focus may sit in the size or type column, but the name in column 0 is what can be
    // edited.
    const QModelIndex index = view.currentIndex();
    if (index.isValid())
        view.edit(index.sibling(index.row(), 0));
}

void TExplorerViews::EditNewItem(TExplorerView& view, const QString& path, std::function<void()> then)
{
    const QFileInfo fi(path);
    // A new link whose target is missing does not exist for QFileInfo, so the link test is needed
    // to let it through.
    if (!fi.exists() && !fi.isSymLink())
        return;
    QPointer<TExplorerView> guarded(&view);
    const QString clean = CleanFolder(path);
    // Runs once the folder has been read, because a file just created may have no row before that.
    // When the view or the row is gone, neither the editor opens nor then is called.
    const auto edit = [this, guarded, clean, then] {
        if (!guarded)
            return;
        const QModelIndex index = ViewIndexOf(*guarded, clean);
        if (!index.isValid())
            return;
        guarded->SelectOnly(index, QAbstractItemView::EnsureVisible);
        guarded->edit(index);
        // The view selects the whole name in its editor; the extension stays unselected.
        if (auto* editor = qobject_cast<QLineEdit*>(guarded->indexWidget(index))) {
            const QString name = editor->text();
            // "Neu (2).txt" has its last dot at 7, so the seven characters "Neu (2)" are selected.
            // A folder's name, a name without a dot and one like ".conf" are selected whole.
            const qsizetype dot = QFileInfo(clean).isDir() ? -1 : name.lastIndexOf(u'.');
            editor->setSelection(0, static_cast<int>(dot > 0 ? dot : name.size()));
        }
        if (then)
            then();
    };
    // A list has to show the folder the item lies in, while a tree is opened down to the item.
    if (view.Kind() == TExplorerView::TKind::List)
        ShowFolder(view, QFileInfo(clean).absolutePath(), edit);
    else
        BrowseTree(view, clean, QAbstractItemView::EnsureVisible, edit);
}

void TExplorerViews::TrashSelected(TExplorerView& view)
{
    // The selected paths are read once before the first removal, so rows that leave the view
    // during the loop do not shift what is still to go. An item that fails does not stop the rest.
    QStringList failed;
    for (const QString& path : view.SelectedPaths())
        if (!DeleteToRecycleBin(path))
            failed << path;
    Report(view, failed, TrashFailedMessage);
}

QString TExplorerViews::PopupFolder() const
{
    TExplorerView* view = m_popupView;
    if (!view)
        return {};
    const QString desktop = DesktopFolder ? DesktopFolder() : QString();
    if (view->Kind() == TExplorerView::TKind::List) {
        // In a list the empty area stands for the folder shown, whatever is focused in it; a tree
        // goes by its focused item, so "/home/a/b.txt" gives "/home/a". With nothing shown or
        // focused the desktop folder is used.
        const QString shown = view->ShownFolder();
        return PopupTargetFolder(shown, shown.isEmpty(), desktop);
    }
    const QString focused = view->FocusedPath();
    return PopupTargetFolder(focused, focused.isEmpty(), desktop);
}

void TExplorerViews::ShowMenu(TExplorerView& view, bool onItem, const QPoint& globalPos)
{
    // popup returns at once and the chosen action runs later, so the view has to be remembered for
    // the handlers and for PopupFolder.
    m_popupView = &view;
    if (onItem) {
        // Open and rename work on one item, the focused one; the other entries stay enabled for
        // larger selections.
        const bool one = view.SelectedCount() == 1;
        m_open->setEnabled(one);
        m_rename->setEnabled(one);
        ItemMenu->popup(globalPos);
        return;
    }
    WinExplorerPopupMenu->popup(globalPos);
}

void TExplorerViews::CreateMenus(QWidget* owner)
{
    ItemMenu = new QMenu(owner);
    ItemMenu->setObjectName(QStringLiteral("WinExpItemPopupMenu"));
    // The handlers take the view as a parameter instead of capturing one, because a single menu
    // serves the six views; which one is meant is settled when the action is triggered.
    const auto add = [this](const char* name, const QString& caption, auto handler) {
        auto* action = ItemMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, handler] {
            if (TExplorerView* view = m_popupView)
                RunGuarded([&] { handler(*view); }, m_owner);
        });
        return action;
    };
    m_open = add("WinExpOeffnenItem", QString::fromUtf8("Öffnen"), [this](TExplorerView& v) {
        const QString path = v.FocusedPath();
        // A folder in a list replaces the list's content; in a tree it is unfolded in place, and
        // what is not a folder goes to OpenItem.
        if (QFileInfo(path).isDir() && v.Kind() == TExplorerView::TKind::List)
            ShowFolder(v, path);
        else if (QFileInfo(path).isDir())
            v.expand(v.currentIndex());
        else
            OpenItem(v, path);
    });
    ItemMenu->addSeparator();
    m_cut = add("WinExpAusschneidenItem", QStringLiteral("Ausschneiden"), [this](TExplorerView& v) { CutOrCopy(v, true); });
    m_copy = add("WinExpKopierenItem", QStringLiteral("Kopieren"), [this](TExplorerView& v) { CutOrCopy(v, false); });
    // With no desktop folder to fall back on, a missing focus gives an empty target and Paste does
    // nothing, unlike the paste of the empty area's menu, which goes through PasteItemClick.
    m_paste = add("WinExpItemEinfuegenItem", QString::fromUtf8("Einfügen"), [this](TExplorerView& v) {
        Paste(v, PopupTargetFolder(v.FocusedPath(), false, QString()));
    });
    ItemMenu->addSeparator();
    m_rename = add("WinExpUmbenennenItem", QStringLiteral("Umbenennen"), [this](TExplorerView& v) { RenameFocused(v); });
    m_trash = add("WinExpPapierkorbItem", QStringLiteral("In den Papierkorb"), [this](TExplorerView& v) { TrashSelected(v); });

    WinExplorerPopupMenu = new QMenu(owner);
    WinExplorerPopupMenu->setObjectName(QStringLiteral("WinExplorerPopupMenu"));
    WinExpNeuItem = WinExplorerPopupMenu->addMenu(QStringLiteral("Neu"));
    WinExpNeuItem->setObjectName(QStringLiteral("WinExpNeuItem"));
    WinExpEinfuegenItem = WinExplorerPopupMenu->addAction(QString::fromUtf8("Einfügen"));
    WinExpEinfuegenItem->setObjectName(QStringLiteral("WinExpEinfuegenItem"));
    // The hook runs before each showing, when m_popupView is already set, so PopupFolder can be
    // asked there to prepare the entries.
    connect(WinExplorerPopupMenu, &QMenu::aboutToShow, this, [this] {
        if (PopupMenuPopup)
            RunGuarded(PopupMenuPopup, m_owner);
    });
    connect(WinExpEinfuegenItem, &QAction::triggered, this, [this] {
        if (PasteItemClick)
            RunGuarded(PasteItemClick, m_owner);
    });
}

void TExplorerViews::ReadClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const TCopiedFiles copied = CopiedFilesOf(clipboard ? clipboard->mimeData() : nullptr);
    // Cut and copied files are treated alike here. The paths are cleaned so that they can match
    // the form in which the model reports them to the delegate.
    QSet<QString> ghosted;
    for (const QString& path : copied.Paths)
        ghosted.insert(QDir::cleanPath(path));
    // The signal comes for text and pictures as well; equal sets, as when none of them names a
    // file, spare the six redraws.
    if (ghosted == m_ghosted)
        return;
    m_ghosted = ghosted;
    for (TExplorerView* view : Views())
        view->viewport()->update();
}

void TExplorerViews::ApplyColumnTitles()
{
    const QStringList titles{NameColumnTitle, SizeColumnTitle, TypeColumnTitle, ChangedColumnTitle};
    // Marks without a source have no columns to name yet. Each activation calls this again after
    // attaching its models, so the titles reach them then.
    for (TCatalogueMarkModel* marks : MarkModels())
        if (marks->sourceModel())
            marks->SetColumnTitles(titles);
}
