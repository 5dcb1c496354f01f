// The built-in database key. Its text is never printed, not even by a failing test.
#include "common/DatabasePassword.h"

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
