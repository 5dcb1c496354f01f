/*
 * Turns the category records of a store into a tree of owned nodes below an invisible top node and
 * keeps it in order while nodes are added, changed, marked and removed. Loading builds and sorts
 * the nodes detached from the tree, then hangs them in, so the listener hears of finished
 * subtrees. Insertion finds its place by binary search and therefore relies on sibling lists that
 * are already sorted. Row and Parent are what navigation and the listener calls work from, so code
 * that changes a child list must renumber it before anyone reads them.
 */
#include "mainwindow/tree/CategoryTreeCore.h"

#include "common/DateCodes.h"
#include "common/Messages.h"
#include "mainwindow/tree/CategoryTreeStore.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace {

// Must stay a strict "less than": std::upper_bound and std::stable_sort need it, and equal
// descriptions then count as equal and keep the order they came in.
bool Less(const std::unique_ptr<TCategoryNode>& a, const std::unique_ptr<TCategoryNode>& b)
{
    return CompareCategoryNodes(a->Entry, b->Entry) < 0;
}

// The keys sort as text, not as numbers: for database 1, entry 10 ("1-10") comes before entry 2
// ("1-2").
QString NodeKey(int32_t serverID, int32_t entID)
{
    return QString::number(serverID) + QLatin1Char('-') + QString::number(entID);
}

// True when ancestor is node or lies above it along the links made so far.
bool IsInChain(const TCategoryNode* node, const TCategoryNode* ancestor)
{
    for (const TCategoryNode* n = node; n; n = n->Parent)
        if (n == ancestor)
            return true;
    return false;
}

} // namespace

QString CategoryCaption(const TEntryInfo& entry)
{
    switch (DateCodeKind(entry.DateCode)) {
    case 0:
        return entry.Description;
    case 1:
        return Message62;
    default:
        return DateCodeCaption(entry.DateCode);
    }
}

// The description decides even for nodes whose visible caption comes from a date code, so such
// nodes can look out of order on screen.
int CompareCategoryNodes(const TEntryInfo& a, const TEntryInfo& b)
{
    return QString::compare(a.Description, b.Description, Qt::CaseInsensitive);
}

// With the caption "Rei", the typed text "reisen" matches because only three characters are
// compared, while "rad" does not. An empty caption or an empty typed text matches everything,
// since nothing is left to compare.
bool IncrementalSearchMatches(const QString& caption, const QString& typed)
{
    const qsizetype n = std::min(caption.size(), typed.size());
    return QStringView(caption).left(n).compare(QStringView(typed).left(n), Qt::CaseInsensitive) == 0;
}

int DatabaseImageIndex(const TServerInfo& info)
{
    switch (info.Kind) {
    case 0:
        // ReadOnly counts for kind 0 alone; a read-only database of that kind shares its image
        // with kind 3.
        return info.ReadOnly ? 28 : 25;
    case 1:
        return 29;
    case 2:
        return 24;
    case 3:
        return 28;
    case 4:
        return 23;
    default:
        return -1;
    }
}

TCategoryTreeCore::TCategoryTreeCore(ICategoryStore& store) : m_store(store) {}

TCategoryTreeCore::~TCategoryTreeCore() = default;

TEntryInfo TCategoryTreeCore::GetNodeEntry(const TCategoryNode* node) const
{
    return node ? node->Entry : TEntryInfo{};
}

void TCategoryTreeCore::SetNodeEntry(TCategoryNode* node, const TEntryInfo& entry)
{
    if (!node)
        return;
    node->Entry = entry;
    // Announced before any move, while the node's Row still is the one the listener knows.
    if (m_listener)
        m_listener->NodeChanged(node);
    // Keep the sibling order: move the node to its place when its description changed it.
    TCategoryNode* parent = node->Parent;
    auto& sibs = parent->Children;
    const size_t row = size_t(node->Row);
    // Comparing with both neighbours is enough because the other siblings are in order. Equal
    // descriptions count as in place, so a change of letter case alone moves nothing.
    const bool afterPrev = row == 0 || CompareCategoryNodes(sibs[row - 1]->Entry, entry) <= 0;
    const bool beforeNext = row + 1 == sibs.size() || CompareCategoryNodes(entry, sibs[row + 1]->Entry) <= 0;
    if (afterPrev && beforeNext)
        return;
    if (m_listener)
        m_listener->LayoutAboutToChange();
    std::unique_ptr<TCategoryNode> owned = std::move(sibs[row]);
    // The node has to leave the list before the search, as upper_bound needs a sorted range.
    // Example: A, C, E with A renamed to D leaves C, E; the search gives index 1 and the result is
    // C, D, E.
    sibs.erase(sibs.begin() + std::ptrdiff_t(row));
    auto at = std::upper_bound(sibs.begin(), sibs.end(), owned, Less);
    sibs.insert(at, std::move(owned));
    Renumber(parent, 0);
    if (m_listener)
        m_listener->LayoutChanged();
}

