/*
 * Presents the core's node tree to Qt's item views, with the core's top node standing behind the
 * invalid index, so that its children are the top-level rows. Marks go back to the core and edited
 * captions to the new-text handler; the core in turn announces its changes through the listener
 * methods, which become Qt's model signals. Each notice before a change needs its partner after
 * it, or the view's picture of the rows no longer fits the nodes. Indexes carry raw node pointers
 * and are usable only while their node lives.
 */
#include "mainwindow/tree/CategoryTreeModel.h"

#include "mainwindow/tree/CategoryTreeStore.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QStyle>

namespace {

const QColor RootColour(0, 0, 255);
const QColor OtherDatabaseColour(192, 192, 192);

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    QStyle* style = QApplication::style();
    // The style's own picture steps in when the icon theme lacks the name; without a style the
    // fallback is an empty icon.
    return QIcon::fromTheme(QLatin1String(name), style ? style->standardIcon(fallback) : QIcon());
}

} // namespace

TCategoryTreeModel::TCategoryTreeModel(TCategoryTreeCore& core, QObject* parent)
    : QAbstractItemModel(parent), m_core(core), m_iconProvider(&TCategoryTreeModel::DefaultDatabaseIcon)
{
    m_core.SetListener(this);
}

TCategoryTreeModel::~TCategoryTreeModel()
{
    // The core lives longer than the model and would otherwise go on calling a destroyed listener.
    m_core.SetListener(nullptr);
}

QIcon TCategoryTreeModel::DefaultDatabaseIcon(int imageIndex)
{
    switch (imageIndex) {
    case 25:
        return ThemeIcon("drive-harddisk", QStyle::SP_DriveHDIcon);
    case 28:
        return ThemeIcon("media-optical", QStyle::SP_DriveCDIcon);
    case 29:
        return ThemeIcon("network-server", QStyle::SP_DriveNetIcon);
    case 24:
        return ThemeIcon("network-workgroup", QStyle::SP_DriveNetIcon);
    case 23:
        return ThemeIcon("drive-removable-media", QStyle::SP_DriveFDIcon);
    case CategoryTreeLoadFailedImage:
        return ThemeIcon("dialog-warning", QStyle::SP_MessageBoxWarning);
    // An image index without a case gives an empty icon, so such a root shows none.
    default:
        return QIcon();
    }
}

QModelIndex TCategoryTreeModel::IndexOf(const TCategoryNode* node) const
{
    if (!node || node == m_core.Top())
        return QModelIndex();
    // The row is taken from the node unchecked, so the core must keep Row equal to the node's
    // place among its siblings.
    return createIndex(node->Row, 0, const_cast<TCategoryNode*>(node));
}

TCategoryNode* TCategoryTreeModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TCategoryNode*>(index.internalPointer()) : nullptr;
}

void TCategoryTreeModel::SetPendingServerID(int32_t serverID)
{
    if (m_pendingServerID == serverID)
        return;
    m_pendingServerID = serverID;
    // Colours of every row change: tell the view once per sibling range.
    std::function<void(const TCategoryNode*)> repaint = [&](const TCategoryNode* parent) {
        // Without children the last row below would be -1, which is no valid range.
        if (parent->Children.empty())
            return;
        const QModelIndex p = IndexOf(parent);
        // dataChanged may only span rows under one parent, hence one signal for each set of
        // siblings and the descent into every child.
        emit dataChanged(index(0, 0, p), index(int(parent->Children.size()) - 1, 0, p), {Qt::ForegroundRole});
        for (const auto& c : parent->Children)
            repaint(c.get());
    };
    repaint(m_core.Top());
}

const TCategoryNode* TCategoryTreeModel::ParentNode(const QModelIndex& parent) const
{
    return parent.isValid() ? NodeOf(parent) : m_core.Top();
}

QModelIndex TCategoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TCategoryNode* p = ParentNode(parent);
    // The negative test comes before the cast, since -1 as size_t would be a huge number. A row
    // out of range gives an invalid index.
    if (column != 0 || row < 0 || size_t(row) >= p->Children.size())
        return QModelIndex();
    return createIndex(row, 0, p->Children[size_t(row)].get());
}

QModelIndex TCategoryTreeModel::parent(const QModelIndex& child) const
{
    const TCategoryNode* node = NodeOf(child);
    // A child of the top node gets an invalid parent, because IndexOf has no index for the top.
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TCategoryTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children. The invalid index has column -1 and passes,
    // so it reports the top-level rows.
    if (parent.column() > 0)
        return 0;
    return int(ParentNode(parent)->Children.size());
}

int TCategoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TCategoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    return parent.column() <= 0 && !ParentNode(parent)->Children.empty();
}

QVariant TCategoryTreeModel::data(const QModelIndex& index, int role) const
{
    const TCategoryNode* node = NodeOf(index);
    if (!node)
        return {};
    const TEntryInfo& e = node->Entry;
    const bool root = e.Kind == 1;
    switch (role) {
    case Qt::DisplayRole:
        return CategoryCaption(e);
    case Qt::EditRole:
        return e.Description;
    case Qt::CheckStateRole:
        if (e.Kind == 2)
            return node->Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole:
        // Roots and marked nodes are both bold; the underline tells a marked node from a root.
        if (root || node->Checked) {
            QFont f;
            f.setBold(true);
            f.setUnderline(!root && node->Checked);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // The grey is tested before the root colour. With database 3 pending, the root of database
        // 5 turns grey, the root of 3 stays blue and the categories of 3 keep the view's default
        // colour.
        if (m_pendingServerID >= 0 && e.ServerID != m_pendingServerID)
            return OtherDatabaseColour;
        if (root)
            return RootColour;
        return {};
    case Qt::DecorationRole:
        // Calling an empty std::function would throw, so a missing provider means no icon.
        if (!root || !m_iconProvider)
            return {};
        if (node->LoadFailed)
            return m_iconProvider(CategoryTreeLoadFailedImage);
        // For a root, EntID is used as the number of its database. The store is asked on every
        // request for the icon; nothing is cached here.
        return m_iconProvider(DatabaseImageIndex(m_core.Store().GetServerInfo(e.EntID)));
    default:
        return {};
    }
}

bool TCategoryTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TCategoryNode* node = NodeOf(index);
    // Roots can be neither marked nor renamed.
    if (!node || node->Entry.Kind != 2)
        return false;
    if (role == Qt::CheckStateRole) {
        // Only this node: marks never spread to parents or children.
        m_core.SetMarked(node, value.toInt() == Qt::Checked);
        return true;
    }
    if (role == Qt::EditRole && m_newText) {
        // The node's text is not changed here: the handler gets the new caption, and the view
        // shows the node's own description until that changes. Without a handler the edit is
        // refused.
        m_newText(node, value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags TCategoryTreeModel::flags(const QModelIndex& index) const
{
    const TCategoryNode* node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->Entry.Kind == 2) {
        f |= Qt::ItemIsUserCheckable;
        // Only categories can be dragged; the tree decides the rest when a drag starts.
        if (node->Entry.DateCode.isEmpty())
            f |= Qt::ItemIsDragEnabled;
        if (m_renameRequested)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

void TCategoryTreeModel::NodesAboutToBeInserted(TCategoryNode* parent, int first, int last)
{
    // Must run before the core touches Children, since Qt notes the old rows at this point; first
    // and last are both included.
    beginInsertRows(IndexOf(parent), first, last);
}

void TCategoryTreeModel::NodesInserted()
{
    endInsertRows();
}

void TCategoryTreeModel::NodesAboutToBeRemoved(TCategoryNode* parent, int first, int last)
{
    beginRemoveRows(IndexOf(parent), first, last);
}

void TCategoryTreeModel::NodesRemoved()
{
    endRemoveRows();
}

void TCategoryTreeModel::LayoutAboutToChange()
{
    emit layoutAboutToBeChanged();
    // Taken after the signal, because views may create persistent indexes in answer to it. The
    // nodes are remembered beside the indexes, as the old rows mean nothing once the siblings are
    // reordered.
    m_layoutIndexes = persistentIndexList();
    m_layoutNodes.clear();
    m_layoutNodes.reserve(size_t(m_layoutIndexes.size()));
    for (const QModelIndex& i : m_layoutIndexes)
        m_layoutNodes.push_back(NodeOf(i));
}

void TCategoryTreeModel::LayoutChanged()
{
    // The nodes stay the same objects; only their rows changed.
    for (qsizetype i = 0; i < m_layoutIndexes.size(); ++i)
        changePersistentIndex(m_layoutIndexes[i], IndexOf(m_layoutNodes[size_t(i)]));
    m_layoutIndexes.clear();
    m_layoutNodes.clear();
    emit layoutChanged();
}

void TCategoryTreeModel::NodeChanged(TCategoryNode* node)
{
    const QModelIndex i = IndexOf(node);
    // The top node has no index and therefore no row to repaint.
    if (i.isValid())
        emit dataChanged(i, i);
}
