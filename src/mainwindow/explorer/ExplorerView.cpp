/*
 * Turns mouse, key and drag events of one explorer view into paths and hands these to the owning
 * TExplorerViews, which shows folders, opens files and transfers them. Dragging out and dropping
 * in both go through file URLs. During a drag AcceptFileDrag announces the action, and dropEvent
 * works it out afresh from the final position and keys. The view reads paths through its own proxy
 * model, so the path functions work alike for all kinds of view.
 */
#include "mainwindow/explorer/ExplorerView.h"

#include "common/CopiedFiles.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/drop/DropSource.h"
#include "mainwindow/explorer/CatalogueMarkModel.h"
#include "mainwindow/explorer/ExplorerRules.h"
#include "mainwindow/explorer/ExplorerViews.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

TExplorerView::TExplorerView(TKind kind, const QString& name, TExplorerViews& owner, QWidget* parent)
    : QTreeView(parent), m_kind(kind), m_owner(owner)
{
    setObjectName(name);
    setSelectionMode(kind == TKind::FolderTree ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::EditKeyPressed); // F2
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // A list shows one folder flat; going into a subfolder changes its root instead of expanding a
    // row.
    if (kind == TKind::List) {
        setRootIsDecorated(false);
        setItemsExpandable(false);
    }
}

QString TExplorerView::PathOf(const QModelIndex& index) const
{
    // Goes to column 0 first, so an index from any column gives the path of its row.
    return index.isValid() ? index.sibling(index.row(), 0).data(QFileSystemModel::FilePathRole).toString() : QString();
}

QModelIndex TExplorerView::IndexOfPath(const QString& path) const
{
    return m_owner.ViewIndexOf(*this, path);
}

QString TExplorerView::FocusedPath() const { return PathOf(currentIndex()); }

QStringList TExplorerView::SelectedPaths() const
{
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows(0) : QModelIndexList();
    // Display order: rows of one folder by row, folders as the tree shows them.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        // Rows that are not on display have an empty rectangle and can share a top, so the row
        // number decides between equal ones.
        return visualRect(a).top() < visualRect(b).top() || (visualRect(a).top() == visualRect(b).top() && a.row() < b.row());
    });
    QStringList out;
    for (const QModelIndex& i : rows)
        out << PathOf(i);
    return out;
}

int TExplorerView::SelectedCount() const
{
    return selectionModel() ? static_cast<int>(selectionModel()->selectedRows(0).size()) : 0;
}

QString TExplorerView::ShownFolder() const
{
    return m_kind == TKind::List ? PathOf(rootIndex()) : QString();
}

QString TExplorerView::DropFolderAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    // Empty space in a tree belongs to no folder. The empty answer makes the drag handlers refuse
    // the drop.
    if (!index.isValid())
        return m_kind == TKind::List ? ShownFolder() : QString();
    const QString path = PathOf(index);
    const QFileInfo fi(path);
    return fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
}

void TExplorerView::SelectOnly(const QModelIndex& index, QAbstractItemView::ScrollHint hint)
{
    // An invalid index leaves the present selection as it is.
    if (!index.isValid())
        return;
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, hint);
}

// Each key looks for the next name that starts with the collected text. "a" and "b" typed quickly
// look for "ab" from the current row on; after a pause "b" alone is looked for, from the row
// below.
void TExplorerView::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || !model())
        return;
    // Keys typed in quick succession extend the text; a pause starts a new one after the
    // current item.
    const bool extend = m_searchTimer.isValid() && m_searchTimer.elapsed() < QApplication::keyboardInputInterval();
    m_searchText = extend ? m_searchText + search : search;
    m_searchTimer.restart();

    QModelIndex first = model()->index(0, 0, rootIndex());
    if (!first.isValid())
        return;
    // The walk stays in column 0, because the names compared stand there and the end test compares
    // whole indexes.
    QModelIndex start = currentIndex().isValid() ? currentIndex().sibling(currentIndex().row(), 0) : first;
    // A new text starts one row further down, so pressing the same letter again after a pause
    // steps to the next match. An extended text may stay on the current row, which can still fit.
    if (!extend && currentIndex().isValid()) {
        const QModelIndex next = indexBelow(start);
        start = next.isValid() ? next : first;
    }
    // Every shown row once, from start on and round from the top; a start inside a collapsed
    // branch is never met again, so the second return to the top ends the walk as well.
    QModelIndex i = start;
    bool wrapped = false;
    do {
        if (WinExplorerListeIncrementalSearch(m_searchText, i.data(Qt::DisplayRole).toString()) == 0) {
            SelectOnly(i, QAbstractItemView::EnsureVisible);
            return;
        }
        QModelIndex next = indexBelow(i);
        if (!next.isValid()) {
            if (wrapped)
                return;
            wrapped = true;
            next = first;
        }
        i = next;
    } while (i != start);
}

