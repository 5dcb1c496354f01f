// Drive types and the list of drives, from the mount table.
#include "common/KvUTIL.h"

#include "platform/MountTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

int DriveType(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return DRIVE_UNKNOWN;
    const QFileInfo fi(QDir::cleanPath(PathJoin(path, QString())));
    if (!fi.exists())
        return DRIVE_NO_ROOT_DIR;
    // The real location decides: a link may lead onto another file system.
    const QString real = fi.canonicalFilePath();
    const kv::MountTable table = kv::MountTable::load();
    const kv::MountEntry* mount = table.mountOf(real.isEmpty() ? fi.absoluteFilePath() : real);
    if (!mount)
        return DRIVE_UNKNOWN;
    return static_cast<int>(kv::MountTable::kindOf(*mount));
}

QStringList LogicalDrives()
{
    QStringList drives;
    QSet<QString> seen;
    const kv::MountTable table = kv::MountTable::load();
    for (const kv::MountEntry& e : table.entries()) {
        if (kv::MountTable::isPseudo(e) || seen.contains(e.mountPoint))
            continue;
        seen.insert(e.mountPoint);
        drives.append(PathJoin(e.mountPoint, QString()));
    }
    return drives;
}
