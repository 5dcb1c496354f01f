// The category tree's data without a view: loading, finders, marks, reloading, order and
// the incremental-search rule.
#include "CategoryTreeFakeStore.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tree as text: caption(children,...), roots joined by " | ".
QString Dump(const TCategoryNode* node)
{
    // The caption is what the user sees, so date categories appear here by their date text. A node
    // without children gets no brackets, which lets a test tell "Leer" from a loaded tree.
    QString s = CategoryCaption(node->Entry);
    if (node->Children.empty())
        return s;
    QStringList kids;
    for (const auto& c : node->Children)
        kids << Dump(c.get());
    return s + QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString Dump(const TCategoryTreeCore& core)
{
    QStringList roots;
    for (int i = 0; i < core.RootCount(); ++i)
        roots << Dump(core.Root(i));
    return roots.join(QStringLiteral(" | "));
}

// The ids alone do not name the database: categories of two databases can give the same number
// twice, as in {3, 1, 1} in the test of the marks.
QList<int32_t> Ids(const TEntryInfos& entries)
{
    QList<int32_t> ids;
    for (const TEntryInfo& e : entries)
        ids << e.EntID;
    return ids;
}

// Rows must point back at their places; parents at their owners.
void ExpectConsistent(const TCategoryNode* parent)
{
    // Callers start at core.Top(), the node above the database roots, so the roots' own rows and
    // parents are checked too. It matters after each insert, sort or reload, since these move
    // nodes among their siblings.
    for (size_t i = 0; i < parent->Children.size(); ++i) {
        const TCategoryNode* c = parent->Children[i].get();
        EXPECT_EQ(c->Row, int(i));
        EXPECT_EQ(c->Parent, parent);
        ExpectConsistent(c);
    }
}

// One category as the store keeps it. ParentID 0 places it directly below the database root.
struct Row {
    int32_t EntID;
    int32_t ParentID;
    const char* Description;
};

class CategoryTreeCoreTest : public ::testing::Test {
protected:
    // The store must stay declared before the core: members are constructed in this order and
    // destroyed in reverse, and the core is built on the store.
    FakeCategoryStore store;
    TCategoryTreeCore core{store};

    // Fills the store first and then adds the root, because AddDatabaseRoot loads the categories
    // at once. Rows added to the store afterwards show only after a reload. The returned node
    // belongs to the core.
    TCategoryNode* Open(int32_t serverID, const QString& description, const std::vector<Row>& rows)
    {
        store.AddDatabase(serverID, description);
        for (const Row& r : rows)
            store.AddRow(serverID, r.EntID, r.ParentID, QString::fromUtf8(r.Description));
        QString error;
        // -1 means that no other database number is being replaced.
        TCategoryNode* root = core.AddDatabaseRoot(store.GetServerInfo(serverID), -1, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return root;
    }
};

// ---- loading ----

struct LoadCase {
    const char* Name;
    std::vector<Row> Rows;
    // The category whose subtree is loaded, or 0 for the whole database.
    int32_t EntID;
    // Whether the first row of the loaded set gets a node itself. Without it, its children move up
    // to the loading node.
    bool IncludeFirst;
    const char* Expected; // below the loading node
};

// GoogleTest finds this by its name and the argument's type, and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.Name;
}

class LoadCategoryChildrenTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadCategoryChildrenTest, BuildsNodesBelowTheParent)
{
    const LoadCase& c = GetParam();
    FakeCategoryStore store;
    TCategoryTreeCore core(store);
    store.AddDatabase(1, QStringLiteral("DB"));
    QString error;
    TCategoryNode* root = core.AddDatabaseRoot(store.GetServerInfo(1), -1, &error); // empty so far
    ASSERT_TRUE(root->Children.empty());
    // The rows come in only after the root was loaded empty, so every node in the result comes
    // from the call under test.
    for (const Row& r : c.Rows)
        store.AddRow(1, r.EntID, r.ParentID, QString::fromUtf8(r.Description));

    core.LoadCategoryChildren(root, 1, c.EntID, c.IncludeFirst);

    EXPECT_EQ(Dump(root), QStringLiteral("DB(%1)").arg(QString::fromUtf8(c.Expected)));
    ExpectConsistent(core.Top());
}

