// The message table: keys, order and German defaults.
#include "common/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

namespace {

// The expected order is written out here on its own, not read from the table. The ranges give 132
// + 22 + 28 numbered messages, then 6 dialog and option keys, 12 Monat and 11 Sprache keys: 211.
std::vector<std::string> DeclaredKeys()
{
    std::vector<std::string> keys;
    auto range = [&](const char* prefix, int from, int to) {
        for (int i = from; i <= to; ++i)
            keys.push_back(prefix + std::to_string(i));
    };
    range("Message", 1, 132);
    // Numbers 133, 134 and 157 to 159 have no key, hence three ranges.
    range("Message", 135, 156);
    range("Message", 160, 187);
    for (const char* k : {"MsgDlgWarning", "MsgDlgError", "MsgDlgInformation", "MsgDlgConfirm", "Option1", "Option2"})
        keys.emplace_back(k);
    range("Monat", 1, 12);
    range("Sprache", 1, 11);
    return keys;
}

TEST(MessageTableTest, HoldsEveryKeyOnceInDeclaredOrder)
{
    const std::vector<std::string> expected = DeclaredKeys();
    ASSERT_EQ(expected.size(), 211u);
    // Asserted rather than expected, because the loop indexes expected by the table's positions.
    ASSERT_EQ(MessageTable.size(), expected.size());
    std::set<const QString*> targets;
    for (size_t i = 0; i < MessageTable.size(); ++i) {
        EXPECT_EQ(MessageTable[i].Key, expected[i]) << "position " << i;
        // insert reports false for an address already in the set, so two keys writing to one
        // variable are caught.
        EXPECT_TRUE(targets.insert(MessageTable[i].Text).second) << MessageTable[i].Key << " shares a variable";
    }
}

// Distinct addresses alone would still let two entries be swapped; these samples tie keys to their
// variables, on both sides of the gap after 132 and at the ends of groups.
TEST(MessageTableTest, EntriesPointAtTheirOwnVariables)
{
    const std::pair<const char*, const QString*> samples[] = {
        {"Message1", &Message1},       {"Message132", &Message132}, {"Message135", &Message135},
        {"Message184", &Message184},   {"MsgDlgConfirm", &MsgDlgConfirm}, {"Option2", &Option2},
        {"Monat12", &Monat12},         {"Sprache11", &Sprache11}};
    for (const auto& [key, variable] : samples) {
        const auto it = std::find_if(MessageTable.begin(), MessageTable.end(),
                                     [&](const TMessageEntry& e) { return std::string(e.Key) == key; });
        // Stops here when the key is missing, since the next line dereferences the iterator.
        ASSERT_NE(it, MessageTable.end()) << key;
        EXPECT_EQ(it->Text, variable) << key;
    }
}

// Reads the variables directly, so it holds only while the German texts are loaded; a test that
// switches language must put them back.
TEST(MessageTableTest, GermanDefaults)
{
    const std::pair<const QString*, const char*> cases[] = {
        {&Message15, "Abbruch durch Anwender!"},
        {&Message40, "Neu "}, // the trailing blank belongs to the default
        {&Message42, "Verknüpfung"},
        {&Message62, "Datum"},
        {&Message129, "Filename"},
        {&Message136, "Kartovia-Empfehlung von "},
        {&Message38, "Die Datenbank \"%s\" wurde mit einer neueren Version des Programms erstellt! "
                     "Zum Öffnen dieser Datenbank müssen Sie eine aktuelle Version von Kartovia verwenden!"},
        {&MsgDlgWarning, "Warnung"},
        {&MsgDlgConfirm, "Bestätigung"},
        {&Option1, "nur die ausgewählten Dateien"},
        {&Monat3, "März"},
        {&Sprache9, "Portugisisch"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(*text, QString::fromUtf8(expected));
}

} // namespace
