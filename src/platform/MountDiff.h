#pragma once
// What changed between two readings of the mount table, by mount ID: the kernel gives every
// mount a new ID, so a medium mounted again at the same place counts as removed and added.

#include "platform/MountTable.h"

#include <QList>

namespace kv {

struct MountChanges {
    QList<MountEntry> removed; // in the order of the earlier table
    QList<MountEntry> added;   // in the order of the later table
    bool isEmpty() const { return removed.isEmpty() && added.isEmpty(); }
};

MountChanges DiffMounts(const QList<MountEntry>& before, const QList<MountEntry>& after);

// The removable flag of a new mount, looked up only where the file system type leaves the
// drive type open (a CD, a share or a RAM disk needs no device look-up).
void ClassifyMount(MountEntry& entry, const RemovableLookup& removable);

// A mount that stands for a medium: a removable disk or a CD.
bool IsMediaMount(const MountEntry& entry);

// The folder a medium notification names: the mount point with a trailing "/".
QString MediaRoot(const MountEntry& entry);

} // namespace kv
