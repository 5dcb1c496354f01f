// Case-insensitive LIKE and collation for every letter, through SQL on a real connection.
#include "DbTestSupport.h"

#include "database/engine/SqliteError.h"
#include "database/engine/UnicodeText.h"

#include <QRandomGenerator>

using kv::db::Connection;
using kv::db::SqliteError;
using kv::db::Statement;
using namespace kvdbtest;

namespace {
// Checks the text functions behind LIKE, the UNICODE_NOCASE collation and folded storage, mostly
// by running SQL on a fresh encrypted database and comparing the answers with fixed tables or with
// the C++ functions called directly. The fixture opens the connection in SetUp, and like() turns
// one text and one pattern into a single SQL answer. The random test takes LikeMatch as its
// reference, so a mistake shared by SQL and LikeMatch would show up only in the tables of fixed
// answers.
class UnicodeText : public ::testing::Test {
protected:
    void SetUp() override { c = Connection::createNew(dir.file(QStringLiteral("u.krt")), kKey); }

    // The value of "text LIKE pattern [ESCAPE '\']": 1, 0, or -1 for NULL.
    int like(const QString& text, const QString& pattern, bool withEscape)
    {
        // The two SQL texts reach different functions: SQLite calls like() with two arguments
        // without ESCAPE and with three when the clause is there, so both need cases. In the C++
        // literal the doubled backslash is a single one in SQL.
        Statement st(*c, withEscape ? QStringLiteral("SELECT ? LIKE ? ESCAPE '\\'") : QStringLiteral("SELECT ? LIKE ?"));
        st.bindText(1, text);
        st.bindText(2, pattern);
        EXPECT_TRUE(st.step());
        // NULL must be asked for first, because SQLite turns a NULL column into 0 when it is read
        // as an integer, which would look like "no match".
        return st.isNull(0) ? -1 : st.intValue(0);
    }

    // Must stay declared before c: members are destroyed in reverse order, so the connection goes
    // before the folder that holds its file.
    TempFolder dir;
    std::unique_ptr<Connection> c;
};
} // namespace

TEST_F(UnicodeText, LikeFoldsEveryLetterAndKeepsWildcardsAndEscapes)
{
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool escape;
        int expected;
    };
    // With the escape, "%100\%%" reads as anything, then 100, then a real percent sign, then
    // anything. "100% sicher" has that sign after 100 and gives 1; "1000 sicher" has a 0 there and
    // gives 0. A pattern must also cover the whole text, so "a_" leaves the c of "abc" over and
    // fails. The long row of a's with ten wildcards takes a matcher that retries every split a
    // very long time.
    const Case cases[] = {
        {u"ä", u"%Ä%", false, 1},
        {u"Straßenbahn", u"%STRASSE%", false, 0},     // one character never becomes two
        {u"Ölfeld Süd", u"öl%SÜD", false, 1},
        {u"ΣΊΣΥΦΟΣ", u"σίσυφος", false, 1},
        {u"Москва", u"мос_ва", false, 1},
        {u"a𝄞b", u"a_b", false, 1},                    // '_' is one character, not one UTF-16 unit
        {u"abc", u"a_", false, 0},
        {u"", u"%", false, 1},
        {u"x", u"", false, 0},
        {u"100% sicher", u"%100\\%%", true, 1},
        {u"1000 sicher", u"%100\\%%", true, 0},
        {u"a_b", u"a\\_b", true, 1},
        {u"axb", u"a\\_b", true, 0},
        {u"C:\\Temp", u"C:\\\\T%", true, 1},
        {u"abc\\", u"abc\\", true, 0},                  // a lone escape at the end matches nothing
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"%a%a%a%a%a%a%a%a%a%a%c", false, 0},
        {u"Mississippi", u"%iss%ppi", false, 1},
        {u"Mississippi", u"M%s_s%I", false, 1},
    };
    for (const Case& k : cases) {
        const QString text = QString::fromUtf16(k.text);
        const QString pattern = QString::fromUtf16(k.pattern);
        EXPECT_EQ(like(text, pattern, k.escape), k.expected) << text.toStdString() << " LIKE " << pattern.toStdString();
    }
}

