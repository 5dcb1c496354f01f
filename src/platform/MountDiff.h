#pragma once
// What changed between two readings of the mount table, by mount ID: the kernel gives every
// mount a new ID, so a medium mounted again at the same place counts as removed and added.

#include "platform/MountTable.h"

#include <QList>

#include <functional>
#include <vector>

namespace kv {

struct MountChanges {
    QList<MountEntry> removed; // in the order of the earlier table
    QList<MountEntry> added;   // in the order of the later table
    bool isEmpty() const { return removed.isEmpty() && added.isEmpty(); }
};

MountChanges DiffMounts(const QList<MountEntry>& before, const QList<MountEntry>& after);

// The same on mount IDs alone, for the watcher's readings: the kernel keeps the order of the
// mounts that stay, so the two lists are walked side by side and wasBefore (the caller's index
// of before) is asked only where they differ. A mount met out of order is still found.
struct MountIdChanges {
    std::vector<int> removed; // in the order of before
    std::vector<int> added;   // in the order of after
};
MountIdChanges DiffMountIds(const std::vector<int>& before, const std::vector<int>& after,
                            const std::function<bool(int id)>& wasBefore);

// The removable flag of a new mount, looked up only where the file system type leaves the
// drive type open (a CD, a share or a RAM disk needs no device look-up).
void ClassifyMount(MountEntry& entry, const RemovableLookup& removable);

// A mount that stands for a medium: a removable disk or a CD.
bool IsMediaMount(const MountEntry& entry);

// The folder a medium notification names: the mount point with a trailing "/".
QString MediaRoot(const MountEntry& entry);

} // namespace kv
