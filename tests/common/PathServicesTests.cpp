// Path form, database kinds, mount look-up and the server of a path.
#include "TestEnvironment.h"
#include "common/KvUTIL.h"
#include "common/PathServices.h"
#include "common/Settings.h"
#include "common/Typen.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Restores the setting InstallDir after a test.
struct InstallDirGuard {
    // The setting is copied when the guard is built, so declare the guard before the test assigns
    // Optionen.InstallDir. A guard declared later would save and put back the test's own value.
    QString saved = Optionen.InstallDir;
    // Runs on every way out of the scope, also when an ASSERT leaves the test early, so no later
    // test sees the changed folder.
    ~InstallDirGuard() { Optionen.InstallDir = saved; }
};

TEST(SplitPathTest, GivesTheExpandedFolderWithTrailingSlashAndTheName)
{
    // In the second row the double slash collapses, "." drops out and "x/.." cancels, which leaves
    // "/data/docs/report.txt" to be cut after its last slash. A path that ends in a slash is all
    // folder and has an empty name.
    struct Case {
        QString path, folder, name;
    } cases[] = {
        {"/data/docs/report.txt", "/data/docs/", "report.txt"},
        {"/data//docs/./x/../report.txt", "/data/docs/", "report.txt"},
        {"/report.txt", "/", "report.txt"},
        {"/data/docs/", "/data/docs/", ""},
        {"/", "/", ""},
        {"/data/Docs/Report.TXT", "/data/Docs/", "Report.TXT"}, // letter case is kept
    };
    for (const Case& c : cases) {
        // Both outputs start with a value no row expects, so a call that left one untouched would
        // fail, also where the expected name is empty.
        QString folder = "old", name = "old";
        SplitPath(c.path, folder, name);
        EXPECT_EQ(folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(name, c.name) << c.path.toStdString();
    }
}

TEST(SplitPathTest, RelativePathsBecomeAbsoluteWithoutResolvingLinks)
{
    QTemporaryDir dir;
    // The temporary folder may itself be reached through a link. Its resolved form is used because
    // the system reports the current folder resolved, and the expected text below is built from
    // base.
    const QString base = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(base + "/real"));
    ASSERT_TRUE(QFile::link(base + "/real", base + "/link"));
    const QString saved = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back right after the call and
    // before the expectations, so that other tests do not run inside a folder that is about to be
    // deleted.
    ASSERT_TRUE(QDir::setCurrent(base));
    QString folder, name;
    SplitPath("link/file.krt", folder, name);
    QDir::setCurrent(saved);
    // "link" points to "real", yet the folder must still be named by the link: base + "/real/"
    // would mean that the path was resolved on disk. The file itself does not exist, so the split
    // works on the text.
    EXPECT_EQ(folder, base + "/link/");
    EXPECT_EQ(name, "file.krt");
    // An empty path stays empty instead of turning into the current folder.
    EXPECT_EQ(ExpandPath(""), "");
}

TEST(DriveKindTest, MapsEachDriveTypeToItsKind)
{
    InstallDirGuard guard;
    // Lies outside the folder of the tested file, so the result comes from the drive type and not
    // from the rule for the standard database.
    Optionen.InstallDir = "/opt/kartovia/";
    struct Case {
        int driveType;
        int kind;
    } cases[] = {{DRIVE_REMOVABLE, 4}, {DRIVE_FIXED, 3}, {DRIVE_REMOTE, 1}, {DRIVE_CDROM, 4}};
    for (const Case& c : cases) {
        QString asked;
        // Stands in for the system's drive query: it notes which path it was asked about and
        // answers with the type of the row, so the test does not depend on the drives of the
        // machine.
        const auto driveType = [&](const QString& p) { asked = p; return c.driveType; };
        EXPECT_EQ(DriveKind("/data/db/other.krt", driveType), c.kind) << c.driveType;
        EXPECT_EQ(asked, "/data/db/") << "the folder of the file is asked";
    }
}