uint8_t TCategoryTreeCore::NodeKind(const TCategoryNode* node) const
{
    return node ? node->Entry.Kind : 0;
}

int TCategoryTreeCore::Level(const TCategoryNode* node) const
{
    if (!node || node == &m_top)
        return -1;
    int level = 0;
    // Counts the ancestors below the top node: none for a database root, one for a category
    // directly under it. Null and the top node itself give -1.
    for (const TCategoryNode* n = node->Parent; n && n != &m_top; n = n->Parent)
        ++level;
    return level;
}

TCategoryNode* TCategoryTreeCore::RootNodeOf(TCategoryNode* node) const
{
    if (!node || node == &m_top)
        return nullptr;
    while (node->Parent && node->Parent != &m_top)
        node = node->Parent;
    return node;
}

int32_t TCategoryTreeCore::DatabaseOfNode(TCategoryNode* node) const
{
    const TCategoryNode* root = RootNodeOf(node);
    // A root carries its database's ID in EntID as well as in ServerID, see AddDatabaseRoot. The
    // result is -1 for null and when the topmost node is not of kind 1.
    return root && root->Entry.Kind == 1 ? root->Entry.EntID : -1;
}

TCategoryNode* TCategoryTreeCore::FindCategoryNode(int32_t serverID, uint8_t kind, int32_t entID) const
{
    TCategoryNode* found = nullptr;
    ForEach([&](TCategoryNode* n) {
        const TEntryInfo& e = n->Entry;
        // The kind is part of the match because a root uses its ServerID as EntID: in database 7
        // both the root and a category may have EntID 7.
        if (e.Kind == kind && e.ServerID == serverID && e.EntID == entID) {
            found = n;
            return false;
        }
        return true;
    });
    return found;
}

TCategoryNode* TCategoryTreeCore::FindRootNode(int32_t serverID) const
{
    // Database roots only live at the top level.
    for (const auto& r : m_top.Children)
        if (r->Entry.Kind == 1 && r->Entry.ServerID == serverID && r->Entry.EntID == serverID)
            return r.get();
    return nullptr;
}

TCategoryNode* TCategoryTreeCore::NextInTreeOrder(const TCategoryNode* node) const
{
    if (m_top.Children.empty())
        return nullptr;
    if (!node || node == &m_top)
        return m_top.Children.front().get();
    if (!node->Children.empty())
        return node->Children.front().get();
    // Without children the walk climbs until some ancestor has a next sibling. Reaching the top
    // node means the last node of the tree was passed, and the walk starts over at the first root.
    while (node && node != &m_top) {
        const TCategoryNode* parent = node->Parent;
        if (size_t(node->Row) + 1 < parent->Children.size())
            return parent->Children[size_t(node->Row) + 1].get();
        node = parent;
    }
    return m_top.Children.front().get();
}

TCategoryNode* TCategoryTreeCore::FindIncremental(const TCategoryNode* start, const QString& typed,
                                                  bool includeStart) const
{
    if (m_top.Children.empty())
        return nullptr;
    // Without includeStart the search begins behind start and wraps around, so start itself is
    // tested last and is still found when no other node matches.
    TCategoryNode* first = start ? (includeStart ? const_cast<TCategoryNode*>(start) : NextInTreeOrder(start))
                                 : m_top.Children.front().get();
    TCategoryNode* n = first;
    do {
        if (IncrementalSearchMatches(CategoryCaption(n->Entry), typed))
            return n;
        n = NextInTreeOrder(n);
    } while (n != first);
    return nullptr;
}

bool TCategoryTreeCore::IsMarked(const TCategoryNode* node) const
{
    return node && node->Checked;
}

