// Loading the language script, looking up sections and keys, and filling the message table.
#include "LangScriptFixture.h"

#include <QLocale>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// The loader takes a file only from three lines up, so this is about the shortest usable script.
// It ends with a line break inside the open [Main-AAA] section, so whatever a test appends becomes
// that section's lines.
const QByteArray kThreeLineScript = "AAA;BBB\r\nVersion=3\r\n[Main-AAA]\r\n";

} // namespace

// --- Which script is loaded -----------------------------------------------------------------

struct ScriptFileCase {
    const char* name;
    // When false the temporary program folder stays empty and bytes is ignored.
    bool writeFile;
    QByteArray bytes;
    // Selects which pair of checks runs: the built-in script's language line and German section,
    // or those of the file.
    bool builtInExpected;
};

// googletest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const ScriptFileCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class LangScriptFileTest : public LangScriptFixture,
                           public ::testing::WithParamInterface<ScriptFileCase> {};

TEST_P(LangScriptFileTest, ChoosesFileOrBuiltInCopy)
{
    const ScriptFileCase& c = GetParam();
    if (c.writeFile)
        WriteLangFile(c.bytes);
    // Loaded explicitly because the first check reads AvailableLanguages directly, without a
    // section lookup that would trigger the load.
    LoadLangScript();
    if (c.builtInExpected) {
        EXPECT_EQ(AvailableLanguages, "DEU;ENG;FRA;ITL;NED;DAN;POR;NOR;SWE;FIN;ESP");
        EXPECT_FALSE(Section("[Main-DEU]").isEmpty());
    } else {
        EXPECT_EQ(AvailableLanguages, "XXX;YYY");
        // The file replaces the built-in copy completely.
        EXPECT_TRUE(Section("[Main-DEU]").isEmpty());
    }
}