TEST(DriveKindTest, UnknownNoRootAndRamDiskRaise)
{
    // 99 is none of the named drive types used here and covers the branch for anything unexpected.
    for (int type : {int(DRIVE_UNKNOWN), int(DRIVE_NO_ROOT_DIR), int(DRIVE_RAMDISK), 99}) {
        try {
            DriveKind("/data/x.krt", [type](const QString&) { return type; });
            // Reached only when DriveKind returns. ADD_FAILURE notes the failure without leaving
            // the test, so the remaining types are still tried.
            ADD_FAILURE() << "no error for drive type " << type;
        } catch (const EFehler& e) {
            EXPECT_EQ(e.message(), "DriveType ohne Ergebnis");
        }
    }
}

TEST(DriveKindTest, StandardDatabaseIsExactlyInstallDirPlusKartovKrt)
{
    InstallDirGuard guard;
    // Every row is told "fixed", so 3 means that the path was not taken for the standard database
    // and 0 means that the match won over the drive type.
    const auto fixed = [](const QString&) { return DRIVE_FIXED; };
    // The two rows without an install folder guard against plain joining: "" + "Kartov.krt" equals
    // the first path, and "" + "/" + "Kartov.krt" equals the second.
    struct Case {
        QString installDir, path;
        int kind;
    } cases[] = {
        {"/opt/kv/", "/opt/kv/Kartov.krt", 0},
        {"/opt/kv", "/opt/kv/Kartov.krt", 0},           // folder without trailing "/"
        {"/opt/kv/", "/opt/kv/sub/../Kartov.krt", 0},   // compared in the expanded form
        {"/opt/kv/", "/opt/kv/kartov.krt", 3},          // file names are case-sensitive here
        {"/opt/kv/", "/opt/kv/Other.krt", 3},
        {"/opt/kv/", "/opt/Kartov.krt", 3},
        {"", "Kartov.krt", 3},                          // not installed: never kind 0
        {"", "/Kartov.krt", 3},
    };
    for (const Case& c : cases) {
        Optionen.InstallDir = c.installDir;
        EXPECT_EQ(DriveKind(c.path, fixed), c.kind) << c.installDir.toStdString() << " | "
                                                     << c.path.toStdString();
    }
}

TEST(MountOfPathTest, TakesTheLongestMountPointAndDecodesEscapes)
{
    // The doubled backslash puts a real backslash and the digits 040 into the table. Octal 040 is
    // 32, a space, so the mount point reads "/mnt/my share". The line that does not parse must be
    // skipped without ending the search.
    const QByteArray table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "not a mountinfo line\n"
        "40 22 0:40 / /mnt/my\\040share rw - cifs //srv/my\\040docs rw\n"
        "41 22 0:41 / /mnt/data rw - ext4 /dev/sdb1 rw\n"
        "42 41 0:42 / /mnt/data rw - nfs4 nas:/export rw\n" // mounted over the first
        "43 22 0:43 / /mnt/dataset rw - xfs /dev/sdc1 rw\n";
    // "/mnt/data" occurs twice with equal length, and the later line wins, hence nfs4 and not
    // ext4. "/mnt/datax" starts with the same letters but not with "/mnt/data/", so it falls back
    // to "/".
    struct Case {
        QString path, mountPoint, fsType, source;
    } cases[] = {
        {"/home/me/a.txt", "/", "ext4", "/dev/sda1"},
        {"/mnt/my share/x", "/mnt/my share", "cifs", "//srv/my docs"},
        {"/mnt/data/x", "/mnt/data", "nfs4", "nas:/export"},
        {"/mnt/data", "/mnt/data", "nfs4", "nas:/export"},
        {"/mnt/dataset/x", "/mnt/dataset", "xfs", "/dev/sdc1"},
        {"/mnt/datax", "/", "ext4", "/dev/sda1"}, // prefixes count on "/" boundaries only
    };
    for (const Case& c : cases) {
        const auto m = MountOfPath(table, c.path);
        // An ASSERT, because the lines below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(m.has_value()) << c.path.toStdString();
        EXPECT_EQ(m->mountPoint, c.mountPoint) << c.path.toStdString();
        EXPECT_EQ(m->fsType, c.fsType) << c.path.toStdString();
        EXPECT_EQ(m->source, c.source) << c.path.toStdString();
    }
    // This table has no line for "/", so no mount point holds "/home" and the result is empty.
    EXPECT_FALSE(MountOfPath(QByteArray("41 22 0:41 / /mnt/data rw - ext4 /dev/sdb1 rw\n"), "/home").has_value());
}

