#include "platform/MountDiff.h"

#include <QSet>

namespace kv {

MountChanges DiffMounts(const QList<MountEntry>& before, const QList<MountEntry>& after)
{
    QSet<int> beforeIds;
    beforeIds.reserve(before.size());
    for (const MountEntry& e : before)
        beforeIds.insert(e.id);
    QSet<int> afterIds;
    afterIds.reserve(after.size());
    for (const MountEntry& e : after)
        afterIds.insert(e.id);

    MountChanges changes;
    for (const MountEntry& e : before)
        if (!afterIds.contains(e.id))
            changes.removed.append(e);
    for (const MountEntry& e : after)
        if (!beforeIds.contains(e.id))
            changes.added.append(e);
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
