#pragma once
// The mount table of the running process, read from mountinfo text, and the drive type of a
// path derived from it. Parsing takes the text and the removable-device look-up as arguments
// so tests can feed their own table.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace kv {

// The drive types the program knows, numbered as the rest of the program expects them.
enum class DriveKind : int {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

struct MountEntry {
    QString device;      // "major:minor"
    QString mountPoint;  // decoded, absolute, no trailing "/" except for the root itself
    QString fsType;      // e.g. "ext4", "fuse.sshfs"
    QString source;      // e.g. "/dev/sda1", "//server/share", "host:/export"
    bool removable = false;
    int id = -1;         // the mount ID (mountinfo's first field); unique while mounted
    QByteArray mountPointBytes = {}; // the mount point as the kernel's bytes, which need not be UTF-8
};

// Answers whether the block device "major:minor" is removable.
using RemovableLookup = std::function<bool(const QString& majorMinor)>;

// Reads <sysBlockPath>/<dev>/removable, where <dev> is the device that /sys/dev/block/M:m
// (found beside sysBlockPath) leads to, or the disk it is a partition of.
bool SysfsRemovable(const QString& sysBlockPath, const QString& majorMinor);

// Undoes the octal escapes (\040 and the like) of a mountinfo field: the kernel's bytes, and
// those decoded as a file name.
QByteArray DecodeMountFieldBytes(const QByteArray& field);
QString DecodeMountField(const QByteArray& field);

class MountTable {
public:
    MountTable() = default;

    // Parses mountinfo text; lines that do not have the mountinfo form are skipped.
    static MountTable parse(const QByteArray& text, const RemovableLookup& removable);
    // One line of mountinfo text; false (and entry unusable) when it does not have that form.
    // The removable flag is left false.
    static bool parseLine(const QByteArray& line, MountEntry& entry);
    // The table of this process, from kv::Environment's mountinfo and sysfs paths.
    static MountTable load();

    const QList<MountEntry>& entries() const { return m_entries; }

    // The mount holding an absolute path: the longest mount point that is a prefix of the path
    // on "/" boundaries, compared as the kernel's bytes; of equal mount points the later one (it
    // hides the earlier). nullptr when none matches.
    const MountEntry* mountOf(const QString& absolutePath) const;
    // The same for a path as the kernel's bytes; folders whose names differ only in bytes that
    // are not UTF-8 stay apart.
    const MountEntry* mountOfBytes(const QByteArray& absolutePath) const;

    // The drive type that a mount stands for.
    static DriveKind kindOf(const MountEntry& entry);
    // Kernel interfaces and other file systems that hold no user files.
    static bool isPseudo(const MountEntry& entry);

private:
    QList<MountEntry> m_entries;
};

} // namespace kv
