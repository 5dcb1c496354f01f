/*
 * Ties a tree view, its header, the column menu and the drag events to one model that holds the
 * rows, their order and their hidden marks. New documents reset the model and a changed filter
 * signals it; both paths end in SyncHiddenRows, which brings the view in line. Actions on the
 * selection, the export and dragging share SelectedVisibleRows, whose ascending order they rely
 * on. Row numbers change with sorting and moving, so a row is remembered by its node. Column
 * choices go from the menu into Optionen.FileColumns and from there back to the header.
 */
#include "mainwindow/results/ResultList.h"

#include "common/Messages.h"
#include "common/PreviewKinds.h"
#include "common/Settings.h"
#include "common/SysIcons.h"
#include "dialogs/DialogParts.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/results/ResultListOpen.h"
#include "mainwindow/results/OpenPrompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <unordered_set>

namespace {

// The message table's property of the titles by column; columns 1 and 6 keep theirs.
const QString* ColumnTitleMessage(int column)
{
    switch (column) {
    case 0:
        return &Message180;
    case 2:
        return &Message129;
    case 3:
        return &Message130;
    case 4:
        return &Message131;
    case 5:
        return &Message132;
    default:
        return nullptr;
    }
}

} // namespace

TResultList::TResultList(QWidget* parent)
    : QTreeView(parent),
      OpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      AskOpenProgram(&AskOpenProgramBox), ShowMessage(&ShowOpenMessageBox),
      OpenProgramQuestion(QStringLiteral("\"%s\" ist ein Programm oder eine Programmverknüpfung. Soll es wirklich gestartet werden?")),
      OpenFailedMessage(QStringLiteral("Das Dokument \"%s\" konnte nicht geöffnet werden!"))
{
    setObjectName(QStringLiteral("FileList1"));
    m_model = new TResultListModel(this);
    // Must come before the header set-up and the connections below: the header has sections only
    // with a model, and setModel installs the selection model that is connected further down.
    setModel(m_model);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false); // header clicks sort by the list's own rules
    setIconSize(QSize(SysIconSize(false), SysIconSize(false)));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);

    QHeaderView* h = header();
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setStretchLastSection(false);
    h->setSortIndicatorShown(true);
    // Section -1 means that no column is sorted yet. The matching m_sortOrder starts as
    // descending, so the first header click flips it to ascending.
    h->setSortIndicator(-1, Qt::DescendingOrder);
    for (int c = 0; c < ResultColumnCount; ++c) {
        const TResultColumn& col = ResultColumns()[size_t(c)];
        if (col.Width > 0)
            h->resizeSection(c, col.Width);
        h->setSectionHidden(c, !col.VisibleInForm);
    }
    // Places are filled from the left, so each move shifts only sections to the right of those
    // already settled. The visual index is asked anew each time because earlier moves change it.
    for (int pos = 0; pos < ResultColumnCount; ++pos) {
        for (int c = 0; c < ResultColumnCount; ++c) {
            if (ResultColumns()[size_t(c)].Position == pos)
                h->moveSection(h->visualIndex(c), pos);
        }
    }
    m_model->SetMainColumn(DesignedFileColumns().MainColumn);

    m_columnMenu = new QMenu(this);
    m_columnMenu->setObjectName(QStringLiteral("Spaltenmenu"));
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The header is a scroll area, so the position arrives in viewport coordinates. Opening
        // the menu fires aboutToShow, which fills it first.
        RunGuarded([&] { m_columnMenu->popup(header()->viewport()->mapToGlobal(pos)); }, this);
    });
    connect(m_columnMenu, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { SpaltenmenuPopup(); }, this); });
    connect(m_columnMenu, &QMenu::triggered, this,
            [this](QAction* item) { RunGuarded([&] { SpaltenItemClick(item); }, this); });
    connect(h, &QHeaderView::sectionClicked, this,
            [this](int column) { RunGuarded([&] { FileList1HeaderClick(column); }, this); });

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Moving the focus within one row is no change of document: going from row 4,
                // column 2 to row 4, column 3 requests no preview.
                if (!current.isValid() || (previous.isValid() && previous.row() == current.row()))
                    return;
                RunGuarded([&] { emit previewRequested(GetFileNodeRec(current)); }, this);
            });
    // Connected after setModel on purpose: slots run in the order of their connection, so the
    // view's own reset is done before ViewForgotHiddenRows hides rows again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TResultList::ViewForgotHiddenRows);
    connect(m_model, &TResultListModel::hiddenRowsChanged, this, &TResultList::SyncHiddenRows);
}

TResultList::~TResultList() = default;

void TResultList::SetDocuments(TFileInfos docs)
{
    m_model->SetDocuments(std::move(docs));
    WidenColumnsIntoFreeRoom(*this);
}