// In the orphan case parent 99 does not exist, so "Waise" goes directly below the loading node.
// Without the first row, "A" is dropped and its child "B" moves up beside "C". In the cycle, 1 and
// 2 name each other as parent: the loop is cut at "B", which goes below the loading node and keeps
// "A", while "Selbst", its own parent, goes there too. The case names become test names, so they
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadCategoryChildrenTest,
    ::testing::Values(
        LoadCase{"WholeDatabaseNestedAndSorted",
                 {{1, 0, "musik"}, {2, 0, "Fotos"}, {3, 2, "Urlaub"}, {4, 3, "Italien"}, {5, 2, "familie"}},
                 0, true, "Fotos(familie,Urlaub(Italien)),musik"},
        LoadCase{"ParentAfterChildInIdOrder", {{1, 3, "Kind"}, {2, 0, "Oben"}, {3, 2, "Mitte"}}, 0, true,
                 "Oben(Mitte(Kind))"},
        LoadCase{"OrphanStaysBelowTheLoadedNode", {{1, 0, "A"}, {2, 99, "Waise"}, {3, 1, "B"}}, 0, true,
                 "A(B),Waise"},
        LoadCase{"SubtreeWithoutItsFirst", {{1, 0, "A"}, {2, 1, "B"}, {3, 2, "C"}, {4, 1, "D"}}, 1, false,
                 "B(C),D"},
        LoadCase{"SubtreeWithItsFirst", {{1, 0, "A"}, {2, 1, "B"}, {3, 2, "C"}, {4, 1, "D"}}, 1, true,
                 "A(B(C),D)"},
        LoadCase{"WholeDatabaseWithoutTheFirstRow", {{1, 0, "A"}, {2, 1, "B"}, {3, 0, "C"}}, 0, false, "B,C"},
        LoadCase{"CycleInBadDataLosesNoCategory", {{1, 2, "A"}, {2, 1, "B"}, {3, 3, "Selbst"}}, 0, true,
                 "B(A),Selbst"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CategoryTreeCoreTest, DatabaseWithoutCategoriesShowsItsRootAlone)
{
    TCategoryNode* root = Open(3, QStringLiteral("Leer"), {});
    EXPECT_EQ(Dump(core), QStringLiteral("Leer"));
    EXPECT_EQ(root->Entry.Kind, 1);
    EXPECT_EQ(root->Entry.ServerID, 3);
    // A root carries the database number both as ServerID and as EntID. Kind 1 is what tells it
    // from a category, which has kind 2 and may have the same id.
    EXPECT_EQ(root->Entry.EntID, 3);
    EXPECT_EQ(root->Entry.ParentID, 0);
    // An empty database is a successful load and must not look like a failed one.
    EXPECT_FALSE(root->LoadFailed);
}

TEST_F(CategoryTreeCoreTest, DuplicateIdsAreRefusedAndTheRootIsMarkedFailed)
{
    store.AddDatabase(1, QStringLiteral("DB"));
    store.AddRow(1, 5, 0, QStringLiteral("A"));
    // Written straight into the fake's rows to get the same id 5 twice.
    store.Databases.at(1).Rows.append(store.Databases.at(1).Rows.front());
    QString error;
    TCategoryNode* root = core.AddDatabaseRoot(store.GetServerInfo(1), -1, &error);
    EXPECT_TRUE(root->LoadFailed);
    EXPECT_FALSE(error.isEmpty());
    // The load is all or nothing: not even the first of the two rows gets a node. The root itself
    // is still returned.
    EXPECT_TRUE(root->Children.empty());
}

TEST_F(CategoryTreeCoreTest, AddDatabaseRootReplacesTheRootsOfBothNumbers)
{
    Open(1, QStringLiteral("Eins"), {{1, 0, "A"}});
    Open(2, QStringLiteral("Zwei"), {{1, 0, "B"}});
    store.AddDatabase(4, QStringLiteral("Vier"));
    store.AddRow(4, 1, 0, QStringLiteral("C"));
    QString error;
    // The second argument is the old number. The root of 2 goes and the root of 4 comes, although
    // the store still knows database 2.
    core.AddDatabaseRoot(store.GetServerInfo(4), 2, &error); // database 2 reopened as 4
    EXPECT_EQ(Dump(core), QStringLiteral("Eins(A) | Vier(C)"));
    // Adding a database that is already open replaces its root instead of adding a second one, and
    // "Eins" still stands before "Vier".
    core.AddDatabaseRoot(store.GetServerInfo(1), -1, &error);
    EXPECT_EQ(Dump(core), QStringLiteral("Eins(A) | Vier(C)"));
    EXPECT_EQ(core.RootCount(), 2);
}

TEST_F(CategoryTreeCoreTest, FailedLoadKeepsTheRootMarkedFailedAndAReloadHealsIt)
{
    Open(1, QStringLiteral("Gut"), {{1, 0, "A"}});
    store.AddDatabase(2, QStringLiteral("Kaputt"));
    store.AddRow(2, 1, 0, QStringLiteral("B"));
    // Loads of database 2 fail from here on, until the set is cleared below.
    store.FailingLoads.insert(2);
    QString error;
    TCategoryNode* root = core.AddDatabaseRoot(store.GetServerInfo(2), -1, &error);

    EXPECT_EQ(error, QStringLiteral("database 2 cannot be read"));
    // The failed root stays in the tree and can be found by its number, so the user can close it
    // or try again.
    ASSERT_EQ(core.FindRootNode(2), root);
    EXPECT_TRUE(root->LoadFailed);
    EXPECT_EQ(root->Entry.Kind, 1); // still a database root: it can be closed
    EXPECT_EQ(Dump(core), QStringLiteral("Gut(A) | Kaputt"));

    store.FailingLoads.clear();
    // No category 12345 has a node, so the reload takes in the whole database. The root returned
    // is the same object as before: pointers to it outlive a reload, unlike those to its
    // descendants.
    EXPECT_EQ(core.ReloadSubtree(2, 12345), root);
    EXPECT_FALSE(root->LoadFailed);
    EXPECT_EQ(Dump(core), QStringLiteral("Gut(A) | Kaputt(B)"));

    core.DeleteDatabaseRoot(2);
    EXPECT_EQ(Dump(core), QStringLiteral("Gut(A)"));
}

// ---- captions and icons ----

TEST(CategoryCaptionTest, DateCategoriesShowTheirDateCaptions)
{
    QString february;
    // The expected name is fetched from the same source as the caption, so the test does not
    // depend on the language in use.
    MonthName(2, february);
    struct Case {
        const char* DateCode;
        QString Expected;
    };
    // The length of the code decides: four digits show the year, six the month's name, eight the
    // day, so "20040207" gives "07". Without a code the description is shown, and "datep" has a
    // fixed text of its own.
    const Case cases[] = {
        {"", QStringLiteral("Urlaub")},  {"datep", Message62},   {"2004", QStringLiteral("2004")},
        {"200402", february},            {"20040207", QStringLiteral("07")},
    };
    for (const Case& c : cases) {
        TEntryInfo e;
        e.Kind = 2;
        e.Description = QStringLiteral("Urlaub");
        e.DateCode = QString::fromLatin1(c.DateCode);
        EXPECT_EQ(CategoryCaption(e), c.Expected) << c.DateCode;
    }
}

TEST(DatabaseImageIndexTest, KindAndWriteStateChooseTheImage)
{
    struct Case {
        uint8_t Kind;
        bool ReadOnly;
        int Expected;
    };
    // For kind 0 the write state changes the image, from 25 to 28. The other kinds are tried in
    // one state only. An unknown kind such as 7 gives -1, so the caller has to expect that there
    // is no image.
    const Case cases[] = {{0, false, 25}, {0, true, 28}, {1, false, 29}, {2, false, 24},
                          {3, true, 28},  {4, true, 23}, {7, false, -1}};
    for (const Case& c : cases) {
        TServerInfo info;
        info.Kind = c.Kind;
        info.ReadOnly = c.ReadOnly;
        EXPECT_EQ(DatabaseImageIndex(info), c.Expected) << int(c.Kind) << c.ReadOnly;
    }
}

// ---- finders ----

TEST_F(CategoryTreeCoreTest, FindersWalkInTreeOrderAndNameTheDatabase)
{
    // Id 2 exists in both databases, so a search that left out the database number would find the
    // wrong node for one of them.
    Open(1, QStringLiteral("A-DB"), {{1, 0, "Z"}, {2, 1, "Y"}});
    Open(2, QStringLiteral("B-DB"), {{2, 0, "Same id as Y"}});

    // The arguments are the database, the kind and the id; all three must agree.
    TCategoryNode* y = core.FindCategoryNode(1, 2, 2);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->Entry.Description, QStringLiteral("Y"));
    EXPECT_EQ(core.FindCategoryNode(2, 2, 2)->Entry.Description, QStringLiteral("Same id as Y"));
    EXPECT_EQ(core.FindCategoryNode(1, 1, 2), nullptr); // kind must agree
    EXPECT_EQ(core.FindCategoryNode(3, 2, 1), nullptr);

    // Levels count from the database root: root 0, "Z" 1, "Y" 2.
    EXPECT_EQ(core.Level(y), 2);
    EXPECT_EQ(core.RootNodeOf(y), core.FindRootNode(1));
    EXPECT_EQ(core.RootNodeOf(core.FindRootNode(2)), core.FindRootNode(2));
    EXPECT_EQ(core.DatabaseOfNode(y), 1);
    // The helpers accept a null node, as when nothing is selected: the database is then -1, the
    // kind 0 and the entry an empty one.
    EXPECT_EQ(core.DatabaseOfNode(nullptr), -1);
    EXPECT_EQ(core.NodeKind(nullptr), 0);
    EXPECT_EQ(core.NodeKind(y), 2);
    const TEntryInfo none = core.GetNodeEntry(nullptr);
    EXPECT_EQ(none.Kind, 0);
    EXPECT_EQ(none.EntID, 0);
    EXPECT_TRUE(none.Description.isEmpty());
}

