#include "platform/MountDiff.h"

#include <QHash>
#include <QSet>

namespace kv {

MountIdChanges DiffMountIds(const std::vector<int>& before, const std::vector<int>& after,
                            const std::function<bool(int id)>& wasBefore)
{
    MountIdChanges changes;
    std::vector<int> gone; // candidates: left behind by the walk
    size_t i = 0;
    size_t j = 0;
    while (j < after.size()) {
        if (i < before.size() && before[i] == after[j]) {
            ++i;
            ++j;
        } else if (!wasBefore(after[j])) {
            changes.added.push_back(after[j++]);
        } else if (i < before.size()) {
            gone.push_back(before[i++]);
        } else {
            ++j; // an old mount met again out of order
        }
    }
    gone.insert(gone.end(), before.begin() + qsizetype(i), before.end());
    if (gone.empty())
        return changes;
    // A candidate that is still in the later list moved, it did not go.
    QSet<int> stayed;
    const QSet<int> candidates(gone.begin(), gone.end());
    for (int id : after)
        if (candidates.contains(id))
            stayed.insert(id);
    for (int id : gone)
        if (!stayed.contains(id))
            changes.removed.push_back(id);
    return changes;
}

MountChanges DiffMounts(const QList<MountEntry>& before, const QList<MountEntry>& after)
{
    QHash<int, const MountEntry*> beforeById;
    std::vector<int> beforeIds;
    for (const MountEntry& e : before) {
        beforeById.insert(e.id, &e);
        beforeIds.push_back(e.id);
    }
    QHash<int, const MountEntry*> afterById;
    std::vector<int> afterIds;
    for (const MountEntry& e : after) {
        afterById.insert(e.id, &e);
        afterIds.push_back(e.id);
    }
    const MountIdChanges ids =
        DiffMountIds(beforeIds, afterIds, [&beforeById](int id) { return beforeById.contains(id); });
    MountChanges changes;
    for (int id : ids.removed)
        changes.removed.append(*beforeById.value(id));
    for (int id : ids.added)
        changes.added.append(*afterById.value(id));
    return changes;
}

void ClassifyMount(MountEntry& entry, const RemovableLookup& removable)
{
    entry.removable = false;
    if (MountTable::isPseudo(entry) || !removable)
        return;
    // Only a disk of the fixed kind may turn out to be removable, and only a real block
    // device (major number above 0) has a removable flag.
    if (MountTable::kindOf(entry) != DriveKind::Fixed || entry.device.startsWith(QLatin1String("0:")))
        return;
    entry.removable = removable(entry.device);
}

bool IsMediaMount(const MountEntry& entry)
{
    if (MountTable::isPseudo(entry))
        return false;
    const DriveKind kind = MountTable::kindOf(entry);
    return kind == DriveKind::Removable || kind == DriveKind::CdRom;
}

QString MediaRoot(const MountEntry& entry)
{
    return entry.mountPoint.endsWith('/') ? entry.mountPoint : entry.mountPoint + '/';
}

} // namespace kv
