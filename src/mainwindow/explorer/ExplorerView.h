#pragma once
// One explorer view over the shared file-system model: the folder tree, the list of one
// folder, or a tree of files and folders. It drags its selection out as a file list that
// names the view, takes files dropped onto a folder, renames with F2, opens on a double
// click and finds names as they are typed. What it does with files it asks its
// TExplorerViews for.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <cstdint>

class TCatalogueMarkModel;
class TExplorerViews;

class TExplorerView : public QTreeView {
    Q_OBJECT
public:
    enum class TKind { FolderTree, List, Tree };

    TExplorerView(TKind kind, const QString& name, TExplorerViews& owner, QWidget* parent = nullptr);

    TKind Kind() const { return m_kind; }
    // The proxy holding the catalogued marks; null for the folder tree.
    TCatalogueMarkModel* Marks() const { return m_marks; }
    void SetMarks(TCatalogueMarkModel* marks) { m_marks = marks; }

    QString PathOf(const QModelIndex& index) const;
    // The view's index of an absolute path (column 0); invalid when the model has none.
    QModelIndex IndexOfPath(const QString& path) const;
    QString FocusedPath() const;
    // The selected items' paths in display order (one per row).
    QStringList SelectedPaths() const;
    int SelectedCount() const;
    // The folder the list shows; empty for the trees.
    QString ShownFolder() const;
    // The folder a drop at pos goes into: a folder row is itself, a file row its folder, the
    // empty part of the list the shown folder.
    QString DropFolderAt(const QPoint& pos) const;

    // Focuses, selects and scrolls to the item (the selection is cleared first).
    void SelectOnly(const QModelIndex& index, QAbstractItemView::ScrollHint hint);

    // The type-ahead of every explorer view.
    void keyboardSearch(const QString& search) override;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool AcceptFileDrag(QDropEvent* event);

    TKind m_kind;
    TExplorerViews& m_owner;
    TCatalogueMarkModel* m_marks = nullptr;
    QString m_searchText;
    QElapsedTimer m_searchTimer;
};
