// The mount table text and the look-up of the mount holding a path; the input also makes two
// tables (before and after its first empty line), diffed as the watcher diffs two readings.
#include "platform/MountDiff.h"
#include "platform/MountTable.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const kv::MountTable table = kv::MountTable::parse(bytes, [](const QString&) { return false; });
    for (const QString& path : {QStringLiteral("/"), QStringLiteral("/home/user/a.krt"), QStringLiteral("/mnt/x")}) {
        if (const kv::MountEntry* m = table.mountOf(path))
            (void)kv::MountTable::kindOf(*m);
    }

    const qsizetype split = bytes.indexOf("\n\n");
    const QByteArray first = split < 0 ? bytes.left(bytes.size() / 2) : bytes.left(split);
    const QByteArray second = split < 0 ? bytes.mid(bytes.size() / 2) : bytes.mid(split + 2);
    const kv::MountTable before = kv::MountTable::parse(first, {});
    const kv::MountTable after = kv::MountTable::parse(second, {});
    kv::MountChanges changes = kv::DiffMounts(before.entries(), after.entries());
    for (kv::MountEntry& e : changes.added) {
        kv::ClassifyMount(e, [](const QString& dev) { return dev.size() % 2 == 0; });
        if (kv::IsMediaMount(e) && !kv::MediaRoot(e).endsWith('/'))
            __builtin_trap();
    }
    for (const kv::MountEntry& e : changes.removed)
        (void)kv::IsMediaMount(e);
    // Every mount of the later table is either new or was there before.
    if (changes.added.size() > after.entries().size() || changes.removed.size() > before.entries().size())
        __builtin_trap();
    return 0;
}
