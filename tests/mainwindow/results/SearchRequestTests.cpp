// Search requests from the tree's marks, the focused node, the switches and the phrase pane;
// the phrase list of the memo; the extension filter's test; the result header.
#include "CategoryTreeFakeStore.h"

#include "common/Messages.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/results/SearchRequest.h"
#include "mainwindow/results/SearchRunner.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using TGroups = QList<QList<int32_t>>;

// Two databases: 1 "Archiv" with Fotos > Urlaub > Strand and Musik > Rock, 2 "Büro" with
// Rechnungen.
class SearchRequestTest : public ::testing::Test {
protected:
    // AddRow takes the database, the entry's id, its parent's id and the name. Parent 0 puts an
    // entry at the top level, so rows 1, 2, 3 form the chain Fotos, Urlaub, Strand.
    void SetUp() override
    {
        store.AddDatabase(1, QStringLiteral("Archiv"));
        store.AddRow(1, 1, 0, QStringLiteral("Fotos"));
        store.AddRow(1, 2, 1, QStringLiteral("Urlaub"));
        store.AddRow(1, 3, 2, QStringLiteral("Strand"));
        store.AddRow(1, 4, 0, QStringLiteral("Musik"));
        store.AddRow(1, 5, 4, QStringLiteral("Rock"));
        store.AddDatabase(2, QStringLiteral("Büro"));
        store.AddRow(2, 10, 0, QStringLiteral("Rechnungen"));
        core.AddDatabaseRoot(store.GetServerInfo(1), 1, nullptr);
        core.AddDatabaseRoot(store.GetServerInfo(2), 2, nullptr);
        // A stub that answers with the two ids it was asked for, so a title such as "path 1/2"
        // proves which entry the request named.
        inputs.EntryPath = [](int32_t serverID, int32_t entID) {
            return QStringLiteral("path %1/%2").arg(serverID).arg(entID);
        };
    }

    TCategoryNode* Category(int32_t serverID, int32_t entID) { return core.FindCategoryNode(serverID, 2, entID); }
    void Mark(std::initializer_list<std::pair<int32_t, int32_t>> nodes)
    {
        for (const auto& [serverID, entID] : nodes)
            core.SetMarked(Category(serverID, entID), true);
    }
    // Reduces a request to its entry ids and drops the server ids. The groups stay distinguishable
    // because SetUp gives the two databases different ids, 1 to 5 and 10.
    static TGroups Groups(const TDBSuchAuftrag& r)
    {
        TGroups out;
        for (const TEntryInfos& g : r.EntryGroups) {
            QList<int32_t> ids;
            for (const TEntryInfo& e : g)
                ids << e.EntID;
            out << ids;
        }
        return out;
    }

    // Declared before core, which is built from it; swapping the two would hand core a store that
    // is not constructed yet.
    FakeCategoryStore store;
    TCategoryTreeCore core{store};
    TSearchInputs inputs;
};

// One row of the table: the marks are (server, entry) pairs, and groups must match in their order
// as well as in their ids.
struct MarkedCase {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> marks;
    bool andMode;
    bool funnel;
    TGroups groups;
};

TEST_F(SearchRequestTest, MarkedCategoriesFormTheirGroups)
{
    // With the funnel a mark brings its whole branch. Marking 1 and 3 gives 1, 2, 3 from the first
    // mark, and 3 is already in there, so one group remains. Without the funnel the same marks
    // give {1} and {3}.
    const MarkedCase cases[] = {
        {"funnel: a marked category below a marked one joins its group", {{1, 1}, {1, 3}}, false, true, {{1, 2, 3}}},
        {"funnel: two separate branches are two groups", {{1, 2}, {1, 5}}, false, true, {{2, 3}, {5}}},
        {"funnel over two databases in OR mode", {{1, 4}, {2, 10}}, false, true, {{4, 5}, {10}}},
        {"without the funnel every marked category stands alone", {{1, 1}, {1, 3}}, false, false, {{1}, {3}}},
        {"AND mode within one database", {{1, 3}, {1, 5}}, true, true, {{3}, {5}}},
        {"nothing marked", {}, false, true, {}},
    };
    for (const MarkedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one core, so marks left from the case before would add groups to this
        // one.
        core.ClearMarks();
        for (const auto& [serverID, entID] : c.marks)
            core.SetMarked(Category(serverID, entID), true);
        inputs.AndMode = c.andMode;
        inputs.Funnel = c.funnel;
        const TDBSuchAuftrag r = BuildSearchRequest(0, core, inputs);
        EXPECT_EQ(r.SearchKind, 0);
        EXPECT_EQ(r.OrMode, !c.andMode);
        EXPECT_EQ(Groups(r), c.groups);
        // With no groups the title stays empty; otherwise it is the same message however many
        // categories are marked.
        EXPECT_EQ(r.Title, c.groups.isEmpty() ? QString() : Message48);
        EXPECT_FALSE(r.PhraseSearch);
    }
}

