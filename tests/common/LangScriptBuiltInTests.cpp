// The language script shipped inside the program: its format and its Main sections.
#include "LangScriptFixture.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <map>

namespace {

// The order matters: joined by ";", these codes must equal the first line of the script.
const QStringList kAllLanguages = {"DEU", "ENG", "FRA", "ITL", "NED", "DAN",
                                   "POR", "NOR", "SWE", "FIN", "ESP"};
// A Main section may carry this key although the program does not read it.
const QString kExtraKey = QStringLiteral("MSDAOLink");

// Returns nothing if the resource cannot be opened; IsUtf8WithCrLfLineEnds asserts that this is
// not the case.
QByteArray BuiltInBytes()
{
    QFile file(QStringLiteral(":/Lang.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The final line end leaves one empty element after the split, and only that one is dropped. Other
// blank lines stay in the list.
QStringList BuiltInLines()
{
    const QString text = QString::fromUtf8(BuiltInBytes());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Code -> lines of its [Main-code] section, for every Main section of the script.
std::map<QString, QStringList> MainSections()
{
    std::map<QString, QStringList> sections;
    // Points into the map, which is sound because std::map does not move its elements when others
    // are inserted.
    QStringList* current = nullptr;
    for (const QString& line : BuiltInLines()) {
        if (line.startsWith(u'[')) {
            // Any header ends the section before it, so the lines of window sections are not added
            // to a Main section.
            current = nullptr;
            // For "[Main-DEU]", 10 characters long, the code is the 3 characters from index 6. If
            // a section came twice, its lines would gather under one code and its keys show up as
            // repeated.
            if (line.startsWith(QLatin1String("[Main-")) && line.endsWith(u']'))
                current = &sections[line.mid(6, line.size() - 7)];
        } else if (current) {
            current->append(line);
        }
    }
    return sections;
}

// Compares with regard to case, so a key spelled differently from the table counts as unknown.
bool IsTableKey(const QString& key)
{
    for (const TMessageEntry& e : MessageTable)
        if (key == QLatin1String(e.Key))
            return true;
    return false;
}

} // namespace

TEST(BuiltInScriptTest, IsUtf8WithCrLfLineEnds)
{
    const QByteArray bytes = BuiltInBytes();
    ASSERT_FALSE(bytes.isEmpty());
    // Stateless makes a character cut off at the very end an error; otherwise the decoder would
    // keep its bytes and wait for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // BuiltInLines splits at the pair CR LF only, so a lone LF or CR would leave two script lines
    // joined as one. The index is tested before the neighbouring byte is read.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
        }
    }
}

TEST(BuiltInScriptTest, StartsWithLanguagesAndVersion)
{
    const QStringList lines = BuiltInLines();
    // Stops the test here if lines are missing, because the indexing below needs them.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], kAllLanguages.join(u';'));
    EXPECT_EQ(lines[1], "Version=3");
}

// Runs over the languages whose Main section is there; AllElevenLanguagesHaveMain asks for all.
TEST(BuiltInScriptTest, EveryMainSectionHoldsEveryTableKeyOnce)
{
    const auto sections = MainSections();
    // Without this an empty script would pass, as the loop would have nothing to check.
    ASSERT_TRUE(sections.count("DEU") && sections.count("ENG"));
    for (const auto& [code, lines] : sections) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(kAllLanguages.contains(code)) << "section of a language line 1 does not list";
        QSet<QString> seen;
        std::map<QString, QString> values;
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            // Refuses a line without "=", where the index is -1, and one with an empty key, where
            // it is 0. Blank lines fail too, so a Main section may not contain any.
            ASSERT_GT(eq, 0) << "not a key=value line: " << line.toStdString();
            const QString key = line.left(eq);
            EXPECT_TRUE(IsTableKey(key) || key == kExtraKey) << "unknown key " << key.toStdString();
            // Keys that differ only in case count as the same key here, although the table check
            // above is exact.
            EXPECT_FALSE(seen.contains(key.toLower())) << "key twice: " << key.toStdString();
            seen.insert(key.toLower());
            values[key] = line.mid(eq + 1).trimmed();
        }
        for (const TMessageEntry& e : MessageTable) {
            const QString key = QLatin1String(e.Key);
            const auto it = values.find(key);
            if (it == values.end()) {
                ADD_FAILURE() << "missing key " << e.Key;
                // Goes on with the next entry, so one run reports every missing key of the
                // language.
                continue;
            }
            // A key with a German text needs a text in every language.
            if (!e.Text->isEmpty()) {
                EXPECT_FALSE(it->second.isEmpty()) << "empty value for " << e.Key;
            }
        }
    }
}

