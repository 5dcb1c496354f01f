// The rules of dragging and dropping on the category tree, without a window: where on a row
// a drop lands, which drags the tree takes, the category operation by keys, the categories the
// documents go to, the documents of a drop, and where documents may come from over a mount
// table of our own.
#include "TestEnvironment.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/drop/DropDecisions.h"
#include "mainwindow/drop/DropSource.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- where the pointer is ----

TEST(DropPositionTest, OnlyTheMiddleOfARowIsOnTheItem)
{
    // QRect counts its last row in, so the bottom is 100 + 22 - 1 = 121. The band of 4 gives 100
    // to 103 above, 104 to 117 on the item and 118 to 121 below. Each limit is tested from both
    // sides, and 122 is already outside.
    const QRect row(0, 100, 200, 22); // top 100, bottom 121; band of 4 pixels
    struct Case {
        QPoint pos;
        TDropPosition expected;
    } cases[] = {
        {{50, 100}, TDropPosition::AboveItem}, {{50, 103}, TDropPosition::AboveItem},
        {{50, 104}, TDropPosition::OnItem},    {{50, 111}, TDropPosition::OnItem},
        {{50, 117}, TDropPosition::OnItem},    {{50, 118}, TDropPosition::BelowItem},
        {{50, 121}, TDropPosition::BelowItem}, {{50, 122}, TDropPosition::OnViewport},
        {{250, 111}, TDropPosition::OnViewport},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropPositionInRow(row, c.pos), c.expected) << c.pos.y();
    // An empty rectangle stands for no row at all, so even a point close to it counts as the
    // viewport.
    EXPECT_EQ(DropPositionInRow(QRect(), QPoint(1, 1)), TDropPosition::OnViewport);
}

// ---- nodes built by hand ----

// Two databases: 1 with Projekte(Alt), Privat and the date root; 2 with Fremd.
class DragRulesTest : public ::testing::Test {
protected:
    // Kind is 1 for the database roots and 2 for what lies below them. The date root and its day
    // differ from ordinary categories only by a DateCode that is not empty. The second database
    // has its own ServerID, which the tests for drops across databases rely on.
    void SetUp() override
    {
        root1 = AddNode(&top, 1, 1, 1, "DB eins");
        projekte = AddNode(root1, 2, 1, 10, "Projekte");
        alt = AddNode(projekte, 2, 1, 11, "Alt");
        privat = AddNode(root1, 2, 1, 12, "Privat");
        dates = AddNode(root1, 2, 1, 13, "datep", "datep");
        day = AddNode(dates, 2, 1, 14, "20240105", "20240105");
        root2 = AddNode(&top, 1, 2, 2, "DB zwei");
        fremd = AddNode(root2, 2, 2, 20, "Fremd");
    }

    // Links a new node in both directions and returns a plain pointer to it. The parent owns the
    // node through its unique_ptr, so the pointer stays valid when Children grows, for as long as
    // the parent lives.
    static TCategoryNode* AddNode(TCategoryNode* parent, uint8_t kind, int32_t serverID, int32_t entID,
                                  const char* description, const char* dateCode = "")
    {
        auto node = std::make_unique<TCategoryNode>();
        node->Entry.Kind = kind;
        node->Entry.ServerID = serverID;
        node->Entry.EntID = entID;
        node->Entry.Description = QString::fromUtf8(description);
        node->Entry.DateCode = QString::fromUtf8(dateCode);
        node->Parent = parent;
        // Taken before the node is appended, so the count equals the index it is about to get: the
        // first child gets 0, the second 1.
        node->Row = int(parent->Children.size());
        parent->Children.push_back(std::move(node));
        return parent->Children.back().get();
    }

    // Owns the whole tree through Children; the pointers below only refer into it and must not be
    // deleted.
    TCategoryNode top;
    TCategoryNode *root1 = nullptr, *projekte = nullptr, *alt = nullptr, *privat = nullptr, *dates = nullptr,
                  *day = nullptr, *root2 = nullptr, *fremd = nullptr;
};