void TResultList::Clear()
{
    m_model->Clear();
}

void TResultList::ViewForgotHiddenRows()
{
    // The view forgets its hidden rows on a reset (it ran before this slot).
    m_viewHidden.clear();
    SyncHiddenRows();
}

void TResultList::SyncHiddenRows()
{
    // Sorting and moving carry the view's hidden rows along; the view is asked to change
    // only the rows whose mark differs from what it hides.
    if (m_viewHidden.empty() && m_model->HiddenCount() == 0)
        return;
    // Compares by node, since row numbers may have changed since the last sync. If A and B were
    // hidden and now B and C are, only A is shown and C hidden; B is left alone.
    std::unordered_set<const void*> wasHidden(m_viewHidden.begin(), m_viewHidden.end());
    std::vector<const void*> hiddenNow;
    hiddenNow.reserve(size_t(m_model->HiddenCount()));
    for (int r = 0; r < m_model->Count(); ++r) {
        const void* node = m_model->NodeAt(r);
        const bool hidden = m_model->IsRowHidden(r);
        if (hidden)
            hiddenNow.push_back(node);
        if (hidden != (!wasHidden.empty() && wasHidden.count(node) > 0))
            setRowHidden(r, QModelIndex(), hidden);
    }
    // Built from the present rows only, so nodes that have left the list drop out here.
    m_viewHidden = std::move(hiddenNow);
}

QModelIndex TResultList::IndexOfNode(const void* node) const
{
    const int row = m_model->RowOf(node);
    return row < 0 ? QModelIndex() : m_model->index(row, 0);
}

TFileInfo TResultList::GetFileNodeRec(const QModelIndex& index) const
{
    // A row number of another model would mean nothing here, so such an index counts as no node.
    if (!index.isValid() || index.model() != m_model)
        return {};
    TFileInfo rec = m_model->Record(index.row());
    // The copy carries its node, so a caller can find the row again with IndexOfNode or pass it to
    // RemoveNodes after the list was sorted.
    rec.Node = m_model->NodeAt(index.row());
    return rec;
}

void TResultList::SetFileNodeRec(const QModelIndex& index, const TFileInfo& rec)
{
    if (index.isValid() && index.model() == m_model)
        m_model->SetRecord(index.row(), rec);
}

QModelIndex TResultList::FindFileNode(int32_t serverID, int32_t fileID) const
{
    const int row = m_model->FindRow(serverID, fileID);
    return row < 0 ? QModelIndex() : m_model->index(row, 0);
}

bool TResultList::UpdateFileNode(const TFileInfo& rec)
{
    // If several rows share both numbers, only the first in list order is updated.
    const QModelIndex i = FindFileNode(rec.ServerID, rec.FileID);
    if (!i.isValid())
        return false;
    SetFileNodeRec(i, rec); // the changed row repaints
    return true;
}

TFileColumnsState TResultList::ColumnsState() const
{
    TFileColumnsState s;
    for (int c = 0; c < ResultColumnCount; ++c)
        s.Visible[size_t(c)] = !header()->isSectionHidden(c);
    s.MainColumn = m_model->MainColumn();
    return s;
}

void TResultList::ApplyColumnsState(const TFileColumnsState& state)
{
    for (int c = 0; c < ResultColumnCount; ++c)
        header()->setSectionHidden(c, !state.Visible[size_t(c)]);
    m_model->SetMainColumn(state.MainColumn);
}

void TResultList::ApplyFileColumns()
{
    ApplyColumnsState(ApplyFileColumnsRule(ColumnsState(), Optionen.FileColumns, Optionen.MitGroesseUndZeit));
}

QString TResultList::FileColumnsText() const
{
    return FileColumnsTextOf(ColumnsState().Visible);
}

void TResultList::SetColumnTitles()
{
    for (int c = 0; c < ResultColumnCount; ++c) {
        if (const QString* title = ColumnTitleMessage(c))
            m_model->SetColumnTitle(c, *title);
    }
}

void TResultList::SpaltenmenuPopup()
{
    m_columnMenu->clear();
    for (int c = 0; c < ResultColumnCount; ++c) {
        const int tag = ResultColumns()[size_t(c)].Tag;
        if (IsMenuHiddenTag(tag))
            continue;
        const QString title = m_model->ColumnTitle(c);
        QAction* item = m_columnMenu->addAction(title);
        // The title is kept beside the caption: a desktop may add accelerator marks to captions.
        item->setData(title);
        item->setCheckable(true);
        item->setChecked(!header()->isSectionHidden(c));
        // Without MitGroesseUndZeit the size and date entries stay in the menu but cannot be
        // clicked, as ApplyFileColumns would hide those columns again.
        item->setEnabled(!IsSizeOrDateTag(tag) || Optionen.MitGroesseUndZeit);
    }
}

