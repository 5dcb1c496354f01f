/*
 * Compares category nodes with sets of category numbers, and sets, clears or collects marks by the
 * answer. The functions first build a TEntrySet from saved entries or assignments, then ask it
 * once per category node while the tree is walked, so the cost does not grow with nodes times
 * marks. Nodes whose Kind is not 2 are passed over throughout.
 */
#include "mainwindow/properties/CategoryMarks.h"

#include "mainwindow/tree/CategoryTreeCore.h"

namespace {

// The database number fills the upper 32 bits. The Ent_ID goes through quint32 so that a negative
// one does not spread its sign over them: database 1 with Ent_ID -1 gives 0x1FFFFFFFF.
qint64 Key(int32_t serverID, int32_t entID) { return (qint64(serverID) << 32) | quint32(entID); }

TEntrySet AssignedSet(int32_t serverID, const TEntryZuordnungen& assignments)
{
    TEntrySet set;
    for (const TEntryZuordnung& a : assignments)
        set.Insert(serverID, a.EntID);
    return set;
}

} // namespace

std::vector<uint8_t>* TEntrySet::Flags(int32_t serverID)
{
    for (auto& [id, flags] : m_dense)
        if (id == serverID)
            return &flags;
    // A grown list may move its vectors, which would leave m_lastFlags pointing at the old place.
    m_lastServer = -1; // the list may move
    m_dense.emplace_back(serverID, std::vector<uint8_t>());
    return &m_dense.back().second;
}

// Remembers the last answer, a miss included, so questions about one database in a row search the
// list once. The pointer is to the vector itself, so it survives a resize of the flags.
const std::vector<uint8_t>* TEntrySet::Flags(int32_t serverID) const
{
    if (serverID == m_lastServer)
        return m_lastFlags;
    m_lastServer = serverID;
    m_lastFlags = nullptr;
    for (const auto& [id, flags] : m_dense)
        if (id == serverID)
            m_lastFlags = &flags;
    return m_lastFlags;
}

void TEntrySet::Insert(int32_t serverID, int32_t entID)
{
    if (entID < 0 || entID >= kDenseLimit) {
        m_sparse.insert(Key(serverID, entID));
        return;
    }
    std::vector<uint8_t>& flags = *Flags(serverID);
    // Numbers past the end count as absent, so the flags grow only as far as needed: inserting 5
    // into an empty list makes six flags, 0 to 5.
    if (size_t(entID) >= flags.size())
        flags.resize(size_t(entID) + 1, 0);
    flags[size_t(entID)] = 1;
}

bool TEntrySet::Contains(int32_t serverID, int32_t entID) const
{
    if (entID < 0 || entID >= kDenseLimit)
        return m_sparse.contains(Key(serverID, entID));
    const std::vector<uint8_t>* flags = Flags(serverID);
    return flags && size_t(entID) < flags->size() && (*flags)[size_t(entID)];
}

bool TEntrySet::Remove(int32_t serverID, int32_t entID)
{
    // After this test the database is known to have its list and the number to lie inside it, so
    // the write below needs no check of its own.
    if (!Contains(serverID, entID))
        return false;
    if (entID < 0 || entID >= kDenseLimit)
        m_sparse.remove(Key(serverID, entID));
    else
        (*Flags(serverID))[size_t(entID)] = 0;
    return true;
}

TEntryInfos SaveCategoryMarks(const TCategoryTreeCore& core)
{
    // Only the numbers are needed to find a category again; no texts are copied.
    TEntryInfos saved;
    core.ForEach([&](TCategoryNode* n) {
        if (n->Checked && n->Entry.Kind == 2) {
            TEntryInfo e;
            e.Kind = 2;
            e.ServerID = n->Entry.ServerID;
            e.EntID = n->Entry.EntID;
            e.ParentID = n->Entry.ParentID;
            saved.append(e);
        }
        return true;
    });
    return saved;
}

void RestoreCategoryMarks(TCategoryTreeCore& core, const TEntryInfos& saved)
{
    TEntrySet wanted;
    for (const TEntryInfo& e : saved)
        wanted.Insert(e.ServerID, e.EntID);
    // One walk both unmarks and marks; a category saved but gone by now is simply not met.
    core.ForEach([&](TCategoryNode* n) {
        if (n->Entry.Kind == 2) {
            const bool mark = wanted.Contains(n->Entry.ServerID, n->Entry.EntID);
            // Nodes that already have the right mark are left alone, so SetMarked runs for real
            // changes only.
            if (n->Checked != mark)
                core.SetMarked(n, mark);
        }
        return true;
    });
}

QList<TCategoryNode*> MarkAssignedCategories(TCategoryTreeCore& core, int32_t serverID,
                                             const TEntryZuordnungen& assignments, bool withDateCategories,
                                             bool unmarkOthers)
{
    const TEntrySet assigned = AssignedSet(serverID, assignments);
    QList<TCategoryNode*> reveal;
    core.ForEach([&](TCategoryNode* n) {
        if (n->Entry.Kind != 2)
            return true;
        const bool isDate = !n->Entry.DateCode.isEmpty();
        // Nodes of other databases and unwanted date categories are not wanted either, so
        // unmarkOthers clears their marks too.
        const bool wanted = n->Entry.ServerID == serverID && assigned.Contains(serverID, n->Entry.EntID) &&
                            (!isDate || withDateCategories);
        if (!wanted) {
            if (unmarkOthers && n->Checked)
                core.SetMarked(n, false);
            return true;
        }
        core.SetMarked(n, true);
        if (!isDate)
            reveal << n;
        return true;
    });
    return reveal;
}

TEntryZuordnungen UnshownAssignments(const TCategoryTreeCore& core, int32_t serverID,
                                     const TEntryZuordnungen& assignments)
{
    // Starts with all assignments and strikes out those met in the tree. With 3, 7 and 9 assigned
    // and nodes for 3 and 9, 7 remains.
    TEntrySet missing = AssignedSet(serverID, assignments);
    core.ForEach([&](TCategoryNode* n) {
        if (n->Entry.Kind == 2 && n->Entry.ServerID == serverID)
            missing.Remove(serverID, n->Entry.EntID);
        return true;
    });
    TEntryZuordnungen unshown;
    // Going through the assignments again keeps their order and their full records, which the set
    // does not hold.
    for (const TEntryZuordnung& a : assignments) {
        if (missing.Contains(serverID, a.EntID))
            unshown << a;
    }
    return unshown;
}
