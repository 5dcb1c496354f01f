#pragma once
// The item model of the category tree: one column over TCategoryTreeCore, the node pointer
// as each index's internal pointer. Captions, marks, fonts, colours and database icons come
// from here; every change of the core reaches the view through the listener.

#include "mainwindow/tree/CategoryTreeCore.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QModelIndexList>

#include <functional>
#include <vector>

// The image index asked of the icon provider for a root whose categories failed to load.
inline constexpr int CategoryTreeLoadFailedImage = -2;

class TCategoryTreeModel : public QAbstractItemModel, private ICategoryTreeListener {
    Q_OBJECT
public:
    using TIconProvider = std::function<QIcon(int imageIndex)>;
    using TNewTextHandler = std::function<void(TCategoryNode* node, const QString& text)>;

    explicit TCategoryTreeModel(TCategoryTreeCore& core, QObject* parent = nullptr);
    ~TCategoryTreeModel() override;

    TCategoryTreeCore& Core() const { return m_core; }
    QModelIndex IndexOf(const TCategoryNode* node) const;
    static TCategoryNode* NodeOf(const QModelIndex& index);

    // The database of the pending new document; -1 when there is none. Nodes of the other
    // databases are drawn grey while one is pending.
    void SetPendingServerID(int32_t serverID);
    int32_t PendingServerID() const { return m_pendingServerID; }
    // Only while a rename was requested may a category's caption be edited.
    void SetRenameRequested(bool value) { m_renameRequested = value; }
    bool RenameRequested() const { return m_renameRequested; }
    // Icons of database roots by image index; the default gives theme icons.
    void SetIconProvider(TIconProvider provider) { m_iconProvider = std::move(provider); }
    // Receives an edited caption.
    void SetNewTextHandler(TNewTextHandler handler) { m_newText = std::move(handler); }
    static QIcon DefaultDatabaseIcon(int imageIndex);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TCategoryNode* ParentNode(const QModelIndex& parent) const;

    void NodesAboutToBeInserted(TCategoryNode* parent, int first, int last) override;
    void NodesInserted() override;
    void NodesAboutToBeRemoved(TCategoryNode* parent, int first, int last) override;
    void NodesRemoved() override;
    void LayoutAboutToChange() override;
    void LayoutChanged() override;
    void NodeChanged(TCategoryNode* node) override;

    TCategoryTreeCore& m_core;
    int32_t m_pendingServerID = -1;
    bool m_renameRequested = false;
    TIconProvider m_iconProvider;
    TNewTextHandler m_newText;
    QModelIndexList m_layoutIndexes;
    std::vector<TCategoryNode*> m_layoutNodes;
};
