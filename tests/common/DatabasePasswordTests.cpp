// The built-in database key. Its text is never printed, not even by a failing test.
#include "common/DatabasePassword.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "TestEnvironment.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(DatabasePasswordTest, ElevenPrintableCharactersTheSameEveryTime)
{
    const QString key = DatabasePassword();
    EXPECT_EQ(key.size(), 11);
    bool printable = true;
    for (const QChar c : key)
        printable = printable && c.unicode() > 32 && c.unicode() < 127;
    EXPECT_TRUE(printable);
    EXPECT_TRUE(DatabasePassword() == key);
    EXPECT_GT(QSet<QChar>(key.begin(), key.end()).size(), 5) << "not a run of one character";
}

} // namespace

namespace {

// A key put into Kartov.ini by hand replaces the built-in one; without it the built-in one holds.
TEST(DatabasePasswordTest, SettingOverridesTheBuiltInKey)
{
    kvtest::ScopedHome home;
    const QString ini = home.configHome() + "/Kartovia/Kartov.ini";
    TIniFile file(ini);
    TIniFile* saved = IniFile;
    IniFile = &file;
    EXPECT_TRUE(DatabasePassword() == BuiltInDatabasePassword());
    file.WriteString(QStringLiteral("DATABASE"), QStringLiteral("Key"), QStringLiteral("own-key-123"));
    EXPECT_TRUE(DatabasePassword() == QStringLiteral("own-key-123"));
    IniFile = saved;
    EXPECT_TRUE(DatabasePassword() == BuiltInDatabasePassword());
}

} // namespace
