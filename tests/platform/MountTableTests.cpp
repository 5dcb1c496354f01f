/*
 * Checks how mount table text becomes a list of mounts, and what is then asked of it: the mount
 * that holds a path, the kind of a drive, whether a mount is a pseudo file system. Many cases
 * share one sample text and a lookup that marks a single device as removable, so they do not
 * depend on the machine. The load cases go the whole way instead: a temporary folder tree and a
 * substitute Environment supply the paths, and that Environment must exist before load is called.
 * The last case reads the table of the running process.
 */
#include "platform/Environment.h"
#include "platform/MountTable.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kv::DriveKind;
using kv::MountTable;

namespace {

// A machine with a local disk, kernel folders, a share, an export, a CD, a USB stick, a disk
// whose mount point holds a blank, a card under /media and a RAM disk.
const QByteArray kMountInfo =
    "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "22 21 0:5 / /proc rw,nosuid,nodev,noexec shared:12 - proc proc rw\n"
    "23 21 0:20 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
    "24 23 0:25 / /sys/fs/cgroup rw shared:4 - cgroup2 cgroup2 rw\n"
    "25 21 0:21 / /tmp rw shared:5 - tmpfs tmpfs rw,size=100k\n"
    "26 21 0:22 / /dev/shm rw shared:6 - tmpfs tmpfs rw\n"
    "30 21 0:40 / /mnt/data rw - cifs //server/share rw,vers=3.0\n"
    "31 21 0:41 / /srv/export rw shared:9 master:3 - nfs4 fileserver:/export rw\n"
    "32 21 11:0 / /mnt/cdrom ro - iso9660 /dev/sr0 ro\n"
    "33 21 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n"
    "34 21 8:2 / /mnt/my\\040disk rw - ext4 /dev/sda2 rw\n"
    "35 21 179:1 / /media/user/CARD rw - exfat /dev/mmcblk0p1 rw\n"
    "36 21 0:51 / /mnt/ram rw - ramfs ramfs rw\n"
    "37 21 0:52 / /home/u/remote rw - fuse.sshfs u@host:/home rw\n";

// Only device 8:17, the stick, is called removable here, so a mount that counts as removable
// without that number must owe it to something else.
MountTable sampleTable()
{
    return MountTable::parse(kMountInfo, [](const QString& dev) { return dev == "8:17"; });
}

// Finds an entry by its exact mount point, unlike mountOf, which looks for the mount holding a
// path. The result points into the table's list, so the table has to outlive it; null means no
// such mount point.
const kv::MountEntry* entryAt(const MountTable& table, const QString& mountPoint)
{
    for (const kv::MountEntry& e : table.entries()) {
        if (e.mountPoint == mountPoint)
            return &e;
    }
    return nullptr;
}

} // namespace

TEST(MountTable, ParsesFieldsAroundTheOptionalTags)
{
    const MountTable table = sampleTable();
    // One entry for each of the 14 sample lines: parsing keeps kernel folders too, and telling
    // them apart is left to isPseudo.
    ASSERT_EQ(table.entries().size(), 14);
    const kv::MountEntry* nfs = entryAt(table, "/srv/export");
    ASSERT_NE(nfs, nullptr);
    EXPECT_EQ(nfs->fsType, "nfs4"); // two optional fields before the "-"
    EXPECT_EQ(nfs->source, "fileserver:/export");
    EXPECT_EQ(nfs->device, "0:41");
    // This line has no optional fields, the "-" follows the mount options directly. The type
    // therefore cannot be read at a fixed position; it has to be found from the "-".
    const kv::MountEntry* share = entryAt(table, "/mnt/data");
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->fsType, "cifs");
    EXPECT_EQ(share->source, "//server/share");
}

TEST(MountTable, DecodesEscapedBlankInMountPoint)
{
    const MountTable table = sampleTable();
    // The table writes a blank as \040, octal for 32, because blanks separate its fields. Callers
    // see the decoded name.
    const kv::MountEntry* disk = entryAt(table, "/mnt/my disk");
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->source, "/dev/sda2");
}

TEST(MountTable, RemovableFlagComesFromTheLookupByDevice)
{
    const MountTable table = sampleTable();
    EXPECT_TRUE(entryAt(table, "/mnt/stick")->removable);
    EXPECT_FALSE(entryAt(table, "/")->removable);
    // A null lookup is allowed and leaves the flag false, even for the stick.
    const MountTable noLookup = MountTable::parse(kMountInfo, nullptr);
    EXPECT_FALSE(entryAt(noLookup, "/mnt/stick")->removable);
}

TEST(MountTable, SkipsLinesWithoutTheMountInfoForm)
{
    // The first four lines each fail in their own way: empty, too few fields, no "-" separator, a
    // mount point that is not absolute. Each is dropped alone, so the good line after them still
    // counts.
    const MountTable table = MountTable::parse("\n"
                                               "garbage\n"
                                               "1 2 3:4 / /x rw no-dash-here\n"
                                               "5 6 7:8 / relative rw - ext4 /dev/x rw\n"
                                               "9 1 8:3 / /ok rw - xfs /dev/sdc rw\n",
                                               nullptr);
    ASSERT_EQ(table.entries().size(), 1);
    EXPECT_EQ(table.entries().front().mountPoint, "/ok");
    EXPECT_EQ(MountTable::parse(QByteArray(), nullptr).entries().size(), 0);
}