// The line count decides. "XXX;YYY\r\nVersion=3\r\n" has two lines, since the final break does not
// open a third, and gives the built-in copy. One more "\r\n" makes an empty third line, which is
// enough for the file to be used. CR, LF and CRLF each count as one break.
INSTANTIATE_TEST_SUITE_P(
    Cases, LangScriptFileTest,
    ::testing::Values(
        ScriptFileCase{"NoFile", false, {}, true},
        ScriptFileCase{"EmptyFile", true, "", true},
        ScriptFileCase{"TwoLinesWithFinalBreak", true, "XXX;YYY\r\nVersion=3\r\n", true},
        ScriptFileCase{"TwoLinesAndTrailingBreaks", true, "XXX;YYY\r\nVersion=3\n", true},
        ScriptFileCase{"ThreeLines", true, "XXX;YYY\r\nVersion=3\r\n[Main-XXX]", false},
        ScriptFileCase{"ThreeLinesLoneCR", true, "XXX;YYY\rVersion=3\r[Main-XXX]\r", false},
        ScriptFileCase{"ThreeLinesLoneLF", true, "XXX;YYY\nVersion=3\n[Main-XXX]\n", false},
        ScriptFileCase{"ThirdLineEmpty", true, "XXX;YYY\r\nVersion=3\r\n\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LangScriptFixture, ScriptIsLoadedOnFirstLookupAndKeptUntilFreed)
{
    WriteLangFile(kThreeLineScript + "Message20=Erster\r\n");
    // Nothing has loaded the script yet, as SetUp freed it; the lookup inside Section reads the
    // file on demand.
    EXPECT_EQ(Section("[Main-AAA]"), QStringList{"Message20=Erster"});
    // Changing the file does not reload the script ...
    WriteLangFile(kThreeLineScript + "Message20=Zweiter\r\n");
    EXPECT_EQ(Section("[Main-AAA]"), QStringList{"Message20=Erster"});
    // ... until it is freed (or reloaded on purpose).
    FreeLangScript();
    // FreeLangScript does not read anything itself. This next lookup finds no script loaded and
    // takes the file as it is now.
    EXPECT_EQ(Section("[Main-AAA]"), QStringList{"Message20=Zweiter"});
}

TEST_F(LangScriptFixture, Windows1252FileIsDecoded)
{
    // "Gr\xF6\xDFe" is Größe, 0x80 the euro sign and 0x84 the low double quote in Windows-1252.
    WriteLangFile(kThreeLineScript + "Message131=Gr\xF6\xDF" "e \x80 \x84x\x93\r\n");
    // The bytes F6 DF are not valid UTF-8, so the whole file is decoded as Windows-1252. 0x93
    // becomes U+201C, the closing quote of the expected text. The switch makes LoadMessages fill
    // the table from [Main-AAA].
    SwitchLanguage("AAA");
    EXPECT_EQ(Message131, QString::fromUtf8("Größe € „x“"));
}

TEST_F(LangScriptFixture, Utf8FileIsDecoded)
{
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" of the word is one.
    WriteLangFile("\xEF\xBB\xBF" + kThreeLineScript + "Message131=Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\r\n");
    // Loads before the switch so that line one can be checked by itself. With the byte-order mark
    // left in, the comparison with "AAA;BBB" would fail.
    LoadLangScript();
    EXPECT_EQ(AvailableLanguages, "AAA;BBB"); // the byte-order mark is not part of line 1
    SwitchLanguage("AAA");
    EXPECT_EQ(Message131, QString::fromUtf8("Größe €"));
}

// --- Section lookup -----------------------------------------------------------------------

namespace {

// [FilterForm-ENG] stands between two Main sections to show that a section ends at the next header
// whatever its name. The blank after [Main-FRA] is deliberate: a lookup without it must miss.
const QByteArray kSections =
    "AAA;BBB\r\n"
    "Version=3\r\n"
    "[Main-ENG]\r\n"
    "Message20=Ready\r\n"
    "\r\n"
    "  ; a comment  \r\n"
    "Message21=Load\r\n"
    "[FilterForm-ENG]\r\n"
    "Caption=Filter\r\n"
    "[Main-FRA] \r\n"
    "Message20=Pr\xC3\xAAt\r\n"
    "[Main-DAN]\r\n"
    "Message20=Klar\r\n"
    "Message21=Henter\r\n";

} // namespace

struct SectionCase {
    const char* name;
    // Passed to GetSectionLines unchanged, brackets and blanks included.
    const char* header;
    // The lines expected after the "kept" entry; empty when no header matches.
    QStringList expected;
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class SectionLookupTest : public LangScriptFixture,
                          public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionLookupTest, AppendsLinesOfFirstMatchingHeader)
{
    WriteLangFile(kSections);
    // The list starts filled to prove that GetSectionLines appends and leaves earlier entries
    // alone, even when the section is missing.
    QStringList lines{"kept"};
    GetSectionLines(QString::fromUtf8(GetParam().header), lines);
    EXPECT_EQ(lines, QStringList{"kept"} + GetParam().expected);
}

// A header matches as a whole line, ignoring letter case but not blanks. So "[Main-ENG] " finds
// nothing although "[Main-ENG]" exists, and "[Main-FRA]" misses the line that has a trailing
// blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionLookupTest,
    ::testing::Values(
        // Lines are taken as they stand, blank and comment lines included, up to the next "[".
        SectionCase{"ExactHeader", "[Main-ENG]", {"Message20=Ready", "", "  ; a comment  ", "Message21=Load"}},
        SectionCase{"LetterCaseIgnored", "[main-eng]", {"Message20=Ready", "", "  ; a comment  ", "Message21=Load"}},
        SectionCase{"WindowSection", "[FILTERFORM-eng]", {"Caption=Filter"}},
        SectionCase{"RunsToEndOfScript", "[Main-DAN]", {"Message20=Klar", "Message21=Henter"}},
        SectionCase{"HeaderWithTrailingBlankAsked", "[Main-ENG] ", {}},
        SectionCase{"HeaderWithTrailingBlankInFile", "[Main-FRA]", {}},
        SectionCase{"HeaderWithoutBrackets", "Main-ENG", {}},
        SectionCase{"MissingSection", "[Main-NOR]", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Key lookup -------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    QStringList lines;
    const char* key;
    const char* expected; // "old" when the text must stay
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Needs no LangScriptFixture, because SetMessageText is given its text, key and lines as arguments
// and the test changes no shared table or script.
class SetMessageTextTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SetMessageTextTest, ReplacesOnlyWithNonEmptyValueOfWholeKey)
{
    // A recognisable start value tells a text left alone from one overwritten with an empty
    // string.
    QString text = QStringLiteral("old");
    SetMessageText(text, QString::fromLatin1(GetParam().key), GetParam().lines);
    EXPECT_EQ(text, QString::fromUtf8(GetParam().expected));
}

// The part before the first "=" must equal the key, letter case aside, so "Message10" and
// "Message1 " do not match "Message1". The value is trimmed of blanks and of control characters
// below the blank: \x01, \x1F and \x02 go, but \x7F stays. The first matching line decides even
// when its value is empty, so "Message1=" followed by "Message1=B" keeps "old".
INSTANTIATE_TEST_SUITE_P(
    Cases, SetMessageTextTest,
    ::testing::Values(
        KeyCase{"Plain", {"Message1=Eins"}, "Message1", "Eins"},
        KeyCase{"LetterCaseIgnored", {"MESSAGE1=Eins"}, "message1", "Eins"},
        KeyCase{"LongerKeyDoesNotMatch", {"Message10=Zehn"}, "Message1", "old"},
        KeyCase{"LongerKeySkipped", {"Message10=Zehn", "Message1=Eins"}, "Message1", "Eins"},
        KeyCase{"LeadingBlankInLine", {" Message1=Eins"}, "Message1", "old"},
        KeyCase{"BlankBeforeEquals", {"Message1 =Eins"}, "Message1", "old"},
        KeyCase{"ValueTrimmed", {"Message1= \t Eins zwei \t"}, "Message1", "Eins zwei"},
        KeyCase{"ControlCharactersTrimmed", {"Message1=\x01\x1F" "Eins\x7F\x02"}, "Message1", "Eins\x7F"},
        KeyCase{"BlanksOnlyKeepsOld", {"Message1=   "}, "Message1", "old"},
        KeyCase{"EmptyKeepsOld", {"Message1="}, "Message1", "old"},
        KeyCase{"ValueMayHoldEquals", {"Message1=a=b"}, "Message1", "a=b"},
        KeyCase{"FirstMatchWins", {"Message1=A", "message1=B"}, "Message1", "A"},
        KeyCase{"EmptyFirstMatchKeepsOld", {"Message1=", "Message1=B"}, "Message1", "old"},
        KeyCase{"LineWithoutEquals", {"Message1"}, "Message1", "old"},
        KeyCase{"NoLines", {}, "Message1", "old"},
        KeyCase{"DollarTextStaysPlain", {"Message1=a$D$Ab"}, "Message1", "a$D$Ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Filling the message table ------------------------------------------------------------

TEST_F(LangScriptFixture, LanguageSwitchKeepsTextsTheNewSectionLacks)
{
    // Message20 stands only in DEU, Message21 in both sections, and Message22 only in FRA with a
    // blank value, so each way a text can survive or change is met once.
    WriteLangFile(
        "DEU;FRA\r\nVersion=3\r\n"
        "[Main-DEU]\r\nMessage20=Bereit!\r\nMessage21=Lade...\r\n"
        "[Main-FRA]\r\nMessage21=Chargement\r\nMessage22=  \r\n");
    SwitchLanguage("DEU");
    EXPECT_EQ(Message20, "Bereit!");
    // A switch does not first reset the table to its defaults; it writes over what the previous
    // language left there.
    SwitchLanguage("FRA");
    EXPECT_EQ(Message20, "Bereit!");   // missing in FRA: the German text stays
    EXPECT_EQ(Message21, "Chargement");
    // Neither section supplies a usable text, so the default from before the first switch is still
    // there.
    EXPECT_EQ(Message22, QString::fromUtf8("Lösche Kategorien...")); // blank value
}

TEST_F(LangScriptFixture, MissingSectionChangesNothing)
{
    WriteLangFile(kThreeLineScript + "Message20=Prêt\r\n");
    const QString before = Message20;
    // The script is loaded and has [Main-AAA], but no [Main-ZZZ], so there are no lines to take
    // texts from.
    SwitchLanguage("ZZZ");
    EXPECT_EQ(Message20, before);
}

TEST_F(LangScriptFixture, BuiltInEnglishSectionFillsTable)
{
    // No Lang.txt is written here, so the empty program folder makes the loader use the built-in
    // copy.
    SwitchLanguage("ENG");
    EXPECT_EQ(Message20, "Ready");
    EXPECT_EQ(Message43, "File already exists. Do you want to replce it?");
    EXPECT_EQ(MsgDlgConfirm, "Confirmation");
    EXPECT_EQ(Monat12, "December");
    EXPECT_EQ(Sprache3, QString::fromUtf8("Francáis"));
    EXPECT_EQ(Message40, "New");
}

TEST_F(LangScriptFixture, BuiltInGermanSectionTrimsDefaults)
{
    SwitchLanguage("DEU");
    EXPECT_EQ(Message40, "Neu"); // script values are trimmed; the default has a trailing blank
    // The default of this entry is "Filename", so "Dateiname" shows that the German section was
    // really applied.
    EXPECT_EQ(Message129, "Dateiname");
    EXPECT_EQ(Message15, "Abbruch durch Anwender!");
}

// --- Language codes and months --------------------------------------------------------------

struct AvailableCase {
    const char* code;
    bool expected;
};

// The quotes keep the case with the empty code visible in the output.
void PrintTo(const AvailableCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }

class IsLanguageAvailableTest : public LangScriptFixture,
                                public ::testing::WithParamInterface<AvailableCase> {};

TEST_P(IsLanguageAvailableTest, SubstringOfBuiltInLineOne)
{
    // With no file in the folder this sets AvailableLanguages to the built-in line one, which the
    // lookup searches.
    LoadLangScript();
    EXPECT_EQ(IsLanguageAvailable(QString::fromLatin1(GetParam().code)), GetParam().expected);
}

// The check is a plain, case-sensitive substring search, not a match of whole codes. "EN" is found
// inside "ENG", and "G;F" across the separator in "ENG;FRA". The empty code is refused although an
// empty string is part of any text.
INSTANTIATE_TEST_SUITE_P(Cases, IsLanguageAvailableTest,
                         ::testing::Values(AvailableCase{"ENG", true}, AvailableCase{"ESP", true},
                                           AvailableCase{"EN", true}, AvailableCase{"G;F", true},
                                           AvailableCase{"eng", false}, AvailableCase{"RUS", false},
                                           AvailableCase{"", false}),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. The index keeps them unique: "G;F" becomes "Code3_G_F"
                             // and the empty code "Code6_".
                             std::string name = "Code" + std::to_string(info.index) + "_";
                             // The cast inside matters because std::isalnum is undefined for
                             // negative values, which a plain char can have.
                             for (const char* p = info.param.code; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(MonthNameTest, GivesTableTextForOneToTwelveOnly)
{
    const std::pair<int, QString> cases[] = {
        {1, QStringLiteral("Januar")}, {3, QString::fromUtf8("März")}, {12, QStringLiteral("Dezember")},
        {0, QStringLiteral("unchanged")}, {13, QStringLiteral("unchanged")}, {-1, QStringLiteral("unchanged")}};
    for (const auto& [month, expected] : cases) {
        // Set afresh for each case, so that 0, 13 and -1 show that an out-of-range month leaves
        // the caller's string alone.
        QString name = QStringLiteral("unchanged");
        MonthName(month, name);
        EXPECT_EQ(name, expected) << "month " << month;
    }
}

TEST(LanguageCodeTest, MapsSystemLanguages)
{
    // Both written forms of Norwegian share one code. A language without a script section of its
    // own, as well as C and AnyLanguage, falls back to "ENG".
    const std::pair<QLocale::Language, const char*> cases[] = {
        {QLocale::Danish, "DAN"},     {QLocale::German, "DEU"},          {QLocale::Spanish, "ESP"},
        {QLocale::Finnish, "FIN"},    {QLocale::French, "FRA"},          {QLocale::Italian, "ITL"},
        {QLocale::Dutch, "NED"},      {QLocale::NorwegianBokmal, "NOR"}, {QLocale::NorwegianNynorsk, "NOR"},
        {QLocale::Portuguese, "POR"}, {QLocale::Swedish, "SWE"},         {QLocale::English, "ENG"},
        {QLocale::Japanese, "ENG"},   {QLocale::C, "ENG"},               {QLocale::AnyLanguage, "ENG"}};
    for (const auto& [language, code] : cases)
        EXPECT_EQ(LanguageCodeOf(language), code) << QLocale::languageToString(language).toStdString();
}

TEST(LanguageCodeTest, DefaultFollowsSystemLocale)
{
    // DefaultLanguageCode overwrites this global and no fixture guards it here, so the test
    // restores it itself.
    const QString saved = DefaultLanguage;
    DefaultLanguageCode();
    // EXPECT rather than ASSERT, so that a failure still reaches the restore below.
    EXPECT_EQ(DefaultLanguage, LanguageCodeOf(QLocale::system().language()));
    DefaultLanguage = saved;
}
