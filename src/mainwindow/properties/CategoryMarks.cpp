#include "mainwindow/properties/CategoryMarks.h"

#include "mainwindow/tree/CategoryTreeCore.h"

namespace {

qint64 Key(int32_t serverID, int32_t entID) { return (qint64(serverID) << 32) | quint32(entID); }

} // namespace

TCategoryIndex::TCategoryIndex(const TCategoryTreeCore& core)
{
    core.ForEach([this](TCategoryNode* n) {
        if (n->Entry.Kind == 2)
            m_nodes.insert(Key(n->Entry.ServerID, n->Entry.EntID), n);
        return true;
    });
}

TCategoryNode* TCategoryIndex::Find(int32_t serverID, int32_t entID) const
{
    return m_nodes.value(Key(serverID, entID), nullptr);
}

TEntryInfos SaveCategoryMarks(const TCategoryTreeCore& core) { return core.MarkedEntries(nullptr); }

void RestoreCategoryMarks(TCategoryTreeCore& core, const TEntryInfos& saved)
{
    core.ClearMarks();
    const TCategoryIndex index(core);
    for (const TEntryInfo& e : saved)
        core.SetMarked(index.Find(e.ServerID, e.EntID), true);
}

QList<TCategoryNode*> MarkAssignedCategories(TCategoryTreeCore& core, int32_t serverID,
                                             const TEntryZuordnungen& assignments, bool withDateCategories)
{
    const TCategoryIndex index(core);
    QList<TCategoryNode*> reveal;
    for (const TEntryZuordnung& a : assignments) {
        TCategoryNode* node = index.Find(serverID, a.EntID);
        if (!node)
            continue;
        const bool isDate = !node->Entry.DateCode.isEmpty();
        if (isDate && !withDateCategories)
            continue;
        core.SetMarked(node, true);
        if (!isDate)
            reveal << node;
    }
    return reveal;
}

TEntryZuordnungen UnshownAssignments(const TCategoryTreeCore& core, int32_t serverID,
                                     const TEntryZuordnungen& assignments)
{
    const TCategoryIndex index(core);
    TEntryZuordnungen unshown;
    for (const TEntryZuordnung& a : assignments) {
        if (!index.Find(serverID, a.EntID))
            unshown << a;
    }
    return unshown;
}