void TCategoryTreeCore::SetMarked(TCategoryNode* node, bool value)
{
    // Null, nodes other than categories and unchanged marks are ignored here, so callers can pass
    // look-up results or whole subtrees unfiltered, and the listener hears only of real changes.
    if (!node || node->Entry.Kind != 2 || node->Checked == value)
        return;
    node->Checked = value;
    if (m_listener)
        m_listener->NodeChanged(node);
}

int TCategoryTreeCore::CountMarked() const
{
    int count = 0;
    ForEach([&](TCategoryNode* n) {
        count += n->Checked ? 1 : 0;
        return true;
    });
    return count;
}

void TCategoryTreeCore::ClearMarks()
{
    ForEach([&](TCategoryNode* n) {
        SetMarked(n, false);
        return true;
    });
}

void TCategoryTreeCore::MarkEntries(const TEntryInfos& entries)
{
    // Adds to the marks already set; entries without a node in the tree are passed over. Each
    // entry costs a walk through the tree.
    for (const TEntryInfo& e : entries)
        SetMarked(FindCategoryNode(e.ServerID, 2, e.EntID), true);
}

TEntryInfos TCategoryTreeCore::MarkedEntries(const TCategoryNode* node) const
{
    // A given node stands for itself, whether marked or not and whatever its kind; the marks count
    // only for a null node.
    if (node)
        return {node->Entry};
    TEntryInfos out;
    ForEach([&](TCategoryNode* n) {
        if (n->Checked && n->Entry.Kind == 2)
            out.append(n->Entry);
        return true;
    });
    return out;
}

TEntryInfos TCategoryTreeCore::MarkedEntriesOfDatabase(int32_t serverID) const
{
    TEntryInfos out;
    ForEach([&](TCategoryNode* n) {
        if (n->Checked && n->Entry.Kind == 2 && n->Entry.ServerID == serverID)
            out.append(n->Entry);
        return true;
    });
    return out;
}

TEntryInfos TCategoryTreeCore::EntriesOfDatabase(int32_t serverID) const
{
    TEntryInfos out;
    ForEach([&](TCategoryNode* n) {
        if (n->Entry.Kind == 2 && n->Entry.ServerID == serverID)
            out.append(n->Entry);
        return true;
    });
    return out;
}

// The walk stops at the first category of a second database. serverID then still holds the first
// database found, so it is only conclusive when the result is true.
bool TCategoryTreeCore::MarkedDatabase(int32_t& serverID) const
{
    serverID = -1;
    bool single = true;
    ForEach([&](TCategoryNode* n) {
        if (!n->Checked || n->Entry.Kind != 2)
            return true;
        if (serverID == -1)
            serverID = n->Entry.ServerID;
        else if (n->Entry.ServerID != serverID)
            single = false;
        return single;
    });
    return single;
}

void TCategoryTreeCore::MarkDescendants(TCategoryNode* node, bool value)
{
    if (!node)
        return;
    auto mark = [&](TCategoryNode* n) {
        SetMarked(n, value);
        return true;
    };
    // Starts at the children so that node keeps its own mark.
    for (const auto& c : node->Children)
        Walk(c.get(), mark);
}

