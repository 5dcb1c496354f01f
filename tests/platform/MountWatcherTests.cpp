// The mount watcher over a mount table file of the test's own: what a reading reports against
// the one before, which mounts count as media, and how often a device is looked up.
#include "platform/Environment.h"
#include "platform/MountDiff.h"
#include "platform/MountWatcher.h"

#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Three mounts with the IDs 21, 22 and 25. None of them is a medium, so what a test reports comes
// from the lines it adds.
const QByteArray kBase = "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         "22 21 0:5 / /proc rw - proc proc rw\n"
                         "25 21 0:21 / /tmp rw shared:5 - tmpfs tmpfs rw\n";

// An Environment whose mount table a test can rewrite at will. It must be created before the
// watcher, which asks the current Environment for the path.
class MountFile : public kv::Environment {
public:
    MountFile() : m_file(m_dir.path() + "/mountinfo") { setCurrent(this); }
    ~MountFile() override { setCurrent(nullptr); }
    QString mountInfoPath() const override { return m_file; }
    void Write(const QByteArray& text) const { ASSERT_TRUE(kvtest::WriteTextFile(m_file, text)); }

private:
    // Must stay declared before m_file: members are set up in this order, and m_file is built from
    // the path of this folder.
    QTemporaryDir m_dir;
    QString m_file;
};

// "+root" for an insertion, "-root" for a removal, in the order reported.
QStringList Reported(kv::MountWatcher& watcher, const std::function<void()>& change)
{
    QStringList out;
    // The lambda writes to the local list out, so the connection is cut before the function
    // returns; a later signal would otherwise write to a list that is gone.
    const auto c = QObject::connect(&watcher, &kv::MountWatcher::shellNotify, [&out](const TShellNotification& n) {
        EXPECT_TRUE(n.Path2.isEmpty());
        if (n.Kind == TShellNotification::TKind::MediaInserted)
            out << "+" + n.Path1;
        else if (n.Kind == TShellNotification::TKind::MediaRemoved)
            out << "-" + n.Path1;
    });
    change();
    // Recheck makes the reading happen right here, so the test need not wait for the watcher to
    // wake by itself.
    watcher.Recheck();
    QObject::disconnect(c);
    return out;
}

// One step from a table to the next: both texts are appended to kBase, and what names the case in
// a failure message.
struct ChangeCase {
    const char* what;
    QByteArray before; // beside the base table
    QByteArray after;
    QStringList reported;
};