TEST_F(SearchRequestTest, AndSearchOverTwoDatabasesIsRefused)
{
    Mark({{1, 1}, {2, 10}});
    inputs.AndMode = true;
    try {
        BuildSearchRequest(0, core, inputs);
        // FAIL leaves the test by a return, not by an exception, so the handler below can't
        // swallow it. It is reached only if the request was built without an error.
        FAIL() << "no error";
    } catch (const EFehler& e) {
        EXPECT_EQ(e.message(), Message182);
    }
    // The same marks in OR mode search both databases.
    inputs.AndMode = false;
    // The refused call left the marks as they were, so 1 still brings its branch and 10 forms its
    // own group. The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(Groups(BuildSearchRequest(0, core, inputs)), (TGroups{{1, 2, 3}, {10}}));
}

struct FocusCase {
    const char* what;
    uint8_t kind;
    std::optional<std::pair<int32_t, int32_t>> focus; // (server, ent); ent 0 = the database root
    bool funnel;
    TGroups groups;
    QString title;
};

TEST_F(SearchRequestTest, FocusedNodeSearchesAndTheirTitles)
{
    const QString broken = Message163;
    // A category is titled by EntryPath and a root by its description. The broken links case
    // focuses entry 10 but expects {2}: its group holds the root's record, whose entry id is the
    // id the database was added with.
    const FocusCase cases[] = {
        {"quick search on a root: every category of the database", 1, std::pair{1, 0}, true, {{1, 2, 3, 4, 5}}, "Archiv"},
        {"quick search on a category with the funnel", 1, std::pair{1, 2}, true, {{2, 3}}, "path 1/2"},
        {"quick search on a category without the funnel", 1, std::pair{1, 2}, false, {{2}}, "path 1/2"},
        {"quick search without a focused node", 1, std::nullopt, true, {}, ""},
        {"documents without category have no groups", 2, std::pair{1, 2}, true, {}, ""},
        {"broken links: the root above the focused category", 3, std::pair{2, 10}, true, {{2}}, broken},
        {"broken links without a focused node", 3, std::nullopt, true, {}, ""},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.what);
        inputs.Funnel = c.funnel;
        // Cleared for each case, or a case without a focus would search with the node of the one
        // before.
        inputs.Focused = nullptr;
        if (c.focus)
            inputs.Focused = c.focus->second == 0 ? core.FindRootNode(c.focus->first)
                                                  : Category(c.focus->first, c.focus->second);
        const TDBSuchAuftrag r = BuildSearchRequest(c.kind, core, inputs);
        EXPECT_EQ(r.SearchKind, c.kind);
        EXPECT_EQ(Groups(r), c.groups);
        EXPECT_EQ(r.Title, c.title);
    }
}

TEST_F(SearchRequestTest, BrokenLinksGroupHoldsTheDatabaseRootRecord)
{
    // Strand lies three levels deep, so taking the direct parent instead of climbing to the root
    // would be noticed here.
    inputs.Focused = Category(1, 3);
    const TDBSuchAuftrag r = BuildSearchRequest(3, core, inputs);
    ASSERT_EQ(r.EntryGroups.size(), 1);
    ASSERT_EQ(r.EntryGroups[0].size(), 1);
    // Groups() shows only entry ids, so the kind and the database of the root record are checked
    // on the record itself.
    EXPECT_EQ(r.EntryGroups[0][0].Kind, 1);
    EXPECT_EQ(r.EntryGroups[0][0].ServerID, 1);
}

struct PhraseCase {
    const char* what;
    uint8_t kind;
    bool marked;
    bool paneVisible;
    QString text;
    bool phraseSearch;
    QString title;
};