TEST_F(CategoryTreeCoreTest, ExportEntriesAreEveryNodeInTreeOrderWithMarkAndLevel)
{
    Open(1, QStringLiteral("A-DB"), {{1, 0, "Z"}, {2, 1, "Y"}, {3, 0, "B"}});
    Open(2, QStringLiteral("B-DB"), {{5, 0, "Other"}});
    core.SetMarked(core.FindCategoryNode(1, 2, 2), true);
    QStringList walk;
    for (const TExportEntry& e : core.ExportEntries())
        walk << QStringLiteral("%1:%2:%3").arg(e.Info.Description).arg(e.Level).arg(e.Marked ? "x" : "-");
    // Each parent comes right before its children, and siblings are in sorted order: "B" has id 3
    // but precedes "Z". The level alone carries the nesting, so a reader of this list depends on
    // the order.
    EXPECT_EQ(walk, (QStringList{"A-DB:0:-", "B:1:-", "Z:1:-", "Y:2:x", "B-DB:0:-", "Other:1:-"}));
}

// ---- marks ----

TEST_F(CategoryTreeCoreTest, MarksAreOnlyOnCategoriesAndListedInTreeOrder)
{
    // Sorted without regard to case, the tree is DB(A(c),b), which gives the ids 2, 3, 1 in tree
    // order.
    TCategoryNode* root = Open(1, QStringLiteral("DB"), {{1, 0, "b"}, {2, 0, "A"}, {3, 2, "c"}});
    Open(2, QStringLiteral("Other"), {{1, 0, "x"}});

    // A mark on a database root is ignored without an error, so callers may pass any node.
    core.SetMarked(root, true);
    EXPECT_FALSE(core.IsMarked(root));
    EXPECT_EQ(core.CountMarked(), 0);

    // The entries are copies; the core finds the nodes again by their numbers, so entries of
    // several databases can be marked in one call.
    core.MarkEntries({core.GetNodeEntry(core.FindCategoryNode(1, 2, 1)), core.GetNodeEntry(core.FindCategoryNode(1, 2, 3)),
                      core.GetNodeEntry(core.FindCategoryNode(2, 2, 1))});
    EXPECT_EQ(core.CountMarked(), 3);
    // Null stands for the marks of all databases, while a given node yields just its own entry, as
    // checked below.
    EXPECT_EQ(Ids(core.MarkedEntries(nullptr)), (QList<int32_t>{3, 1, 1})); // A(c) before b
    EXPECT_EQ(Ids(core.MarkedEntriesOfDatabase(1)), (QList<int32_t>{3, 1}));
    EXPECT_EQ(Ids(core.EntriesOfDatabase(1)), (QList<int32_t>{2, 3, 1}));
    TCategoryNode* a = core.FindCategoryNode(1, 2, 2);
    EXPECT_EQ(Ids(core.MarkedEntries(a)), (QList<int32_t>{2})); // the node alone, marked or not

    core.MarkDescendants(root, true);
    EXPECT_TRUE(core.IsMarked(a));
    core.MarkDescendants(a, false);
    EXPECT_FALSE(core.IsMarked(core.FindCategoryNode(1, 2, 3)));
    EXPECT_TRUE(core.IsMarked(a)); // the node itself keeps its state

    core.ClearMarks();
    EXPECT_EQ(core.CountMarked(), 0);
}