TEST(ServerNameTest, IsTheHostOfANetworkMountSource)
{
    // User name, port and share are cut away: "user@srv:/x" gives "srv" and "dav.example.org:8443"
    // loses its port. Brackets keep the colons of "fd00::1" from ending the host early. The gvfs
    // source names no host, so there it comes from "server=" or "host=" in the first folder below
    // the mount point.
    struct Case {
        QString fsType, source, mountPoint, path, server;
    } cases[] = {
        {"cifs", "//srv/docs", "/mnt/d", "/mnt/d/a.krt", "srv"},
        {"smb3", "//srv", "/mnt/d", "/mnt/d/a.krt", "srv"},
        {"cifs", "\\\\srv\\docs", "/mnt/d", "/mnt/d/a.krt", "srv"},
        {"nfs", "srv:/export", "/mnt/d", "/mnt/d/a.krt", "srv"},
        {"nfs4", "[fd00::1]:/export", "/mnt/d", "/mnt/d/a.krt", "fd00::1"},
        {"fuse.sshfs", "user@srv:/x", "/mnt/d", "/mnt/d/a.krt", "srv"},
        {"fuse.sshfs", "srv:", "/mnt/d", "/mnt/d/a.krt", "srv"},
        {"davfs", "https://dav.example.org:8443/remote", "/mnt/d", "/mnt/d/a", "dav.example.org"},
        {"fuse.gvfsd-fuse", "gvfsd-fuse", "/run/user/1000/gvfs",
         "/run/user/1000/gvfs/smb-share:server=srv,share=docs/a.krt", "srv"},
        {"fuse.gvfsd-fuse", "gvfsd-fuse", "/run/user/1000/gvfs",
         "/run/user/1000/gvfs/sftp:host=box,user=me/a", "box"},
        {"ext4", "/dev/sda1", "/", "/home/a.krt", ""},
        {"tmpfs", "tmpfs", "/tmp", "/tmp/a.krt", ""},
        {"fuse.sshfs", "/no/host/here", "/mnt/d", "/mnt/d/a", ""},
    };
    for (const Case& c : cases) {
        // The members are filled by position, as device, mount point, type and source. All four
        // are given as text, so a swapped order would still compile.
        const TMountInfo m{"0:1", c.mountPoint, c.fsType, c.source};
        EXPECT_EQ(ServerNameOfMount(m, c.path), c.server) << c.fsType.toStdString() << " "
                                                          << c.source.toStdString();
    }
}

// A mount table and a sysfs of our own, with real folders as the mount points, so the drive
// types come from the same look-up the program uses.
class InjectedMounts : public ::testing::Test {
protected:
    class Env : public kv::Environment {
    public:
        QString mountInfo, sysBlock;
        QString mountInfoPath() const override { return mountInfo; }
        QString sysBlockPath() const override { return sysBlock; }
    };

