#pragma once
// The category marks of the change mode: saved when it starts, restored exactly when it ends,
// and the assignments of a document shown as marks. Each works in one walk over the tree, so
// thousands of marks cost no more than a few walks.

#include "common/Typen.h"

#include <QHash>
#include <QList>

#include <cstdint>

class TCategoryTreeCore;
struct TCategoryNode;

// The category nodes of the tree by database number and Ent_ID, made in one walk.
class TCategoryIndex {
public:
    explicit TCategoryIndex(const TCategoryTreeCore& core);
    TCategoryNode* Find(int32_t serverID, int32_t entID) const;

private:
    QHash<qint64, TCategoryNode*> m_nodes;
};

// Every marked category.
TEntryInfos SaveCategoryMarks(const TCategoryTreeCore& core);
// Unmarks every category, then marks each saved one that still has a node.
void RestoreCategoryMarks(TCategoryTreeCore& core, const TEntryInfos& saved);

// Marks the nodes of the assignments in database serverID; date categories only with
// withDateCategories. Answers the marked nodes that are no date category (to be revealed).
QList<TCategoryNode*> MarkAssignedCategories(TCategoryTreeCore& core, int32_t serverID,
                                             const TEntryZuordnungen& assignments, bool withDateCategories);

// The assignments whose category has no node in the tree.
TEntryZuordnungen UnshownAssignments(const TCategoryTreeCore& core, int32_t serverID,
                                     const TEntryZuordnungen& assignments);
