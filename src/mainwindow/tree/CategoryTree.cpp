/*
 * Shows the category tree and turns the user's keys, clicks and menu actions into changes of the
 * store and of the core that holds the nodes. A change goes to the store first and then to the
 * nodes, so the tree does not show what was not stored. Renaming needs a permission that is set on
 * request and used up by the first new text. Collapsing a node clears the marks below it unless a
 * document is pending.
 */
#include "mainwindow/tree/CategoryTree.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/StartupGlobals.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/tree/CategoryTreeStore.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {


// The result is the button pressed; closing the box by Escape counts as Cancel.
QMessageBox::StandardButton AskWithBox(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    return QMessageBox::StandardButton(box.exec());
}

void ShowPlainBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(MessageBoxTitle), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

// Questions and messages go through two replaceable functions that start out as real boxes.
// Without ShowMessage errors stay silent; without AskQuestion nothing is deleted.
TCategoryTree::TCategoryTree(ICategoryStore& store, QWidget* parent)
    : QTreeView(parent), AskQuestion(&AskWithBox), ShowMessage(&ShowPlainBox),
      m_core(std::make_unique<TCategoryTreeCore>(store))
{
    setObjectName(QStringLiteral("Baum1"));
    m_model = new TCategoryTreeModel(*m_core, this);
    m_model->SetNewTextHandler([this](TCategoryNode* node, const QString& text) {
        RunGuarded([&] { Baum1NewText(node, text); }, this);
    });
    setModel(m_model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // captions are edited only on request
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setSortingEnabled(false); // the core keeps the order
    SetUpDragAndDrop();

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("BaumPopupMenu"));

    // These signals also come when code expands or collapses a node, so the pane is asked to fit
    // its size then too.
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { RunGuarded([&] { Baum1Collapsed(i); }, this); });
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& i) { RunGuarded([&] { Baum1Expanded(i); }, this); });
}

TCategoryTree::~TCategoryTree()
{
    // The model listens to the core: it goes first.
    setModel(nullptr);
    // Deleted by hand: as a child of the widget the model would otherwise live until the base
    // class destructor, after m_core is gone.
    delete m_model;
}

TCategoryNode* TCategoryTree::FocusedNode() const
{
    return TCategoryTreeModel::NodeOf(currentIndex());
}

// A null node stands for the focused one.
uint8_t TCategoryTree::NodeKind(const TCategoryNode* node) const
{
    return m_core->NodeKind(node ? node : FocusedNode());
}

TServerInfo TCategoryTree::NodeServerInfo(TCategoryNode* node) const
{
    return m_core->Store().GetServerInfo(m_core->DatabaseOfNode(node));
}

// True says only that there was a node to ask about, given or focused. Otherwise info is reset to
// an empty record.
bool TCategoryTree::FocusedServerInfo(TCategoryNode* node, TServerInfo& info) const
{
    const TCategoryNode* n = node ? node : FocusedNode();
    if (!n) {
        info = TServerInfo{};
        return false;
    }
    info = m_core->Store().GetServerInfo(n->Entry.ServerID);
    return true;
}

// Focuses a node and scrolls to it. Null is ignored, so search results can be passed on unchecked.
void TCategoryTree::ShowNode(TCategoryNode* node)
{
    if (!node)
        return;
    // Each ancestor below Top() is expanded, since a node under a collapsed one has no visible row
    // to scroll to.
    for (TCategoryNode* p = node->Parent; p && p != m_core->Top(); p = p->Parent)
        expand(IndexOf(p));
    const QModelIndex i = IndexOf(node);
    setCurrentIndex(i);
    scrollTo(i);
}

void TCategoryTree::SelectCategoryNode(int32_t serverID, uint8_t kind, int32_t entID)
{
    ShowNode(m_core->FindCategoryNode(serverID, kind, entID));
}

// Gives the lower edge of the last row in viewport coordinates, so it shifts with scrolling; an
// empty tree gives -1.
int TCategoryTree::LastVisibleBottom() const
{
    const int roots = m_model->rowCount();
    if (roots == 0)
        return -1;
    QModelIndex last = m_model->index(roots - 1, 0);
    // Follows the last child as long as nodes are expanded: with two roots, the second open with
    // three closed children, it ends at the third child.
    while (isExpanded(last) && m_model->rowCount(last) > 0)
        last = m_model->index(m_model->rowCount(last) - 1, 0, last);
    return visualRect(last).bottom();
}

