// The assistants' folder walk over real temporary trees, and over a fake reader for what a
// real file system will not make on demand (a folder that shows up twice, a folder that
// changed between listing and opening, a very deep or very long path).
#include "platform/FolderWalk.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using kv::FolderVisitor;
using kv::WalkFolder;

// Records every folder in visit order with its files; each folder's token is its number.
class Recorder : public FolderVisitor {
public:
    Answer visit(const WalkFolder& folder) override
    {
        lines << folder.path + u'|' + folder.files.join(u',');
        parents << folder.parentToken;
        ++visits;
        Answer a;
        a.token = visits;
        a.descend = descend;
        a.stop = stopAfter > 0 && visits >= stopAfter;
        return a;
    }
    QStringList lines;
    QList<int64_t> parents;
    int visits = 0;
    bool descend = true;
    int stopAfter = 0;
};

class FolderWalkTest : public ::testing::Test {
protected:
    void SetUp() override { root = dir.path(); }
    void File(const QString& rel) { ASSERT_TRUE(kvtest::WriteTextFile(root + u'/' + rel, "x")); }
    void Folder(const QString& rel) { ASSERT_TRUE(QDir().mkpath(root + u'/' + rel)); }
    void Link(const QString& target, const QString& rel)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(root + u'/' + rel).constData()),
                  0);
    }
    QTemporaryDir dir;
    QString root;
};

TEST_F(FolderWalkTest, PreOrderInNameOrderWithoutFollowingFolderLinks)
{
    File("Fotos/b.jpg");
    File("Fotos/a.jpg");
    File("Fotos/2005/x.jpg");
    File("Fotos/2004/y.jpg");
    Folder("Fotos/2004/leer");
    Link(root + "/Fotos", "Fotos/2005/zurueck");  // a link to a parent: neither walked nor a file
    Link(root + "/Fotos/a.jpg", "Fotos/2004/verweis.jpg"); // a link to a file is a file
    Link(root + "/nirgends", "Fotos/kaputt");                // a dangling link is a file too

    Recorder rec;
    const kv::WalkResult r = kv::WalkFolders(root + "/Fotos", rec, 7);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(r.problems.isEmpty());
    const QString f = root + "/Fotos/";
    EXPECT_EQ(rec.lines, (QStringList{f + "|a.jpg,b.jpg,kaputt", f + "2004/|verweis.jpg,y.jpg", f + "2004/leer/|",
                                      f + "2005/|x.jpg"}));
    // Each folder gets its parent's token: the start token, then the visitor's own numbers.
    EXPECT_EQ(rec.parents, (QList<int64_t>{7, 1, 2, 1}));
}

TEST_F(FolderWalkTest, StartFolderMustBeAbsoluteAndExist)
{
    File("datei.txt");
    for (const QString& start : {QString(), QStringLiteral("relativ"), QStringLiteral("."), root + "/fehlt",
                                 root + "/datei.txt"}) {
        Recorder rec;
        const kv::WalkResult r = kv::WalkFolders(start, rec);
        EXPECT_FALSE(r.started) << start.toStdString();
        EXPECT_EQ(rec.visits, 0) << start.toStdString();
    }
}

TEST_F(FolderWalkTest, ALinkedStartFolderIsTakenAsChosen)
{
    File("echt/a.txt");
    Link(root + "/echt", "verknuepft");
    Recorder rec;
    EXPECT_TRUE(kv::WalkFolders(root + "/verknuepft", rec).started);
    EXPECT_EQ(rec.lines, QStringList{root + "/verknuepft/|a.txt"});
}

TEST_F(FolderWalkTest, UndecodableNamesAndUnreadableFoldersAreSkippedAndReported)
{
    File("ok.txt");
    const QByteArray bad = QFile::encodeName(root) + "/caf\xe9.txt"; // Latin-1, not UTF-8
    FILE* out = std::fopen(bad.constData(), "w");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    ASSERT_EQ(::mkdir((QFile::encodeName(root) + "/ordner\xff").constData(), 0755), 0);
    Folder("gesperrt");
    File("gesperrt/geheim.txt");
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/gesperrt").constData(), 0), 0);

    Recorder rec;
    const kv::WalkResult r = kv::WalkFolders(root, rec);
    ::chmod(QFile::encodeName(root + "/gesperrt").constData(), 0755);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(rec.lines.first(), root + "/|ok.txt");
    QStringList reported;
    for (const kv::WalkProblem& p : r.problems) {
        EXPECT_FALSE(p.error.isEmpty());
        reported << p.path;
    }
    EXPECT_EQ(reported.size(), geteuid() == 0 ? 2 : 3) << reported.join(u';').toStdString();
    if (geteuid() != 0) {
        EXPECT_TRUE(reported.contains(root + "/gesperrt/"));
        EXPECT_EQ(rec.visits, 1); // the locked folder is never visited
    }
}