TEST_F(UnicodeText, LikeAnswersAlikeWhereverTheTextsBytesCouldSettleIt)
{
    // "%word%" with an ASCII word is answered from the stored bytes, sixteen places at a time
    // in longer texts; the answer must be the one of the full folding in every corner.
    const QString kelvin = QString(QChar(0x212A));
    // U+017F folds to s and U+212A to k, yet both are stored as several bytes above the ASCII
    // range. Looking for the bytes of "school" or "kelvin" alone would therefore miss them.
    const QString longS = QString(QChar(0x017F));
    // A string of length one, not an empty one. It shows that lengths are carried along: treating
    // the text as ending at the zero would lose the word in "a", NUL, "holiday".
    const QString nul = QString(QChar(0));
    // Twenty ASCII bytes, so a word placed after it starts at offset 20, beyond the first sixteen.
    // Its own h at offset 17 is a false start for "holiday", as i follows it.
    const QString pad = QStringLiteral("0123456789abcdefghij"); // longer than one block
    struct Case {
        QString text;
        QString pattern;
        bool escape;
        int expected;
    };
    // The rows with brackets and braces guard the ASCII case trick: '[' is 0x5B and '{' is 0x7B,
    // '@' is 0x40 and '`' is 0x60. Both pairs differ by 0x20, just as 'A' and 'a' do, but they are
    // different characters and must not match.
    const Case cases[] = {
        {QStringLiteral(""), QStringLiteral("%"), false, 1},
        {QStringLiteral("Ü 𝄞"), QStringLiteral("%%%"), false, 1},
        {QStringLiteral(""), QStringLiteral(""), false, 1},
        {QStringLiteral("a"), QStringLiteral("%\\%"), false, 0},           // '\' is no escape without ESCAPE
        {QStringLiteral("a\\b"), QStringLiteral("%\\%"), false, 1},
        {QStringLiteral("a\\b"), QStringLiteral("%\\\\%"), true, 1},
        {QStringLiteral("a%b"), QStringLiteral("%\\%%"), true, 1},
        {QStringLiteral("%%"), QStringLiteral("%%\\%%%"), true, 1},
        {QStringLiteral("HOLIDAY"), QStringLiteral("%holiday%"), false, 1},
        {QStringLiteral("holiday"), QStringLiteral("%HoLiDaY%"), false, 1},
        {QStringLiteral("hol"), QStringLiteral("%holiday%"), false, 0},      // shorter than the word
        {QStringLiteral("a`b"), QStringLiteral("%a@b%"), false, 0},        // case bit only for letters
        {QStringLiteral("{x}"), QStringLiteral("%[x]%"), false, 0},
        {QStringLiteral("[X]"), QStringLiteral("%[x]%"), false, 1},
        {pad + QStringLiteral("{x}") + pad, QStringLiteral("%[x]%"), false, 0},
        {pad + QStringLiteral("[X]") + pad, QStringLiteral("%[x]%"), false, 1},
        {QStringLiteral("Grüße vom holiday"), QStringLiteral("%HOLIDAY%"), false, 1},
        {QStringLiteral("Büro"), QStringLiteral("%buro%"), false, 0},
        {kelvin + QStringLiteral("elvin"), QStringLiteral("%KELVIN%"), false, 1}, // folds to an ASCII letter
        {QStringLiteral("kelvin"), QStringLiteral("%") + kelvin + QStringLiteral("elvin%"), false, 1},
        {pad + longS + QStringLiteral("chool") + pad, QStringLiteral("%school%"), false, 1},
        {pad + longS + QStringLiteral("chool") + pad, QStringLiteral("%chool") + pad + QStringLiteral("%"), false, 1},
        {QStringLiteral("Strasse"), QStringLiteral("%straße%"), false, 0},
        {QStringLiteral("a") + nul + QStringLiteral("holiday"), QStringLiteral("%HOLIDAY%"), false, 1},
        {QStringLiteral("hol") + nul + QStringLiteral("iday"), QStringLiteral("%holiday%"), false, 0},
        {QStringLiteral("hol") + nul + QStringLiteral("iday"), QStringLiteral("%l") + nul + QStringLiteral("i%"), false, 1},
        {pad + QStringLiteral("Holiday"), QStringLiteral("%holiday%"), false, 1},           // in the last block
        {QStringLiteral("Holiday") + pad, QStringLiteral("%holiday%"), false, 1},           // at the very start
        {pad + QStringLiteral("x") + QStringLiteral("holiday") + pad, QStringLiteral("%holiday%"), false, 1},
        {pad + pad + QStringLiteral("holida"), QStringLiteral("%holiday%"), false, 0},     // cut off at the end
        {pad + QStringLiteral("hXliday holidaX") + pad, QStringLiteral("%holiday%"), false, 0},
        {pad + pad + QStringLiteral("ü"), QStringLiteral("%holiday%"), false, 0},
        {pad + QStringLiteral("Ölfeld") + pad, QStringLiteral("%ölfeld%"), false, 1},
        {pad + pad, QStringLiteral("%ölfeld%"), false, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(like(k.text, k.pattern, k.escape), k.expected) << k.text.toStdString() << " LIKE " << k.pattern.toStdString();
        // LikeMatch takes the pattern first and the text second, the reverse of like(); both are
        // QStrings, so a swap still compiles. A default QChar stands for a LIKE without ESCAPE.
        EXPECT_EQ(kv::db::LikeMatch(k.pattern, k.text, k.escape ? QChar(u'\\') : QChar()), k.expected == 1)
            << k.text.toStdString() << " LIKE " << k.pattern.toStdString();
    }
}

TEST_F(UnicodeText, LikeOverManyRowsAnswersAsTheFullFolding)
{
    // Random texts and words from letters that fold in every way (ASCII case, letters that
    // fold to ASCII, others that fold among themselves), wildcards, the escape and NUL; each
    // pattern runs over all rows of a table, as a search does, and every row's answer must be
    // the one of LikeMatch.
    const QStringList letters = {QStringLiteral("a"), QStringLiteral("S"), QStringLiteral("s"), QStringLiteral("k"),
                                 QStringLiteral("K"), QString(QChar(0x212A)), QString(QChar(0x017F)),
                                 QStringLiteral("ü"), QStringLiteral("Ü"), QStringLiteral("ß"), QStringLiteral("𝄞"),
                                 QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("\\"), QString(QChar(0)),
                                 QStringLiteral("@"), QStringLiteral("`"), QStringLiteral(" ")};
    // The fixed seed gives the same texts and patterns in every run, so a failure can be repeated.
    // Changing the letters or adding a draw shifts all draws after it.
    QRandomGenerator rnd(7);
    auto randomText = [&](int maxLength) {
        QString t;
        // bounded() excludes its limit, hence the + 1. The count is in letters, not UTF-16 units:
        // the list holds strings so that a draw cannot split a surrogate pair. When n is 0, t is
        // returned as a null QString, and the loop over the rows expects NULL for it as it does
        // for the row added with bindNull.
        const int n = rnd.bounded(maxLength + 1);
        for (int i = 0; i < n; ++i)
            t += letters[rnd.bounded(int(letters.size()))];
        return t;
    };
    c->execute(QStringLiteral("CREATE TABLE r (t TEXT)"));
    QStringList texts;
    Statement ins(*c, QStringLiteral("INSERT INTO r VALUES (?)"));
    for (int i = 0; i < 300; ++i) {
        texts << (i % 3 == 0 ? randomText(60) : randomText(12));
        ins.bindText(1, texts.back());
        ins.execute();
    }
    ins.bindNull(1);
    ins.execute();
    // Keeps texts in step with the table: 301 entries for 301 rows, read back in the order of
    // insertion through ORDER BY rowid.
    texts << QString();

    for (int p = 0; p < 200; ++p) {
        const bool withEscape = p % 2 == 0;
        const QString word = randomText(3);
        // Most patterns as a search writes them; some as they come, with wildcards inside.
        const QString literal = withEscape ? kv::db::EscapeLike(word) : word;
        // One pattern in five, 40 of the 200, is used raw and may end in a lone backslash. Since 2
        // and 5 share no factor, these fall on both forms of the statement: p = 4 has the escape,
        // p = 9 has not.
        const QString pattern = p % 5 == 4 ? randomText(5) : QLatin1Char('%') + literal + QLatin1Char('%');
        Statement st(*c, withEscape ? QStringLiteral("SELECT t, t LIKE ? ESCAPE '\\' FROM r ORDER BY rowid")
                                    : QStringLiteral("SELECT t, t LIKE ? FROM r ORDER BY rowid"));
        st.bindText(1, pattern);
        for (const QString& text : texts) {
            ASSERT_TRUE(st.step());
            // LikeMatch can answer only true or false, so rows with NULL are checked on their own.
            if (text.isNull()) {
                EXPECT_TRUE(st.isNull(1));
                continue;
            }
            const bool expected = kv::db::LikeMatch(pattern, text, withEscape ? QChar(u'\\') : QChar());
            EXPECT_EQ(st.intValue(1) == 1, expected) << text.toStdString() << " LIKE " << pattern.toStdString();
        }
    }
}

TEST_F(UnicodeText, LikeWithAFixedPatternFollowsAnEscapeThatChangesPerRow)
{
    c->execute(QStringLiteral("CREATE TABLE e (t TEXT, esc TEXT)"));
    // With '#' the pattern "%a!%" looks for "a!" anywhere, so rows one and four give 1. With '!'
    // the last percent sign becomes literal and the text must end in "a%", so rows two and three
    // give 0. A parsed pattern kept from row one without regard to its escape would wrongly give 1
    // for row two.
    c->execute(QStringLiteral("INSERT INTO e VALUES ('a!b', '#'), ('a!b', '!'), ('ab', '!'), ('xa!', '#'), ('a!b', 'xy')"));
    Statement st(*c, QStringLiteral("SELECT t LIKE ? ESCAPE esc FROM e ORDER BY rowid"));
    st.bindText(1, QStringLiteral("%a!%"));
    for (const int expected : {1, 0, 0, 1}) {
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.intValue(0), expected);
    }
    // The fifth row has an escape of two characters. Rows are computed as they are stepped to, so
    // the four answers before it still arrive.
    EXPECT_THROW(st.step(), SqliteError);
    // Numbers are matched through their text form: 12.5 becomes "12.5", which ends in "2.5".
    Statement number(*c, QStringLiteral("SELECT 12345 LIKE '%234%', 12345 LIKE '%', 12.5 LIKE '%2.5'"));
    ASSERT_TRUE(number.step());
    EXPECT_EQ(number.intValue(0), 1);
    EXPECT_EQ(number.intValue(1), 1);
    EXPECT_EQ(number.intValue(2), 1);
}

