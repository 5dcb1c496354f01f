// The mount table text and the look-up of the mount holding a path.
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
    return 0;
}
