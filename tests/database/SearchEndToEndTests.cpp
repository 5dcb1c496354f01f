// Searches from request to result list on real databases: two database files opened through
// the manager, real documents filed under categories with the stores' own operations, and
// every kind of request run through SearchAll. This is where the translated statements meet
// the engine's Unicode LIKE, the escaping of the bound words and the manager's walk.
#include "DataModuleSupport.h"

#include "common/DatabasePassword.h"
#include "common/Settings.h"
#include "database/DBManager.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>
#include <string>

using namespace kvdbtest;

namespace {

constexpr int32_t kA = 1;
constexpr int32_t kB = 2;

// One document of the fixture: its database, file name, description, categories (by caption)
// and search phrases.
struct DocSpec {
    int32_t serverID;
    const char* name;
    const char* description;
    std::vector<const char*> categories;
    QStringList phrases;
};

// Category tree of A: Work > Invoices > Old, Private > Letters, Empty. B: Akten.
// Every document is also filed under the day category of its file (the store does that).
const DocSpec kDocs[] = {
    {kA, "invoice.pdf", "Telefon", {"Invoices"}, {}},
    {kA, "old.txt", "Archiv", {"Old"}, {}},
    {kA, "both.txt", "Beides", {"Work", "Letters"}, {}},
    {kA, "letter.txt", "Müller", {"Letters"}, {}},
    {kA, "offer 50% off.txt", "Rabatt", {"Private"}, {}},
    {kA, "offer 500 off.txt", "Rabatt", {"Private"}, {}},
    {kA, "snake_case.txt", "Code", {"Private"}, {}},
    {kA, "snakeXcase.txt", "Code", {"Private"}, {}},
    {kA, "Übersicht.txt", "Liste", {"Private"}, {}},
    {kA, "quoted.txt", "say \"hi\"", {"Work"}, {}},
    {kA, "plain.txt", "say hi", {"Work"}, {}},
    {kA, "tax.txt", "Bescheid", {"Work"}, {QStringLiteral("Ärger"), QStringLiteral("Finanzamt")}},
    {kA, "gone.txt", "Weg", {"Work"}, {}},
    {kA, "loose.txt", "Lose", {}, {}},
    {kB, "mueller-b.txt", "Müller", {"Akten"}, {}},
    {kB, "btax.txt", "Bescheid B", {"Akten"}, {QStringLiteral("ärger")}},
    {kB, "bloose.txt", "Lose B", {}, {}},
    {kB, "bgone.txt", "Weg B", {"Akten"}, {}},
};

class SearchEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(docs.isValid());
        m_savedWithSize = Optionen.MitGroesseUndZeit;
        const QString key = DatabasePassword();
        ASSERT_EQ(manager.AddDatabase(InfoFor(MakeDatabase(folder, "A.krt", key), kA)), kA);
        ASSERT_EQ(manager.AddDatabase(InfoFor(MakeDatabase(folder, "B.krt", key), kB)), kB);

        const int32_t work = AddCategory(kA, 0, "Work");
        const int32_t invoices = AddCategory(kA, work, "Invoices");
        AddCategory(kA, invoices, "Old");
        const int32_t priv = AddCategory(kA, 0, "Private");
        AddCategory(kA, priv, "Letters");
        AddCategory(kA, 0, "Empty");
        AddCategory(kB, 0, "Akten");