TEST_F(DragRulesTest, ADragStartsOnlyAtAWritableOrdinaryCategoryOfAnUnlockedTree)
{
    // Each refused row differs from the first in a single point, so a failure names the rule that
    // broke.
    struct Case {
        const char* what;
        bool lockedTree;
        TCategoryNode* node;
        bool readOnly;
        bool allowed;
    } cases[] = {
        {"category", false, projekte, false, true},
        {"locked tree", true, projekte, false, false},
        {"read-only database", false, projekte, true, false},
        {"database root", false, root1, false, false},
        {"date root", false, dates, false, false},
        {"day category", false, day, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeDragAllowed(c.lockedTree, c.node->Entry, c.readOnly), c.allowed) << c.what;
}

TEST_F(DragRulesTest, ACategoryGoesNeitherIntoItsSubtreeNorOntoDatesNorIntoAnotherDatabase)
{
    // These are the rules while dragging, which are wider than what the drop changes: a category
    // over itself or over its own parent is allowed here although no move follows. Refused are
    // targets inside the dragged branch, date nodes and nodes of another database, and dragging a
    // root, a day or nothing at all.
    struct Case {
        const char* what;
        TCategoryNode* dragged;
        TCategoryNode* target;
        bool allowed;
    } cases[] = {
        {"onto a sibling", privat, projekte, true},
        {"onto its own root", alt, root1, true},
        {"onto itself (nothing happens at the drop)", privat, privat, true},
        {"child onto its parent (the move says so)", alt, projekte, true},
        {"onto its own child", projekte, alt, false},
        {"onto the date root", privat, dates, false},
        {"onto a day", privat, day, false},
        {"into another database", privat, fremd, false},
        {"onto another database's root", privat, root2, false},
        {"a date category itself", day, privat, false},
        {"a database root itself", root1, privat, false},
        {"nothing dragged", nullptr, privat, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CategoryDropAllowed(c.dragged, c.target), c.allowed) << c.what;
    // The day lies two levels below the root, by way of the date root, so the search has to climb
    // more than one parent.
    EXPECT_TRUE(IsDescendantOf(day, root1));
    // A node is not its own descendant; this is what keeps "onto itself" allowed in the table
    // above.
    EXPECT_FALSE(IsDescendantOf(root1, root1));
}

TEST_F(DragRulesTest, DragOverTakesFilesOnAnyWritableNodeAndCategoriesByTheirRules)
{
    using P = TDropPosition;
    using S = TDragSource;
    // A drop needs the middle of a row and a writable target in every case; the source then
    // decides what else counts. From outside, files or mails must be offered. From a view neither
    // flag is needed, as those rows are accepted with both false. From the tree the dragged
    // category and the target are checked against each other. Other sources are refused even when
    // they offer files.
    struct Case {
        const char* what;
        P position;
        TCategoryNode* target;
        bool readOnly;
        S source;
        bool files, mail;
        TCategoryNode* dragged;
        bool accepted;
    } cases[] = {
        {"files on a category", P::OnItem, privat, false, S::External, true, false, nullptr, true},
        {"files on a root (the drop refuses it)", P::OnItem, root1, false, S::External, true, false, nullptr, true},
        {"files on a day", P::OnItem, day, false, S::External, true, false, nullptr, true},
        {"mails", P::OnItem, privat, false, S::External, false, true, nullptr, true},
        {"neither files nor mails", P::OnItem, privat, false, S::External, false, false, nullptr, false},
        {"read-only database", P::OnItem, privat, true, S::External, true, false, nullptr, false},
        {"above a row", P::AboveItem, privat, false, S::External, true, false, nullptr, false},
        {"below a row", P::BelowItem, privat, false, S::External, true, false, nullptr, false},
        {"no row", P::OnViewport, nullptr, false, S::External, true, false, nullptr, false},
        {"documents of a view on a root", P::OnItem, root1, false, S::View, false, false, nullptr, true},
        {"documents of a view on a day", P::OnItem, day, false, S::View, false, false, nullptr, true},
        {"documents of a view, read-only", P::OnItem, privat, true, S::View, false, false, nullptr, false},
        {"documents of a view below a row", P::BelowItem, privat, false, S::View, false, false, nullptr, false},
        {"category onto a sibling", P::OnItem, projekte, false, S::Tree, false, false, privat, true},
        {"category into its subtree", P::OnItem, alt, false, S::Tree, false, false, projekte, false},
        {"category between rows", P::BelowItem, projekte, false, S::Tree, false, false, privat, false},
        {"another view of ours", P::OnItem, privat, false, S::Other, true, false, nullptr, false},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so no field keeps a value from the row before.
        TDragOverInput in;
        in.Position = c.position;
        in.Target = c.target;
        in.TargetReadOnly = c.readOnly;
        in.Source = c.source;
        in.OffersFiles = c.files;
        in.OffersMail = c.mail;
        in.Dragged = c.dragged;
        EXPECT_EQ(DragOverAccepted(in), c.accepted) << c.what;
    }
    EXPECT_EQ(DragSourceOfView("Baum1"), TDragSource::Tree);
    for (const char* view : {"FileList1", "WinExplorerListe", "WinExplorerBaum", "DWinTree1", "DWinTree2"})
        EXPECT_EQ(DragSourceOfView(QString::fromLatin1(view)), TDragSource::View) << view;
    // The names are compared exactly, including case: "winexplorerliste" is unknown although
    // "WinExplorerListe" is a view.
    for (const char* view : {"SuchBegriffeMemo", "", "winexplorerliste", "FWQuelleListe"})
        EXPECT_EQ(DragSourceOfView(QString::fromLatin1(view)), TDragSource::Other) << view;
    EXPECT_TRUE(IsExplorerViewName("DWinTree2"));
    // FileList1 counts as a view when dragging, yet it is no explorer view; the two questions have
    // to stay apart.
    EXPECT_FALSE(IsExplorerViewName("FileList1"));
}

// Two conditions must hold together: exactly one entry is selected, and its path is an existing
// folder. The same folder with a count of 2 or 0 gives an empty result, and so does a count of 1
// with a file, a missing path or no path.
TEST(DroppedFolderTest, AnExplorerViewGivesItsOneSelectedFolder)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Ordner");
    ASSERT_TRUE(kvtest::WriteTextFile(dir.path() + "/datei.txt", "x"));
    EXPECT_EQ(DroppedFolderOfView(1, dir.path() + "/Ordner"), dir.path() + "/Ordner");
    EXPECT_EQ(DroppedFolderOfView(2, dir.path() + "/Ordner"), QString());
    EXPECT_EQ(DroppedFolderOfView(0, dir.path() + "/Ordner"), QString());
    EXPECT_EQ(DroppedFolderOfView(1, dir.path() + "/datei.txt"), QString());
    EXPECT_EQ(DroppedFolderOfView(1, dir.path() + "/fehlt"), QString());
    EXPECT_EQ(DroppedFolderOfView(1, QString()), QString());
}

TEST(CategoryOperationTest, KeysChooseTheOperation)
{
    using O = TCategoryOperation;
    // Shift and Ctrl together cancel each other instead of one winning, and the right button gives
    // None even with Ctrl held. Only the left button without keys moves.
    struct Case {
        bool shift, ctrl, right;
        O op;
    } cases[] = {
        {false, false, false, O::Move}, {false, true, false, O::Copy}, {true, false, false, O::Merge},
        {true, true, false, O::None},   {false, false, true, O::None}, {false, true, true, O::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CategoryOperationForKeys(c.shift, c.ctrl, c.right), c.op) << c.shift << c.ctrl << c.right;
}

// ---- the categories the documents go to ----

TEntryInfo Entry(int32_t id)
{
    // Kind and ServerID are the same for every entry made here, so two entries differ by EntID
    // alone.
    TEntryInfo e;
    e.Kind = 2;
    e.ServerID = 1;
    e.EntID = id;
    return e;
}

// Keeps order and duplicates, so a target listed twice stays visible to the comparison.
QList<int32_t> Ids(const TEntryInfos& entries)
{
    QList<int32_t> ids;
    for (const TEntryInfo& e : entries)
        ids << e.EntID;
    return ids;
}

TEST(AssignmentTargetsTest, TheChoiceIsAskedOnlyWhenOtherCategoriesAreMarked)
{
    // The question is needed as soon as one marked category is not the target. With target 5,
    // marking nothing or only 5 leaves nothing to choose, while 7 alone or 5 with 7 does.
    const TEntryInfo target = Entry(5);
    EXPECT_FALSE(NeedsAssignmentChoice(target, {}));
    EXPECT_FALSE(NeedsAssignmentChoice(target, {Entry(5)})); // the target alone is marked
    EXPECT_TRUE(NeedsAssignmentChoice(target, {Entry(7)}));
    EXPECT_TRUE(NeedsAssignmentChoice(target, {Entry(5), Entry(7)}));

    const TEntryInfos marked{Entry(7), Entry(5)};
    // Choice 1 takes the marked categories, 2 only the target, and 3 the marked ones followed by
    // the target. With 7 and 5 marked and target 5 that gives 7, 5, then 5, then 7, 5, 5.
    EXPECT_EQ(Ids(TargetsForChoice(1, target, marked)), (QList<int32_t>{7, 5}));
    EXPECT_EQ(Ids(TargetsForChoice(2, target, marked)), (QList<int32_t>{5}));
    // The target marked as well is listed twice; the store keeps each pair once.
    EXPECT_EQ(Ids(TargetsForChoice(3, target, marked)), (QList<int32_t>{7, 5, 5}));
}

// ---- the documents of a drop ----

class DroppedItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resolves links in the temporary path, so the expected paths agree with code that works
        // on resolved ones.
        base = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(kvtest::WriteTextFile(base + "/a.txt", "a"));
        ASSERT_TRUE(kvtest::WriteTextFile(base + "/b.pdf", "b"));
        ASSERT_TRUE(QDir().mkpath(base + "/Ordner"));
        ASSERT_TRUE(QDir().mkpath(base + "/Zweiter"));
    }
    QTemporaryDir dir;
    QString base;
};