    void SetUp() override
    {
        // Resolved, so that the mount points in the table agree with the tested paths whether or
        // not the look-up follows links first.
        base = QDir(dir.path()).canonicalPath();
        for (const char* sub : {"ext4", "tmp", "cifs", "nfs", "cd", "usb", "ram"})
            ASSERT_TRUE(QDir().mkpath(base + "/m/" + sub));
        const QString m = base + "/m/";
        // The third field ties a line to sysfs: 8:17 of the usb line is the name of the link made
        // below. encodeName gives the bytes that the file system uses for the folder names.
        const QByteArray table = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                 "30 22 8:2 / " + QFile::encodeName(m + "ext4") + " rw - ext4 /dev/sda2 rw\n"
                                 "31 22 0:31 / " + QFile::encodeName(m + "tmp") + " rw - tmpfs tmpfs rw\n"
                                 "32 22 0:32 / " + QFile::encodeName(m + "cifs") + " rw - cifs //srv/docs rw\n"
                                 "33 22 0:33 / " + QFile::encodeName(m + "nfs") + " rw - nfs nas:/export rw\n"
                                 "34 22 11:0 / " + QFile::encodeName(m + "cd") + " ro - iso9660 /dev/sr0 ro\n"
                                 "35 22 8:17 / " + QFile::encodeName(m + "usb") + " rw - vfat /dev/sdb1 rw\n"
                                 "36 22 0:36 / " + QFile::encodeName(m + "ram") + " rw - ramfs ramfs rw\n";
        ASSERT_TRUE(kvtest::WriteTextFile(base + "/mountinfo", table));
        // /sys/dev/block/8:17 leads to the partition of a removable disk.
        ASSERT_TRUE(kvtest::WriteTextFile(base + "/sys/block/sdb/removable", "1\n"));
        // Only 8:17 gets a link under dev/block. The ext4 folder on 8:2 has none and is still
        // expected to count as fixed.
        ASSERT_TRUE(kvtest::WriteTextFile(base + "/sys/block/sda/removable", "0\n"));
        ASSERT_TRUE(QDir().mkpath(base + "/sys/block/sdb/sdb1"));
        ASSERT_TRUE(QDir().mkpath(base + "/sys/dev/block"));
        // The link ends at the partition folder sdb1, while "removable" lies one level up in sdb,
        // so the look-up has to climb from the partition to its disk.
        ASSERT_TRUE(QFile::link(base + "/sys/block/sdb/sdb1", base + "/sys/dev/block/8:17"));
        env.mountInfo = base + "/mountinfo";
        env.sysBlock = base + "/sys/block";
        // Only the address is handed over, so env must stay alive while it is current. As a member
        // of the fixture it outlives the test body.
        kv::Environment::setCurrent(&env);
    }
    // Runs before the members are destroyed, so the current environment does not point to a dead
    // object.
    void TearDown() override { kv::Environment::setCurrent(nullptr); }

    QTemporaryDir dir;
    QString base;
    Env env;
    // Built before SetUp and destroyed after TearDown, so a test of this fixture may assign
    // InstallDir freely.
    InstallDirGuard guard;
};

TEST_F(InjectedMounts, DriveKindFollowsTheMountTable)
{
    // Makes ext4/Kartov.krt the standard database. The same file name under tmp and cifs gives 3
    // and 1, since the folder counts too.
    Optionen.InstallDir = base + "/m/ext4/";
    struct Case {
        const char* file;
        int kind;
    } cases[] = {
        {"ext4/Kartov.krt", 0}, {"ext4/Other.krt", 3}, {"tmp/Kartov.krt", 3}, {"cifs/Kartov.krt", 1},
        {"nfs/a.krt", 1},       {"cd/KartovP.krt", 4}, {"usb/a.krt", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriveKind(base + "/m/" + c.file), c.kind) << c.file;
    // ramfs counts as a RAM disk and raises, while tmpfs passes as a fixed drive with kind 3.
    EXPECT_THROW(DriveKind(base + "/m/ram/a.krt"), EFehler);
    // cd and usb share kind 4, so this answer cannot be taken from the kind. The file x does not
    // exist; only its folder decides.
    EXPECT_TRUE(IsOnCDROM(base + "/m/cd/x"));
    EXPECT_FALSE(IsOnCDROM(base + "/m/usb/x"));
}

TEST_F(InjectedMounts, ServerNameOfPathReadsTheMountHoldingThePath)
{
    // The folder sub was never created; the longest mount point above the path is enough.
    EXPECT_EQ(ServerNameOfPath(base + "/m/cifs/sub/a.krt"), "srv");
    EXPECT_EQ(ServerNameOfPath(base + "/m/nfs/a.krt"), "nas");
    EXPECT_EQ(ServerNameOfPath(base + "/m/ext4/a.krt"), "");
    EXPECT_EQ(ServerNameOfPath(base + "/m/tmp/a.krt"), "");
    EXPECT_EQ(ServerNameOfPath(""), "");
}

} // namespace
