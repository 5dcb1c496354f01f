// The search request → statement translation: the exact statement text and bound values
// per request, the word binding, and the LIKE escaping.
#include "database/SearchTranslation.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <initializer_list>
#include <string>

namespace {

TEntryInfo Category(int32_t serverID, int32_t entID)
{
    TEntryInfo e;
    e.Kind = 2;
    e.ServerID = serverID;
    e.EntID = entID;
    return e;
}

// EntID repeats the server number, so apart from Kind this entry looks like category 1 of server
// 1. The case that uses it shows that Kind keeps it out of the category list.
TEntryInfo DatabaseRoot(int32_t serverID)
{
    TEntryInfo e;
    e.Kind = 1;
    e.ServerID = serverID;
    e.EntID = serverID;
    return e;
}

TDBSuchAuftrag Request(uint8_t kind, bool orMode, QList<TEntryInfos> groups, QStringList words = {})
{
    TDBSuchAuftrag r;
    r.SearchKind = kind;
    r.OrMode = orMode;
    r.EntryGroups = std::move(groups);
    // Evaluated before the next line moves the words away. The flag follows from the words here;
    // WithPhraseFlag sets it against them.
    r.PhraseSearch = !words.isEmpty();
    r.Words = std::move(words);
    return r;
}

// Makes the two combinations Request cannot: words with the flag off, and the flag on without
// words. In neither of them do words take part in the search.
TDBSuchAuftrag WithPhraseFlag(TDBSuchAuftrag r, bool flag)
{
    r.PhraseSearch = flag;
    return r;
}

// Repeats the whole list, not each pattern: alpha and beta three times give alpha, beta, alpha,
// beta, alpha, beta. This is the order of the placeholders, since the statement goes through all
// words for the name, then for the description, then for the search phrase.
QVariantList Patterns(std::initializer_list<const char*> patterns, int times)
{
    QVariantList out;
    for (int i = 0; i < times; ++i) {
        for (const char* p : patterns)
            out << QString::fromUtf8(p);
    }
    return out;
}

constexpr bool kOr = true;
constexpr bool kAnd = false;

// The statement heads and the phrase part for one word, written out once.
const char* const kOrHead = "SELECT T1.*, T2.Dir_Name FROM File T1, Dir T2 WHERE T1.File_Dir_ID = T2.Dir_ID AND ";
// Unlike the OR head, this one ends without AND, because each category group brings its own "AND
// (...) ". A phrase part after the groups adds " AND " once more, which is why two spaces meet
// there in the expected text.
const char* const kAndHead = "SELECT T1.*, T2.Dir_Name FROM File T1, Dir T2 WHERE (T1.File_Dir_ID = T2.Dir_ID) ";
// Holds three placeholders for the one word: name, description and assigned search phrase. The
// irregular spaces belong to the expected text, which is compared character by character.
const char* const kOneWordPhrases =
    R"(( (File_Name like ? ESCAPE '\')  OR  (File_Description like ? ESCAPE '\')  OR )"
    R"((File_ID IN (SELECT SFC_File_ID FROM SP_File_Cross WHERE SFC_SP_ID IN )"
    R"((SELECT SP_ID FROM SearchPhrase WHERE  (SP_SearchPhrase like ? ESCAPE '\') ))) ))";

QString S(std::initializer_list<const char*> pieces)
{
    QString out;
    for (const char* p : pieces)
        out += QString::fromUtf8(p);
    return out;
}

struct TranslationCase {
    // Becomes part of the test's name, so it has to be unique within the list and may contain
    // nothing but ASCII letters, digits and underscores.
    const char* name;
    TDBSuchAuftrag request;
    // The database the statement is built for. Categories of other servers in the request are
    // skipped, so one request can give a different statement for each database.
    int32_t serverID;
    // Left empty when the request has nothing to search in this database; the values are then
    // empty too.
    QString sql;
    QVariantList values;
};

// GoogleTest finds this function through the type's namespace and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.name; }

class SearchTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(SearchTranslation, BuildsTheStatementAndItsValues)
{
    const TranslationCase& c = GetParam();
    const TSqlStatement st = BuildSearchStatement(c.request, c.serverID);
    // Compared as std::string so that a failure prints both statements as readable text.
    EXPECT_EQ(st.Sql.toStdString(), c.sql.toStdString());
    EXPECT_EQ(st.Values, c.values);
    EXPECT_EQ(st.Sql.count(QLatin1Char('?')), st.Values.size());
}

const QList<TEntryInfos> kFourAndNine = {{Category(1, 4)}, {Category(1, 9)}};
// No single database holds both groups, so in AND mode databases 1 and 2 each lack one group and
// contribute nothing, even with words. Database 3 holds neither: without words it has nothing to
// search, with words it searches all its documents.
const QList<TEntryInfos> kGroupHereAndThere = {{Category(1, 4)}, {Category(2, 7)}};

// OR mode collects the database's own categories from all groups into one list in request order
// and keeps repetitions: 4, then 5 of server 2, then 9 and 4 become (4, 9, 4). AND mode writes one
// condition per group, so {4, 5 of server 2, 6} and {9} become (4, 6) and (9). A subtree counts as
// one group, so any of its categories is enough. In OR mode a request of kind 0 without own
// categories falls back to the words alone, while a subtree of another server gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTranslation,
    ::testing::Values(
        TranslationCase{"or_two_own_categories", Request(0, kOr, kFourAndNine), 1,
                        S({kOrHead, "File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (4, 9))"}),
                        {}},
        TranslationCase{"and_two_groups", Request(0, kAnd, kFourAndNine), 1,
                        S({kAndHead, "AND (File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (4))) ",
                           "AND (File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (9))) "}),
                        {}},
        TranslationCase{"or_lists_only_own_categories_duplicates_kept",
                        Request(0, kOr, {{Category(1, 4)}, {Category(2, 5)}, {Category(1, 9), Category(1, 4)}}), 1,
                        S({kOrHead,
                           "File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (4, 9, 4))"}),
                        {}},
        TranslationCase{"and_group_list_takes_only_own_categories",
                        Request(0, kAnd, {{Category(1, 4), Category(2, 5), Category(1, 6)}, {Category(1, 9)}}), 1,
                        S({kAndHead,
                           "AND (File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (4, 6))) ",
                           "AND (File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (9))) "}),
                        {}},
        TranslationCase{"and_group_elsewhere_this_database_contributes_nothing",
                        Request(0, kAnd, kGroupHereAndThere), 1, {}, {}},
        TranslationCase{"and_group_elsewhere_other_database_contributes_nothing",
                        Request(0, kAnd, kGroupHereAndThere), 2, {}, {}},
        TranslationCase{"and_group_elsewhere_words_do_not_rescue_it",
                        Request(0, kAnd, kGroupHereAndThere, {"steuer"}), 1, {}, {}},
        TranslationCase{"and_groups_elsewhere_third_database_without_words", Request(0, kAnd, kGroupHereAndThere),
                        3, {}, {}},
        TranslationCase{"and_groups_elsewhere_third_database_with_words_searches_all_documents",
                        Request(0, kAnd, kGroupHereAndThere, {"Steuer"}), 3, S({kOrHead, kOneWordPhrases}),
                        Patterns({"%steuer%"}, 3)},
        TranslationCase{"no_own_category_word_in_capitals_is_lowered",
                        Request(0, kOr, {{Category(2, 5)}}, {"RECHNUNG"}), 1, S({kOrHead, kOneWordPhrases}),
                        Patterns({"%rechnung%"}, 3)},
        TranslationCase{"words_without_any_category", Request(0, kOr, {}, {"Ärger"}), 1,
                        S({kOrHead, kOneWordPhrases}), Patterns({"%ärger%"}, 3)},
        TranslationCase{"or_categories_narrowed_by_words", Request(0, kOr, kFourAndNine, {"vertrag"}), 1,
                        S({kOrHead,
                           "File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (4, 9)) AND ",
                           kOneWordPhrases}),
                        Patterns({"%vertrag%"}, 3)},
        TranslationCase{"and_categories_narrowed_by_words", Request(0, kAnd, kFourAndNine, {"vertrag"}), 1,
                        S({kAndHead, "AND (File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (4))) ",
                           "AND (File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (9))) ",
                           " AND ", kOneWordPhrases}),
                        Patterns({"%vertrag%"}, 3)},
        TranslationCase{"two_words_each_column_in_word_order", Request(0, kOr, {}, {"alpha", "Beta"}), 1,
                        S({kOrHead,
                           R"(( (File_Name like ? ESCAPE '\')  OR  (File_Name like ? ESCAPE '\')  OR  )",
                           R"((File_Description like ? ESCAPE '\')  OR  (File_Description like ? ESCAPE '\')  OR )",
                           R"((File_ID IN (SELECT SFC_File_ID FROM SP_File_Cross WHERE SFC_SP_ID IN )",
                           R"((SELECT SP_ID FROM SearchPhrase WHERE  (SP_SearchPhrase like ? ESCAPE '\')  OR  )",
                           R"((SP_SearchPhrase like ? ESCAPE '\') ))) ))"}),
                        Patterns({"%alpha%", "%beta%"}, 3)},
        TranslationCase{"subtree_here_with_words", Request(1, kOr, {{Category(1, 3), Category(1, 8)}}, {"x"}), 1,
                        S({kOrHead,
                           "File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (3, 8)) AND ",
                           kOneWordPhrases}),
                        Patterns({"%x%"}, 3)},
        TranslationCase{"subtree_in_and_mode_is_one_group", Request(1, kAnd, {{Category(1, 3), Category(1, 8)}}), 1,
                        S({kAndHead,
                           "AND (File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (3, 8))) "}),
                        {}},
        TranslationCase{"subtree_elsewhere_with_words_contributes_nothing",
                        Request(1, kOr, {{Category(2, 3), Category(2, 8)}}, {"x"}), 1, {}, {}},
        TranslationCase{"database_root_entry_is_not_a_category", Request(0, kOr, {{DatabaseRoot(1)}}), 1, {}, {}},
        TranslationCase{"phrase_flag_off_ignores_words", WithPhraseFlag(Request(0, kOr, kFourAndNine, {"x"}), false), 1,
                        S({kOrHead, "File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in (4, 9))"}),
                        {}},
        TranslationCase{"phrase_flag_off_no_category_searches_nothing",
                        WithPhraseFlag(Request(0, kOr, {}, {"x"}), false), 1, {}, {}},
        TranslationCase{"phrase_flag_without_words_searches_nothing", WithPhraseFlag(Request(0, kOr, {}), true), 1, {},
                        {}},
        TranslationCase{"empty_request", Request(0, kOr, {}), 1, {}, {}}),
    [](const ::testing::TestParamInfo<TranslationCase>& info) { return std::string(info.param.name); });