TEST_F(CategoryTreeCoreTest, MarkedDatabaseNamesTheFirstAndRefusesTwo)
{
    Open(1, QStringLiteral("A"), {{1, 0, "a"}});
    Open(2, QStringLiteral("B"), {{1, 0, "b"}});
    struct Case {
        std::vector<int32_t> MarkedServers;
        bool Single;
        int32_t ServerID;
    };
    const Case cases[] = {{{}, true, -1}, {{2}, true, 2}, {{1, 2}, false, 1}};
    for (const Case& c : cases) {
        // The cases share one tree, so the marks of the case before have to go first.
        core.ClearMarks();
        for (int32_t s : c.MarkedServers)
            core.SetMarked(core.FindCategoryNode(s, 2, 1), true);
        // 77 is no result of any case, so it shows that the number is written even when nothing is
        // marked.
        int32_t serverID = 77;
        // No mark at all counts as true with -1, so a caller must look at the number too. With
        // marks in 1 and 2 the answer is false, but the number still names the first in tree
        // order.
        EXPECT_EQ(core.MarkedDatabase(serverID), c.Single);
        EXPECT_EQ(serverID, c.ServerID);
    }
}

// ---- reloading ----

TEST_F(CategoryTreeCoreTest, ReloadOfACategoryReplacesOnlyItsDescendants)
{
    Open(1, QStringLiteral("DB"), {{1, 0, "A"}, {2, 1, "B"}, {3, 0, "C"}});
    core.SetMarked(core.FindCategoryNode(1, 2, 2), true);
    core.SetMarked(core.FindCategoryNode(1, 2, 3), true);
    // Row 4 lies below "A" and must appear after the reload. Row 5 lies outside and must not,
    // although the store already has it.
    store.AddRow(1, 4, 2, QStringLiteral("neu"));
    store.AddRow(1, 5, 0, QStringLiteral("woanders"));

    TCategoryNode* a = core.ReloadSubtree(1, 1);
    ASSERT_EQ(a, core.FindCategoryNode(1, 2, 1));
    EXPECT_EQ(Dump(core), QStringLiteral("DB(A(B(neu)),C)"));
    // Marks belong to the nodes. Reloading "A" makes a new node for "B", so its mark is lost,
    // while "C" is not touched and keeps its own. Whoever wants to keep marks has to save the
    // entries first and mark them again.
    EXPECT_FALSE(core.IsMarked(core.FindCategoryNode(1, 2, 2))); // a new node
    EXPECT_TRUE(core.IsMarked(core.FindCategoryNode(1, 2, 3)));
    ExpectConsistent(core.Top());
}