void TCategoryTree::AddDatabaseRoot(const TServerInfo& info, int32_t oldServerID)
{
    QString error;
    TCategoryNode* root = m_core->AddDatabaseRoot(info, oldServerID, &error);
    // The root is added and expanded even when its categories could not be loaded; the message
    // comes afterwards.
    expand(IndexOf(root));
    if (root->LoadFailed && ShowMessage)
        ShowMessage(this, error);
}

void TCategoryTree::DeleteDatabaseRoot(int32_t serverID)
{
    m_core->DeleteDatabaseRoot(serverID);
}

void TCategoryTree::ReloadSubtree(int32_t serverID, int32_t entID, bool expandNode)
{
    TCategoryNode* node = m_core->ReloadSubtree(serverID, entID);
    if (node && expandNode)
        expand(IndexOf(node));
}

void TCategoryTree::SetPendingServerID(int32_t serverID)
{
    m_model->SetPendingServerID(serverID);
}

// Stores a new category below the focused node, shows it and then asks for its name.
void TCategoryTree::KatNeuActionExecute()
{
    TCategoryNode* focused = FocusedNode();
    if (!focused)
        return;
    const int32_t serverID = m_core->DatabaseOfNode(focused);
    // Categories directly below a database root (kind 1) have the parent number 0; below a
    // category with the number 7 the parent is 7.
    const int32_t parentID = focused->Entry.Kind == 1 ? 0 : focused->Entry.EntID;
    const TEntryInfo entry = m_core->Store().AddEntry(serverID, parentID, Message8);
    if (entry.Kind != 2 || entry.EntID < 0)
        return; // the database is no longer open: nothing was stored
    TCategoryNode* node = m_core->AddChild(focused, entry);
    expand(IndexOf(focused));
    // The new node must be current before the rename action runs, because renaming works on the
    // current index.
    setCurrentIndex(IndexOf(node));
    if (ExecuteAction)
        ExecuteAction(QStringLiteral("KatAendernAction"));
}

void TCategoryTree::KatAendernActionExecute()
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return;
    // Given before the editor opens, since a new text without this permission is discarded.
    m_model->SetRenameRequested(true);
    if (!edit(i, QAbstractItemView::AllEditTriggers, nullptr))
        m_model->SetRenameRequested(false); // not a category: no stale permission
}

void TCategoryTree::Baum1NewText(TCategoryNode* node, const QString& newText)
{
    // Read and cleared before anything else, so one request allows one change, even if the text is
    // then turned down.
    const bool requested = m_model->RenameRequested();
    m_model->SetRenameRequested(false);
    // The backslash separates the parts of a category path.
    const QString text = RemoveChars(newText, {QLatin1Char('\\')});
    if (!requested || !node || node->Entry.Kind != 2)
        return;
    TEntryInfo entry = node->Entry;
    ICategoryStore& store = m_core->Store();
    // The entry is fetched again before it is written back, so that only the description changes.
    // A typed A\B is stored as AB.
    store.AccessEntry(entry.ServerID, entry, false);
    entry.Description = text;
    store.AccessEntry(entry.ServerID, entry, true);
    m_core->SetNodeEntry(node, entry);
}

void TCategoryTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor left without a new text must not leave the permission behind for a later edit.
    m_model->SetRenameRequested(false);
    QTreeView::closeEditor(editor, hint);
}

void TCategoryTree::KatLoeschenActionExecute()
{
    TCategoryNode* node = FocusedNode();
    if (!node || node->Entry.Kind != 2)
        return; // a database root is never deleted as a category
    const TEntryInfo entry = node->Entry;
    // Any answer but Yes keeps the category, and so does a missing AskQuestion.
    if (!AskQuestion || AskQuestion(this, MsgDlgWarning, FormatMessage(Message28, entry.Description))
                            != QMessageBox::Yes)
        return;
    StatusEvent(2, Qt::WaitCursor);
    try {
        // The store goes first: if it throws, the node stays in the tree.
        m_core->Store().DeleteEntry(entry.ServerID, entry.EntID);
        m_core->DeleteNode(node);
    } catch (...) {
        // The waiting cursor is taken back before the error travels on to the caller.
        StatusEvent(0, Qt::ArrowCursor);
        throw;
    }
    StatusEvent(0, Qt::ArrowCursor);
}

