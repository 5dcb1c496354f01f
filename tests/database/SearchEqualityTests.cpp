// The rows of a search are those of its literal statement, whatever the engine does to get
// there faster (covering indexes, the page cache, the ASCII path of LIKE). A generated database
// with texts full of wildcards, escapes and letters whose folding leaves ASCII (the Kelvin
// sign, the long s) is searched with a table of random requests three ways: through the data
// module, by the literal statement on a copy that still has the previous version's indexes, and
// by a model of the statement's meaning over the generated rows.
#include "DataModuleSupport.h"

#include "common/Settings.h"
#include "database/SearchTranslation.h"
#include "database/engine/UnicodeText.h"

#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace kvdbtest;

namespace {

// Entries carrying kServer + 1 stand for a database that isn't open here, so a search has to
// ignore them.
constexpr int32_t kServer = 1;
constexpr int kDocuments = 400;

// Letters whose case or folding matters, the LIKE wildcards and the escape character.
const QString kAlphabet = QStringLiteral("aAbBkKsS%_\\ äÄß\u212A\u017F1");

// One generated document as Generate wrote it, with the row id the insert returned. Model judges
// requests from these records alone, so any change to what is inserted must be made here as well.
struct TDoc {
    int32_t id = 0;
    QString path;
    QString name;
    QString description; // empty with hasDescription false: NULL
    bool hasDescription = true;
    std::set<int32_t> categories;
    std::set<int32_t> phrases;
    bool exists = false;
};

// One row of the category tree; parent is 0 for a top category. The flat list holds a parent
// before its children, so the tree has no cycles and AppendSubtree ends.
struct TCategory {
    int32_t id = 0;
    int32_t parent = 0;
};

// Fixture with one generated database and its copy with the older indexes. RandomRequest draws a
// request, Literal answers it by SQL on the copy and Model answers it from the records in memory.
class SearchEquality : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Optionen is global and the equality test switches this option per request, so the value
        // is kept here and put back in TearDown.
        m_savedWithSize = Optionen.MitGroesseUndZeit;
        file = MakeDatabase(folder, QStringLiteral("equal.krt"));
        Generate();
        // The previous version's shape: the same rows, single-column indexes on the cross tables.
        previous = folder.file(QStringLiteral("previous.krt"));
        // The copy is taken after Generate has committed and its connection has gone out of scope.
        // Both files then hold the same rows under the same ids, which the comparison by File_ID
        // relies on.
        ASSERT_TRUE(QFile::copy(file, previous));
        kv::db::Connection old(previous, kKey);
        old.execute(QStringLiteral("DROP INDEX Ind_EFC_Ent_ID"));
        old.execute(QStringLiteral("CREATE INDEX Ind_EFC_Ent_ID ON Ent_File_Cross (EFC_Ent_ID)"));
        old.execute(QStringLiteral("DROP INDEX Ind_SFC_SP_ID"));
        old.execute(QStringLiteral("CREATE INDEX Ind_SFC_SP_ID ON SP_File_Cross (SFC_SP_ID)"));
    }
    void TearDown() override { Optionen.MitGroesseUndZeit = m_savedWithSize; }

    QString Text(int maxLength)
    {
        QString s;
        // bounded excludes its upper limit, so the + 1 makes maxLength reachable: Text(3) returns
        // 0 to 3 characters, and an empty text is a normal outcome.
        const int n = rnd.bounded(maxLength + 1);
        for (int i = 0; i < n; ++i)
            s += kAlphabet.at(rnd.bounded(int(kAlphabet.size())));
        return s;
    }

    // Fills the database in one transaction and records the same facts in dirPaths, categories,
    // phrases and docs. Folders, categories and phrases come first because the documents draw from
    // them.
    void Generate()
    {
        kv::db::Connection c(file, kKey);
        kv::db::Transaction t(c);
        QList<int32_t> dirs;
        for (int i = 0; i < 6; ++i) {
            // The folder exists on disk too, because searches for missing files look there. The
            // trailing slash is needed, as a full path is formed by plainly joining Dir_Name and
            // File_Name.
            const QString dir = folder.path() + QStringLiteral("/docs/d%1/").arg(i);
            QDir().mkpath(dir);
            dirs << InsertDir(c, dir);
            dirPaths[dirs.back()] = dir;
        }
        // A tree: 4 top categories, each with 3 children, each child with 2 children.
        for (int top = 0; top < 4; ++top) {
            const int32_t t1 = InsertEntry(c, QStringLiteral("top%1").arg(top));
            categories.push_back({t1, 0});
            for (int k = 0; k < 3; ++k) {
                // Prepared once per child category, then reset and bound again for its two leaves.
                // The whole tree has 4 + 12 + 24 = 40 categories.
                kv::db::Statement sub(c, QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES (?, ?)"));
                sub.bindText(1, QStringLiteral("sub%1-%2").arg(top).arg(k));
                sub.bindInt(2, t1);
                sub.execute();
                const int32_t s1 = int32_t(c.lastInsertRowId());
                categories.push_back({s1, t1});
                for (int m = 0; m < 2; ++m) {
                    sub.reset();
                    sub.bindText(1, QStringLiteral("leaf%1-%2-%3").arg(top).arg(k).arg(m));
                    sub.bindInt(2, s1);
                    sub.execute();
                    categories.push_back({int32_t(c.lastInsertRowId()), s1});
                }
            }
        }
        std::map<QString, int32_t> phraseIDs;
        for (int i = 0; i < 25; ++i) {
            // Phrases are stored folded to lower case, and empty or repeated ones are skipped. The
            // 25 draws therefore give at most 25 phrases, each with one id.
            const QString phrase = kv::db::LowerFolded(Text(6));
            if (phrase.isEmpty() || phraseIDs.count(phrase))
                continue;
            kv::db::Statement st(c, QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)"));
            st.bindText(1, phrase);
            st.execute();
            phraseIDs[phrase] = int32_t(c.lastInsertRowId());
            phrases[phraseIDs[phrase]] = phrase;
        }
        for (int i = 0; i < kDocuments; ++i) {
            TDoc d;
            const int32_t dir = dirs[rnd.bounded(int(dirs.size()))];
            d.name = Text(8) + QString::number(i); // unique within the folder
            // About one document in eight gets a NULL description. Text(10) can also return an
            // empty string, so NULL and empty text both occur and hasDescription tells them apart.
            d.hasDescription = rnd.bounded(8) != 0;
            d.description = d.hasDescription ? Text(10) : QString();
            kv::db::Statement st(c, QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES (?, ?, ?)"));
            st.bindText(1, d.name);
            st.bindInt(2, dir);
            if (d.hasDescription)
                st.bindText(3, d.description);
            else
                st.bindNull(3);
            st.execute();
            d.id = int32_t(c.lastInsertRowId());
            d.path = dirPaths[dir] + d.name;
            // One in five documents has no category; one in four has no file on disk.
            const int count = rnd.bounded(5) == 0 ? 0 : 1 + rnd.bounded(3);
            // One to three draws go into a set, so drawing a category twice leaves one entry and
            // Assign is called once per document and category.
            for (int k = 0; k < count; ++k)
                d.categories.insert(categories[size_t(rnd.bounded(int(categories.size())))].id);
            for (int32_t e : d.categories)
                Assign(c, d.id, e);
            // About a third of the documents are linked to a single phrase, picked by stepping a
            // random distance through the map.
            if (!phrases.empty() && rnd.bounded(3) == 0) {
                auto it = phrases.begin();
                std::advance(it, rnd.bounded(int(phrases.size())));
                d.phrases.insert(it->first);
                kv::db::Statement link(c, QStringLiteral("INSERT INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, ?)"));
                link.bindInt(1, d.id);
                link.bindInt(2, it->first);
                link.execute();
            }
            d.exists = rnd.bounded(4) != 0;
            if (d.exists) {
                // Opening for writing is enough to create an empty file; only its presence matters
                // to the searches.
                QFile f(d.path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << d.path.toStdString();
            }
            docs.push_back(d);
        }
        t.commit();
    }

    // Kind 2 is a category and kind 1 a database root. A root's EntID is the server number, which
    // may equal a category's id, so the two can't be told apart by id alone.
    TEntryInfo Entry(int32_t id, int32_t serverID = kServer, uint8_t kind = 2) const
    {
        TEntryInfo e;
        e.Kind = kind;
        e.ServerID = serverID;
        e.EntID = id;
        return e;
    }

    // A category and every category below it, as the tree's funnel builds a group.
    void AppendSubtree(int32_t id, TEntryInfos& group) const
    {
        // The category itself comes first, then the recursion adds each child with its own
        // subtree. A top category gives 1 + 3 + 6 = 10 entries.
        group.append(Entry(id));
        for (const TCategory& c : categories) {
            if (c.parent == id)
                AppendSubtree(c.id, group);
        }
    }

    TDBSuchAuftrag RandomRequest()
    {
        TDBSuchAuftrag r;
        const int kind = rnd.bounded(20);
        // Of the 20 values, 14 give kind 0, three give kind 1, two give kind 2 and one gives kind
        // 3. A draw of 15, for example, is kind 1.
        r.SearchKind = kind < 14 ? 0 : kind < 17 ? 1 : kind < 19 ? 2 : 3;
        r.OrMode = rnd.bounded(2) == 0;
        // Kinds 0 and 1 get zero to three groups, and zero leaves a request that can only search
        // by words. Kind 3 needs a group because its first entry names the database to list.
        const int groups = r.SearchKind >= 2 ? 1 : rnd.bounded(4);
        for (int g = 0; g < groups; ++g) {
            TEntryInfos group;
            const int entries = 1 + rnd.bounded(3);
            for (int e = 0; e < entries; ++e) {
                const int32_t id = categories[size_t(rnd.bounded(int(categories.size())))].id;
                // Half of the draws fall to the default, a single category. A group can also end
                // up with only foreign or root entries, which matters for AND requests.
                switch (rnd.bounded(6)) {
                case 0: group.append(Entry(id, kServer + 1)); break;        // another database's
                case 1: group.append(Entry(kServer, kServer, 1)); break;    // a database root
                case 2: AppendSubtree(id, group); break;                    // with sub-categories
                default: group.append(Entry(id)); break;
                }
            }
            r.EntryGroups.append(group);
        }
        // Drawn independently of the words, so requests also occur with the flag but no words, and
        // with words but no flag. Neither may search by words.
        r.PhraseSearch = rnd.bounded(3) != 0;
        const int words = rnd.bounded(4);
        for (int w = 0; w < words; ++w) {
            const QString word = Text(3);
            // An empty word would become the pattern %% and match every document, so blank words
            // are dropped and a request may hold fewer words than were drawn.
            if (!word.trimmed().isEmpty())
                r.Words.append(word);
        }
        return r;
    }

    // The meaning of the literal statements, evaluated over the generated rows.
    std::vector<int32_t> Model(const TDBSuchAuftrag& r) const
    {
        std::vector<int32_t> ids;
        if (r.SearchKind == 2 || r.SearchKind == 3) {
            // Only the server of the very first entry counts, not its kind. If that entry belongs
            // to another database, kind 3 finds nothing here.
            const bool listMissing = r.SearchKind == 3 && !r.EntryGroups.isEmpty() && !r.EntryGroups.first().isEmpty() &&
                                     r.EntryGroups.first().first().ServerID == kServer;
            for (const TDoc& d : docs) {
                if (r.SearchKind == 2 ? d.categories.empty() : listMissing && !d.exists)
                    ids.push_back(d.id);
            }
            return ids;
        }
        std::set<int32_t> own;
        for (const TEntryInfos& g : r.EntryGroups)
            for (const TEntryInfo& e : g)
                if (IsOwnCategory(e, kServer))
                    own.insert(e.EntID);
        const bool hasOwn = !own.empty();
        // Words apply only with the flag set. A kind 1 request without a category of this database
        // ignores them, while kind 0 then searches the words over all documents.
        const bool withPhrases = r.PhraseSearch && !r.Words.isEmpty() && !(r.SearchKind == 1 && !hasOwn);
        if (!hasOwn && !withPhrases)
            return ids;
        auto inCategories = [](const TDoc& d, const std::set<int32_t>& set) {
            return std::any_of(d.categories.begin(), d.categories.end(), [&](int32_t e) { return set.count(e) > 0; });
        };
        QStringList patterns;
        // The word is escaped before the outer wildcards are added, so only those two act as
        // wildcards. For the word S% the inner percent sign keeps its escape and matches just a
        // percent sign.
        for (const QString& w : r.Words)
            patterns << QLatin1Char('%') + EscapeLikeText(w.toLower()) + QLatin1Char('%');
        auto like = [&](const QString& text) {
            return std::any_of(patterns.begin(), patterns.end(),
                               [&](const QString& p) { return kv::db::LikeMatch(p, text, QChar(LikeEscapeChar)); });
        };
        // docs is in insertion order with rising ids, so the result is already ascending. The test
        // compares it with a sorted list and doesn't sort it again.
        for (const TDoc& d : docs) {
            bool match = true;
            if (hasOwn && r.OrMode) {
                // With OR the group borders don't matter: one category from the union of all
                // groups is enough.
                match = inCategories(d, own);
            } else if (hasOwn) {
                for (const TEntryInfos& g : r.EntryGroups) {
                    std::set<int32_t> groupOwn;
                    for (const TEntryInfo& e : g)
                        if (IsOwnCategory(e, kServer))
                            groupOwn.insert(e.EntID);
                    // With AND, a group without a category of this database can't be met by any
                    // document here, so the whole search is empty even if the other groups match.
                    if (groupOwn.empty())
                        return {};
                    // Each group must be met, but by any of its categories. A document filed under
                    // one category from each of two groups matches both.
                    match = match && inCategories(d, groupOwn);
                }
            }
            if (match && withPhrases) {
                // One word found in the name, the description or a linked phrase is enough. A NULL
                // description matches nothing.
                match = like(d.name) || (d.hasDescription && like(d.description)) ||
                        std::any_of(d.phrases.begin(), d.phrases.end(), [&](int32_t p) { return like(phrases.at(p)); });
            }
            if (match)
                ids.push_back(d.id);
        }
        return ids;
    }

    // The literal statement of the request on the previous version's file, read with bare calls.
    std::vector<std::tuple<int32_t, QString, QString>> Literal(kv::db::Connection& c, const TDBSuchAuftrag& r) const
    {
        std::vector<std::tuple<int32_t, QString, QString>> rows;
        TSqlStatement statement;
        const QString all = QStringLiteral("SELECT * FROM File INNER JOIN Dir ON File.File_Dir_ID = Dir.Dir_ID");
        // Kinds 2 and 3 are written out here, while the others take their SQL from
        // BuildSearchStatement. Whether that SQL means the right thing is therefore checked by
        // Model, not by this function.
        if (r.SearchKind == 2)
            statement.Sql = all + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM Ent_File_Cross WHERE EFC_File_ID = File.File_ID)");
        else if (r.SearchKind == 3)
            statement.Sql = all;
        else
            statement = BuildSearchStatement(r, kServer);
        // An empty statement means this database has nothing to search for, the case in which
        // Model returns early.
        if (statement.IsEmpty())
            return rows;
        kv::db::Statement st(c, statement.Sql);
        // Parameters count from 1 and Values from 0.
        for (int i = 0; i < statement.Values.size(); ++i)
            st.bindText(i + 1, statement.Values[i].toString());
        // For kinds other than 3 this is simply true and lets every row through.
        const bool listMissing = r.SearchKind != 3 || (!r.EntryGroups.isEmpty() && !r.EntryGroups.first().isEmpty() &&
                                                       r.EntryGroups.first().first().ServerID == kServer);
        while (st.step()) {
            const QString path = st.textValue(QStringLiteral("Dir_Name")) + st.textValue(QStringLiteral("File_Name"));
            // SQL can't see the disk, so kind 3 reads all documents and drops those whose file
            // exists. Model uses the recorded exists flag instead, which keeps the two answers
            // independent.
            if (!listMissing || (r.SearchKind == 3 && QFileInfo::exists(path)))
                continue;
            rows.emplace_back(st.intValue(QStringLiteral("File_ID")), path, st.textValue(QStringLiteral("File_Description")));
        }
        // The statements promise no row order and different indexes may change it, so both sides
        // are sorted before comparing. Duplicate rows stay in the list and would show as a
        // difference.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    TempFolder folder;
    QString file;
    QString previous;
    // The fixed seed gives the same data and requests on each run, so a request number in a
    // failure message can be reproduced. Any added or removed draw shifts everything drawn after
    // it.
    QRandomGenerator rnd{20250};
    std::map<int32_t, QString> dirPaths;
    std::vector<TCategory> categories;
    std::map<int32_t, QString> phrases;
    std::vector<TDoc> docs;
    bool m_savedWithSize = true;
};

TEST_F(SearchEquality, EverySearchFindsTheRowsOfItsLiteralStatement)
{
    EngineAvailable engine;
    TestAccess module(InfoFor(file, kServer), kKey);
    // Opened read-only, so the reference copy can't change while the requests run.
    kv::db::Connection literal(previous, kKey, [] {
        kv::db::OpenOptions o;
        o.readOnly = true;
        return o;
    }());
    int nonEmpty = 0;
    for (int i = 0; i < 300; ++i) {
        const TDBSuchAuftrag request = RandomRequest();
        // The option may change how a record is filled but not which rows are found, so it is
        // switched at random between requests.
        Optionen.MitGroesseUndZeit = rnd.bounded(2) == 0;
        TFileInfos results;
        module.ExecuteSearch(request, results);
        std::vector<std::tuple<int32_t, QString, QString>> found;
        for (const TFileInfo& f : results)
            found.emplace_back(f.FileID, f.FullPath, f.Description);
        std::sort(found.begin(), found.end());
        const auto expected = Literal(literal, request);
        std::vector<int32_t> expectedIDs;
        for (const auto& row : expected)
            expectedIDs.push_back(std::get<0>(row));
        QStringList words(request.Words);
        const std::string what = "request " + std::to_string(i) + " kind " + std::to_string(request.SearchKind) +
                                 (request.OrMode ? " OR" : " AND") + " groups " + std::to_string(request.EntryGroups.size()) +
                                 " words [" + words.join(QStringLiteral("|")).toStdString() + "]";
        // Full rows are compared first, with path and description; the ids are then checked
        // against the model. A failure at the first line points to the module or the indexes, one
        // at the second to the meaning of the statement.
        ASSERT_EQ(found, expected) << what;
        ASSERT_EQ(expectedIDs, Model(request)) << what;
        nonEmpty += found.empty() ? 0 : 1;
    }
    // The table is worth something only when most searches find documents.
    EXPECT_GT(nonEmpty, 150);
}

// The searches read the cross tables from the category or phrase to the document in the index
// alone; a change of the indexes or of the statements that loses that makes every category
// search several times slower on a large database.
TEST_F(SearchEquality, SearchesReadTheCrossTablesThroughTheirCoveringIndexes)
{
    // The plan is read from the current file, not from the copy, whose single-column indexes don't
    // contain the document id and so can't cover these look-ups.
    kv::db::Connection c(file, kKey);
    TDBSuchAuftrag request;
    // Two groups of one category each, plus a word, bring both cross tables into the statement.
    request.EntryGroups = {{Entry(categories[0].id)}, {Entry(categories[1].id)}};
    request.PhraseSearch = true;
    request.Words = {QStringLiteral("a")};
    const TSqlStatement statement = BuildSearchStatement(request, kServer);
    kv::db::Statement plan(c, QStringLiteral("EXPLAIN QUERY PLAN ") + statement.Sql);
    for (int i = 0; i < statement.Values.size(); ++i)
        plan.bindText(i + 1, statement.Values[i].toString());
    QStringList details;
    while (plan.step())
        details << plan.textValue(QStringLiteral("detail"));
    // The plan has a row per step, so the rows are joined and searched as one text. The expected
    // wording is SQLite's own, followed by the index name, so renaming an index means changing
    // this test.
    const QString text = details.join(QStringLiteral(" | "));
    EXPECT_TRUE(text.contains(QLatin1String("COVERING INDEX Ind_EFC_Ent_ID"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("COVERING INDEX Ind_SFC_SP_ID"))) << text.toStdString();
}

} // namespace