TEST_F(CategoryTreeCoreTest, ReloadOfACategoryWithoutNodeReloadsTheWholeDatabase)
{
    Open(1, QStringLiteral("DB"), {{1, 0, "A"}});
    store.AddRow(1, 2, 0, QStringLiteral("B"));
    store.AddRow(1, 3, 2, QStringLiteral("B1"));
    // Category 3 is in the store but has no node yet, so there is no place to start from. The
    // whole database is reloaded, and the root comes back instead of the category.
    EXPECT_EQ(core.ReloadSubtree(1, 3), core.FindRootNode(1));
    EXPECT_EQ(Dump(core), QStringLiteral("DB(A,B(B1))"));
    EXPECT_EQ(core.ReloadSubtree(9, 1), nullptr); // no such database
}

// ---- order ----

TEST_F(CategoryTreeCoreTest, SiblingsSortByDescriptionIgnoringUnicodeLetterCase)
{
    // Letter case is ignored for umlauts too: "ärger" precedes "Ärmel" because g comes before m.
    // The umlauts still follow all plain letters, since they are not sorted as a German dictionary
    // would.
    TCategoryNode* root = Open(1, QStringLiteral("DB"), {{1, 0, "Ärmel"}, {2, 0, "ärger"}, {3, 0, "beta"}, {4, 0, "Alpha"}});
    EXPECT_EQ(Dump(core), QStringLiteral("DB(Alpha,beta,ärger,Ärmel)"));

    // "BETB" belongs after "beta", as a comes before b in the last place; a comparison that minds
    // the case would put the capitals first. AddChild finds this place itself, with no sort
    // afterwards.
    TCategoryNode* added = core.AddChild(root, [] {
        TEntryInfo e;
        e.Kind = 2;
        e.ServerID = 1;
        e.EntID = 9;
        e.Description = QStringLiteral("BETB");
        return e;
    }());
    EXPECT_EQ(Dump(core), QStringLiteral("DB(Alpha,beta,BETB,ärger,Ärmel)"));

    // The entry is changed as a copy and handed back through SetNodeEntry, which moves the node to
    // its new place. Writing to the node directly would leave the order wrong, as the step further
    // down does on purpose.
    TEntryInfo renamed = added->Entry;
    renamed.Description = QStringLiteral("aaa");
    core.SetNodeEntry(added, renamed);
    EXPECT_EQ(Dump(core), QStringLiteral("DB(aaa,Alpha,beta,ärger,Ärmel)"));
    ExpectConsistent(core.Top());

    // Descriptions changed behind the order's back: a full sort puts them right again.
    root->Children[0]->Entry.Description = QStringLiteral("zzz");
    core.SortAll();
    EXPECT_EQ(Dump(core), QStringLiteral("DB(Alpha,beta,zzz,ärger,Ärmel)"));
    // The sort has to renumber the rows as well, or nodes would point at their old places.
    ExpectConsistent(core.Top());
}