        for (const DocSpec& d : kDocs)
            File(d);
        // A document without any category: stored (and so filed under its day), then cleared.
        for (const auto& [serverID, name] : {std::pair{kA, "loose.txt"}, std::pair{kB, "bloose.txt"}}) {
            const int32_t fileID = manager.FindFileIDByPath(serverID, PathOf(serverID, name));
            ASSERT_GT(fileID, 0) << name;
            manager.RemoveAllAssignments(serverID, fileID);
        }
        // Documents whose file went away after filing.
        ASSERT_TRUE(QFile::remove(PathOf(kA, "gone.txt")));
        ASSERT_TRUE(QFile::remove(PathOf(kB, "bgone.txt")));
    }
    void TearDown() override { Optionen.MitGroesseUndZeit = m_savedWithSize; }

    int32_t AddCategory(int32_t serverID, int32_t parentID, const char* caption)
    {
        const TEntryInfo e = manager.AddEntry(serverID, parentID, QString::fromUtf8(caption));
        EXPECT_GT(e.EntID, 0) << caption;
        m_categories[{serverID, caption}] = e.EntID;
        return e.EntID;
    }
    QString PathOf(int32_t serverID, const char* name) const
    {
        return docs.path() + (serverID == kA ? "/a/" : "/b/") + QString::fromUtf8(name);
    }
    // Writes the file, assigns it to its categories through the manager and writes its phrases
    // through the document properties.
    void File(const DocSpec& d)
    {
        const QString path = PathOf(d.serverID, d.name);
        ASSERT_TRUE(kvtest::WriteTextFile(path, "content")) << d.name;
        TFileInfo info;
        info.ServerID = -1; // not taken from any database yet
        info.FileID = -1;
        info.FullPath = path;
        info.Description = QString::fromUtf8(d.description);
        if (d.categories.empty()) {
            ASSERT_TRUE(manager.EnsureFile(d.serverID, info)) << d.name;
        } else {
            TEntryInfos entries;
            for (const char* caption : d.categories)
                entries << Category(d.serverID, caption);
            const bool cancel = false;
            TFlagProgress progress(cancel);
            manager.AssignFilesAll({info}, entries, progress);
        }
        if (!d.phrases.isEmpty()) {
            TDokEigenschaften props;
            props.FileInfo = manager.GetFileInfoByPath(d.serverID, path);
            ASSERT_GT(props.FileInfo.FileID, 0) << d.name;
            props.Phrases = d.phrases;
            manager.AccessDokEigenschaften(props, true);
        }
    }
    TEntryInfo Category(int32_t serverID, const char* caption)
    {
        const auto it = m_categories.find({serverID, caption});
        EXPECT_NE(it, m_categories.end()) << caption;
        TEntryInfo e;
        e.Kind = 2;
        e.ServerID = serverID;
        e.EntID = it == m_categories.end() ? -1 : it->second;
        e.Description = QString::fromUtf8(caption);
        return e;
    }
    // A marked node stands for its category and the whole subtree below it.
    TEntryInfos Group(int32_t serverID, const char* caption)
    {
        return manager.GetEntrySubtree(serverID, Category(serverID, caption).EntID);
    }
    static TEntryInfo Root(int32_t serverID)
    {
        TEntryInfo e;
        e.Kind = 1;
        e.ServerID = serverID;
        e.EntID = serverID;
        return e;
    }
    // "A:name" per result, the database by its letter.
    static std::multiset<std::string> Names(const TFileInfos& results)
    {
        std::multiset<std::string> out;
        for (const TFileInfo& f : results)
            out.insert((f.ServerID == kA ? "A:" : f.ServerID == kB ? "B:" : "?:") +
                       QFileInfo(f.FullPath).fileName().toStdString());
        return out;
    }

    EngineAvailable engine;
    TempFolder folder;
    QTemporaryDir docs;
    TDBManager manager;

private:
    std::map<std::pair<int32_t, std::string>, int32_t> m_categories;
    bool m_savedWithSize = true;
};

TDBSuchAuftrag Request(uint8_t kind, bool orMode, QList<TEntryInfos> groups, QStringList words = {})
{
    TDBSuchAuftrag r;
    r.SearchKind = kind;
    r.OrMode = orMode;
    r.EntryGroups = std::move(groups);
    r.PhraseSearch = !words.isEmpty();
    r.Words = std::move(words);
    return r;
}