TEST(SearchTranslationWords, AreNeverWrittenIntoTheStatement)
{
    // None of these may occur in the fixed part of the statement, whatever the letter case; a word
    // such as "file" would be found in File_Name and fail the test for no reason.
    const QStringList words = {
        QStringLiteral("x'); DROP TABLE File; --"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("O'Brien"),
        QStringLiteral("Rabatt 50%"),
        QStringLiteral("snake_case"),
        QStringLiteral("C:\\Temp"),
        QStringLiteral("Zebra"),
    };
    // The three requests put the phrase part in its different places: directly after the head,
    // after AND groups, and after the category list of a subtree.
    for (const TDBSuchAuftrag& request : {Request(0, kOr, {}, words), Request(0, kAnd, kFourAndNine, words),
                                          Request(1, kOr, {{Category(1, 3)}}, words)}) {
        const TSqlStatement st = BuildSearchStatement(request, 1);
        ASSERT_FALSE(st.IsEmpty());
        // Letter case is ignored because the words are lowered for binding; a lowered word written
        // into the text would escape an exact comparison.
        for (const QString& w : words)
            EXPECT_FALSE(st.Sql.contains(w, Qt::CaseInsensitive)) << w.toStdString();
        // Only the fixed parts quote anything: the escape character literal, once per clause.
        EXPECT_EQ(st.Sql.count(QLatin1Char('\'')), 2 * st.Values.size());
        EXPECT_FALSE(st.Sql.contains(QLatin1Char('"')));
        // Seven words in three places give 21 values, and with them 42 apostrophes in the count
        // above.
        EXPECT_EQ(st.Values.size(), 3 * words.size());
    }
}

TEST(SearchTranslationWords, BoundPatternsAreEscapedSubstrings)
{
    struct Case {
        QString word;
        QString pattern;
    };
    // A word is lowered, each %, _ and backslash gets a backslash in front, and the result is put
    // between two % wildcards. "Rabatt 50%" thus ends in \%%, where the first percent sign is text
    // and the second the wildcard. Characters special to other pattern languages, such as * ? # [,
    // stay as they are.
    const Case cases[] = {
        {QStringLiteral("Rabatt 50%"), QStringLiteral("%rabatt 50\\%%")},
        {QStringLiteral("snake_case"), QStringLiteral("%snake\\_case%")},
        {QStringLiteral("C:\\Temp"), QStringLiteral("%c:\\\\temp%")},
        {QStringLiteral("say \"hi\""), QStringLiteral("%say \"hi\"%")},
        {QStringLiteral("O'Brien"), QStringLiteral("%o'brien%")},
        {QStringLiteral("%_\\"), QStringLiteral("%\\%\\_\\\\%")},
        {QStringLiteral("*?#["), QStringLiteral("%*?#[%")},
        {QStringLiteral("ÄÖÜ"), QStringLiteral("%äöü%")},
    };
    for (const Case& c : cases) {
        const TSqlStatement st = BuildSearchStatement(Request(0, kOr, {}, {c.word}), 1);
        // Fatal because the loop below would check nothing on an empty list. One word gives three
        // values, all with the same pattern.
        ASSERT_EQ(st.Values.size(), 3);
        for (const QVariant& v : st.Values)
            EXPECT_EQ(v.toString().toStdString(), c.pattern.toStdString()) << c.word.toStdString();
    }
}

TEST(SearchTranslationWords, EscapeLikeTextEscapesOnlyWildcardsAndTheEscapeCharacter)
{
    // Qt treats a null and an empty QString as equal, so this does not settle which of the two
    // comes back.
    EXPECT_EQ(EscapeLikeText(QString()), QString());
    EXPECT_EQ(EscapeLikeText(QStringLiteral("plain text")), QStringLiteral("plain text"));
    EXPECT_EQ(EscapeLikeText(QStringLiteral("a%b_c\\d")), QStringLiteral("a\\%b\\_c\\\\d"));
    // Two backslashes become four, so each is escaped exactly once. Replacing the wildcards first
    // and the backslashes afterwards would double the newly added ones too.
    EXPECT_EQ(EscapeLikeText(QStringLiteral("\\\\")), QStringLiteral("\\\\\\\\"));
    // Quotes need no escaping here, because the text reaches the statement as a bound value and
    // not as part of an SQL literal.
    EXPECT_EQ(EscapeLikeText(QStringLiteral("'\"*?")), QStringLiteral("'\"*?"));
}

} // namespace
