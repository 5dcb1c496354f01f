#pragma once
// The category tree "Baum1" of the main window: a QTreeView over TCategoryTreeModel, with the
// category commands of its menu, its keys, and the window-facing look-ups that depend on the
// focused node. The window fills BaumPopupMenu with its actions and routes action runs through
// ExecuteAction so that its enabling rules apply.

#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/tree/CategoryTreeModel.h"
#include "mainwindow/drop/DropDecisions.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QString>
#include <QTreeView>

#include <functional>
#include <memory>

class ICategoryStore;
class QMenu;
class QMimeData;

class TCategoryTree : public QTreeView {
    Q_OBJECT
public:
    // Asks the delete question: parent, caption, text; answers Yes, No or Cancel.
    using TQuestion = std::function<QMessageBox::StandardButton(QWidget*, const QString&, const QString&)>;
    // Shows a plain message.
    using TMessage = std::function<void(QWidget*, const QString&)>;

    explicit TCategoryTree(ICategoryStore& store, QWidget* parent = nullptr);
    ~TCategoryTree() override;

    TCategoryTreeCore& Core() { return *m_core; }
    TCategoryTreeModel& Model() { return *m_model; }
    QMenu* BaumPopupMenu() const { return m_popupMenu; }

    // Runs a window action by name (its enabling rule first). The default runs nothing.
    std::function<void(const QString& actionName)> ExecuteAction;
    TQuestion AskQuestion;  // default: a warning box with Yes, No and Cancel
    TMessage ShowMessage;   // default: a plain message box

    // Nodes and the focus.
    TCategoryNode* FocusedNode() const;
    QModelIndex IndexOf(const TCategoryNode* node) const { return m_model->IndexOf(node); }
    uint8_t NodeKind(const TCategoryNode* node = nullptr) const; // null: the focused node
    TServerInfo NodeServerInfo(TCategoryNode* node) const;
    // Null node: the focused one. False (and an all-zero info) when there is no node.
    bool FocusedServerInfo(TCategoryNode* node, TServerInfo& info) const;
    void SelectCategoryNode(int32_t serverID, uint8_t kind, int32_t entID);
    // Bottom of the last visible row in viewport coordinates; -1 without any row.
    int LastVisibleBottom() const;

    // Databases and loading.
    void AddDatabaseRoot(const TServerInfo& info, int32_t oldServerID);
    void DeleteDatabaseRoot(int32_t serverID);
    void ReloadSubtree(int32_t serverID, int32_t entID, bool expand);

    // The pending new document's database (-1: none): greys the other databases and keeps
    // marks when a branch collapses.
    void SetPendingServerID(int32_t serverID);
    int32_t PendingServerID() const { return m_model->PendingServerID(); }
    bool RenameRequested() const { return m_model->RenameRequested(); }

    // Commands of the tree's menu. Errors pass to the caller (the action guard).
    void KatNeuActionExecute();
    void KatAendernActionExecute();
    void KatLoeschenActionExecute();
    void AlleChildsMarkierenActionExecute();
    void BaumExpandActionExecute();
    void BaumCollapseActionExecute();
    void BaumSortActionExecute();
    void BaumDeSelectActionExecute();

    // An edited caption arrives here.
    void Baum1NewText(TCategoryNode* node, const QString& newText);

    // ---- Drag and drop (CategoryTreeDrag.cpp): the window decides, the tree carries out.
    // Unset hooks take nothing and start nothing.
    // May a category drag start at node?
    std::function<bool(TCategoryNode* node)> DragAllowed;
    // Does the tree want this drag at all (asked when it enters)?
    std::function<bool(const QMimeData* mime)> DragWanted;
    // Does the tree take the drag at this point? node is the node under it, or null.
    std::function<bool(const QMimeData* mime, TCategoryNode* node, TDropPosition position)> DragAccepted;
    // The drop on node (asked again through DragAccepted first).
    std::function<void(const QMimeData* mime, TCategoryNode* node, Qt::KeyboardModifiers keys,
                       Qt::MouseButtons buttons)>
        Dropped;
    // The node under a viewport point and where on its row the point lies.
    TDropPosition DropPositionAt(const QPoint& pos, TCategoryNode** node) const;
    // ---- end of drag and drop

signals:
    // Enter, or a double click on a selected node: the quick search of the focused category.
    void quickSearchRequested();
    // A node was expanded or collapsed: the window sizes the pane below the tree.
    void sizeTreePaneRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

public:
    void keyboardSearch(const QString& search) override;

private:
    void Baum1Collapsed(const QModelIndex& index);
    void Baum1Expanded(const QModelIndex& index);
    void UncheckDescendantsUnlessPending(TCategoryNode* node);
    void ShowNode(TCategoryNode* node);
    void SetUpDragAndDrop();
    // Accepts a drag the tree takes with the action it reports to the source.
    void AcceptDrag(QDropEvent* event) const;

    std::unique_ptr<TCategoryTreeCore> m_core;
    TCategoryTreeModel* m_model = nullptr;
    QMenu* m_popupMenu = nullptr;
    QString m_searchText;
    QElapsedTimer m_searchTimer;
};