TEST(MountWatcher, ReportsMediaThatComeAndGoAgainstTheLastReading)
{
    const QByteArray stick = "40 21 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n";
    // The mount ID, the first field, decides what is new. With ID 40 before and after, a change
    // from rw to ro reports nothing; with 42 in place of 40 at the same folder the old mount is
    // reported as gone, then the new one as come.
    const ChangeCase cases[] = {
        {"a removable disk is inserted", "", stick, {"+/mnt/stick/"}},
        {"a removable disk is removed", stick, "", {"-/mnt/stick/"}},
        {"a card below /media counts without the device flag", "",
         "41 21 179:1 / /media/u/CARD rw - exfat /dev/mmcblk0p1 rw\n", {"+/media/u/CARD/"}},
        {"a remount keeps the mount ID and reports nothing", stick,
         "40 21 8:17 / /mnt/stick ro - vfat /dev/sdb1 ro\n", {}},
        {"mounted again at the same place is a new mount", stick,
         "42 21 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n", {"-/mnt/stick/", "+/mnt/stick/"}},
        {"a CD stacked over a folder that is a mount itself", "50 21 0:30 / /mnt/cd rw - tmpfs tmpfs rw\n",
         "50 21 0:30 / /mnt/cd rw - tmpfs tmpfs rw\n51 50 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n",
         {"+/mnt/cd/"}},
        {"escaped blanks in the mount point", "", "52 21 11:0 / /mnt/MY\\040DISC ro - udf /dev/sr0 ro\n",
         {"+/mnt/MY DISC/"}},
        {"a tmpfs is no medium", "", "53 21 0:31 / /mnt/scratch rw - tmpfs tmpfs rw\n", {}},
        {"a cifs share is no medium", "", "54 21 0:40 / /mnt/share rw - cifs //srv/docs rw\n", {}},
        {"an nfs export is no medium", "", "55 21 0:41 / /srv/export rw - nfs4 srv:/export rw\n", {}},
        {"a fixed disk is no medium", "", "56 21 8:2 / /mnt/data rw - ext4 /dev/sda2 rw\n", {}},
        {"kernel folders are no media", "", "57 22 0:6 / /proc/sys/fs/binfmt_misc rw - vfat x rw\n", {}},
        {"two media at once, removal first", stick, "43 21 11:0 / /mnt/cdrom ro - iso9660 /dev/sr0 ro\n",
         {"-/mnt/stick/", "+/mnt/cdrom/"}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        MountFile file;
        // Written before the watcher is built, because the constructor takes the first reading and
        // later ones are compared with it.
        file.Write(kBase + c.before);
        kv::MountWatcher watcher(nullptr, [](const QString& dev) { return dev == "8:17"; });
        EXPECT_EQ(Reported(watcher, [&] { file.Write(kBase + c.after); }), c.reported);
        // Nothing changed since: nothing is reported again.
        EXPECT_EQ(Reported(watcher, [] {}), QStringList());
    }
}

TEST(MountWatcher, MountsPresentAtTheStartAreNotReportedAsInserted)
{
    MountFile file;
    file.Write(kBase + "43 21 11:0 / /mnt/cdrom ro - iso9660 /dev/sr0 ro\n");
    kv::MountWatcher watcher(nullptr, [](const QString&) { return false; });
    // The three base mounts and the CD: the watcher knows the CD from the start but does not
    // announce it.
    EXPECT_EQ(watcher.mounts().size(), 4);
    EXPECT_EQ(Reported(watcher, [] {}), QStringList());
}

TEST(MountWatcher, EachDeviceIsLookedUpOnceWhenItsMountComes)
{
    MountFile file;
    file.Write(kBase + "40 21 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n");
    QStringList asked;
    kv::MountWatcher watcher(nullptr, [&asked](const QString& dev) {
        asked << dev;
        return dev == "8:17";
    });
    // Kernel folders and a tmpfs need no look-up; the two disks do.
    EXPECT_EQ(asked, (QStringList{"8:1", "8:17"}));
    // Cleared so that the list now shows only what the second reading asks: 8:1 and 8:17 are known
    // from the first and must not appear again.
    asked.clear();
    file.Write(kBase + "40 21 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n"
                       "41 21 8:33 / /mnt/other rw - vfat /dev/sdc1 rw\n"
                       "44 21 11:0 / /mnt/cdrom ro - iso9660 /dev/sr0 ro\n");
    watcher.Recheck();
    EXPECT_EQ(asked, QStringList{"8:33"}); // a CD's type says enough
    // The stick keeps what it was found to be: its removal is still reported.
    EXPECT_EQ(Reported(watcher, [&] { file.Write(kBase); }), (QStringList{"-/mnt/stick/", "-/mnt/cdrom/"}));
    // Still the one entry: reporting the removal of the stick took no new lookup, its flag was
    // kept from the first reading.
    EXPECT_EQ(asked, QStringList{"8:33"});
}

TEST(MountWatcher, CountsRemovedAndAddedMountsOfEveryKind)
{
    MountFile file;
    file.Write(kBase);
    kv::MountWatcher watcher(nullptr, [](const QString&) { return false; });
    std::vector<std::pair<int, int>> changes;
    // Unlike shellNotify, this signal counts mounts that are no media as well, as the tmpfs below
    // shows.
    QObject::connect(&watcher, &kv::MountWatcher::mountsChanged,
                     [&changes](int removed, int added) { changes.emplace_back(removed, added); });
    file.Write(kBase + "53 21 0:31 / /mnt/scratch rw - tmpfs tmpfs rw\n");
    watcher.Recheck();
    // Nothing was written since the last reading, so this one must not add a pair.
    watcher.Recheck();
    file.Write("21 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    watcher.Recheck();
    // First the tmpfs comes: nothing removed, one added. Then only ID 21 is left, so 22, 25 and 53
    // are gone: three removed, none added.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {3, 0}}));
}

TEST(MountWatcher, AnUnreadableTableIsNotWatchedAndReportsNothing)
{
    MountFile file; // never written
    // Building the watcher without a readable table must work; it just holds no mounts, and
    // Recheck stays quiet too.
    kv::MountWatcher watcher;
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_TRUE(watcher.mounts().isEmpty());
    EXPECT_EQ(Reported(watcher, [] {}), QStringList());
}

TEST(MountDiff, ComparesByMountIdAlone)
{
    const auto table = [](const QByteArray& text) { return kv::MountTable::parse(text, {}).entries(); };
    // ID 21 stays although its options changed, so it is in neither list. /tmp keeps its place but
    // goes from ID 25 to 26, so it is in both, and /proc with ID 22 is only removed.
    const kv::MountChanges c = kv::DiffMounts(table(kBase), table("21 1 8:1 / / ro - ext4 /dev/sda1 ro\n"
                                                                  "26 21 0:21 / /tmp rw - tmpfs tmpfs rw\n"));
    ASSERT_EQ(c.removed.size(), 2);
    EXPECT_EQ(c.removed[0].id, 22);
    EXPECT_EQ(c.removed[1].id, 25);
    ASSERT_EQ(c.added.size(), 1);
    EXPECT_EQ(c.added[0].id, 26);
    EXPECT_TRUE(kv::DiffMounts(table(kBase), table(kBase)).isEmpty());
}

} // namespace

#include <QProcess>

// The mounting is done by a separate program, whose path comes in through KV_MOUNT_PROBE. This
// test judges only its exit code and the four lines it prints.
TEST(MountWatcher, OneChangeSignalPerMountAndUnmountInAPrivateNamespace)
{
    QProcess probe;
    probe.start(QStringLiteral(KV_MOUNT_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(20000));
    const QString err = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    // Exit code 77 means the probe could not get its private namespace. It has to be asked before
    // the check for 0, or such a machine would fail the test instead of skipping it.
    if (probe.exitCode() == 77)
        GTEST_SKIP() << "no private mount namespace here: " << err.toStdString();
    ASSERT_EQ(probe.exitCode(), 0) << err.toStdString();
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
    // The count is 1 after the mount, 2 after the unmount and still 2 at the end, so each event
    // gave one signal and the quiet time after them none.
    EXPECT_EQ(lines[0], "after-mount 1");
    EXPECT_EQ(lines[1], "after-umount 2");
    EXPECT_EQ(lines[3], "final 2");
    // The third line is a word, a blank and a number; section takes what follows the first blank.
    EXPECT_LT(lines[2].section(' ', 1).toInt(), 100) << "the watcher keeps waking while nothing changes";
}
