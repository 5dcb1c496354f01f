#pragma once
// The result list "FileList1" of the main window: a flat QTreeView over TResultListModel with
// its columns and the column menu, header-click sorting, the incremental search, the count of
// shown entries, opening a document by double click, the preview request on a focus change,
// reordering by dragging inside the list, and the documents the window's actions work on.

#include "mainwindow/results/ResultListModel.h"
#include "mainwindow/results/SearchRunner.h"

#include "database/ExportTypes.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTreeView>

#include <cstdint>
#include <functional>

class QLabel;
class QMenu;
class QUrl;

class TResultList : public QTreeView, public IResultSink {
    Q_OBJECT
    // Texts of the language script ("%s" is the file).
    Q_PROPERTY(QString OpenProgramQuestion MEMBER OpenProgramQuestion)
    Q_PROPERTY(QString OpenFailedMessage MEMBER OpenFailedMessage)
public:
    explicit TResultList(QWidget* parent = nullptr);
    ~TResultList() override;

    TResultListModel& Model() const { return *m_model; }
    QMenu* Spaltenmenu() const { return m_columnMenu; }

    // Hooks of the window. OpenPlayList opens a play-list file; until the play list exists
    // it is empty and a ".kpl" file opens nothing.
    std::function<void(int32_t serverID, const QString& path)> OpenPlayList;
    std::function<bool(const QUrl& url)> OpenUrl;                     // default: the desktop
    std::function<bool(QWidget* parent, const QString& text)> AskOpenProgram; // yes answers true
    std::function<void(QWidget* parent, const QString& text)> ShowMessage;
    QString OpenProgramQuestion;
    QString OpenFailedMessage;
    // Opens a document in its default application; a program or launcher only after asking,
    // a failure reported.
    void OpenDocument(const QString& path);

    // The content, as a search fills it.
    void SetDocuments(TFileInfos docs) override;
    void Clear() override;
    TFileInfos Documents() const override { return m_model->Documents(); }

    // Nodes. A node is the row's address (TFileInfo::Node); an invalid index is no node.
    QModelIndex IndexOfNode(const void* node) const;
    // A zeroed record for no node; else a copy of the row's record with Node set.
    TFileInfo GetFileNodeRec(const QModelIndex& index) const;
    TFileInfo GetFileNodeRec(const void* node) const { return GetFileNodeRec(IndexOfNode(node)); }
    void SetFileNodeRec(const QModelIndex& index, const TFileInfo& rec);
    // The first row in list order with both numbers; invalid when there is none.
    QModelIndex FindFileNode(int32_t serverID, int32_t fileID) const;
    // Stores rec in the row of its ServerID and FileID; false when there is none.
    bool UpdateFileNode(const TFileInfo& rec);
    // Deletes the rows of these nodes (records taken from this list) in one change.
    void RemoveNodes(const QList<void*>& nodes) { m_model->RemoveNodes(nodes); }
    bool UpdateFileNodeProps(const TDokEigenschaften& props) { return UpdateFileNode(props.FileInfo); }

    // Columns.
    void ApplyFileColumns();     // from the setting FileColumns
    QString FileColumnsText() const;
    TFileColumnsState ColumnsState() const;
    void SetColumnTitles();      // the titles from the message table
    void SpaltenmenuPopup();     // rebuilds the column menu's items
    void SpaltenItemClick(QAction* item);

    // Sorting: a header click, or a sort that leaves the header as it is.
    void FileList1HeaderClick(int column);
    void SortTree(int column, Qt::SortOrder order) { m_model->SortRows(column, order); }
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortDirection() const { return m_sortOrder; }

    // The filter by extension; hidden rows count nowhere.
    void ApplyExtensionFilter(const QStringList& extensions) override { m_model->ApplyExtensionFilter(extensions); }
    void SetFilter(TResultListModel::TFilter filter) { m_model->SetFilter(std::move(filter)); }
    void ClearFilter() override { m_model->ClearFilter(); }

    // The count of shown entries goes into this label.
    void SetCountLabel(QLabel* label);
    QString ResultCountText() const;
    void ShowResultCount() override;

    // The documents the window's actions work on: the selected (or all) shown rows in list
    // order, with Kind 0 every one, else only existing files of that preview kind. Rows the
    // filter hides are never taken.
    TFileInfos SelectedDocuments(bool selectedOnly, uint8_t kind) const;
    int SelectedCount() const; // selected rows that are shown
    // Every shown row in list order with its selection, as the export takes them.
    TExportDocuments ExportDocuments() const;
    void SelectAll();          // every shown row
    void selectAll() override { SelectAll(); }

    // Opens the focused document (the double click).
    void FileList1DblClick();
    // Moves the selected rows beside the row under pos (viewport coordinates): before it in
    // the upper half, after it in the lower half. Nothing without a row there.
    void DropSelectedAt(const QPoint& pos);

    void keyboardSearch(const QString& search) override;

signals:
    // The focused document changed: the preview shows it.
    void previewRequested(const TFileInfo& rec);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SyncHiddenRows();
    void ViewForgotHiddenRows();
    void ApplyColumnsState(const TFileColumnsState& state);
    std::vector<int> SelectedVisibleRows() const;

    TResultListModel* m_model = nullptr;
    QMenu* m_columnMenu = nullptr;
    QPointer<QLabel> m_countLabel;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    QString m_searchText;
    QElapsedTimer m_searchTimer;
    // The rows the view hides, by node; a sync touches only these and the ones to hide now.
    std::vector<const void*> m_viewHidden;
};