void TExplorerView::startDrag(Qt::DropActions)
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    // One data object carries both the view's name for targets inside the program and the file
    // URLs for other programs. The drag takes ownership of it.
    QMimeData* mime = MakeInternalDragData(objectName());
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // A drop onto another folder carries the operation out itself; nothing is removed here.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

bool TExplorerView::AcceptFileDrag(QDropEvent* event)
{
    const QStringList files = ParseUriList(event->mimeData()->data(QLatin1String(UriListMimeType)));
    const QString folder = DropFolderAt(event->position().toPoint());
    if (files.isEmpty() || folder.isEmpty()) {
        event->ignore();
        return false;
    }
    // The first file alone decides whether the drop stays on one file system; the whole drop gets
    // one mode.
    const TTransferMode mode =
        DropTransferMode(event->modifiers().testFlag(Qt::ControlModifier), event->modifiers().testFlag(Qt::ShiftModifier),
                         OnSameFileSystem(files.first(), folder));
    event->setDropAction(mode == TTransferMode::Move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    return true;
}

void TExplorerView::dragEnterEvent(QDragEnterEvent* event)
{
    // The base handler is not called here, so the dragging state is set by hand.
    setState(QAbstractItemView::DraggingState);
    AcceptFileDrag(event);
}

void TExplorerView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event); // auto-scroll and the indicator; the verdict is ours
    AcceptFileDrag(event);
}

void TExplorerView::dropEvent(QDropEvent* event)
{
    // The base drop handler would pass the data to the model. It is not called, so its tidying up
    // is done here: scrolling stops, the state returns to normal and the drop indicator is painted
    // over.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    const QStringList files = ParseUriList(event->mimeData()->data(QLatin1String(UriListMimeType)));
    const QString folder = DropFolderAt(event->position().toPoint());
    if (files.isEmpty() || folder.isEmpty()) {
        event->ignore();
        return;
    }
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // The mode is kept in a variable because the event's own action is overwritten next and no
    // longer tells a move from a copy.
    const TTransferMode mode = DropTransferMode(ctrl, shift, OnSameFileSystem(files.first(), folder));
    // The source is told of a copy: the files have already gone where they should.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    RunGuarded([&] { m_owner.Transfer(*this, files, folder, mode); }, this);
}

void TExplorerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    const QString path = PathOf(index);
    // In a list a double-clicked folder becomes the new root, while a tree leaves it to the base
    // class, which expands or collapses the row. A file skips the base handler and is opened.
    if (QFileInfo(path).isDir()) {
        if (m_kind == TKind::List)
            RunGuarded([&] { m_owner.ShowFolder(*this, path); }, this);
        else
            QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    RunGuarded([&] { m_owner.OpenItem(*this, path); }, this);
}

void TExplorerView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    // A right click outside the selection selects just that row. Inside it only the current item
    // moves, so the menu's commands still work on all the selected rows.
    if (index.isValid() && !selectionModel()->isRowSelected(index.row(), index.parent()))
        SelectOnly(index, QAbstractItemView::EnsureVisible);
    else if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Without an item under the pointer the owner shows the menu for the folder instead of the one
    // for items.
    RunGuarded([&] { m_owner.ShowMenu(*this, index.isValid(), event->globalPos()); }, this);
}
