// The mount table as util-linux reads it: lines in the kernel's form (and this process's own
// table) read by MountTable and by findmnt, which must agree on every mount's ID, folder,
// source and type, down to the bytes of folder names that are not UTF-8.
#include "platform/MountTable.h"

#include "StandardTools.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

using kv::MountEntry;
using kv::MountTable;

struct TFindmntMount {
    int Id = -1;
    QByteArray Target, Source, FsType;
};

// findmnt's reading of a table in mountinfo form.
QList<TFindmntMount> Findmnt(const QByteArray& table)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mountinfo"));
    EXPECT_TRUE(kvtest::WriteTextFile(file, table));
    const kvtest::TToolRun run = kvtest::RunStandardTool(
        QStringLiteral("findmnt"), QStringLiteral("util-linux"),
        {QStringLiteral("-F"), file, QStringLiteral("--nofsroot"), QStringLiteral("-P"), QStringLiteral("-o"), QStringLiteral("ID,TARGET,SOURCE,FSTYPE")});
    QList<TFindmntMount> mounts;
    static const QRegularExpression pair(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    for (const QByteArray& line : run.Out.split('\n')) {
        if (line.isEmpty())
            continue;
        TFindmntMount m;
        for (auto it = pair.globalMatch(QString::fromLatin1(line)); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QByteArray value = kvtest::UndoHexEscapes(match.captured(2).toLatin1());
            const QString key = match.captured(1);
            if (key == QLatin1String("ID"))
                m.Id = value.toInt();
            else if (key == QLatin1String("TARGET"))
                m.Target = value;
            else if (key == QLatin1String("SOURCE"))
                m.Source = value;
            else if (key == QLatin1String("FSTYPE"))
                m.FsType = value;
        }
        mounts.append(m);
    }
    return mounts;
}

// The recipes: one line each, after the root's.
struct TMountRecipe {
    const char* name;
    QByteArray line;
};

std::vector<TMountRecipe> Recipes()
{
    return {
        {"tmpfs without a source", "30 1 0:40 / /run/user/1000 rw,nosuid - tmpfs  rw,size=10k,mode=700"},
        {"folder not in UTF-8", "31 1 0:41 / /mnt/caf\xe9 rw - tmpfs none rw"},
        {"its neighbour one byte off", "32 1 0:42 / /mnt/caf\xe8 rw shared:5 - ext4 /dev/sdb1 rw"},
        {"folder in UTF-8", "33 1 0:43 / /media/M\xc3\xbcller rw,nosuid - vfat /dev/sdc1 rw"},
        {"escaped blank, tab, line break and backslash", "34 1 0:44 / /mnt/a\\040b\\011c\\012d\\134e rw - ext4 /dev/sdd1 rw"},
        {"several optional fields", "35 1 0:45 / /srv/share rw,relatime shared:7 master:2 propagate_from:1 - cifs //server/my\\040share rw,vers=3.1.1"},
        {"no optional field, network source", "36 1 0:46 / /home/u/remote rw - fuse.sshfs u@host:/data rw,user_id=0"},
        {"nfs", "37 1 0:47 / /net/export rw - nfs4 host:/export rw,vers=4.2"},
        {"a mount below a mount", "38 31 0:48 /sub /mnt/caf\xe9/inner rw - iso9660 /dev/sr0 ro"},
        {"overlay with its source", "39 1 0:49 / /var/lib/x/merged rw - overlay overlay rw,lowerdir=/a,upperdir=/b"},
    };
}

QByteArray Table(const std::vector<TMountRecipe>& recipes)
{
    QByteArray text = "1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    for (const TMountRecipe& r : recipes)
        text += r.line + '\n';
    return text;
}

// How many of the mounts findmnt reads the table gives alike; every difference fails.
int Agreement(const QByteArray& text)
{
    const QList<TFindmntMount> theirs = Findmnt(text);
    const MountTable ours = MountTable::parse(text, nullptr);
    EXPECT_EQ(ours.entries().size(), theirs.size());
    QHash<int, const MountEntry*> byId;
    for (const MountEntry& e : ours.entries())
        byId.insert(e.id, &e);
    int agree = 0;
    for (const TFindmntMount& m : theirs) {
        SCOPED_TRACE(m.Target.toStdString());
        const MountEntry* e = byId.value(m.Id);
        if (!e) {
            ADD_FAILURE() << "mount " << m.Id << " is missing";
            continue;
        }
        const bool same = e->mountPointBytes == m.Target && QFile::encodeName(e->source) == m.Source &&
                          e->fsType.toUtf8() == m.FsType && QFile::decodeName(m.Target) == e->mountPoint;
        EXPECT_EQ(e->mountPointBytes, m.Target);
        EXPECT_EQ(QFile::encodeName(e->source), m.Source);
        EXPECT_EQ(e->fsType.toUtf8(), m.FsType);
        EXPECT_EQ(e->mountPoint, QFile::decodeName(m.Target));
        agree += same;
    }
    return agree;
}

