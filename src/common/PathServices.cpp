/*
 * Brings paths to one absolute, lexically cleaned form and answers questions from it: what kind of
 * medium a database lies on, which mount holds a path and which server stands behind that mount.
 * The drive questions go through SplitPath, which yields the folder handed to DriveType. The
 * server question runs from MountOfPath to ServerNameOfMount, which picks a parser for the mount
 * source by file system type. The mount table is read anew at each look-up, so a changed mount
 * shows at the next call.
 */
#include "common/PathServices.h"

#include "common/KvUTIL.h"
#include "common/Settings.h"
#include "common/Typen.h"
#include "platform/Environment.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

namespace {

// "user@host:rest" or "[v6addr]:rest" -> host.
QString hostBeforeColon(QString source)
{
    // An "@" counts only before the first colon: "me@srv:/x" loses "me@", while "srv:/a@b" is left
    // whole and still gives srv.
    const qsizetype at = source.indexOf('@');
    const qsizetype colon0 = source.indexOf(':');
    if (at >= 0 && (colon0 < 0 || at < colon0))
        source = source.mid(at + 1);
    // A bracketed address contains colons itself, so it must be taken out before the cut at the
    // first colon. Empty or unclosed brackets give an empty host.
    if (source.startsWith('[')) {
        const qsizetype close = source.indexOf(']');
        return close > 1 ? source.mid(1, close - 1) : QString();
    }
    const qsizetype colon = source.indexOf(':');
    return colon > 0 ? source.left(colon) : QString();
}

// "//host/share" (also with backslashes) -> host.
QString hostOfShare(QString source)
{
    source.replace('\\', '/');
    if (!source.startsWith(QLatin1String("//")) || source.size() <= 2)
        return QString();
    // The search starts behind the two leading slashes: in "//srv/docs" it finds index 5, and the
    // 3 characters from index 2 are srv.
    const qsizetype slash = source.indexOf('/', 2);
    return slash < 0 ? source.mid(2) : source.mid(2, slash - 2);
}

// gvfs shows each location as a folder below its mount, named like
// "smb-share:server=srv,share=docs" or "sftp:host=srv,user=me".
QString hostOfGvfsFolder(const TMountInfo& mount, const QString& absolutePath)
{
    // The mount point is cut off by length alone, so absolutePath must really lie below it.
    QString rest = absolutePath.mid(mount.mountPoint.size());
    while (rest.startsWith('/'))
        rest.remove(0, 1);
    const QString first = rest.section('/', 0, 0);
    const qsizetype colon = first.indexOf(':');
    if (colon < 0)
        return QString();
    for (const QString& pair : first.mid(colon + 1).split(',')) {
        const QString key = pair.section('=', 0, 0);
        if (key == QLatin1String("server") || key == QLatin1String("host"))
            return pair.section('=', 1);
    }
    return QString();
}

} // namespace

QString ExpandPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void SplitPath(const QString& fullPath, QString& folder, QString& name)
{
    const QString expanded = ExpandPath(fullPath);
    if (expanded.isEmpty()) {
        folder.clear();
        name.clear();
        return;
    }
    // The original text is tested because cleaning drops the final slash: "/data/" expands to
    // "/data" and gives folder "/data/" with an empty name. The root keeps its slash and gets no
    // second one.
    if (fullPath.endsWith('/') || expanded == QLatin1String("/")) {
        folder = expanded.endsWith('/') ? expanded : expanded + '/';
        name.clear();
        return;
    }
    const qsizetype slash = expanded.lastIndexOf('/');
    folder = expanded.left(slash + 1);
    name = expanded.mid(slash + 1);
}

uint8_t DriveKind(const QString& path)
{
    return DriveKind(path, [](const QString& p) { return DriveType(p); });
}

uint8_t DriveKind(const QString& path, const TDriveTypeFunction& driveType)
{
    // No UNC names here: a network database is one on a network mount (drive type remote).
    QString folder, name;
    SplitPath(path, folder, name);
    switch (driveType(folder)) {
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
        return 4;
    case DRIVE_REMOTE:
        return 1;
    case DRIVE_FIXED: {
        const QString installDir = Optionen.InstallDir;
        // With an empty InstallDir the comparison would be against "/Kartov.krt" in the root
        // folder, so it is skipped. The standard database is recognised on a fixed disk only; on a
        // network mount the same path gives 1.
        if (!installDir.isEmpty()) {
            const QString standard =
                installDir.endsWith('/') ? installDir + "Kartov.krt" : installDir + "/Kartov.krt";
            if (ExpandPath(path) == ExpandPath(standard))
                return 0;
        }
        return 3;
    }
    default:
        throw EFehler(QStringLiteral("DriveType ohne Ergebnis"));
    }
}

bool IsOnCDROM(const QString& path)
{
    // The drive of the path is that of its folder, which exists even when the file does not.
    QString folder, name;
    SplitPath(path, folder, name);
    // An empty path leaves the folder empty and gives false without asking DriveType.
    return !folder.isEmpty() && DriveType(folder) == DRIVE_CDROM;
}

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

std::optional<TMountInfo> MountOfPath(const QByteArray& mountInfoText, const QString& absolutePath)
{
    const kv::MountTable table = kv::MountTable::parse(mountInfoText, [](const QString&) { return false; });
    const kv::MountEntry* m = table.mountOf(absolutePath);
    if (!m)
        return std::nullopt;
    return *m;
}

std::optional<TMountInfo> MountOfPath(const QString& path)
{
    const QString expanded = ExpandPath(path);
    if (expanded.isEmpty())
        return std::nullopt;
    QFile f(kv::Environment::current().mountInfoPath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // canonicalFilePath is empty for a path that does not exist; the expanded form then stands in,
    // so a file yet to be created still finds its mount.
    const QString real = QFileInfo(expanded).canonicalFilePath();
    return MountOfPath(f.readAll(), real.isEmpty() ? expanded : real);
}

bool IsNetworkFileSystem(const QString& fsType)
{
    static const QSet<QString> types{"nfs",   "nfs4",  "cifs",       "smb3",
                                     "smbfs", "sshfs", "fuse.sshfs", "fuse.gvfsd-fuse",
                                     "davfs"};
    return types.contains(fsType);
}

QString ServerNameOfMount(const TMountInfo& mount, const QString& absolutePath)
{
    const QString& t = mount.fsType;
    if (!IsNetworkFileSystem(t))
        return QString();
    if (t == QLatin1String("cifs") || t == QLatin1String("smb3") || t == QLatin1String("smbfs"))
        return hostOfShare(mount.source);
    if (t == QLatin1String("fuse.gvfsd-fuse"))
        return hostOfGvfsFolder(mount, absolutePath);
    if (t == QLatin1String("davfs")) {
        // The source is a URL: http(s)://host[:port]/path.
        const qsizetype scheme = mount.source.indexOf(QLatin1String("://"));
        return scheme < 0 ? QString() : hostOfShare(mount.source.mid(scheme + 1)).section(':', 0, 0);
    }
    return hostBeforeColon(mount.source); // nfs, nfs4, sshfs
}

QString ServerNameOfPath(const QString& path)
{
    const std::optional<TMountInfo> mount = MountOfPath(path);
    if (!mount)
        return QString();
    const QString expanded = ExpandPath(path);
    // Resolved just as in MountOfPath, so that the path begins with the mount point found there,
    // which hostOfGvfsFolder relies on.
    const QString real = QFileInfo(expanded).canonicalFilePath();
    return ServerNameOfMount(*mount, real.isEmpty() ? expanded : real);
}