TEST_F(FolderWalkTest, TheVisitorStopsTheWalkOrItsDescent)
{
    File("a/x/1.txt");
    File("b/2.txt");
    Recorder stop;
    stop.stopAfter = 2;
    EXPECT_TRUE(kv::WalkFolders(root, stop).stopped);
    EXPECT_EQ(stop.visits, 2);

    Recorder flat;
    flat.descend = false;
    kv::WalkFolders(root, flat);
    EXPECT_EQ(flat.visits, 1);
}

// A file system of our own making: folders by path with their identities and entries.
class FakeReader : public kv::FolderReader {
public:
    struct Node {
        kv::FolderIdentity id;
        QList<QByteArray> files;
        QList<std::pair<QByteArray, kv::FolderIdentity>> folders;
    };
    int read(const QByteArray& path, bool, bool, kv::FolderListing& out) override
    {
        ++reads;
        const auto it = nodes.find(path);
        if (it == nodes.end())
            return ENOENT;
        out = kv::FolderListing{};
        out.self = it->second.id;
        out.files = it->second.files;
        out.folders = it->second.folders;
        return 0;
    }
    std::map<QByteArray, Node> nodes;
    int reads = 0;
};

kv::FolderIdentity Id(ino_t inode) { return kv::FolderIdentity{1, inode}; }

TEST(FolderWalkFake, AFolderSeenTwiceIsWalkedOnce)
{
    // A bind mount of the start folder inside itself: same device and inode under a new path.
    FakeReader fs;
    fs.nodes["/s/"] = {Id(10), {"a"}, {{"schleife", Id(10)}, {"unter", Id(11)}}};
    fs.nodes["/s/schleife/"] = {Id(10), {"a"}, {{"schleife", Id(10)}, {"unter", Id(11)}}};
    fs.nodes["/s/unter/"] = {Id(11), {}, {{"zurueck", Id(10)}}};
    fs.nodes["/s/unter/zurueck/"] = {Id(10), {"a"}, {}};
    Recorder rec;
    const kv::WalkResult r = kv::WalkFolders(QStringLiteral("/s"), rec, 0, &fs);
    EXPECT_EQ(rec.lines, (QStringList{"/s/|a", "/s/unter/|"}));
    EXPECT_TRUE(r.problems.isEmpty());
}

TEST(FolderWalkFake, AFolderChangedSinceItWasListedIsReported)
{
    FakeReader fs;
    fs.nodes["/s/"] = {Id(10), {}, {{"neu", Id(11)}}};
    fs.nodes["/s/neu/"] = {Id(99), {"fremd"}, {}}; // another folder took its place
    Recorder rec;
    const kv::WalkResult r = kv::WalkFolders(QStringLiteral("/s"), rec, 0, &fs);
    EXPECT_EQ(rec.visits, 1);
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_EQ(r.problems.first().path, QStringLiteral("/s/neu/"));
}

TEST(FolderWalkFake, DepthCostsNoStackAndLongPathsAreSkipped)
{
    FakeReader fs;
    QByteArray path = "/t/";
    const int depth = 3000; // "d/" each: 6,000 bytes, past PATH_MAX
    for (int i = 0; i < depth; ++i) {
        fs.nodes[path] = {Id(ino_t(100 + i)), {"f"}, {{"d", Id(ino_t(101 + i))}}};
        path += "d/";
    }
    Recorder rec;
    const kv::WalkResult r = kv::WalkFolders(QStringLiteral("/t"), rec, 0, &fs);
    // Folders are walked while their files' paths fit; the first that does not is reported.
    EXPECT_GT(rec.visits, 1000);
    EXPECT_LT(rec.visits, depth);
    ASSERT_FALSE(r.problems.isEmpty());
    for (const QString& line : rec.lines)
        EXPECT_LT(QFile::encodeName(line).size(), PATH_MAX + 2);
}

} // namespace