TEST_F(DroppedItemsTest, OneFolderAmongTheNamesIsTheFolderOfTheDrop)
{
    // Exactly one existing folder has to be among the names; its place in the list does not
    // matter. Two folders give no answer rather than the first one, and "/Fehlt" does not count
    // because it was never created.
    struct Case {
        const char* what;
        QStringList names;
        QString folder;
    } cases[] = {
        {"one folder", {"/Ordner"}, "/Ordner"},
        {"a folder with files (the files are ignored)", {"/a.txt", "/Ordner", "/b.pdf"}, "/Ordner"},
        {"two folders", {"/Ordner", "/Zweiter"}, ""},
        {"files only", {"/a.txt", "/b.pdf"}, ""},
        {"a folder that is not there", {"/Fehlt"}, ""},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) {
        QStringList names;
        for (const QString& n : c.names)
            names << base + n;
        // The table holds paths relative to base. An empty folder means that none is expected, so
        // base must not be put in front of it.
        EXPECT_EQ(DroppedFolder(names), c.folder.isEmpty() ? QString() : base + c.folder) << c.what;
    }
}

TEST_F(DroppedItemsTest, RecordsAreMadeForThePlainFilesInTheirOrder)
{
    // Has to be set before the records are made, as the loop below expects a file date in each of
    // them.
    Optionen.MitGroesseUndZeit = true;
    TMemoryDropSource source;
    // The names are deliberately not in alphabetical order and have a folder between them: three
    // go in, two records come out, and b.pdf must still stand before a.txt.
    source.SetData(QLatin1String(CF_HDROP_NAME),
                   EncodeFileList({base + "/b.pdf", base + "/Ordner", base + "/a.txt"}));
    const TFileInfos files = DroppedFileRecords(&source);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].FullPath, base + "/b.pdf");
    EXPECT_EQ(files[1].FullPath, base + "/a.txt");
    for (const TFileInfo& f : files) {
        // The files are not looked up in a database here, so server, folder and file ids all stay
        // at -1.
        EXPECT_EQ(f.ServerID, -1);
        EXPECT_EQ(f.DirID, -1);
        EXPECT_EQ(f.FileID, -1);
        EXPECT_TRUE(f.Description.isEmpty());
        EXPECT_GT(f.FileDate, 0.0);
    }
    // The function is overloaded; the cast selects the version taking a DropSource, which answers
    // a null source with an empty list.
    EXPECT_TRUE(DroppedFileRecords(static_cast<const DropSource*>(nullptr)).isEmpty());
    // The folder left out of the records is still found in the same source, so one drop can be
    // asked both ways.
    EXPECT_EQ(DroppedFolder(&source), base + "/Ordner");
}