TEST_F(SearchEndToEnd, EveryKindOfRequestFindsExactlyItsDocuments)
{
    using NameSet = std::multiset<std::string>;
    struct Case {
        const char* name;
        TDBSuchAuftrag request;
        NameSet expected;
    };
    const NameSet workTree = {"A:invoice.pdf", "A:old.txt", "A:both.txt", "A:quoted.txt",
                            "A:plain.txt",   "A:tax.txt", "A:gone.txt"};
    const Case cases[] = {
        // Kind 0, categories only: B holds none of them and no words were given.
        {"or_two_groups_with_subtrees", Request(0, true, {Group(kA, "Invoices"), Group(kA, "Letters")}),
         {"A:invoice.pdf", "A:old.txt", "A:both.txt", "A:letter.txt"}},
        {"one_group_is_the_category_and_its_subtree", Request(0, true, {Group(kA, "Work")}), workTree},
        {"and_two_groups_with_subtrees", Request(0, false, {Group(kA, "Work"), Group(kA, "Private")}),
         {"A:both.txt"}},
        {"and_group_without_documents", Request(0, false, {Group(kA, "Work"), Group(kA, "Empty")}), {}},
        {"and_one_group_in_each_database", Request(0, false, {Group(kA, "Work"), Group(kB, "Akten")}), {}},
        // Kind 0, words only: every database searches all its documents.
        {"capital_umlaut_word_matches_description", Request(0, true, {}, {QStringLiteral("MÜLLER")}),
         {"A:letter.txt", "B:mueller-b.txt"}},
        {"capital_umlaut_word_matches_phrase", Request(0, true, {}, {QStringLiteral("ÄRGER")}),
         {"A:tax.txt", "B:btax.txt"}},
        {"lower_case_word_matches_capital_umlaut_name", Request(0, true, {}, {QStringLiteral("übersicht")}),
         {"A:Übersicht.txt"}},
        {"double_quote_matches_only_itself", Request(0, true, {}, {QStringLiteral("\"hi\"")}), {"A:quoted.txt"}},
        {"percent_matches_only_itself", Request(0, true, {}, {QStringLiteral("50%")}), {"A:offer 50% off.txt"}},
        {"underscore_matches_only_itself", Request(0, true, {}, {QStringLiteral("snake_case")}),
         {"A:snake_case.txt"}},
        {"any_of_two_words", Request(0, true, {}, {QStringLiteral("telefon"), QStringLiteral("FINANZAMT")}),
         {"A:invoice.pdf", "A:tax.txt"}},
        {"injection_attempt_is_only_a_word", Request(0, true, {}, {QStringLiteral("x\") OR 1=1 --")}), {}},
        // Kind 0, categories and words: the words narrow A's categories; B has no category in
        // the request and searches the words over all its documents.
        {"words_narrow_the_categories", Request(0, true, {Group(kA, "Work")}, {QStringLiteral("ärger")}),
         {"A:tax.txt", "B:btax.txt"}},
        {"words_narrow_and_groups", Request(0, false, {Group(kA, "Work"), Group(kA, "Private")}, {QStringLiteral("BEIDES")}),
         {"A:both.txt"}},
        {"words_outside_the_categories_find_nothing_there",
         Request(0, true, {Group(kA, "Invoices")}, {QStringLiteral("rabatt")}), {}},
        // Kind 1: the focused subtree; only its database searches, also for words.
        {"subtree", Request(1, true, {Group(kA, "Invoices")}), {"A:invoice.pdf", "A:old.txt"}},
        {"subtree_with_words_stays_in_its_database", Request(1, true, {Group(kA, "Work")}, {QStringLiteral("ÄRGER")}),
         {"A:tax.txt"}},
        {"subtree_of_the_other_database", Request(1, true, {Group(kB, "Akten")}, {QStringLiteral("müller")}),
         {"B:mueller-b.txt"}},
        // Kind 2: documents without any category, from every database in walk order.
        {"unassigned", Request(2, true, {}), {"A:loose.txt", "B:bloose.txt"}},
        // Kind 3: only the database of the root the search started on.
        {"missing_in_a", Request(3, true, {{Root(kA)}}), {"A:gone.txt"}},
        {"missing_in_b", Request(3, true, {{Root(kB)}}), {"B:bgone.txt"}},
        {"missing_without_a_root", Request(3, true, {}), {}},
    };
    for (const bool withSizes : {false, true}) {
        // With sizes on, a record knows from its own look-up whether its file is there.
        Optionen.MitGroesseUndZeit = withSizes;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withSizes ? " (sizes)" : ""));
            TFileInfos results;
            const int32_t answer = manager.SearchAll(c.request, results);
            EXPECT_EQ(Names(results), c.expected);
            EXPECT_EQ(answer, results.size());
            EXPECT_FALSE(manager.LastSearchCancelled());
        }
    }
}

