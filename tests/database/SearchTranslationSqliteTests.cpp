// The translated statements run on SQLite against the document tables: they prepare, take
// exactly their bound values and find the documents the request describes. This uses
// SQLite's own LIKE (case-insensitive for ASCII letters only); the case folding of the other
// letters belongs to the engine layer's LIKE and is checked with it.
#include "database/SearchTranslation.h"

#include "common/Typen.h"

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// The rows come in near pairs, so that a wrongly escaped word finds a second document: 50% beside
// 500 (2 and 3), snake_case beside snakeXcase (4 and 5), C:\Temp beside C:Temp (7 and 8). Category
// 4 holds documents 1 and 2, category 9 holds 2 and 3, and category 3 holds none. Parent rows are
// inserted before the rows that refer to them, because foreign keys are already enforced when this
// text runs.
const char* const kSchema = R"(
CREATE TABLE Dir (Dir_ID INTEGER PRIMARY KEY AUTOINCREMENT, Dir_Name TEXT);
CREATE UNIQUE INDEX Ind_Dir_Name ON Dir (Dir_Name);
CREATE TABLE File (File_ID INTEGER PRIMARY KEY AUTOINCREMENT, File_Name TEXT,
  File_Dir_ID INTEGER NOT NULL REFERENCES Dir (Dir_ID) ON UPDATE CASCADE ON DELETE CASCADE,
  File_Description TEXT);
CREATE TABLE Entries (Ent_ID INTEGER PRIMARY KEY AUTOINCREMENT, Ent_Description TEXT,
  Ent_ParentID INTEGER REFERENCES Entries (Ent_ID) ON UPDATE CASCADE ON DELETE CASCADE, Ent_DateCode TEXT);
CREATE TABLE SearchPhrase (SP_ID INTEGER PRIMARY KEY AUTOINCREMENT, SP_SearchPhrase TEXT UNIQUE);
CREATE TABLE Ent_File_Cross (EFC_File_ID INTEGER NOT NULL REFERENCES File (File_ID) ON UPDATE CASCADE ON DELETE CASCADE,
  EFC_Ent_ID INTEGER NOT NULL REFERENCES Entries (Ent_ID) ON UPDATE CASCADE ON DELETE CASCADE,
  PRIMARY KEY (EFC_File_ID, EFC_Ent_ID));
CREATE TABLE SP_File_Cross (SFC_File_ID INTEGER NOT NULL REFERENCES File (File_ID) ON UPDATE CASCADE ON DELETE CASCADE,
  SFC_SP_ID INTEGER NOT NULL REFERENCES SearchPhrase (SP_ID) ON UPDATE CASCADE ON DELETE CASCADE,
  PRIMARY KEY (SFC_File_ID, SFC_SP_ID));

INSERT INTO Dir VALUES (1, '/docs/'), (2, '/other/');
INSERT INTO File VALUES
  (1, 'Rechnung 2004.pdf', 1, 'Telefon'),
  (2, 'Rabatt 50% ab.txt', 1, 'Angebot'),
  (3, 'Rabatt 500 ab.txt', 1, NULL),
  (4, 'snake_case.c', 2, 'Code'),
  (5, 'snakeXcase.c', 2, 'Code'),
  (6, 'quote.txt', 2, 'say "hi"'),
  (7, 'path.txt', 2, 'C:\Temp'),
  (8, 'pathx.txt', 2, 'C:Temp'),
  (9, 'plain.txt', 2, 'it''s');
INSERT INTO Entries VALUES (3, 'C', NULL, NULL), (4, 'A', NULL, NULL), (9, 'B', NULL, NULL);
INSERT INTO Ent_File_Cross VALUES (1, 4), (2, 4), (2, 9), (3, 9);
INSERT INTO SearchPhrase VALUES (1, 'steuer');
INSERT INTO SP_File_Cross VALUES (4, 1);
)";

class SearchTranslationSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        char* error = nullptr;
        // SQLite keeps this setting per connection and ignores a change inside a transaction, so
        // it is set right after opening and before the first insert.
        ASSERT_EQ(sqlite3_exec(m_db, "PRAGMA foreign_keys=ON;", nullptr, nullptr, &error), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_db, kSchema, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    // Run has to finalize its statement first: with one still open, sqlite3_close answers
    // SQLITE_BUSY and the connection stays open.
    void TearDown() override { sqlite3_close(m_db); }

    // The File_IDs the statement returns; fails the test when it does not prepare or run.
    std::set<int> Run(const TSqlStatement& st)
    {
        std::set<int> ids;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = st.Sql.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db) << "\n" << sql.constData();
        // A fatal ASSERT needs a function returning void, so the check above merely records the
        // failure and this return keeps the null statement from being used.
        if (!stmt)
            return ids;
        // A placeholder without a value would be NULL, and LIKE NULL matches no row, so a wrong
        // count could pass for a search that finds nothing.
        EXPECT_EQ(sqlite3_bind_parameter_count(stmt), st.Values.size());
        for (int i = 0; i < st.Values.size(); ++i) {
            const QByteArray text = st.Values[i].toString().toUtf8();
            // Parameters count from 1, the list from 0. SQLITE_TRANSIENT makes SQLite copy the
            // bytes, which is needed because text is destroyed at the end of each pass, before the
            // first step.
            sqlite3_bind_text(stmt, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        int rc = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            int column = -1;
            // The column is looked up by name because the statements select T1.*, where its
            // position depends on the table definition.
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (std::string(sqlite3_column_name(stmt, c)) == "File_ID")
                    column = c;
            }
            EXPECT_GE(column, 0);
            // The set drops order and repetition, so the cases state which documents are found,
            // not how often or in what order.
            ids.insert(sqlite3_column_int(stmt, column));
        }
        // The loop ends on errors as well; without this check a statement that breaks off would
        // look like one with fewer hits.
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        return ids;
    }

    sqlite3* m_db = nullptr;
};

// ServerID 1 equals the database number the tests below pass to BuildSearchStatement; a category
// of another server would be left out of the statement.
TEntryInfo Category(int32_t entID)
{
    TEntryInfo e;
    e.Kind = 2;
    e.ServerID = 1;
    e.EntID = entID;
    return e;
}

TDBSuchAuftrag Request(bool orMode, QList<TEntryInfos> groups, QStringList words = {})
{
    TDBSuchAuftrag r;
    r.OrMode = orMode;
    r.EntryGroups = std::move(groups);
    // Has to be read before the next line moves the list away.
    r.PhraseSearch = !words.isEmpty();
    r.Words = std::move(words);
    return r;
}