TEST(MountTableToolTest, EveryRecipeReadsAsFindmntReadsIt)
{
    const std::vector<TMountRecipe> recipes = Recipes();
    const QByteArray text = Table(recipes);
    const int agree = Agreement(text);
    std::cout << "Mount table: " << agree << " of " << recipes.size() + 1 << " mounts read as findmnt reads them\n";
}

TEST(MountTableToolTest, TheProcessTableReadsAsFindmntReadsIt)
{
    // One reading of the kernel's table, handed to both.
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ASSERT_FALSE(text.isEmpty());
    const int agree = Agreement(text);
    EXPECT_EQ(agree, MountTable::parse(text, nullptr).entries().size());
}

TEST(MountTableToolTest, LookUpComparesTheKernelsBytes)
{
    const MountTable table = MountTable::parse(Table(Recipes()), nullptr);
    const QList<TFindmntMount> theirs = Findmnt(Table(Recipes()));
    // Every folder findmnt names holds a file below it, and the look-up finds that very mount.
    for (const TFindmntMount& m : theirs) {
        SCOPED_TRACE(m.Target.toStdString());
        const QByteArray below = m.Target == "/" ? QByteArray("/a.krt") : m.Target + "/a.krt";
        const MountEntry* found = table.mountOfBytes(below);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, m.Id);
        EXPECT_EQ(table.mountOfBytes(m.Target)->id, m.Id);
    }
    // A name whose bytes were lost to the replacement character matches neither of the two
    // folders it could have been, only the mount around them.
    const MountEntry* lossy = table.mountOf(QStringLiteral("/mnt/caf\uFFFD/a.krt"));
    ASSERT_NE(lossy, nullptr);
    EXPECT_EQ(lossy->id, 1);
    // A byte less is another folder.
    EXPECT_EQ(table.mountOfBytes("/mnt/ca"), table.mountOfBytes("/"));
}

TEST(MountTableToolTest, RealMountsReadAsFindmntReadsThem)
{
    // Real tmpfs mounts in a mount namespace of their own, gone when it ends: one without a
    // source, two on folders whose names differ in one byte that is not UTF-8.
    QTemporaryDir dir;
    const QString script = QStringLiteral(
        "cd \"$1\" && mkdir empty \"caf$(printf '\\351')\" \"caf$(printf '\\350')\" && "
        "mount -t tmpfs '' empty && mount -t tmpfs none \"caf$(printf '\\351')\" && "
        "mount -t tmpfs none \"caf$(printf '\\350')\" && cat /proc/self/mountinfo");
    const kvtest::TToolRun run = kvtest::RunStandardTool(
        QStringLiteral("unshare"), QStringLiteral("util-linux"),
        {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
         QStringLiteral("-c"), script, QStringLiteral("sh"), dir.path()});
    ASSERT_TRUE(run.Ran);
    const QByteArray text = run.Out;
    const MountTable table = MountTable::parse(text, nullptr);
    EXPECT_EQ(Agreement(text), table.entries().size());

    const QByteArray folder = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
    QHash<QByteArray, int> ids;
    for (const TFindmntMount& m : Findmnt(text))
        ids.insert(m.Target, m.Id);
    for (const QByteArray& name : {QByteArray("empty"), QByteArray("caf\xe9"), QByteArray("caf\xe8")}) {
        const QByteArray point = folder + '/' + name;
        SCOPED_TRACE(point.toStdString());
        ASSERT_TRUE(ids.contains(point));
        const MountEntry* found = table.mountOfBytes(point + "/a.krt");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, ids.value(point));
        EXPECT_EQ(found->fsType, QStringLiteral("tmpfs"));
        EXPECT_EQ(found->source, name == "empty" ? QString() : QStringLiteral("none"));
    }
}

} // namespace
