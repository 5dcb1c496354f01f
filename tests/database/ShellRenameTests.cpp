// Following renames and moves of the file manager in the folder and document rows.
#include "DataModuleSupport.h"

#include <set>

using kv::db::Connection;
using namespace kvdbtest;

namespace {

// GoogleTest builds a new fixture for each test, so the tests start from their own database and do
// not see each other's rows.
class ShellRename : public ::testing::Test {
protected:
    ShellRename() : module(InfoFor(MakeDatabase(folder, "R.krt")), kKey) {}

    Connection& db() { return module.Db(); }
    void Notify(TShellNotification::TKind kind, const QString& from, const QString& to)
    {
        module.ShellRenameNotify(TShellNotification{kind, from, to});
    }
    std::set<QString> Dirs() { return ToSet(Column(db(), "SELECT Dir_Name FROM Dir")); }
    // Every stored document as folder + name.
    std::set<QString> Paths()
    {
        // Stored folder names end with a slash, so plain concatenation gives the full path. The
        // join starts from documents, so a folder without any does not appear here; Dirs shows
        // those.
        return ToSet(Column(db(), "SELECT Dir_Name || File_Name FROM File JOIN Dir ON File_Dir_ID = Dir_ID"));
    }
    std::set<int32_t> EntriesOf(int32_t fileID)
    {
        std::set<int32_t> ids;
        kv::db::Statement st(db(), "SELECT EFC_Ent_ID FROM Ent_File_Cross WHERE EFC_File_ID = ?");
        st.bindInt(1, fileID);
        while (st.step())
            ids.insert(st.intValue(0));
        return ids;
    }
    // Taking the list by reference gives the temporary result of Column a name, so both iterators
    // come from the same list.
    static std::set<QString> ToSet(const QStringList& list) { return {list.begin(), list.end()}; }

    EngineAvailable engine;
    // Declared before module because members are built in this order and MakeDatabase needs the
    // folder to create the file that module opens. Destruction runs backwards, so module goes
    // first.
    TempFolder folder;
    TKRTDaten_Access module;
};

using Kind = TShellNotification::TKind;

} // namespace