TEST_F(SearchTranslationSqlite, FindsTheDocumentsOfEachRequest)
{
    struct Case {
        const char* name;
        TDBSuchAuftrag request;
        std::set<int> ids;
    };
    // Two groups of one category each: OR mode joins their documents to 1, 2 and 3, AND mode
    // leaves the shared document 2.
    const QList<TEntryInfos> fourAndNine = {{Category(4)}, {Category(9)}};
    const Case cases[] = {
        {"or_categories", Request(true, fourAndNine), {1, 2, 3}},
        {"and_categories", Request(false, fourAndNine), {2}},
        {"and_category_without_documents", Request(false, {{Category(4)}, {Category(3)}}), {}},
        {"word_any_ascii_case", Request(true, {}, {QStringLiteral("RECHNUNG")}), {1}},
        {"word_inside_description", Request(true, {}, {QStringLiteral("ngebo")}), {2}},
        {"percent_is_literal", Request(true, {}, {QStringLiteral("50%")}), {2}},
        {"underscore_is_literal", Request(true, {}, {QStringLiteral("snake_case")}), {4}},
        {"backslash_is_literal", Request(true, {}, {QStringLiteral("C:\\Temp")}), {7}},
        {"double_quote", Request(true, {}, {QStringLiteral("say \"hi\"")}), {6}},
        {"apostrophe", Request(true, {}, {QStringLiteral("it's")}), {9}},
        {"word_as_search_phrase", Request(true, {}, {QStringLiteral("Steuer")}), {4}},
        {"any_of_two_words", Request(true, {}, {QStringLiteral("telefon"), QStringLiteral("quote")}), {1, 6}},
        {"or_categories_narrowed_by_word", Request(true, fourAndNine, {QStringLiteral("rabatt")}), {2, 3}},
        {"and_categories_narrowed_by_word", Request(false, fourAndNine, {QStringLiteral("rabatt")}), {2}},
        {"injection_attempt_is_a_word", Request(true, {}, {QStringLiteral("x') OR 1=1 --")}), {}},
    };
    // Narrowing by a word intersects: "rabatt" is in the names of 2 and 3, so OR over both
    // categories gives {2, 3} and AND gives {2}. Document 3 has a NULL description, whose LIKE
    // yields NULL, but the match on its name still makes the OR true. "Steuer" finds document 4
    // through its assigned search phrase, as neither its name nor its description contains the
    // word.
    for (const Case& c : cases) {
        const TSqlStatement st = BuildSearchStatement(c.request, 1);
        // SQLite prepares an empty text without error and gives no statement, so Run would return
        // an empty set and the cases that expect no documents would pass unnoticed.
        ASSERT_FALSE(st.IsEmpty()) << c.name;
        EXPECT_EQ(Run(st), c.ids) << c.name;
    }
}

TEST_F(SearchTranslationSqlite, ASearchTooLargeForTheEngineIsRefusedByNameAndEveryOtherRuns)
{
    auto words = [](int n) {
        QStringList w;
        for (int i = 0; i < n; ++i)
            w << QStringLiteral("wort%1").arg(i);
        return w;
    };
    // The same category is repeated n times, which makes the statement larger without changing
    // which documents it describes.
    auto groups = [](int n) { return QList<TEntryInfos>(n, TEntryInfos{Category(4)}); };
    struct Case {
        const char* name;
        TDBSuchAuftrag request;
        const char* refusedFor; // a text of the message, or nullptr: the search runs
    };
    // Each word binds three patterns, so 333 words need 999 values and 334 need 1002. That request
    // is also too deep, yet the message about the values is expected. The accepted AND cases at
    // the border add up alike when a word counts as two groups: 990, 600 + 2 * 195 and 496 + 2 *
    // 247 all give 990. OR mode puts its categories into a single IN list, so 5000 groups add no
    // nesting.
    const Case cases[] = {
        {"two hundred words", Request(true, {}, words(200)), nullptr},
        {"the most words", Request(true, {}, words(247)), nullptr},
        {"too deep by words", Request(true, {}, words(248)), "mehr als 1000 Ebenen"},
        {"too many values", Request(true, {}, words(334)), "höchstens 333 Wörter"},
        {"the most AND groups", Request(false, groups(990)), nullptr},
        {"a thousand AND groups", Request(false, groups(1000)), "1000 Kategoriegruppen"},
        {"groups and words together", Request(false, groups(600), words(195)), nullptr},
        {"too deep by both", Request(false, groups(600), words(196)), "mehr als 1000 Ebenen"},
        {"many groups, the most words", Request(false, groups(496), words(247)), nullptr},
        {"OR groups never nest", Request(true, groups(5000), words(10)), nullptr},
    };
    for (const Case& c : cases) {
        try {
            // Refuses by throwing EFehler; reaching the next line means that the request was
            // accepted.
            CheckSearchSize(c.request);
            EXPECT_EQ(c.refusedFor, nullptr) << c.name << " was not refused";
            if (!c.refusedFor)
                Run(BuildSearchStatement(c.request, 1)); // prepares and runs, or fails the test
        } catch (const EFehler& e) {
            // Has to be fatal: a null text becomes an empty QString, which every message contains,
            // so an unexpected refusal would pass the check below.
            ASSERT_NE(c.refusedFor, nullptr) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusedFor))) << c.name << ": " << e.message().toStdString();
        }
    }
}

} // namespace
