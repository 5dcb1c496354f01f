#pragma once
// The category tree as plain data: one root per open database with its categories below it,
// each node holding its record and its mark. Siblings are always kept in caption order of their
// descriptions. A listener (the item model) hears of every change so a view can follow.

#include "common/Typen.h"
#include "database/ExportTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ICategoryStore;

struct TCategoryNode {
    TEntryInfo Entry;
    bool Checked = false;    // the mark; only categories (kind 2) carry one
    bool LoadFailed = false; // a database root whose categories could not be loaded
    TCategoryNode* Parent = nullptr;
    int Row = 0;             // index among the parent's children
    std::vector<std::unique_ptr<TCategoryNode>> Children;
};

// Told before and after every structural change; rows are indices in parent->Children.
// A parent equal to the core's invisible top node stands for the top level.
class ICategoryTreeListener {
public:
    virtual ~ICategoryTreeListener() = default;
    virtual void NodesAboutToBeInserted(TCategoryNode* parent, int first, int last) = 0;
    virtual void NodesInserted() = 0;
    virtual void NodesAboutToBeRemoved(TCategoryNode* parent, int first, int last) = 0;
    virtual void NodesRemoved() = 0;
    // Sibling order changes (sorting, a renamed node taking its new place).
    virtual void LayoutAboutToChange() = 0;
    virtual void LayoutChanged() = 0;
    virtual void NodeChanged(TCategoryNode* node) = 0;
};

// Caption of a record: the description, or for a date category the caption of its date code.
QString CategoryCaption(const TEntryInfo& entry);
// Sibling order: descriptions compared without regard to letter case (Unicode folding).
int CompareCategoryNodes(const TEntryInfo& a, const TEntryInfo& b);
// Incremental search: caption and typed text agree, letter case ignored, over the length of
// the shorter of the two.
bool IncrementalSearchMatches(const QString& caption, const QString& typed);
// The image of a database root by the database's kind and write state; -1 for unknown kinds.
int DatabaseImageIndex(const TServerInfo& info);

class TCategoryTreeCore {
public:
    explicit TCategoryTreeCore(ICategoryStore& store);
    ~TCategoryTreeCore();
    TCategoryTreeCore(const TCategoryTreeCore&) = delete;
    TCategoryTreeCore& operator=(const TCategoryTreeCore&) = delete;

    void SetListener(ICategoryTreeListener* listener) { m_listener = listener; }
    ICategoryStore& Store() const { return m_store; }

    // The invisible node above the database roots.
    TCategoryNode* Top() { return &m_top; }
    const TCategoryNode* Top() const { return &m_top; }
    int RootCount() const { return int(m_top.Children.size()); }
    TCategoryNode* Root(int i) const { return m_top.Children[size_t(i)].get(); }

    // Records and kinds. A null node gives an all-zero record and kind 0.
    TEntryInfo GetNodeEntry(const TCategoryNode* node) const;
    void SetNodeEntry(TCategoryNode* node, const TEntryInfo& entry);
    uint8_t NodeKind(const TCategoryNode* node) const;
    int Level(const TCategoryNode* node) const; // 0 for a database root
    TCategoryNode* RootNodeOf(TCategoryNode* node) const;
    int32_t DatabaseOfNode(TCategoryNode* node) const;

    // Finders, in tree order (pre-order from the first root).
    TCategoryNode* FindCategoryNode(int32_t serverID, uint8_t kind, int32_t entID) const;
    TCategoryNode* FindRootNode(int32_t serverID) const;
    // The node after node in pre-order over the whole tree, wrapping to the first root.
    TCategoryNode* NextInTreeOrder(const TCategoryNode* node) const;
    // The first node from start on (start itself only with includeStart) whose caption matches
    // typed; nullptr when none does. A null start means the first root.
    TCategoryNode* FindIncremental(const TCategoryNode* start, const QString& typed, bool includeStart) const;

    // Marks.
    bool IsMarked(const TCategoryNode* node) const;
    void SetMarked(TCategoryNode* node, bool value);
    int CountMarked() const;
    void ClearMarks();
    void MarkEntries(const TEntryInfos& entries);
    TEntryInfos MarkedEntries(const TCategoryNode* node) const;
    TEntryInfos MarkedEntriesOfDatabase(int32_t serverID) const;
    TEntryInfos EntriesOfDatabase(int32_t serverID) const;
    // serverID := database of the first marked category, -1 when none; false when marked
    // categories of more than one database exist.
    bool MarkedDatabase(int32_t& serverID) const;
    // Every node in tree order with its mark and level, as the export takes them.
    TExportEntries ExportEntries() const;
    // Every descendant of node checked (node itself unchanged).
    void MarkDescendants(TCategoryNode* node, bool value);

    // Loading.
    // Builds category nodes below parent from the store: all categories of the database for
    // entID 0, otherwise entID's subtree; the first record only with includeFirst. A category
    // whose parent is not among the loaded ones stays directly below parent.
    void LoadCategoryChildren(TCategoryNode* parent, int32_t serverID, int32_t entID, bool includeFirst);
    // Replaces the roots of info.ServerID and of oldServerID by a new root with all categories.
    // When loading fails the root stays, marked LoadFailed and without categories, so the open
    // database can still be closed; the error's message is returned (empty on success).
    TCategoryNode* AddDatabaseRoot(const TServerInfo& info, int32_t oldServerID, QString* error);
    // Reloads the categories below a category, or below the database root when the category
    // has no node. Returns the reloaded node, nullptr when the database has no root.
    TCategoryNode* ReloadSubtree(int32_t serverID, int32_t entID);
    // A new category node below parent at its place in the order.
    TCategoryNode* AddChild(TCategoryNode* parent, const TEntryInfo& entry);
    void DeleteNode(TCategoryNode* node);
    void DeleteChildren(TCategoryNode* node);
    void DeleteDatabaseRoot(int32_t serverID);
    // Sorts every sibling list again.
    void SortAll();

    // Pre-order walk; fn returns false to stop.
    template <class Fn>
    void ForEach(Fn fn) const
    {
        for (const auto& r : m_top.Children)
            if (!Walk(r.get(), fn))
                return;
    }

private:
    template <class Fn>
    static bool Walk(TCategoryNode* node, Fn& fn)
    {
        if (!fn(node))
            return false;
        for (const auto& c : node->Children)
            if (!Walk(c.get(), fn))
                return false;
        return true;
    }

    std::vector<std::unique_ptr<TCategoryNode>> BuildCategoryNodes(int32_t serverID, int32_t entID,
                                                                   bool includeFirst) const;
    void InsertChildren(TCategoryNode* parent, std::vector<std::unique_ptr<TCategoryNode>> nodes);
    void InsertSorted(TCategoryNode* parent, std::unique_ptr<TCategoryNode> node, bool notify);
    static void SortChildren(TCategoryNode* node);
    static void Renumber(TCategoryNode* parent, size_t from);

    ICategoryStore& m_store;
    ICategoryTreeListener* m_listener = nullptr;
    TCategoryNode m_top;
};
