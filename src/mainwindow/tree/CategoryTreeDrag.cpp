// Drag and drop on the category tree: a category drag starts here, and drags over the tree and
// drops on it are passed to the window's hooks, which decide. The tree adds only what the
// item view needs (its dragging state, auto-scroll) and the action reported to the source.
#include "mainwindow/tree/CategoryTree.h"

#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/drop/DropSource.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

void TCategoryTree::SetUpDragAndDrop()
{
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false); // the item views' indicator knows nothing of our rules
}

TDropPosition TCategoryTree::DropPositionAt(const QPoint& pos, TCategoryNode** node) const
{
    const QModelIndex index = indexAt(pos);
    if (node)
        *node = TCategoryTreeModel::NodeOf(index);
    if (!index.isValid())
        return TDropPosition::OnViewport;
    // Only the height of the row counts: the indentation belongs to the row as well.
    const QRect row = visualRect(index);
    return DropPositionInRow(QRect(0, row.top(), viewport()->width(), row.height()), pos);
}

void TCategoryTree::AcceptDrag(QDropEvent* event) const
{
    QString view;
    if (IsInternalDrag(event->mimeData(), &view) && view == objectName()) {
        event->acceptProposedAction();
        return;
    }
    // Dropped files, and documents of the program's other views, stay where they are: the source is told of a copy (or a link), never of
    // a move, so no dragging program removes the originals.
    const Qt::DropActions possible = event->possibleActions();
    if (possible & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (possible & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else {
        event->ignore();
        return;
    }
    event->accept();
}

void TCategoryTree::startDrag(Qt::DropActions)
{
    TCategoryNode* node = FocusedNode();
    bool allowed = false;
    RunGuarded([&] { allowed = node && DragAllowed && DragAllowed(node); }, this);
    if (!allowed)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeInternalDragData(objectName()));
    // The operation follows the keys at the drop; the action returned changes nothing here.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void TCategoryTree::dragEnterEvent(QDragEnterEvent* event)
{
    bool wanted = false;
    RunGuarded([&] { wanted = DragWanted && DragWanted(event->mimeData()); }, this);
    if (!wanted) {
        event->ignore();
        return;
    }
    // The dragging state lets the view scroll while the pointer is near its edge.
    setState(QAbstractItemView::DraggingState);
    AcceptDrag(event);
}

void TCategoryTree::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event); // auto-scroll; its own verdict is replaced below
    TCategoryNode* node = nullptr;
    const TDropPosition position = DropPositionAt(event->position().toPoint(), &node);
    bool accepted = false;
    RunGuarded([&] { accepted = DragAccepted && DragAccepted(event->mimeData(), node, position); }, this);
    if (accepted)
        AcceptDrag(event);
    else
        event->ignore();
}

void TCategoryTree::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTreeView::dragLeaveEvent(event);
}

void TCategoryTree::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();

    TCategoryNode* node = nullptr;
    const TDropPosition position = DropPositionAt(event->position().toPoint(), &node);
    const QMimeData* mime = event->mimeData();
    // The tree may have changed since the last move: the rules are asked again.
    bool accepted = false;
    RunGuarded([&] { accepted = DragAccepted && DragAccepted(mime, node, position); }, this);
    if (!accepted || !Dropped) {
        event->ignore();
        return;
    }
    const bool done = RunGuarded([&] { Dropped(mime, node, event->modifiers(), event->buttons()); }, this);
    if (done)
        AcceptDrag(event);
    else
        event->ignore();
}
