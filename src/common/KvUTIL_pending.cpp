// replaced by the utilities unit
// The drive type of a path, over the mount table, so that this branch links on its own.
#include "common/KvUTIL.h"
#include "common/PathServices.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool underFolder(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return path.startsWith('/');
    return path == folder || path.startsWith(folder + '/');
}

bool removableDevice(const QString& majorMinor)
{
    if (majorMinor.isEmpty())
        return false;
    const QString sysBlock = kv::Environment::current().sysBlockPath();
    const QString target =
        QFileInfo(QDir::cleanPath(sysBlock + "/../dev/block/" + majorMinor)).canonicalFilePath();
    if (target.isEmpty())
        return false;
    const QFileInfo dev(target);
    for (const QString& name : {dev.fileName(), QFileInfo(dev.path()).fileName()}) {
        QFile f(sysBlock + '/' + name + "/removable");
        if (f.open(QIODevice::ReadOnly))
            return f.readLine().trimmed() == "1";
    }
    return false;
}

} // namespace

int DriveType(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return DRIVE_UNKNOWN;
    if (!QFileInfo::exists(path))
        return DRIVE_NO_ROOT_DIR;
    const std::optional<TMountInfo> m = MountOfPath(path);
    if (!m)
        return DRIVE_UNKNOWN;
    if (IsNetworkFileSystem(m->fsType))
        return DRIVE_REMOTE;
    if (m->fsType == QLatin1String("iso9660") || m->fsType == QLatin1String("udf"))
        return DRIVE_CDROM;
    if (m->fsType == QLatin1String("ramfs"))
        return DRIVE_RAMDISK;
    if (removableDevice(m->device) || underFolder(m->mountPoint, "/media") ||
        underFolder(m->mountPoint, "/run/media"))
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

QString RemoveExt(const QString& name)
{
    // From the last character back to the second: a "/" ends the search, a "." cuts there,
    // except a "." that opens a name.
    for (qsizetype i = name.size() - 1; i >= 1; --i) {
        if (name[i] == u'/')
            return name;
        if (name[i] == u'.')
            return name[i - 1] == u'/' ? name : name.left(i);
    }
    return name;
}
