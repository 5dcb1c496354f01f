#pragma once
// The category marks of the change mode: saved when it starts, restored exactly when it ends,
// and the assignments of a document shown as marks. Each works in one walk over the tree, so
// thousands of marks cost no more than a few walks.

#include "common/Typen.h"

#include <QList>
#include <QSet>

#include <cstdint>
#include <utility>
#include <vector>

class TCategoryTreeCore;
struct TCategoryNode;

// A set of categories by database number and Ent_ID. Ent_IDs are small dense numbers, so each
// database keeps a flag per number: a walk over the tree asks it at the cost of an array read.
class TEntrySet {
public:
    void Insert(int32_t serverID, int32_t entID);
    bool Contains(int32_t serverID, int32_t entID) const;
    bool Remove(int32_t serverID, int32_t entID);

private:
    static constexpr int32_t kDenseLimit = 1 << 24;
    std::vector<uint8_t>* Flags(int32_t serverID);
    const std::vector<uint8_t>* Flags(int32_t serverID) const;

    std::vector<std::pair<int32_t, std::vector<uint8_t>>> m_dense; // few databases: a short list
    QSet<qint64> m_sparse; // numbers outside the dense range
    mutable int32_t m_lastServer = -1;
    mutable const std::vector<uint8_t>* m_lastFlags = nullptr;
};

// Every marked category, by its numbers (kind, database, Ent_ID, parent).
TEntryInfos SaveCategoryMarks(const TCategoryTreeCore& core);
// Unmarks every category, then marks each saved one that still has a node.
void RestoreCategoryMarks(TCategoryTreeCore& core, const TEntryInfos& saved);

// Marks the nodes of the assignments in database serverID; date categories only with
// withDateCategories. unmarkOthers: every other category is unmarked in the same walk.
// Answers the marked nodes that are no date category (to be revealed).
QList<TCategoryNode*> MarkAssignedCategories(TCategoryTreeCore& core, int32_t serverID,
                                             const TEntryZuordnungen& assignments, bool withDateCategories,
                                             bool unmarkOthers = false);

// The assignments whose category has no node in the tree.
TEntryZuordnungen UnshownAssignments(const TCategoryTreeCore& core, int32_t serverID,
                                     const TEntryZuordnungen& assignments);