TEST_F(DroppedItemsTest, ANameThatIsNotThereEndsTheDrop)
{
    // One missing name is enough: the existing a.txt before it does not lead to a shorter list,
    // the whole call throws.
    EXPECT_THROW(DroppedFileRecords(QStringList{base + "/a.txt", base + "/weg.txt"}), EFehler);
}

// ---- where documents may come from ----

// A sysfs look-alike in which block device 8:17 is removable.
void MakeSysfs(const QString& root)
{
    // As in the real sysfs, the partition's folder lies inside the disk's, and only the disk has a
    // "removable" file. Going from 8:17 therefore leads through the link to sdb1 and one folder up
    // to sdb, where the 1 is found.
    const QString disk = root + "/devices/block/sdb";
    QDir().mkpath(disk + "/sdb1");
    kvtest::WriteTextFile(disk + "/removable", "1\n");
    QDir().mkpath(root + "/block");
    // Link targets are relative to the folder holding the link, so the tree works under whatever
    // temporary path it is built in.
    QFile::link("../devices/block/sdb", root + "/block/sdb");
    QDir().mkpath(root + "/dev/block");
    QFile::link("../../devices/block/sdb/sdb1", root + "/dev/block/8:17");
}

// Redirects the mount table and the block device folder for as long as an object of it lives. The
// destructor sets the current environment to null and does not bring back an earlier one, so two
// of these must not overlap.
class MountEnvironment : public kv::Environment {
public:
    MountEnvironment(QString mountInfo, QString sysBlock) : m_mountInfo(std::move(mountInfo)), m_sysBlock(std::move(sysBlock))
    {
        // Done in the body, after both paths are initialised, so a query through the current
        // environment never meets empty members.
        setCurrent(this);
    }
    ~MountEnvironment() override { setCurrent(nullptr); }
    QString mountInfoPath() const override { return m_mountInfo; }
    QString sysBlockPath() const override { return m_sysBlock; }

private:
    QString m_mountInfo, m_sysBlock;
};