// ---- incremental search ----

TEST(IncrementalSearchMatchesTest, ComparesOverTheShorterLengthIgnoringCase)
{
    struct Case {
        const char* Caption;
        const char* Typed;
        bool Expected;
    };
    // Only as many letters as the shorter text has are compared. "Mus" and "musik" agree over
    // three letters, so typing beyond the end of a caption still matches. With an empty caption
    // nothing is left to compare, which counts as a match.
    const Case cases[] = {{"Musik", "mu", true},   {"Musik", "musikx", true},
                          {"Mus", "musik", true},  {"Bilder", "mu", false},        {"Ärger", "äR", true},
                          {"", "a", true},         {"Musik", "mx", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IncrementalSearchMatches(QString::fromUtf8(c.Caption), QString::fromUtf8(c.Typed)), c.Expected)
            << c.Caption << " / " << c.Typed;
}

TEST_F(CategoryTreeCoreTest, IncrementalSearchGoesOnFromTheStartAndWraps)
{
    // In tree order this is DB, Fotos, Meer, Musik, Klassik; the searches below follow that order,
    // into closed branches as well.
    Open(1, QStringLiteral("DB"), {{1, 0, "Musik"}, {2, 1, "Klassik"}, {3, 0, "Fotos"}, {4, 3, "Meer"}});
    TCategoryNode* musik = core.FindCategoryNode(1, 2, 1);
    TCategoryNode* meer = core.FindCategoryNode(1, 2, 4);

    // With no start node the search begins at the top of the tree.
    EXPECT_EQ(core.FindIncremental(nullptr, QStringLiteral("m"), true), meer); // Fotos(Meer) comes first
    EXPECT_EQ(core.FindIncremental(meer, QStringLiteral("m"), false), musik);
    // After "Musik" only "Klassik" is left, so the search goes on from the top and reaches "Meer".
    EXPECT_EQ(core.FindIncremental(musik, QStringLiteral("m"), false), meer); // wraps
    // The last argument says whether the start itself is tried first. With true a node that still
    // fits the longer text is kept, with false the search moves on to the next one.
    EXPECT_EQ(core.FindIncremental(musik, QStringLiteral("mu"), true), musik);
    EXPECT_EQ(core.FindIncremental(musik, QStringLiteral("kl"), false), core.FindCategoryNode(1, 2, 2));
    // One full round without a match ends with null instead of running on.
    EXPECT_EQ(core.FindIncremental(musik, QStringLiteral("q"), false), nullptr);
    EXPECT_EQ(core.FindIncremental(meer, QStringLiteral("Meer"), false), meer); // the start itself, last
}

} // namespace