TEST_F(UnicodeText, LikeWithNullIsNullAndABadEscapeIsAnError)
{
    Statement st(*c, QStringLiteral("SELECT NULL LIKE 'a', 'a' LIKE NULL"));
    ASSERT_TRUE(st.step());
    EXPECT_TRUE(st.isNull(0));
    EXPECT_TRUE(st.isNull(1));
    // Preparing this must succeed; the escape is judged when the expression is evaluated, so the
    // error belongs to step().
    Statement bad(*c, QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'"));
    EXPECT_THROW(bad.step(), SqliteError);
}

TEST_F(UnicodeText, EscapedTextMatchesOnlyItself)
{
    const QString words[] = {QStringLiteral("50%_off\\now"), QStringLiteral("plain"), QStringLiteral("%"), QStringLiteral("_")};
    for (const QString& w : words) {
        const QString pattern = QLatin1Char('%') + kv::db::EscapeLike(w) + QLatin1Char('%');
        EXPECT_EQ(like(QStringLiteral("x ") + w.toUpper() + QStringLiteral(" y"), pattern, true), 1) << w.toStdString();
        QString other = w;
        other.replace(QLatin1Char('%'), QLatin1Char('X')).replace(QLatin1Char('_'), QLatin1Char('Y'));
        // For "50%_off\now" the changed text is "50XYoff\now", which would match if the percent
        // sign or underscore still acted as wildcards. "plain" has neither, stays equal to w and
        // must be left out, since it does match.
        if (other != w) {
            EXPECT_EQ(like(other, pattern, true), 0) << w.toStdString();
        }
    }
}

TEST_F(UnicodeText, CollationSortsAndComparesWithoutRegardToCase)
{
    // The collation belongs to the column, so the index, ORDER BY and the comparison with = below
    // take it over without naming it.
    c->execute(QStringLiteral("CREATE TABLE w (s TEXT COLLATE UNICODE_NOCASE)"));
    c->execute(QStringLiteral("CREATE UNIQUE INDEX w_s ON w (s)"));
    for (const char16_t* s : {u"äpfel", u"Zebra", u"Birne", u"ÉCLAIR", u"apfel"}) {
        Statement ins(*c, QStringLiteral("INSERT INTO w VALUES (?)"));
        ins.bindText(1, QString::fromUtf16(s));
        ins.execute();
    }
    // The order is that of folded code points, not of a dictionary: z is 0x7A, ä is 0xE4 and é is
    // 0xE9, so "äpfel" comes after "Zebra".
    EXPECT_EQ(Column(*c, QStringLiteral("SELECT s FROM w ORDER BY s")),
              (QStringList{QStringLiteral("apfel"), QStringLiteral("Birne"), QStringLiteral("Zebra"),
                           QString::fromUtf16(u"äpfel"), QString::fromUtf16(u"ÉCLAIR")}));
    Statement dup(*c, QStringLiteral("INSERT INTO w VALUES (?)"));
    dup.bindText(1, QString::fromUtf16(u"ÄPFEL"));
    EXPECT_THROW(dup.execute(), SqliteError);
    Statement find(*c, QStringLiteral("SELECT count(*) FROM w WHERE s = ?"));
    find.bindText(1, QString::fromUtf16(u"éclair"));
    ASSERT_TRUE(find.step());
    EXPECT_EQ(find.intValue(0), 1);
}

TEST(UnicodeCompare, IsATotalOrderOverFoldedCodePoints)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    // "a" sorts before "B" only once folded, as 0x61 is above 0x42 but below 0x62. The last pair
    // separates code points from UTF-16 units: U+1D400 is above U+FFFF, though its first unit,
    // 0xD835, is below it.
    const Case cases[] = {
        {u"Äb", u"äB", 0}, {u"a", u"B", -1}, {u"ab", u"a", 1}, {u"", u"", 0}, {u"𝐀", u"\uFFFF", 1},
    };
    for (const Case& k : cases) {
        const int r = kv::db::CompareNoCase(QString::fromUtf16(k.a), QString::fromUtf16(k.b));
        EXPECT_EQ((r > 0) - (r < 0), k.sign);
        // SQLite relies on a collation changing its sign when the arguments are swapped; an index
        // could not be searched reliably otherwise. Only the sign is compared, not the size of the
        // result.
        const int back = kv::db::CompareNoCase(QString::fromUtf16(k.b), QString::fromUtf16(k.a));
        EXPECT_EQ((back > 0) - (back < 0), -k.sign);
    }
}