void TCategoryTree::AlleChildsMarkierenActionExecute()
{
    TCategoryNode* node = FocusedNode();
    if (!node)
        return;
    // Expanded before marking, so that the user sees each node that gets a mark.
    expandRecursively(IndexOf(node));
    m_core->MarkDescendants(node, true);
    emit sizeTreePaneRequested();
}

void TCategoryTree::BaumExpandActionExecute()
{
    expandAll();
    emit sizeTreePaneRequested();
}

void TCategoryTree::BaumCollapseActionExecute()
{
    // Collapsing the whole tree collapses every expanded node, each with its collapse rule.
    std::vector<TCategoryNode*> expandedNodes;
    // Gathered before collapseAll, after which no node would count as expanded. Expanded nodes
    // hidden under a collapsed parent are included.
    m_core->ForEach([&](TCategoryNode* n) {
        if (isExpanded(IndexOf(n)))
            expandedNodes.push_back(n);
        return true;
    });
    for (TCategoryNode* n : expandedNodes)
        UncheckDescendantsUnlessPending(n);
    collapseAll();
    emit sizeTreePaneRequested();
}

void TCategoryTree::BaumSortActionExecute()
{
    m_core->SortAll();
}

void TCategoryTree::BaumDeSelectActionExecute()
{
    m_core->ClearMarks();
}

// A pending server number below 0 means that no document is pending; with 0 or more the marks are
// left alone.
void TCategoryTree::UncheckDescendantsUnlessPending(TCategoryNode* node)
{
    // A pending document shows its assignments as marks: they stay.
    if (node && PendingServerID() < 0)
        m_core->MarkDescendants(node, false);
}

void TCategoryTree::Baum1Collapsed(const QModelIndex& index)
{
    UncheckDescendantsUnlessPending(TCategoryTreeModel::NodeOf(index));
    emit sizeTreePaneRequested();
}

void TCategoryTree::Baum1Expanded(const QModelIndex&)
{
    emit sizeTreePaneRequested();
}

// Return and Enter start the quick search and Space adds a category. During editing, or with Ctrl,
// Alt or Meta held, the keys go to the base class.
void TCategoryTree::keyPressEvent(QKeyEvent* event)
{
    // Shift and the keypad flag are left out of the mask, so Enter on the number pad counts as a
    // plain key.
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (state() != QAbstractItemView::EditingState && mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            RunGuarded([&] { emit quickSearchRequested(); }, this);
            event->accept();
            return;
        case Qt::Key_Space:
            if (ExecuteAction)
                RunGuarded([&] { ExecuteAction(QStringLiteral("KatNeuAction")); }, this);
            event->accept();
            return;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

void TCategoryTree::keyboardSearch(const QString& search)
{
    if (search.isEmpty())
        return;
    // Keys typed within the system's input interval extend the text: "a" and quickly "b" look for
    // "ab", while after a longer pause "b" is a search of its own.
    const bool fresh = !m_searchTimer.isValid() || m_searchTimer.elapsed() > QApplication::keyboardInputInterval();
    // Restarted with each key, so the interval is measured from the last key and not from the
    // first.
    m_searchTimer.start();
    if (fresh)
        m_searchText.clear();
    m_searchText += search;
    // A new search moves on from the focused node; a growing one may stay on it.
    ShowNode(m_core->FindIncremental(FocusedNode(), m_searchText, !fresh));
}

void TCategoryTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of a double click has selected the node already.
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Worked out before the base class handles the event, which may expand or collapse the node
    // and so move the rows under the mouse.
    const bool selected = hit.isValid() && selectionModel()->isSelected(hit);
    QTreeView::mouseDoubleClickEvent(event);
    if (selected)
        RunGuarded([&] { emit quickSearchRequested(); }, this);
}

void TCategoryTree::contextMenuEvent(QContextMenuEvent* event)
{
    // No menu appears until actions have been added to it.
    if (m_popupMenu->actions().isEmpty())
        return;
    // Returns at once; the chosen action runs later from the event loop.
    m_popupMenu->popup(event->globalPos());
    event->accept();
}