TEST(MountTable, DecodeMountFieldHandlesOnlyThreeOctalDigits)
{
    // Octal 040 is 32, a blank; 011 is 9, a tab; 134 is 92, the backslash itself. Too few digits,
    // the digits 8 and 9, or a backslash at the end make no escape, and the text stays as it was.
    const struct {
        QByteArray field;
        QString decoded;
    } cases[] = {
        {"/mnt/a\\040b", "/mnt/a b"},
        {"tab\\011x", "tab\tx"},
        {"back\\134slash", "back\\slash"},
        {"short\\04", "short\\04"},
        {"notoctal\\089", "notoctal\\089"},
        {"end\\", "end\\"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::DecodeMountField(c.field), c.decoded) << c.field.constData();
}

TEST(MountTable, KindOfEachMount)
{
    const MountTable table = sampleTable();
    // Different facts decide here. The stick is removable through the lookup, while the card,
    // device 179:1, gets no flag and counts through its place below /media. The CD is known by its
    // file system type, and the shares by theirs, sshfs over fuse included. A ramfs is a RAM disk,
    // but a tmpfs is not.
    const struct {
        const char* mountPoint;
        DriveKind kind;
    } cases[] = {
        {"/", DriveKind::Fixed},
        {"/tmp", DriveKind::Fixed}, // tmpfs holds /tmp and the runtime folder
        {"/mnt/data", DriveKind::Remote},
        {"/srv/export", DriveKind::Remote},
        {"/home/u/remote", DriveKind::Remote},
        {"/mnt/cdrom", DriveKind::CdRom},
        {"/mnt/stick", DriveKind::Removable},
        {"/media/user/CARD", DriveKind::Removable},
        {"/mnt/my disk", DriveKind::Fixed},
        {"/mnt/ram", DriveKind::RamDisk},
    };
    for (const auto& c : cases) {
        const kv::MountEntry* e = entryAt(table, c.mountPoint);
        ASSERT_NE(e, nullptr) << c.mountPoint;
        EXPECT_EQ(MountTable::kindOf(*e), c.kind) << c.mountPoint;
    }
    // Built by hand without setting the removable flag, so the place below /run/media has to
    // decide.
    kv::MountEntry runMedia;
    runMedia.mountPoint = "/run/media/user/STICK";
    runMedia.fsType = "ext4";
    EXPECT_EQ(MountTable::kindOf(runMedia), DriveKind::Removable);
    // "/mediastore" begins with the same letters as "/media" but is not below it, so a comparison
    // of the bare prefix would be wrong.
    kv::MountEntry mediaLookalike;
    mediaLookalike.mountPoint = "/mediastore";
    mediaLookalike.fsType = "ext4";
    EXPECT_EQ(MountTable::kindOf(mediaLookalike), DriveKind::Fixed);
}

TEST(MountTable, LongestMountPointOnFolderBoundariesHoldsThePath)
{
    const MountTable table = sampleTable();
    // /sys/fs/cgroup/user.slice lies below /, /sys and /sys/fs/cgroup, and the longest wins.
    // /mnt/data2 starts with the text "/mnt/data", but the next character is "2" and not a slash,
    // so it belongs to /.
    const struct {
        const char* path;
        const char* mountPoint;
    } cases[] = {
        {"/", "/"},
        {"/home/u/file.txt", "/"},
        {"/mnt/data", "/mnt/data"},
        {"/mnt/data/sub/file", "/mnt/data"},
        {"/mnt/data2", "/"},
        {"/mnt/data2/file", "/"},
        {"/mnt/my disk/x", "/mnt/my disk"},
        {"/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"},
        {"/sys/kernel", "/sys"},
        {"/home/u/remote/a", "/home/u/remote"},
    };
    for (const auto& c : cases) {
        const kv::MountEntry* e = table.mountOf(c.path);
        ASSERT_NE(e, nullptr) << c.path;
        EXPECT_EQ(e->mountPoint, c.mountPoint) << c.path;
    }
    // Without a mount of / a path may lie in no mount at all, so callers have to expect null.
    EXPECT_EQ(MountTable().mountOf("/anything"), nullptr);
    EXPECT_EQ(MountTable::parse("9 1 8:3 / /ok rw - xfs /dev/sdc rw\n", nullptr).mountOf("/other"), nullptr);
}

TEST(MountTable, LaterMountOnTheSamePointHidesTheEarlier)
{
    // Both mounts on /mnt match /mnt/file at the same length, so length cannot choose between
    // them; the later line, the nfs one, must win.
    const MountTable table = MountTable::parse("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                               "2 1 8:2 / /mnt rw - ext4 /dev/sda2 rw\n"
                                               "3 1 0:9 / /mnt rw - nfs host:/x rw\n",
                                               nullptr);
    const kv::MountEntry* e = table.mountOf("/mnt/file");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->fsType, "nfs");
}