// Fails until every language of line 1 has its Main section.
TEST(BuiltInScriptTest, AllElevenLanguagesHaveMain)
{
    const auto sections = MainSections();
    for (const QString& code : kAllLanguages)
        EXPECT_TRUE(sections.count(code)) << "no [Main-" << code.toStdString() << "] section";
}

// The German section repeats the defaults (trimmed), except where the script words a text
// differently from the code's default.
TEST_F(LangScriptFixture, BuiltInGermanSectionMatchesDefaults)
{
    // These keys must differ from the defaults. If the script and the code come to agree on one of
    // them, the test fails until the key is taken off this list.
    const QSet<QString> scriptWording = {"Message129", "Message130", "Message164", "Message174", "Message179"};
    // The texts are copied first, because the table only points to the live strings and
    // SwitchLanguage overwrites them.
    std::vector<QString> defaults;
    for (const TMessageEntry& e : MessageTable)
        defaults.push_back(*e.Text);
    SwitchLanguage("DEU");
    for (size_t i = 0; i < MessageTable.size(); ++i) {
        const QString key = QLatin1String(MessageTable[i].Key);
        if (scriptWording.contains(key)) {
            EXPECT_NE(*MessageTable[i].Text, defaults[i]) << MessageTable[i].Key;
        } else {
            // The default is trimmed for the comparison, since values from the script carry no
            // blanks at their ends.
            EXPECT_EQ(*MessageTable[i].Text, defaults[i].trimmed()) << MessageTable[i].Key;
        }
    }
}

// Every window section of the script, in every language: the same keys as its German section,
// each with a text, and no section that only some languages have.
TEST(BuiltInScriptTest, EveryWindowSectionHasTheSameKeysInEveryLanguage)
{
    // window -> language -> keys in file order
    std::map<QString, std::map<QString, QStringList>> windows;
    QStringList* current = nullptr;
    for (const QString& line : BuiltInLines()) {
        if (line.startsWith(u'[')) {
            current = nullptr;
            // The last dash separates the code, so a window name may contain dashes itself:
            // "[A-B-DEU]" gives the window "A-B" and the code "DEU".
            const qsizetype dash = line.lastIndexOf(u'-');
            if (!line.endsWith(u']') || dash < 0)
                continue;
            const QString window = line.mid(1, dash - 1);
            const QString code = line.mid(dash + 1, line.size() - dash - 2);
            if (window == QLatin1String("Main"))
                continue;
            // The header alone creates the entry, so a section without keys is still known and is
            // compared as an empty list.
            current = &windows[window][code];
        } else if (current && !line.trimmed().isEmpty()) {
            const qsizetype eq = line.indexOf(u'=');
            ASSERT_GT(eq, 0) << "not a key=value line: " << line.toStdString();
            EXPECT_FALSE(line.mid(eq + 1).trimmed().isEmpty()) << "empty value: " << line.toStdString();
            // Stored in lower case, so spelling differences between languages do not count as
            // different keys.
            current->append(line.left(eq).toLower());
        }
    }
    ASSERT_FALSE(windows.empty());
    for (const auto& [window, languages] : windows) {
        SCOPED_TRACE(window.toStdString());
        const auto german = languages.find(QStringLiteral("DEU"));
        ASSERT_NE(german, languages.end()) << "no German section";
        QStringList wanted = german->second;
        wanted.sort();
        // The set drops repeats, so the two sizes agree only if each key occurs once.
        EXPECT_EQ(wanted.size(), QSet<QString>(wanted.begin(), wanted.end()).size()) << "a key twice";
        for (const QString& code : kAllLanguages) {
            const auto it = languages.find(code);
            if (it == languages.end()) {
                ADD_FAILURE() << "no section for " << code.toStdString();
                // Reports the gap and carries on, so all missing languages of a window appear in
                // one run.
                continue;
            }
            QStringList keys = it->second;
            keys.sort();
            // Both lists are sorted, so the order of keys may differ between languages. Repeats
            // were kept, so a key given twice in another language also shows up here. Joined texts
            // make the failure message show both lists.
            EXPECT_EQ(keys.join(u',').toStdString(), wanted.join(u',').toStdString()) << code.toStdString();
        }
        EXPECT_EQ(languages.size(), size_t(kAllLanguages.size())) << "a section of an unknown language";
    }
}