TEST_F(SearchEndToEnd, ResultsAccumulateInWalkOrderAfterWhatTheListHeld)
{
    TFileInfos results(1); // the caller's list keeps what it held
    const int32_t answer = manager.SearchAll(Request(0, true, {}, {QStringLiteral("müller")}), results);
    EXPECT_EQ(answer, 3);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[1].ServerID, kA);
    EXPECT_EQ(results[1].FullPath, PathOf(kA, "letter.txt"));
    EXPECT_GT(results[1].FileID, 0);
    EXPECT_EQ(results[1].Description, QStringLiteral("Müller"));
    EXPECT_EQ(results[2].ServerID, kB);
    EXPECT_EQ(results[2].FullPath, PathOf(kB, "mueller-b.txt"));
}

// A writable module whose pump point and searches the test can watch.
class WatchedModule : public TKRTDaten_Access {
public:
    using TKRTDaten_Access::TKRTDaten_Access;
    int32_t ExecuteSearch(const TDBSuchAuftrag& request, TFileInfos& results) override
    {
        ++searches;
        return TKRTDaten_Access::ExecuteSearch(request, results);
    }
    std::function<void()> atPump;
    int searches = 0;

protected:
    void PumpPoint() override
    {
        if (atPump)
            atPump();
    }
};

// Two real databases with many unassigned documents; the cancel arrives through the pump
// point of a document listing, as the cancel button's event would.
class SearchCancelEndToEnd : public ::testing::Test {
protected:
    WatchedModule& Open(int32_t serverID, int documents)
    {
        const QString file = MakeDatabase(folder, QStringLiteral("C%1.krt").arg(serverID), kKey);
        auto module = std::make_unique<WatchedModule>(InfoFor(file, serverID), kKey);
        WatchedModule& ref = *module;
        ref.BeginTrans(true);
        ref.ExecSQL(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/many/')"));
        for (int i = 0; i < documents; ++i)
            ref.ExecSQL(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES (?, 1)"),
                        {QStringLiteral("d%1.txt").arg(i)});
        ref.CommitTrans(true);
        EXPECT_EQ(manager.AddModule(std::move(module)), serverID);
        return ref;
    }

    EngineAvailable engine;
    TempFolder folder;
    TDBManager manager;
};

TEST_F(SearchCancelEndToEnd, ACancelInAnyDatabaseHoldsForTheWholeSearch)
{
    WatchedModule& first = Open(1, 150);
    WatchedModule& second = Open(2, 150);
    const TDBSuchAuftrag unassigned = Request(2, true, {});

    struct Case {
        const char* name;
        WatchedModule* cancelling;
        int secondSearches; // how often the second database was searched
    };
    const Case cases[] = {
        {"cancel_in_the_first_database_skips_the_second", &first, 0},
        {"cancel_in_the_second_database_drops_the_first_ones_results", &second, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.searches = second.searches = 0;
        c.cancelling->atPump = [&] { manager.AbortAll(); };
        TFileInfos results(2);
        EXPECT_EQ(manager.SearchAll(unassigned, results), -1);
        EXPECT_TRUE(manager.LastSearchCancelled());
        EXPECT_TRUE(results.isEmpty()) << "a cancelled search never looks complete";
        EXPECT_EQ(first.searches, 1);
        EXPECT_EQ(second.searches, c.secondSearches);
        EXPECT_FALSE(manager.Searching());
        c.cancelling->atPump = nullptr;

        // The next search runs in full: no stop request is left behind in any database.
        results.clear();
        EXPECT_EQ(manager.SearchAll(unassigned, results), 300);
        EXPECT_EQ(results.size(), 300);
        EXPECT_FALSE(manager.LastSearchCancelled());
        // No statement or transaction is left open by the cancelled listing.
        EXPECT_EQ(first.Db().transactionDepth(), 0);
        EXPECT_EQ(second.Db().transactionDepth(), 0);
        EXPECT_NO_THROW(first.ExecSQL(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES (?)"),
                                      {QStringLiteral("/after/%1/").arg(c.name)}));
    }
}

} // namespace