// The returned top nodes have their Row but no Parent yet; the caller sets it through Renumber
// when it hangs them in. Everything below them is linked and sorted already.
std::vector<std::unique_ptr<TCategoryNode>> TCategoryTreeCore::BuildCategoryNodes(int32_t serverID, int32_t entID,
                                                                                  bool includeFirst) const
{
    const TEntryInfos entries = entID == 0 ? m_store.GetAllEntries(serverID) : m_store.GetEntrySubtree(serverID, entID);

    // The loaded nodes in record order, and the key list "ServerID-EntID" -> index.
    std::vector<std::unique_ptr<TCategoryNode>> loaded;
    loaded.reserve(size_t(entries.size()));
    QMap<QString, size_t> keys;
    // Skipping the first record also removes its key, so its children find no parent and end up on
    // top. Example: records 5, 6 (below 5) and 7 (below 6) give 6 on top with 7 under it.
    for (qsizetype i = includeFirst ? 0 : 1; i < entries.size(); ++i) {
        const QString key = NodeKey(serverID, entries[i].EntID);
        if (keys.contains(key))
            throw EListError(QStringLiteral("String list does not allow duplicates"));
        auto node = std::make_unique<TCategoryNode>();
        node->Entry = entries[i];
        keys.insert(key, loaded.size());
        loaded.push_back(std::move(node));
    }

    // In key order, each node goes below its parent's node when that parent was loaded too.
    // A link that would close a cycle (bad data) is not made: such a node stays on top.
    std::vector<TCategoryNode*> linkOrder;
    // Only raw links are made in this pass. Ownership stays in loaded, because a node moved away
    // now would leave an empty slot where later look-ups expect their parent.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        TCategoryNode* node = loaded[it.value()].get();
        if (node->Entry.ParentID == 0)
            continue;
        const auto p = keys.constFind(NodeKey(serverID, node->Entry.ParentID));
        if (p == keys.cend())
            continue;
        TCategoryNode* parent = loaded[p.value()].get();
        // With 1 below 2 and 2 below 1, node 1 is linked first; 2 then finds itself above 1 and
        // stays on top, with 1 under it. A record naming itself as parent is caught the same way.
        if (IsInChain(parent, node))
            continue;
        node->Parent = parent;
        linkOrder.push_back(node);
    }

    // Ownership follows the links: the top ones in record order, the others in key order.
    std::vector<std::unique_ptr<TCategoryNode>> top;
    QHash<const TCategoryNode*, size_t> index;
    index.reserve(qsizetype(loaded.size()));
    for (size_t i = 0; i < loaded.size(); ++i)
        index.insert(loaded[i].get(), i);
    for (TCategoryNode* node : linkOrder) {
        auto& slot = loaded[index.value(node)];
        TCategoryNode* parent = node->Parent;
        parent->Children.push_back(std::move(slot));
    }
    // Slots emptied by the move above belong to linked nodes; what remains are the top nodes.
    for (auto& slot : loaded)
        if (slot)
            top.push_back(std::move(slot));

    std::stable_sort(top.begin(), top.end(), Less);
    for (size_t i = 0; i < top.size(); ++i) {
        top[i]->Row = int(i);
        SortChildren(top[i].get());
    }
    return top;
}

void TCategoryTreeCore::SortChildren(TCategoryNode* node)
{
    std::stable_sort(node->Children.begin(), node->Children.end(), Less);
    Renumber(node, 0);
    for (const auto& c : node->Children)
        SortChildren(c.get());
}

// Rows before from must be right already. Passing the first changed index saves touching the
// siblings in front of it.
void TCategoryTreeCore::Renumber(TCategoryNode* parent, size_t from)
{
    for (size_t i = from; i < parent->Children.size(); ++i) {
        parent->Children[i]->Row = int(i);
        parent->Children[i]->Parent = parent;
    }
}

// upper_bound places the node behind siblings with an equal description. The row is worked out
// before the insertion because the listener must be told while the list is still unchanged.
void TCategoryTreeCore::InsertSorted(TCategoryNode* parent, std::unique_ptr<TCategoryNode> node, bool notify)
{
    auto& sibs = parent->Children;
    const auto at = std::upper_bound(sibs.begin(), sibs.end(), node, Less);
    const int row = int(at - sibs.begin());
    if (notify && m_listener)
        m_listener->NodesAboutToBeInserted(parent, row, row);
    sibs.insert(at, std::move(node));
    Renumber(parent, size_t(row));
    if (notify && m_listener)
        m_listener->NodesInserted();
}

void TCategoryTreeCore::InsertChildren(TCategoryNode* parent, std::vector<std::unique_ptr<TCategoryNode>> nodes)
{
    if (nodes.empty())
        return;
    // New nodes may fall between existing ones, so no single row range describes them; each is
    // inserted and announced separately, bringing its subtree along.
    if (!parent->Children.empty()) {
        for (auto& n : nodes)
            InsertSorted(parent, std::move(n), true);
        return;
    }
    // The usual case, a node without children: one insertion of the whole sorted batch.
    if (m_listener)
        m_listener->NodesAboutToBeInserted(parent, 0, int(nodes.size()) - 1);
    parent->Children = std::move(nodes);
    Renumber(parent, 0);
    if (m_listener)
        m_listener->NodesInserted();
}

void TCategoryTreeCore::LoadCategoryChildren(TCategoryNode* parent, int32_t serverID, int32_t entID,
                                             bool includeFirst)
{
    if (!parent)
        return;
    InsertChildren(parent, BuildCategoryNodes(serverID, entID, includeFirst));
}