TEST_F(UnicodeText, TheStoredFormOfAPhraseIsWhatAnyClientsGlobCheckLetsThrough)
{
    // SQLite's own GLOB (no function of the program) must tell a folded text from any other.
    Statement glob(*c, QStringLiteral("SELECT ? GLOB ?"));
    for (const char16_t* s : {u"Äpfel", u"äpfel", u"STRASSE", u"straße", u"ẞ", u"Σοφία", u"σοφία", u"ς", u"İstanbul",
                              u"𐐀 deseret", u"𐐨 deseret", u"ǅ", u"12-3 ~", u"ꭰ cherokee"}) {
        const QString text = QString::fromUtf16(s);
        const QString stored = kv::db::LowerFolded(text);
        // Folding twice must change nothing, or a stored text would itself count as unfolded in
        // the check below.
        EXPECT_EQ(kv::db::LowerFolded(stored), stored) << text.toStdString();
        EXPECT_EQ(kv::db::CompareNoCase(kv::db::FoldCase(text), text), 0) << text.toStdString();
        for (const QString& t : {text, stored}) {
            glob.bindText(1, t);
            glob.bindText(2, kv::db::UnfoldedTextGlob());
            ASSERT_TRUE(glob.step());
            // GLOB must say 1 exactly for texts that LowerFolded would change. If "Äpfel" is
            // stored as "äpfel", the first pass expects 1 and the second 0.
            EXPECT_EQ(glob.intValue(0) == 1, kv::db::LowerFolded(t) != t) << t.toStdString();
            // SQLite refuses new bindings on a statement that stands on a row, so it is reset
            // before the next text.
            glob.reset();
        }
    }
}