TEST_F(ShellRename, AFolderRenameMovesThePrefixExactly)
{
    struct Case {
        const char* name;
        QStringList rows;
        QString from, to;
        std::set<QString> expected;
    };
    // The old and new names may come with or without the closing slash. The prefix is compared up
    // to a slash: "/docs" moves /docs/2004/ to /papers/2004/ but leaves /docs2/ and /other/docs/
    // alone. The non-ASCII case catches cuts made in the wrong unit: "/Bücher/" has 8 characters
    // but 9 bytes in UTF-8, and 𝄞 is one character but two units in a QString.
    const QList<Case> cases = {
        {"below and beside",
         {"/docs/", "/docs/2004/", "/docs2/", "/other/docs/"},
         "/docs",
         "/papers",
         {"/papers/", "/papers/2004/", "/docs2/", "/other/docs/"}},
        {"underscore is no wildcard", {"/a_b/", "/axb/", "/a_b/c/"}, "/a_b/", "/ab/", {"/ab/", "/axb/", "/ab/c/"}},
        {"percent is no wildcard", {"/50%/", "/50x/y/"}, "/50%", "/half", {"/half/", "/50x/y/"}},
        {"letter case counts", {"/Docs/", "/docs/"}, "/docs", "/texts", {"/Docs/", "/texts/"}},
        {"up one level", {"/a/b/", "/a/b/c/"}, "/a/b", "/b", {"/b/", "/b/c/"}},
        {"into itself does nothing", {"/a/", "/a/x/"}, "/a", "/a/sub", {"/a/", "/a/x/"}},
        {"unknown folder", {"/a/"}, "/zzz", "/yyy", {"/a/"}},
        {"non-ASCII prefix", {"/Bücher/", "/Bücher/𝄞/", "/Büchern/"}, "/Bücher", "/Books",
         {"/Books/", "/Books/𝄞/", "/Büchern/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count at the end of the loop relies on this removing the previous case's documents
        // too, through their reference to the folder.
        module.ExecSQL("DELETE FROM Dir");
        QList<int32_t> fileIDs;
        for (const QString& row : c.rows)
            fileIDs << InsertFile(db(), InsertDir(db(), row), "f.txt");
        Notify(Kind::FolderRenamed, c.from, c.to);
        // Checked together with the count below: the names show that the right prefixes moved, the
        // count that no document was lost or added on the way.
        EXPECT_EQ(Dirs(), c.expected);
        EXPECT_EQ(CountOf(db(), "File"), fileIDs.size()); // every document kept its row
    }
}

TEST_F(ShellRename, ARenameOntoAStoredFolderMergesTheRows)
{
    // Both /docs/ and /papers/ are stored, each with a 2004 folder, so the rename cannot just
    // change names: documents have to move to the existing rows. y.txt is in both folders and
    // forces two document rows into one.
    const int32_t docs = InsertDir(db(), "/docs/");
    const int32_t docs2004 = InsertDir(db(), "/docs/2004/");
    const int32_t papers = InsertDir(db(), "/papers/");
    const int32_t papers2004 = InsertDir(db(), "/papers/2004/");
    const int32_t invoices = InsertEntry(db(), "Invoices");
    const int32_t letters = InsertEntry(db(), "Letters");
    const int32_t x = InsertFile(db(), docs, "x.txt", "X");
    const int32_t movedY = InsertFile(db(), docs, "y.txt", "");
    const int32_t staleY = InsertFile(db(), papers, "y.txt", "Old y");
    const int32_t z = InsertFile(db(), papers, "z.txt", "Z");
    const int32_t deep = InsertFile(db(), docs2004, "deep.txt", "Deep");
    Assign(db(), movedY, invoices);
    Assign(db(), staleY, letters);
    // Both y.txt rows have Invoices, so merging their categories meets an assignment that already
    // exists and must keep it once.
    Assign(db(), staleY, invoices);
    module.ExecSQL("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('tax')");
    // The phrase ID 1 is written out, which works because the insert above is the first into the
    // table of a new database.
    module.ExecSQL("INSERT INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, 1)", {staleY});

    Notify(Kind::FolderRenamed, "/docs/", "/papers/");

    EXPECT_EQ(Dirs(), (std::set<QString>{"/papers/", "/papers/2004/"}));
    EXPECT_EQ(Paths(), (std::set<QString>{"/papers/x.txt", "/papers/y.txt", "/papers/z.txt", "/papers/2004/deep.txt"}));
    // CountRows serves here to read a single number, the folder ID, which has to be that of the
    // row stored before the rename.
    EXPECT_EQ(CountRows(db(), QStringLiteral("SELECT File_Dir_ID FROM File WHERE File_ID = %1").arg(x)), papers);
    EXPECT_EQ(CountRows(db(), QStringLiteral("SELECT File_Dir_ID FROM File WHERE File_ID = %1").arg(deep)),
              papers2004);
    EXPECT_EQ(CountRows(db(), QStringLiteral("SELECT File_Dir_ID FROM File WHERE File_ID = %1").arg(z)), papers);
    // The moved y is the file now there; the stale row's categories, phrase and description
    // stay with it.
    EXPECT_EQ(CountRows(db(), QStringLiteral("SELECT count(*) FROM File WHERE File_ID = %1").arg(staleY)), 0);
    // The union of {Invoices} and {Letters, Invoices}.
    EXPECT_EQ(EntriesOf(movedY), (std::set<int32_t>{invoices, letters}));
    EXPECT_EQ(CountRows(db(), QStringLiteral("SELECT count(*) FROM SP_File_Cross WHERE SFC_File_ID = %1").arg(movedY)),
              1);
    // The moved row had an empty description, so it takes over the one of the row it replaces.
    EXPECT_EQ(Column(db(), QStringLiteral("SELECT File_Description FROM File WHERE File_ID = %1").arg(movedY)),
              QStringList{"Old y"});
    // The rename has to close what it opened; at a depth above 0 the changes would still be
    // uncommitted.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ShellRename, AFailingMergeLeavesEveryRowAsItWas)
{
    const int32_t docs = InsertDir(db(), "/docs/");
    InsertFile(db(), docs, "a.txt");
    InsertDir(db(), "/papers/");
    InsertDir(db(), "/docs/sub/");
    // The folder itself still fits under the new name, its sub-folder no longer does.
    const QString longest = "/" + QString(MaxFolderPathLength - 2, u'n');
    // With its closing slash the new name is exactly MaxFolderPathLength long, while the
    // sub-folder would need 4 characters more. The call therefore has to fail on a row other than
    // the renamed folder's own.
    EXPECT_THROW(Notify(Kind::FolderRenamed, "/docs/", longest), EFehler);
    // /docs/ must keep its name although its own new name would fit: the rename applies to the
    // whole tree or not at all.
    EXPECT_EQ(Dirs(), (std::set<QString>{"/docs/", "/docs/sub/", "/papers/"}));
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ShellRename, AnItemRenameInItsFolderKeepsTheRow)
{
    const int32_t docs = InsertDir(db(), "/docs/");
    const int32_t report = InsertFile(db(), docs, "Report.txt", "Report");
    // A document of the same name in another folder, which a search by file name alone would
    // rename as well.
    InsertFile(db(), InsertDir(db(), "/elsewhere/"), "Report.txt");

    Notify(Kind::ItemRenamed, "/docs/Report.txt", "/docs/Final report.txt");
    EXPECT_EQ(Paths(), (std::set<QString>{"/docs/Final report.txt", "/elsewhere/Report.txt"}));
    // Read through the old ID, which shows that the row was changed in place and keeps what refers
    // to that ID.
    EXPECT_EQ(Column(db(), QStringLiteral("SELECT File_Name FROM File WHERE File_ID = %1").arg(report)),
              QStringList{"Final report.txt"});
}

TEST_F(ShellRename, AnItemMoveToAStoredFolderTakesTheNewNameToo)
{
    const int32_t docs = InsertDir(db(), "/docs/");
    const int32_t archive = InsertDir(db(), "/archive/");
    const int32_t report = InsertFile(db(), docs, "Report.txt", "");
    // Already has the path the report moves to. The moved document keeps its own row and takes
    // over this one's category and description, its own description being empty.
    const int32_t stale = InsertFile(db(), archive, "2004.txt", "Kept description");
    const int32_t letters = InsertEntry(db(), "Letters");
    Assign(db(), stale, letters);

    Notify(Kind::ItemRenamed, "/docs/Report.txt", "/archive/2004.txt");

    EXPECT_EQ(Paths(), (std::set<QString>{"/archive/2004.txt"}));
    EXPECT_EQ(CountRows(db(), QStringLiteral("SELECT File_Dir_ID FROM File WHERE File_ID = %1").arg(report)), archive);
    EXPECT_EQ(EntriesOf(report), std::set<int32_t>{letters});
    EXPECT_EQ(Column(db(), QStringLiteral("SELECT File_Description FROM File WHERE File_ID = %1").arg(report)),
              QStringList{"Kept description"});
}

TEST_F(ShellRename, ReportsThatConcernNoStoredDocumentChangeNothing)
{
    const int32_t docs = InsertDir(db(), "/docs/");
    InsertFile(db(), docs, "a.txt");
    const std::set<QString> before = Paths();
    // /docs/a.txt is the one stored document, and each report misses it for a single reason: an
    // unknown name, different letter case, an empty path on either side, or a kind that is no
    // rename. The last one has valid paths, so nothing but its kind holds it back.
    const QList<TShellNotification> reports = {
        {Kind::ItemRenamed, "/docs/unknown.txt", "/new/unknown.txt"}, // not stored: no folder row either
        {Kind::ItemRenamed, "/DOCS/a.txt", "/docs/b.txt"},            // names compare exactly
        {Kind::ItemRenamed, "/docs/A.txt", "/docs/b.txt"},
        {Kind::ItemRenamed, "", "/docs/b.txt"},
        {Kind::FolderRenamed, "/docs/", ""},
        {Kind::Other, "/docs/a.txt", "/docs/b.txt"},
    };
    // The rows are not reset between reports, so each one also has to leave the starting state for
    // the next.
    for (const TShellNotification& n : reports) {
        SCOPED_TRACE(n.Path1.toStdString() + " -> " + n.Path2.toStdString());
        module.ShellRenameNotify(n);
        EXPECT_EQ(Paths(), before);
        // Paths would not show a folder row added without documents, such as /new/ from the first
        // report, so the folders are compared as well.
        EXPECT_EQ(Dirs(), std::set<QString>{"/docs/"});
    }
}