void TResultList::SpaltenItemClick(QAction* item)
{
    // The item's check mark has flipped already (it is checkable).
    const QString title = item->data().toString();
    // The item is matched by the title stored with it, so the columns need distinct titles;
    // columns with equal ones would switch together.
    for (int c = 0; c < ResultColumnCount; ++c) {
        if (m_model->ColumnTitle(c) == title)
            header()->setSectionHidden(c, !item->isChecked());
    }
    // The text has to be read after the header was switched. ApplyFileColumns then works from the
    // stored setting and also settles which column carries the icons.
    Optionen.FileColumns = FileColumnsText();
    ApplyFileColumns();
}

void TResultList::FileList1HeaderClick(int column)
{
    if (column < 0 || column >= ResultColumnCount)
        return;
    m_sortColumn = column;
    // One direction is kept for the whole list, not one per column: from the start, clicks on
    // columns 3, 3 and 5 sort ascending, descending and ascending.
    m_sortOrder = FlippedSortOrder(m_sortOrder);
    // The header changes its indicator on a click by its own rule, which starts afresh on another
    // column; setting it here keeps the arrow equal to m_sortOrder.
    header()->setSortIndicator(column, m_sortOrder);
    m_model->SortRows(column, m_sortOrder);
}

QString TResultList::ResultCountText() const
{
    // Both values are filled in by one arg call, so a percent sign with a digit in Message27 is
    // not taken for a placeholder.
    return QStringLiteral("%1 %2").arg(QString::number(m_model->VisibleCount()), Message27);
}

void TResultList::SetCountLabel(QLabel* label)
{
    // Not owned: the QPointer turns null when the label is destroyed, and ShowResultCount then
    // does nothing.
    m_countLabel = label;
}

void TResultList::ShowResultCount()
{
    if (m_countLabel)
        m_countLabel->setText(ResultCountText());
}

std::vector<int> TResultList::SelectedVisibleRows() const
{
    // Marks in list order, whatever order the selection ranges come in.
    std::vector<char> selected(size_t(m_model->Count()), 0);
    // Selecting row 7 and then row 2 may give the ranges in that order; marking first and
    // collecting afterwards returns 2, 7. Selected rows that the filter hides are left out in the
    // second loop.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.model() != m_model || range.parent().isValid())
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r)
            selected[size_t(r)] = 1;
    }
    std::vector<int> rows;
    for (int r = 0; r < m_model->Count(); ++r) {
        if (selected[size_t(r)] && !m_model->IsRowHidden(r))
            rows.push_back(r);
    }
    return rows;
}

TFileInfos TResultList::SelectedDocuments(bool selectedOnly, uint8_t kind) const
{
    std::vector<int> rows;
    if (selectedOnly) {
        rows = SelectedVisibleRows();
    } else {
        for (int r = 0; r < m_model->Count(); ++r) {
            if (!m_model->IsRowHidden(r))
                rows.push_back(r);
        }
    }
    // A hidden row neither ends the walk nor is taken: the actions act on what is shown.
    TFileInfos files;
    for (int r : rows) {
        TFileInfo rec = GetFileNodeRec(m_model->index(r, 0));
        // Kind 0 skips the check by path entirely, so documents whose file is missing are taken
        // too.
        if (kind == 0 || IsPreviewKind(rec.FullPath, kind))
            files.append(rec);
    }
    return files;
}

TExportDocuments TResultList::ExportDocuments() const
{
    const std::vector<int> selected = SelectedVisibleRows();
    TExportDocuments docs;
    size_t next = 0;
    for (int r = 0; r < m_model->Count(); ++r) {
        if (m_model->IsRowHidden(r))
            continue; // what the filter hides is not exported
        TExportDocument d;
        d.Info = GetFileNodeRec(m_model->index(r, 0));
        // Walks two ascending lists side by side. With rows 0, 2 and 3 shown and only 2 selected,
        // row 0 does not match, row 2 does and moves next to 1, and row 3 finds the list used up.
        // This works only because selected holds no hidden rows; one of them would hold next back
        // for the rest of the walk.
        d.Selected = next < selected.size() && selected[next] == r;
        if (d.Selected)
            ++next;
        docs << d;
    }
    return docs;
}

int TResultList::SelectedCount() const
{
    return int(SelectedVisibleRows().size());
}