// Folders of a temporary tree mounted as every kind of drive.
class DocumentLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = QDir(dir.path()).canonicalPath();
        MakeSysfs(base + "/sys");
        const QByteArray b = base.toUtf8();
        // Lines in the format of /proc/self/mountinfo: the third field is the device number, the
        // fifth the mount point, and the file system type follows the dash. A path below "/usb"
        // fits the first line as well as its own, and the longer mount point has to win, giving
        // 8:17 and with it the removable disk. The two network mounts name different servers,
        // which the test for two computers needs.
        const QByteArray table = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                 "2 1 8:2 / " + b + "/fixed rw - ext4 /dev/sda2 rw\n"
                                 "3 1 8:17 / " + b + "/usb rw - vfat /dev/sdb1 rw\n"
                                 "4 1 0:50 / " + b + "/net rw - cifs //srv/docs rw\n"
                                 "5 1 0:51 / " + b + "/net2 rw - nfs4 other:/export rw\n"
                                 "6 1 11:0 / " + b + "/cd ro - iso9660 /dev/sr0 ro\n"
                                 "7 1 0:52 / " + b + "/ram rw - ramfs ramfs rw\n";
        ASSERT_TRUE(kvtest::WriteTextFile(base + "/mountinfo", table));
        // No folder is made beforehand, so WriteTextFile has to create the missing ones on the
        // way.
        for (const char* d : {"fixed", "usb", "net", "net2", "cd", "ram"})
            ASSERT_TRUE(kvtest::WriteTextFile(base + "/" + d + "/doc.txt", "x"));
        // Created last, so the table is complete before anything can read it.
        env = std::make_unique<MountEnvironment>(base + "/mountinfo", base + "/sys/block");
    }
    // Ends the redirection while the temporary folder still exists.
    void TearDown() override { env.reset(); }

    QTemporaryDir dir;
    QString base;
    std::unique_ptr<MountEnvironment> env;
};

TEST_F(DocumentLocationTest, DriveTypesComeFromTheInjectedTable)
{
    struct Case {
        const char* folder;
        int type;
    } cases[] = {{"fixed", DRIVE_FIXED}, {"usb", DRIVE_REMOVABLE}, {"net", DRIVE_REMOTE},
                 {"cd", DRIVE_CDROM},   {"ram", DRIVE_RAMDISK}};
    // The second path of each round has a missing folder as well as a missing file, so the lookup
    // has to depend on the path and not on what is on the disk.
    for (const Case& c : cases) {
        EXPECT_EQ(DriveTypeOfPath(base + "/" + c.folder + "/doc.txt"), c.type) << c.folder;
        // A file not (or no longer) there lies on the drive of its folder.
        EXPECT_EQ(DriveTypeOfPath(base + "/" + c.folder + "/neu/weg.txt"), c.type) << c.folder;
    }
    // Without an absolute path there is no mount point to compare with, so the type stays unknown
    // instead of falling back to the root's drive.
    EXPECT_EQ(DriveTypeOfPath(QString()), DRIVE_UNKNOWN);
    EXPECT_EQ(DriveTypeOfPath("relativ/doc.txt"), DRIVE_UNKNOWN);
}

