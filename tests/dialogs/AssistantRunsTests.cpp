// The assistants' runs over real databases and real folder trees: what they file, what a
// cancel at any point leaves behind, and the folders they refuse.
#include "AssistantFixture.h"

#include "common/Messages.h"
#include "dialogs/AssistantRuns.h"

#include <QDir>

#include <unistd.h>
#include <sys/stat.h>

namespace {

using kvtest::AssistantTest;
using kvtest::CountdownProgress;

// "/a/b/" and "/a/b" both give "b", since a closing slash does not count. A path of slashes alone
// has no last name and gives "/", so the category is not left without a name. A backslash is an
// ordinary character of a file name here, and blanks at the ends of a name are kept.
TEST(AssistantNames, CategoryNameIsTheFolderslastName)
{
    const struct {
        const char* folder;
        const char* name;
    } cases[] = {
        {"/a/b/", "b"},   {"/a/b", "b"},          {"/", "/"},         {"//", "/"},
        {"/a b/c d/", "c d"}, {"/x/back\\slash/", "back\\slash"}, {"/x/ blank /", " blank "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CategoryNameOfFolder(QString::fromUtf8(c.folder)), QString::fromUtf8(c.name)) << c.folder;
}

// A start folder must be an absolute path to an existing folder. The table covers an empty path,
// two relative ones, a file and a missing folder; docs, which ends in a slash, and the home path,
// which does not, both pass.
TEST_F(AssistantTest, StartFolderRefusal)
{
    MakeFiles(docs, {"datei.txt"});
    QDir::setCurrent(docs); // a relative folder would otherwise be found here
    const struct {
        QString folder;
        bool walkable;
    } cases[] = {
        {QString(), false},           {QStringLiteral("."), false}, {QStringLiteral("Dokumente"), false},
        {docs + "datei.txt", false},  {docs + "fehlt/", false},     {docs, true},
        {home->path(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWalkableStartFolder(c.folder), c.walkable) << c.folder.toStdString();
}

// Fixture for the runs that turn a folder tree into categories. It has a database with a parent
// category "Bilder" and a tree of three folders and four files, and the tests read the result back
// with SQL instead of trusting the run's own counters.
class CategoryRun : public AssistantTest {
protected:
    void SetUp() override
    {
        AssistantTest::SetUp();
        id = OpenDatabase(1, QStringLiteral("Bilder-DB"), docs);
        ASSERT_EQ(id, 1);
        bilder = DatabaseManager.AddEntry(id, 0, QStringLiteral("Bilder")).EntID;
        fotos = docs + "Fotos/";
        MakeFiles(fotos, {"titel.jpg", "2004/a.jpg", "2004/b.jpg", "2005/c.jpg"});
    }
    // Sets just the database, the parent and the folder. The other options keep their defaults,
    // under which sub-folders are walked and files are filed. Each call returns a new copy, so a
    // test can change one option without touching another run.
    TCategoryAssistantRun::TOptions Options() const
    {
        TCategoryAssistantRun::TOptions o;
        o.ServerID = id;
        o.ParentEntID = bilder;
        o.Folder = fotos;
        return o;
    }
    int32_t Child(int32_t parent, const QString& name)
    {
        // The parent column may be null for an entry at the top level. coalesce turns that into 0,
        // so a parent of 0 finds top-level entries. When no entry has this parent and name the
        // result is -1.
        kv::db::Statement st(Db(id), "SELECT Ent_ID FROM Entries WHERE coalesce(Ent_ParentID, 0) = ? AND Ent_Description = ?");
        st.bindInt(1, parent);
        st.bindText(2, name);
        return st.step() ? st.intValue(0) : -1;
    }
    int32_t id = 0;
    int32_t bilder = 0;
    QString fotos;
};

TEST_F(CategoryRun, MirrorsTheFolderTreeBelowTheParent)
{
    const bool cancel = false;
    // TFlagProgress watches the variable it is given instead of taking its value once, as the
    // tests that set the flag in a callback show. The variable must therefore outlive the progress
    // object. Here it stays false, so the run goes to its end.
    TFlagProgress progress(cancel);
    QStringList shown;
    TAssistantLabels labels;
    // Called once for each folder. The list it builds fixes the order of the walk as well: the
    // start folder first, then its sub-folders by name.
    labels.CurrentDir = [&](const QString& f) { shown << f; };
    TCategoryAssistantRun run(DatabaseManager, Options(), progress, labels);
    run.Run();

    EXPECT_EQ(run.DirCount, 3);
    EXPECT_EQ(run.FileCount, 4);
    EXPECT_EQ(shown, (QStringList{fotos, fotos + "2004/", fotos + "2005/"}));
    const int32_t fotosID = Child(bilder, "Fotos");
    ASSERT_GT(fotosID, 0);
    // CreatedEntry is the top category of the new tree, not the last one made.
    EXPECT_EQ(run.CreatedEntry.EntID, fotosID);
    EXPECT_EQ(FilesOf(id, fotosID), std::set<QString>{fotos + "titel.jpg"});
    EXPECT_EQ(FilesOf(id, Child(fotosID, "2004")), (std::set<QString>{fotos + "2004/a.jpg", fotos + "2004/b.jpg"}));
    EXPECT_EQ(FilesOf(id, Child(fotosID, "2005")), std::set<QString>{fotos + "2005/c.jpg"});
    // Every new document is filed under its day as well.
    EXPECT_EQ(Count(id, "SELECT count(DISTINCT EFC_File_ID) FROM Ent_File_Cross JOIN Entries ON EFC_Ent_ID = Ent_ID "
                        "WHERE length(Ent_DateCode) = 8"),
              4);
}

TEST_F(CategoryRun, OptionsAndTheRootAsParent)
{
    const bool cancel = false;
    TFlagProgress progress(cancel);
    {
        auto o = Options();
        // Without sub-folders just the start folder is mirrored: one category, holding titel.jpg,
        // and no category "2004" below it.
        o.SubFolders = false;
        TCategoryAssistantRun run(DatabaseManager, o, progress);
        run.Run();
        EXPECT_EQ(run.DirCount, 1);
        EXPECT_EQ(Child(run.CreatedEntry.EntID, "2004"), -1);
        EXPECT_EQ(FilesOf(id, run.CreatedEntry.EntID).size(), 1u);
    }
    {
        auto o = Options();
        o.OnlyCategories = true;
        o.ParentEntID = 0;
        // The first block has already filed titel.jpg, so the count is compared with its value
        // before this run and not with 0.
        const int filesBefore = Count(id, "SELECT count(*) FROM File");
        TCategoryAssistantRun run(DatabaseManager, o, progress);
        run.Run();
        EXPECT_EQ(run.DirCount, 3);
        EXPECT_EQ(run.FileCount, 0);
        EXPECT_EQ(Count(id, "SELECT count(*) FROM File"), filesBefore);
        // Two categories named "Fotos" exist by now, one below "Bilder" and one at the top. The
        // lookup by parent keeps them apart.
        EXPECT_EQ(Child(0, "Fotos"), run.CreatedEntry.EntID) << "at the database's top level";
        EXPECT_GT(Child(run.CreatedEntry.EntID, "2005"), 0);
    }
}

TEST_F(CategoryRun, ACancelAtAnyPointLeavesTheDatabaseAsBefore)
{
    const QStringList before = Dump(id);
    int cancelled = 0;
    // Pass 1 cancels at the first test point, pass 2 at the second, and so on, until a pass gets
    // through without meeting its point. The passes share one database, which works because a
    // cancelled run must put everything back; what one pass left behind would spoil the comparison
    // in the next.
    for (int at = 1;; ++at) {
        CountdownProgress progress(at);
        TCategoryAssistantRun run(DatabaseManager, Options(), progress);
        try {
            run.Run();
        } catch (const EAbbruch& e) {
            EXPECT_EQ(e.message(), Message15);
            // Fatal on purpose: after one incomplete rollback the later passes would start from a
            // changed database and fail as well, hiding the point that caused it.
            ASSERT_EQ(Dump(id), before) << "cancelled at test point " << at;
            ++cancelled;
            continue;
        }
        break; // no test point left to cancel at
    }
    // Also guards the loop itself. If the run had no test points, the first pass would finish and
    // no rollback would have been compared.
    EXPECT_GE(cancelled, 6); // three folders, each after its category, its files and its assignment
    // The last pass ran to its end and must have changed the database. Were the dump still equal,
    // the comparisons in the loop would prove nothing.
    EXPECT_NE(Dump(id), before);
}

TEST_F(CategoryRun, ADatabaseClosedDuringTheRunIsAnError)
{
    // A countdown this long does not run out on seven files and folders, so the closed database is
    // what ends the run.
    CountdownProgress progress(1000000);
    progress.OnPump = [this] {
        // The hook may be called again after the database has gone; the check lets it be removed
        // once.
        if (DatabaseManager.GetDatabase(id))
            DatabaseManager.RemoveDatabase(id);
    };
    TCategoryAssistantRun run(DatabaseManager, Options(), progress);
    EXPECT_THROW(run.Run(), EFehler);
}

TEST_F(CategoryRun, RefusedStartFoldersWalkNothing)
{
    MakeFiles(docs, {"lose.txt"});
    // From here "Fotos" names an existing folder and an empty path could be taken for docs with
    // lose.txt in it. If the run resolved paths against the current folder, it would find
    // something to walk.
    QDir::setCurrent(docs);
    const QStringList before = Dump(id);
    for (const QString& folder : {QString(), QStringLiteral("Fotos"), docs + "fehlt/"}) {
        auto o = Options();
        o.Folder = folder;
        const bool cancel = false;
        TFlagProgress progress(cancel);
        TCategoryAssistantRun run(DatabaseManager, o, progress);
        try {
            run.Run();
            // Not fatal, so the remaining folders are still tried when one of them is walked.
            ADD_FAILURE() << "walked " << folder.toStdString();
        } catch (const EFehler& e) {
            EXPECT_EQ(e.message(), Message140);
        }
        EXPECT_EQ(run.DirCount, 0);
    }
    EXPECT_EQ(Dump(id), before);
}

TEST_F(CategoryRun, UnreadableFoldersAreListedNotStored)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    MakeFiles(fotos, {"gesperrt/x.jpg"});
    // The folder is closed after its file has been made and opened again straight after the run,
    // before the first ASSERT on the result.
    ASSERT_EQ(::chmod(QFile::encodeName(fotos + "gesperrt").constData(), 0), 0);
    const bool cancel = false;
    TFlagProgress progress(cancel);
    TCategoryAssistantRun run(DatabaseManager, Options(), progress);
    run.Run();
    ::chmod(QFile::encodeName(fotos + "gesperrt").constData(), 0755);
    ASSERT_EQ(run.Problems.size(), 1);
    EXPECT_TRUE(run.Problems.first().startsWith(fotos + "gesperrt/: ")) << run.Problems.first().toStdString();
    // The tree now has four folders, but the one that could not be read is not counted: Fotos,
    // 2004 and 2005 make 3.
    EXPECT_EQ(run.DirCount, 3);
}

TEST_F(AssistantTest, FileTypeRunTakesMatchingFilesIntoEveryTarget)
{
    const int32_t id = OpenDatabase(1, QStringLiteral("DB"), docs);
    const TEntryInfo a = DatabaseManager.AddEntry(id, 0, QStringLiteral("A"));
    const TEntryInfo b = DatabaseManager.AddEntry(id, 0, QStringLiteral("B"));
    // The returned paths keep the order of the list, so files[0] is photo.JPG and files[2] is
    // sub/bild.jpg. The extension "jpg" must match both, whatever the case of the letters.
    const QStringList files = MakeFiles(docs, {"photo.JPG", "README", "sub/bild.jpg", "sub/text.txt"});
    TFileTypeAssistantRun::TOptions o;
    o.ServerID = id;
    o.Targets = {a, b};
    o.Folder = docs;
    o.Extensions = QStringList{"jpg"};
    const bool cancel = false;
    TFlagProgress progress(cancel);
    for (int round = 0; round < 2; ++round) {
        TFileTypeAssistantRun run(DatabaseManager, o, progress);
        run.Run();
        // Counts matching files, not assignments: 2 and not 4 for two targets, and again 2 in the
        // second round although nothing new is filed.
        EXPECT_EQ(run.FileCount, 2);
        const std::set<QString> jpgs{files[0], files[2]};
        EXPECT_EQ(FilesOf(id, a.EntID), jpgs);
        EXPECT_EQ(FilesOf(id, b.EntID), jpgs);
        // Two files in two targets make 4 pairs. Entries with a date code are left out, because
        // the day categories hold pairs of their own.
        EXPECT_EQ(Count(id, "SELECT count(*) FROM Ent_File_Cross WHERE EFC_Ent_ID IN (SELECT Ent_ID FROM Entries "
                            "WHERE coalesce(Ent_DateCode, '') = '')"),
                  4)
            << "a second run adds no pair twice";
    }
    // No filter: every file, sub-folders left out on request.
    o.Extensions.reset();
    o.SubFolders = false;
    TFileTypeAssistantRun all(DatabaseManager, o, progress);
    all.Run();
    EXPECT_EQ(all.FileCount, 2);
    // photo.JPG and README lie directly in docs, hence the count of 2. sub/bild.jpg is still
    // assigned from the rounds before, because a run adds assignments and does not take any away.
    EXPECT_EQ(FilesOf(id, a.EntID), (std::set<QString>{files[0], files[1], files[2]}));
}

TEST_F(AssistantTest, FileTypeRunCancelledLeavesTheDatabaseAsBefore)
{
    const int32_t id = OpenDatabase(1, QStringLiteral("DB"), docs);
    const TEntryInfo a = DatabaseManager.AddEntry(id, 0, QStringLiteral("A"));
    MakeFiles(docs, {"1.jpg", "x/2.jpg", "x/y/3.jpg"});
    const QStringList before = Dump(id);
    TFileTypeAssistantRun::TOptions o;
    o.ServerID = id;
    o.Targets = {a};
    o.Folder = docs;
    // The same rising cancel point as in the category test: each pass must leave the dump
    // unchanged until one pass is no longer cancelled.
    for (int at = 1;; ++at) {
        CountdownProgress progress(at);
        TFileTypeAssistantRun run(DatabaseManager, o, progress);
        try {
            run.Run();
        } catch (const EAbbruch&) {
            ASSERT_EQ(Dump(id), before) << "cancelled at test point " << at;
            continue;
        }
        // The pass that finishes must be the fourth or later, so at least three different cancel
        // points have been compared before the loop ends.
        EXPECT_GT(at, 3);
        break;
    }
}

// Three databases with a default folder each. The first holds two files and the second three,
// which makes the 5 new documents expected below. The third is the one the run must pass over; its
// single file would raise the count to 6.
class DefaultFolderRun : public AssistantTest {
protected:
    void SetUp() override
    {
        AssistantTest::SetUp();
        folder1 = home->path() + "/ablage1/";
        folder2 = home->path() + "/ablage2/";
        folder3 = home->path() + "/ablage3/";
        MakeFiles(folder1, {"a.txt", "sub/b.txt"});
        MakeFiles(folder2, {"c.txt", "d.txt", "tief/e/f.txt"});
        MakeFiles(folder3, {"nur-lesen.txt"});
        ASSERT_EQ(OpenDatabase(1, QStringLiteral("Erste"), folder1), 1);
        ASSERT_EQ(OpenDatabase(2, QStringLiteral("Zweite"), folder2), 2);
        ASSERT_EQ(OpenDatabase(3, QStringLiteral("Portabel"), folder3, 3), 3);
    }
    QString folder1, folder2, folder3;
};

TEST_F(DefaultFolderRun, FilesNewDocumentsOfEveryWritableDatabaseOnce)
{
    const bool cancel = false;
    TFlagProgress progress(cancel);
    QStringList databases;
    TAssistantLabels labels;
    // Called as the run enters a database. Two entries in the list therefore also mean that the
    // third database was not even announced.
    labels.Database = [&](const QString& d, const QString& f) { databases << d + u'|' + f; };
    TDefaultFolderAssistantRun run(DatabaseManager, progress, labels);
    run.Run();
    EXPECT_TRUE(run.Success);
    EXPECT_EQ(run.NewCount, 5);
    EXPECT_EQ(run.Visited, (QList<int32_t>{1, 2}));
    EXPECT_EQ(databases, (QStringList{"Erste|" + folder1, "Zweite|" + folder2}));
    EXPECT_EQ(AllFiles(1), (std::set<QString>{folder1 + "a.txt", folder1 + "sub/b.txt"}));
    EXPECT_EQ(AllFiles(2).size(), 3u);
    // Filed under their day categories.
    EXPECT_EQ(Count(2, "SELECT count(DISTINCT EFC_File_ID) FROM Ent_File_Cross"), 3);

    // A new run object over the same folders: files that are already documents are not counted
    // again, and a run that finds nothing new still counts as a success.
    TDefaultFolderAssistantRun again(DatabaseManager, progress, labels);
    again.Run();
    EXPECT_EQ(again.NewCount, 0);
    EXPECT_TRUE(again.Success);
}

TEST_F(DefaultFolderRun, ACancelInTheSecondDatabaseKeepsTheFirst)
{
    bool cancel = false;
    TFlagProgress progress(cancel);
    TAssistantLabels labels;
    // The flag goes up when the run announces "Zweite", so the cancel falls after the first
    // database has been finished. The two do not share a transaction: the first keeps its two
    // documents, and the second must equal its dump.
    labels.Database = [&](const QString& d, const QString&) { cancel = d == QLatin1String("Zweite"); };
    const QStringList second = Dump(2);
    TDefaultFolderAssistantRun run(DatabaseManager, progress, labels);
    EXPECT_THROW(run.Run(), EAbbruch);
    // Success is read after the exception, so it tells that some database was completed and not
    // that the run reached its end.
    EXPECT_TRUE(run.Success) << "the first database was committed";
    EXPECT_EQ(AllFiles(1).size(), 2u);
    EXPECT_EQ(Dump(2), second);
}

TEST_F(AssistantTest, DefaultFolderRunSkipsMissingFoldersAndTheDatabasesOwnFiles)
{
    // An empty default folder beside a full current folder, a missing one, and one that holds
    // a database file whose journal exists while the run writes.
    MakeFiles(docs, {"hier.txt", "auch.txt"});
    // The first database has no default folder. If an empty path were resolved, it would mean the
    // current folder, and the two files there would be filed.
    QDir::setCurrent(docs);
    ASSERT_EQ(OpenDatabase(1, QStringLiteral("Leer"), QString()), 1);
    ASSERT_EQ(OpenDatabase(2, QStringLiteral("Fehlt"), home->path() + "/gibt-es-nicht/"), 2);
    const QString own = home->path() + "/eigen/";
    MakeFiles(own, {"a/erst.txt"});
    // The database's folder z/ lies inside the folder that is searched. A walk by name files
    // a/erst.txt first and then meets z/ while its own writing is still open.
    ASSERT_EQ(OpenDatabase(3, QStringLiteral("Eigen"), own, 0, own + "z/"), 3);
    const bool cancel = false;
    TFlagProgress progress(cancel);
    TDefaultFolderAssistantRun run(DatabaseManager, progress);
    run.Run();
    // Neither the empty nor the missing folder raises an error or counts as a visit; the run goes
    // on to the next database.
    EXPECT_EQ(run.Visited, QList<int32_t>{3});
    EXPECT_EQ(Count(1, "SELECT count(*) FROM File"), 0);
    EXPECT_EQ(Count(2, "SELECT count(*) FROM File"), 0);
    // Compares the whole set, so the database file or its journal would show up here as an extra
    // document.
    EXPECT_EQ(AllFiles(3), std::set<QString>{own + "a/erst.txt"});
}

} // namespace

namespace {

TEST_F(DefaultFolderRun, AfterARolledBackRunTheNextOneFilesUnderRealDays)
{
    // The first run makes day categories and is rolled back; the statements and day ids the
    // run kept must not outlive it.
    bool cancel = false;
    TFlagProgress progress(cancel);
    TAssistantLabels labels;
    // Asks for the cancel once the first file has been counted, when a day category may already
    // exist in the open transaction.
    labels.FileCount = [&](int n) { cancel = n >= 1; };
    TDefaultFolderAssistantRun first(DatabaseManager, progress, labels);
    EXPECT_THROW(first.Run(), EAbbruch);
    EXPECT_EQ(Count(1, "SELECT count(*) FROM Entries WHERE length(Ent_DateCode) = 8"), 0);

    // Both runs watch the same flag, so it has to be lowered before the second starts, or that run
    // would be cancelled too.
    cancel = false;
    TDefaultFolderAssistantRun second(DatabaseManager, progress);
    second.Run();
    EXPECT_EQ(second.NewCount, 5);
    // Counts the documents without an assignment to an existing day category. A day id kept from
    // the rolled-back run would point to no row in Entries; the join drops such a pair, and its
    // document would be counted here.
    for (const int32_t db : {1, 2})
        EXPECT_EQ(Count(db, "SELECT count(*) FROM File WHERE File_ID NOT IN (SELECT EFC_File_ID FROM Ent_File_Cross "
                            "JOIN Entries ON EFC_Ent_ID = Ent_ID WHERE length(Ent_DateCode) = 8)"),
                  0)
            << "every document under an existing day category";
}

} // namespace