void TResultList::SelectAll()
{
    QItemSelection all;
    const int n = m_model->Count();
    // Collects each unbroken run of shown rows as one range: with six rows and row 2 hidden, the
    // ranges are 0 to 1 and 3 to 5.
    for (int r = 0; r < n;) {
        if (m_model->IsRowHidden(r)) {
            ++r;
            continue;
        }
        const int first = r;
        while (r < n && !m_model->IsRowHidden(r))
            ++r;
        all.select(m_model->index(first, 0), m_model->index(r - 1, ResultColumnCount - 1));
    }
    // ClearAndSelect also drops hidden rows that were selected before.
    selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TResultList::keyboardSearch(const QString& search)
{
    if (search.isEmpty())
        return;
    const bool fresh = !m_searchTimer.isValid() || m_searchTimer.elapsed() > QApplication::keyboardInputInterval();
    // Restarted with each key, so the limit applies to the pause between two keys and not to the
    // whole word.
    m_searchTimer.start();
    if (fresh)
        m_searchText.clear();
    m_searchText += search;
    // A new search moves on from the focused row; a growing one may stay on it.
    const QModelIndex current = currentIndex();
    int start = current.isValid() ? current.row() : 0;
    // Typing "a" with row 4 focused searches from row 5; a quick "b" after it searches for "ab"
    // from the row just found, which may still match.
    if (fresh && current.isValid())
        ++start;
    // The remainder wraps a start behind the last row: with row 9 of 10 focused, 10 % 10 gives 0.
    // An empty list must not reach the division.
    const int row = m_model->FindIncremental(m_model->Count() ? start % m_model->Count() : 0, m_searchText);
    if (row < 0)
        return;
    const QModelIndex hit = m_model->index(row, current.isValid() ? current.column() : 0);
    // Changing the current index also emits previewRequested when the row differs.
    setCurrentIndex(hit);
    scrollTo(hit);
}

void TResultList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    RunGuarded([this] { FileList1DblClick(); }, this);
}

void TResultList::FileList1DblClick()
{
    // The focused row counts, not the position of the mouse, so this can also be called without a
    // click.
    const QModelIndex focused = currentIndex();
    if (!focused.isValid())
        return;
    const TFileInfo rec = GetFileNodeRec(focused);
    if (FileExtensionOf(rec.FullPath).compare(QLatin1String("kpl"), Qt::CaseInsensitive) == 0) {
        if (OpenPlayList)
            OpenPlayList(rec.ServerID, rec.FullPath);
        // A play list ends here even when the hook is empty; it is not passed on to the desktop.
        return;
    }
    OpenDocument(rec.FullPath);
}

void TResultList::OpenDocument(const QString& path)
{
    // The desktop's default handler starts programs and launchers: the user decides first.
    if (!path.isEmpty() && IsProgramFile(path)) {
        // With no hook to ask, a program is not started. A refusal ends quietly, without the
        // message for a failed opening.
        if (!AskOpenProgram || !AskOpenProgram(this, FormatMessage(OpenProgramQuestion, path)))
            return;
    }
    // The checks run from left to right, so OpenUrl is called only for an existing path. An empty
    // path, a missing file, an empty hook and a failed call all end in the same message.
    const bool opened = !path.isEmpty() && QFileInfo::exists(path) && OpenUrl && OpenUrl(QUrl::fromLocalFile(path));
    if (!opened && ShowMessage)
        ShowMessage(this, FormatMessage(OpenFailedMessage, path));
}

void TResultList::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes;
    // One index per row is enough, as whole rows are dragged; hidden rows stay out.
    for (int r : SelectedVisibleRows())
        indexes.append(m_model->index(r, 0));
    if (indexes.isEmpty())
        return;
    // The rows move only in the drop handler; nothing is removed when the drag ends.
    auto* drag = new QDrag(this);
    drag->setMimeData(m_model->mimeData(indexes));
    // Blocks until the drag is over, so dropEvent of this list runs inside this call.
    drag->exec(supportedActions, Qt::MoveAction);
}

void TResultList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
    // Set after the base class has handled the event, so that its choice of action does not
    // remain.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TResultList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event); // places the drop mark
    event->setDropAction(Qt::MoveAction);
    // The base class may refuse the spot under the mouse; accepting afterwards keeps the drag
    // alive, and DropSelectedAt decides at the drop whether there is a row.
    event->accept();
}

void TResultList::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    RunGuarded([&] { DropSelectedAt(pos); }, this);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The base class's dropEvent is not called, so its closing steps are done here; without them
    // the view would stay in its dragging state and the drop mark could remain painted.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

void TResultList::DropSelectedAt(const QPoint& pos)
{
    const QModelIndex target = indexAt(pos);
    if (!target.isValid())
        return;
    const QRect rect = visualRect(target);
    // For a row from y 40 to 59 the centre is 49: a drop at 49 goes before the row, one at 50
    // after it.
    const bool after = pos.y() > rect.center().y();
    // The rows are passed in ascending order, so the moved ones keep their order among themselves.
    m_model->MoveRows(SelectedVisibleRows(), target.row(), after);
}