TEST_F(DocumentLocationTest, TheDatabasesDriveAndEveryDocumentsDriveDecide)
{
    enum Outcome { Yes, Refused79, Refused78, Asked };
    // A database on a fixed drive takes documents from fixed drives silently and asks about
    // others. One on a network drive refuses local documents with Message78 and accepts those of
    // its own server. Documents from two computers are refused with Message79 before any question
    // is asked, as "net" with "fixed" shows. In the cases with the database on a removable drive
    // or a CD, documents are taken from anywhere.
    struct Case {
        const char* db;
        QStringList docs;
        Outcome outcome;
    } cases[] = {
        {"fixed", {"fixed"}, Yes},
        {"fixed", {"usb"}, Asked},
        {"fixed", {"net"}, Asked},
        {"fixed", {"cd"}, Asked},
        {"fixed", {"ram"}, Asked},
        {"fixed", {"fixed", "usb"}, Asked},       // the second document counts as well
        {"fixed", {"usb", "cd", "ram"}, Asked},   // asked once for all
        {"fixed", {"net", "fixed"}, Refused79},   // two computers
        {"net", {"fixed"}, Refused78},
        {"net", {"net"}, Yes},
        {"net", {"net", "net2"}, Refused79},
        {"usb", {"net"}, Yes},
        {"usb", {"fixed", "cd"}, Yes},
        {"cd", {"ram"}, Yes},
    };
    // All 14 cases run with both answers, 28 calls in total. Only the Asked ones may follow the
    // answer; the others must come out the same both times.
    for (const bool answer : {true, false}) {
        for (const Case& c : cases) {
            TServerInfo info;
            // This file is never created; the drive is found from the folder in its path.
            info.DBFile = base + "/" + c.db + "/Kartov.krt";
            TFileInfos files;
            for (const QString& d : c.docs) {
                TFileInfo f;
                f.FullPath = base + "/" + d + "/doc.txt";
                files << f;
            }
            // New lists for every call, so a prompt from one case cannot be counted in the next.
            // The lambdas hold references to them and are used only within this round.
            QStringList errors;
            QStringList questions;
            TLocationPrompts prompts;
            prompts.Error = [&](const QString& caption, const QString& text) {
                EXPECT_EQ(caption, MsgDlgError);
                errors << text;
            };
            prompts.Confirm = [&](const QString& caption, const QString& text) {
                EXPECT_EQ(caption, MsgDlgConfirm);
                questions << text;
                return answer;
            };
            const bool result = CheckDocumentLocation(info, files, QStringLiteral("Frage?"), prompts);
            // Labels a failure with the database and its documents, for example "fixed <-
            // net,fixed".
            const QString what = QString("%1 <- %2").arg(c.db, c.docs.join(','));
            switch (c.outcome) {
            case Yes:
                EXPECT_TRUE(result) << what.toStdString();
                EXPECT_TRUE(errors.isEmpty() && questions.isEmpty()) << what.toStdString();
                break;
            case Refused79:
            case Refused78:
                EXPECT_FALSE(result) << what.toStdString();
                EXPECT_EQ(errors, QStringList{c.outcome == Refused79 ? Message79 : Message78}) << what.toStdString();
                EXPECT_TRUE(questions.isEmpty()) << what.toStdString();
                break;
            case Asked:
                EXPECT_EQ(result, answer) << what.toStdString();
                // The list must hold exactly one entry, so three documents on three foreign drives
                // still lead to one question.
                EXPECT_EQ(questions, QStringList{"Frage?"}) << what.toStdString();
                EXPECT_TRUE(errors.isEmpty()) << what.toStdString();
                break;
            }
        }
    }
}

TEST_F(DocumentLocationTest, AnEmptyListMayAlwaysGoSilently)
{
    TServerInfo info;
    // On this drive a local document would be refused, so the empty list passes because it is
    // empty and not because the place is harmless.
    info.DBFile = base + "/net/Kartov.krt";
    int prompted = 0;
    TLocationPrompts prompts;
    prompts.Error = [&](const QString&, const QString&) { ++prompted; };
    // The comma operator counts the prompt and then answers false, so an unexpected question would
    // make both checks below fail.
    prompts.Confirm = [&](const QString&, const QString&) { return ++prompted, false; };
    EXPECT_TRUE(CheckDocumentLocation(info, {}, QStringLiteral("Frage?"), prompts));
    EXPECT_EQ(prompted, 0);
}

} // namespace