TCategoryNode* TCategoryTreeCore::AddDatabaseRoot(const TServerInfo& info, int32_t oldServerID, QString* error)
{
    if (error)
        error->clear();
    // The old roots go first, which destroys their nodes, marks and subtrees; pointers into them
    // are invalid from here on. An ID without a root does nothing.
    DeleteDatabaseRoot(info.ServerID);
    if (oldServerID != info.ServerID)
        DeleteDatabaseRoot(oldServerID);

    auto root = std::make_unique<TCategoryNode>();
    MakeEntryInfo(1, info.ServerID, info.ServerID, 0, info.Description, root->Entry);
    try {
        // The root is filled while still outside the tree, so the listener sees one inserted row
        // with its categories complete. The root itself gets its Row and Parent from InsertSorted.
        root->Children = BuildCategoryNodes(info.ServerID, 0, true);
        Renumber(root.get(), 0);
    } catch (const std::exception& e) {
        root->Children.clear();
        root->LoadFailed = true;
        if (error) {
            const auto* k = dynamic_cast<const EKartovia*>(&e);
            *error = k ? k->message() : QString::fromUtf8(e.what());
        }
    }
    TCategoryNode* raw = root.get();
    InsertSorted(&m_top, std::move(root), true);
    return raw;
}

TCategoryNode* TCategoryTreeCore::ReloadSubtree(int32_t serverID, int32_t entID)
{
    TCategoryNode* node = FindCategoryNode(serverID, 2, entID);
    const bool isCategory = node != nullptr;
    if (!node)
        node = FindRootNode(serverID);
    if (!node)
        return nullptr;
    // Marks and node pointers below this node are lost, and the children are gone before the store
    // is asked. If loading throws, the error passes to the caller and the node stays empty.
    DeleteChildren(node);
    if (isCategory) {
        // The category's own node stays in place, so its record is left out of the load; it is not
        // refreshed either.
        LoadCategoryChildren(node, serverID, entID, false);
    } else {
        LoadCategoryChildren(node, serverID, 0, true);
        // Reached only when the load came through, so a root that failed earlier loses its flag
        // and the listener can show it anew.
        if (node->LoadFailed) {
            node->LoadFailed = false;
            if (m_listener)
                m_listener->NodeChanged(node);
        }
    }
    return node;
}

TCategoryNode* TCategoryTreeCore::AddChild(TCategoryNode* parent, const TEntryInfo& entry)
{
    if (!parent)
        return nullptr;
    auto node = std::make_unique<TCategoryNode>();
    node->Entry = entry;
    TCategoryNode* raw = node.get();
    InsertSorted(parent, std::move(node), true);
    return raw;
}

void TCategoryTreeCore::DeleteNode(TCategoryNode* node)
{
    if (!node || node == &m_top)
        return;
    // Parent and row are copied first, since the erase destroys the node together with its
    // subtree. The siblings behind it then move up: removing row 1 of 4 turns rows 2 and 3 into 1
    // and 2.
    TCategoryNode* parent = node->Parent;
    const int row = node->Row;
    if (m_listener)
        m_listener->NodesAboutToBeRemoved(parent, row, row);
    parent->Children.erase(parent->Children.begin() + row);
    Renumber(parent, size_t(row));
    if (m_listener)
        m_listener->NodesRemoved();
}

void TCategoryTreeCore::DeleteChildren(TCategoryNode* node)
{
    if (!node || node->Children.empty())
        return;
    if (m_listener)
        m_listener->NodesAboutToBeRemoved(node, 0, int(node->Children.size()) - 1);
    node->Children.clear();
    if (m_listener)
        m_listener->NodesRemoved();
}

void TCategoryTreeCore::DeleteDatabaseRoot(int32_t serverID)
{
    DeleteNode(FindRootNode(serverID));
}

void TCategoryTreeCore::SortAll()
{
    if (m_listener)
        m_listener->LayoutAboutToChange();
    // Nodes are only reordered, not recreated, so pointers and marks survive; Row values change,
    // which is why the listener is told before and after.
    SortChildren(&m_top);
    if (m_listener)
        m_listener->LayoutChanged();
}

TExportEntries TCategoryTreeCore::ExportEntries() const
{
    TExportEntries entries;
    ForEach([&](TCategoryNode* node) {
        TExportEntry e;
        e.Info = GetNodeEntry(node);
        e.Marked = IsMarked(node);
        e.Level = Level(node);
        entries << e;
        return true;
    });
    return entries;
}