TEST(MountTable, PseudoFileSystemsAndKernelFolders)
{
    const MountTable table = sampleTable();
    // /dev/shm and /tmp are both tmpfs, yet only the first is pseudo: the type alone does not
    // settle it, the place counts too.
    const struct {
        const char* mountPoint;
        bool pseudo;
    } cases[] = {
        {"/proc", true},      {"/sys", true},        {"/sys/fs/cgroup", true}, {"/dev/shm", true},
        {"/tmp", false},      {"/", false},          {"/mnt/data", false},     {"/mnt/cdrom", false},
        {"/mnt/ram", false},  {"/mnt/my disk", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MountTable::isPseudo(*entryAt(table, c.mountPoint)), c.pseudo) << c.mountPoint;
}

namespace {

// A sysfs look-alike: sda (fixed) with partition sda1, sdb (removable) with partition sdb1.
class FakeSysfs {
public:
    FakeSysfs()
    {
        const QString root = m_dir.path() + "/sys";
        for (const char* disk : {"sda", "sdb"}) {
            const QString devDir = root + "/devices/pci0/host0/block/" + disk;
            QDir().mkpath(devDir + '/' + disk + '1');
            // The removable file exists only in the folder of the disk. A partition such as sdb1
            // has none, so the answer for it must come from the folder above.
            kvtest::WriteTextFile(devDir + "/removable", disk == QString("sdb") ? "1\n" : "0\n");
            QDir().mkpath(root + "/block");
            // The targets are relative to the folder of the link, so links in block go up one
            // level and those in dev/block go up two.
            QFile::link("../devices/pci0/host0/block/" + QString(disk), root + "/block/" + disk);
        }
        QDir().mkpath(root + "/dev/block");
        QFile::link("../../devices/pci0/host0/block/sda/sda1", root + "/dev/block/8:1");
        QFile::link("../../devices/pci0/host0/block/sdb/sdb1", root + "/dev/block/8:17");
        QFile::link("../../devices/pci0/host0/block/sdb", root + "/dev/block/8:16");
    }
    QString sysBlock() const { return m_dir.path() + "/sys/block"; }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Puts itself in place as the current Environment for as long as it lives. The destructor sets
// null and does not restore a predecessor, so two of these must not overlap.
class MountEnvironment : public kv::Environment {
public:
    MountEnvironment(QString mountInfo, QString sysBlock)
        : m_mountInfo(std::move(mountInfo)), m_sysBlock(std::move(sysBlock))
    {
        setCurrent(this);
    }
    ~MountEnvironment() override { setCurrent(nullptr); }
    QString mountInfoPath() const override { return m_mountInfo; }
    QString sysBlockPath() const override { return m_sysBlock; }

private:
    QString m_mountInfo;
    QString m_sysBlock;
};

} // namespace

TEST(MountTable, SysfsRemovableFollowsPartitionToItsDisk)
{
    FakeSysfs sys;
    // 8:17 leads through dev/block to sdb/sdb1 and from there up to sdb, whose removable file
    // holds 1. The path passed in is sys/block, while the links by number lie beside it in
    // sys/dev/block.
    EXPECT_TRUE(kv::SysfsRemovable(sys.sysBlock(), "8:17"));  // partition of the removable disk
    EXPECT_TRUE(kv::SysfsRemovable(sys.sysBlock(), "8:16"));  // the disk itself
    EXPECT_FALSE(kv::SysfsRemovable(sys.sysBlock(), "8:1"));  // partition of the fixed disk
    EXPECT_FALSE(kv::SysfsRemovable(sys.sysBlock(), "0:41")); // no block device (network)
    EXPECT_FALSE(kv::SysfsRemovable(sys.sysBlock(), QString()));
}

TEST(MountTable, LoadReadsTheEnvironmentsTableAndSysfs)
{
    FakeSysfs sys;
    const QString info = sys.root() + "/mountinfo";
    ASSERT_TRUE(kvtest::WriteTextFile(info, kMountInfo));
    // No lookup is passed to load, so the flag for 8:17 can only come from the folder tree made
    // above.
    MountEnvironment env(info, sys.sysBlock());
    const MountTable table = MountTable::load();
    ASSERT_EQ(table.entries().size(), 14);
    EXPECT_TRUE(entryAt(table, "/mnt/stick")->removable);
    EXPECT_FALSE(entryAt(table, "/")->removable);
}

TEST(MountTable, LoadOfAMissingTableIsEmpty)
{
    // A table that cannot be read gives an empty list, the same as an empty text.
    MountEnvironment env("/nonexistent/mountinfo", "/nonexistent/block");
    EXPECT_TRUE(MountTable::load().entries().isEmpty());
}

TEST(MountTable, TheProcessTableHoldsTheRoot)
{
    // /proc files report no size; the whole text must still be read.
    const MountTable table = MountTable::load();
    const kv::MountEntry* root = table.mountOf("/");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mountPoint, "/");
}