TEST_F(SearchRequestTest, PhrasesJoinTheRequestOnlyFromAVisiblePane)
{
    const QString marked = Message48;
    // The title of a combined search is three messages joined by spaces. The call with several
    // arguments replaces all places in one pass, so a percent sign inside a message is not
    // expanded again.
    const QString both = QStringLiteral("%1 %2 %3").arg(Message48, Message59, Message60);
    const PhraseCase cases[] = {
        {"categories and phrases", 0, true, true, "urlaub\n", true, both},
        {"phrases alone", 0, false, true, "urlaub", true, Message60},
        {"documents without category with phrases: the phrases title only", 2, false, true, "urlaub", true, Message60},
        {"a hidden pane is ignored", 0, true, false, "urlaub", false, marked},
        {"a blank memo is no phrase search", 0, true, true, " \n\t\n", false, marked},
        {"broken links never search phrases", 3, false, true, "urlaub", false, Message163},
    };
    for (const PhraseCase& c : cases) {
        SCOPED_TRACE(c.what);
        core.ClearMarks();
        if (c.marked)
            Mark({{1, 1}});
        // The focus stays on Fotos in all cases, but only the broken links case, kind 3, needs it.
        // The phrase titles of kinds 0 and 2 show that they don't take it up.
        inputs.Focused = Category(1, 1);
        inputs.PhrasePaneVisible = c.paneVisible;
        inputs.PhraseText = c.text;
        const TDBSuchAuftrag r = BuildSearchRequest(c.kind, core, inputs);
        EXPECT_EQ(r.PhraseSearch, c.phraseSearch);
        EXPECT_EQ(r.Title, c.title);
        // The words are taken whether or not they are searched.
        EXPECT_EQ(r.Words, GetSearchPhrases(c.text));
    }
}

TEST(SearchPhrasesTest, MemoLinesBecomeSortedDistinctPhrases)
{
    // Trimming only decides whether a line is blank; the kept line is untouched, so " see " and
    // "see" remain two phrases. Of lines that differ only in case the first spelling stays:
    // "Urlaub" before "urlaub" leaves "Urlaub".
    const struct {
        const char* what;
        QString text;
        QStringList phrases;
    } cases[] = {
        {"case duplicates and a blank line give one phrase", "Urlaub\n\nurlaub", {"Urlaub"}},
        {"sorted without regard to case", "zebra\nApfel\nbirne", {"Apfel", "birne", "zebra"}},
        {"lines blank after trimming are left out", "  \n\t\nrock\n", {"rock"}},
        {"other lines stay as they stand", " see \nsee", {" see ", "see"}},
        {"line ends of either kind", "b\r\na\r\n", {"a", "b"}},
        {"umlauts compare without case", "Ärger\närger", {"Ärger"}},
        {"an empty memo", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetSearchPhrases(c.text), c.phrases);
    }
    // "a" and "A" count once and "b" once, which makes 2. A hidden pane counts as 0 whatever its
    // text holds.
    EXPECT_EQ(PhraseCount(true, "a\nA\nb"), 2);
    EXPECT_EQ(PhraseCount(false, "a\nA\nb"), 0);
}

TEST(ExtensionFilterTest, OnlyListedExtensionsPassLetterCaseIgnored)
{
    const QStringList jpg = {"jpg"};
    // The extension is what follows the last dot of the file name alone: "backup.tar.gz" passes
    // for gz but not for tar, and "strand." has an empty extension that no list here contains.
    const struct {
        const char* path;
        QStringList exts;
        bool shown;
    } cases[] = {
        {"/fotos/strand.JPG", jpg, true},
        {"/fotos/strand.jpeg", jpg, false},
        {"/texte/README", jpg, false},
        {"/ordner.jpg/README", jpg, false}, // a dot in a folder name is no extension
        {"/fotos/strand.", jpg, false},
        {"/archiv/backup.tar.gz", {"gz"}, true},
        {"/archiv/backup.tar.gz", {"tar"}, false},
        {"/musik/lied.Mp3", {"wav", "MP3"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MatchesExtensionFilter(QString::fromUtf8(c.path), c.exts), c.shown);
    }
}

TEST(ResultHeaderTest, TitleOrCancelNote)
{
    EXPECT_EQ(ResultHeaderText("Suchergebnis", "Archiv", false), QStringLiteral("Suchergebnis [Archiv]"));
    // The brackets stay even around an empty title, as for documents without category.
    EXPECT_EQ(ResultHeaderText("Suchergebnis", "", false), QStringLiteral("Suchergebnis []"));
    // After a cancel the note takes the place of the title, so "Archiv" no longer appears.
    EXPECT_EQ(ResultHeaderText("Suchergebnis", "Archiv", true), QStringLiteral("Suchergebnis [%1]").arg(Message15));
}

} // namespace
