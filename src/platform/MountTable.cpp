/*
 * Turns mountinfo text into a list of mounts and answers which mount holds a path and what drive
 * type it stands for. Loading reads the text and passes it, with a sysfs look-up, to the parser,
 * which keeps the accepted lines in table order; the path search relies on that order. Each mount
 * point is held twice: path searches compare the raw bytes, while the drive type and pseudo checks
 * use the decoded name. Those two checks need no table, only an entry whose removable flag is
 * already set.
 */
#include "platform/MountTable.h"

#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace kv {

namespace {

const QSet<QString>& remoteTypes()
{
    static const QSet<QString> types{"nfs",   "nfs4",  "cifs",       "smb3",
                                     "smbfs", "sshfs", "fuse.sshfs", "fuse.gvfsd-fuse",
                                     "davfs"};
    return types;
}

const QSet<QString>& pseudoTypes()
{
    static const QSet<QString> types{
        "proc",      "sysfs",      "cgroup",     "cgroup2",  "devpts",   "mqueue",
        "debugfs",   "tracefs",    "securityfs", "pstore",   "bpf",      "configfs",
        "fusectl",   "hugetlbfs",  "autofs",     "binfmt_misc", "efivarfs", "devtmpfs",
        "rpc_pipefs", "nsfs",      "selinuxfs",  "nfsd"};
    return types;
}

// The added "/" keeps the match on whole names: "/media/usb" is under "/media", "/mediathek" is
// not. The root needs its own case, since "/" + "/" would match no ordinary path.
bool underFolder(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return path.startsWith('/');
    return path == folder || path.startsWith(folder + '/');
}

bool underFolderBytes(const QByteArray& path, const QByteArray& folder)
{
    if (folder == "/")
        return path.startsWith('/');
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

QString readFirstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readLine()).trimmed();
}

} // namespace

QByteArray DecodeMountFieldBytes(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // An escape needs three characters after the backslash; a shorter or non-octal one is
        // copied as it stands. "\040" gives byte 32, a blank. Output is not scanned again, so
        // "\134040" ends as the text "\040".
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool octal = digits.size() == 3;
            for (char d : digits)
                octal = octal && d >= '0' && d <= '7';
            if (octal) {
                out.append(static_cast<char>(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString DecodeMountField(const QByteArray& field)
{
    return QFile::decodeName(DecodeMountFieldBytes(field));
}

bool SysfsRemovable(const QString& sysBlockPath, const QString& majorMinor)
{
    if (majorMinor.isEmpty())
        return false;
    // /sys/dev/block/M:m links to .../block/<disk> or .../block/<disk>/<partition>.
    const QString devLink = QDir::cleanPath(sysBlockPath + "/../dev/block/" + majorMinor);
    const QString target = QFileInfo(devLink).canonicalFilePath();
    if (target.isEmpty())
        return false;
    const QFileInfo dev(target);
    // For a partition such as .../block/sda/sda1 the names are "sda1" and "sda". No sda1 folder
    // lies directly in the block folder, so that read comes back empty and the disk's flag
    // decides.
    const QString names[] = {dev.fileName(), QFileInfo(dev.path()).fileName()};
    for (const QString& name : names) {
        const QString flag = readFirstLine(sysBlockPath + '/' + name + "/removable");
        if (!flag.isEmpty())
            return flag == QLatin1String("1");
    }
    return false;
}

bool MountTable::parseLine(const QByteArray& line, MountEntry& e)
{
    // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
    // The fields are separated by single blanks (blanks inside a field are escaped), so an
    // empty field, such as the source of a tmpfs mounted without one, stays in its place.
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    const QList<QByteArray> fields = text.split(' ');
    // Six fixed fields come first, so searching from index 6 cannot mistake a root or mount point
    // named "-" for the separator. A hit also proves that fields 0 to 5 exist. In "36 35 98:0 /
    // /mnt rw master:1 - ext4 /dev/sda1 rw" it is found at 7, with the type at 8 and the source at
    // 9.
    const qsizetype dash = fields.indexOf("-", 6);
    if (dash < 0 || dash + 1 >= fields.size())
        return false;
    e = MountEntry{};
    bool idOk = false;
    e.id = fields[0].toInt(&idOk);
    if (!idOk)
        return false;
    e.device = QString::fromLatin1(fields[2]);
    QByteArray point = DecodeMountFieldBytes(fields[4]);
    if (!point.startsWith('/'))
        return false;
    while (point.size() > 1 && point.endsWith('/'))
        point.chop(1);
    e.mountPointBytes = point;
    e.mountPoint = QDir::cleanPath(QFile::decodeName(point));
    e.fsType = DecodeMountField(fields[dash + 1]);
    if (dash + 2 < fields.size())
        e.source = DecodeMountField(fields[dash + 2]);
    return !e.fsType.isEmpty();
}

MountTable MountTable::parse(const QByteArray& text, const RemovableLookup& removable)
{
    MountTable table;
    for (const QByteArray& rawLine : text.split('\n')) {
        MountEntry e;
        if (!parseLine(rawLine, e))
            continue;
        // Calling an empty std::function would throw, so without a look-up the flag stays false.
        e.removable = removable ? removable(e.device) : false;
        table.m_entries.append(e);
    }
    return table;
}

MountTable MountTable::load()
{
    const Environment& env = Environment::current();
    QFile f(env.mountInfoPath());
    if (!f.open(QIODevice::ReadOnly))
        return MountTable();
    const QString sysBlock = env.sysBlockPath();
    return parse(f.readAll(), [sysBlock](const QString& dev) { return SysfsRemovable(sysBlock, dev); });
}

// The result points into this table's list, so it must not be used after the table is gone or
// reassigned.
const MountEntry* MountTable::mountOf(const QString& absolutePath) const
{
    return mountOfBytes(QFile::encodeName(absolutePath));
}

const MountEntry* MountTable::mountOfBytes(const QByteArray& absolutePath) const
{
    const MountEntry* best = nullptr;
    qsizetype bestSize = -1;
    for (const MountEntry& e : m_entries) {
        // Entries made by hand may carry only the decoded name.
        const QByteArray point = e.mountPointBytes.isEmpty() ? QFile::encodeName(e.mountPoint) : e.mountPointBytes;
        if (!underFolderBytes(absolutePath, point))
            continue;
        // With >= a later mount of equal length replaces the earlier one. For "/media/usb/a.jpg",
        // "/" scores 1 and "/media/usb" 10.
        if (point.size() >= bestSize) {
            best = &e;
            bestSize = point.size();
        }
    }
    return best;
}

DriveKind MountTable::kindOf(const MountEntry& entry)
{
    // The file system type is tested before the place, so an sshfs mount below /media is Remote
    // and an iso9660 one CdRom.
    if (remoteTypes().contains(entry.fsType))
        return DriveKind::Remote;
    if (entry.fsType == QLatin1String("iso9660") || entry.fsType == QLatin1String("udf"))
        return DriveKind::CdRom;
    if (entry.fsType == QLatin1String("ramfs"))
        return DriveKind::RamDisk;
    if (entry.removable || underFolder(entry.mountPoint, "/media") ||
        underFolder(entry.mountPoint, "/run/media"))
        return DriveKind::Removable;
    return DriveKind::Fixed;
}

bool MountTable::isPseudo(const MountEntry& entry)
{
    if (pseudoTypes().contains(entry.fsType))
        return true;
    // tmpfs and the like below the kernel's own folders are not places for documents.
    return underFolder(entry.mountPoint, "/proc") || underFolder(entry.mountPoint, "/sys") ||
           underFolder(entry.mountPoint, "/dev");
}

} // namespace kv
