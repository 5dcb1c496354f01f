// What a version file offers, read the way the window reads it, and the progress text.
#include "support/LiveUpdateVersions.h"

#include <gtest/gtest.h>

namespace {

// The program's own version is not passed in, so the rows lean on the one built into DecideUpdate:
// 4 is not newer while 4.1 is. The expectations hold only while that version is at least 4 and
// below 4.1, so raising it means raising the numbers here too.
TEST(LiveUpdateVersionsTest, DecidesWhatIsNewer)
{
    struct Case {
        const char* what;
        QByteArray file;
        const char* localHelp; // the LIVEUPDATE value ("0" when missing)
        char separator;
        bool program;
        bool help;
        // The remote number is reported even when it is not newer: remote 2 against local 2 gives
        // HelpNewer false and RemoteHelp 2. A missing or unreadable number gives 0.
        int remoteHelp;
    };
    const Case cases[] = {
        {"same program, same help", "program=4\r\nHelp_DEU=2\r\n", "2", '.', false, false, 2},
        {"4.1 with a decimal point", "program=4.1\r\n", "0", '.', true, false, 0},
        {"4.1 read under a decimal comma", "program=4.1\r\n", "0", ',', true, false, 0},
        {"4,1 is no number under a decimal point", "program=4,1\r\n", "0", '.', false, false, 0},
        {"TABs inside are dropped", "program=\t4.\t5\n", "0", '.', true, false, 0},
        {"key case ignored, first line wins", "PROGRAM=5\nprogram=1\n", "0", '.', true, false, 0},
        {"no help key never offers help", "program=4\n", "0", '.', false, false, 0},
        {"newer help", "Help_DEU=3\nHelp_ENG=9\n", "2", '.', false, true, 3},
        {"another language's help only", "Help_ENG=9\n", "0", '.', false, false, 0},
        {"unreadable local help counts as 1", "Help_DEU=1\n", "x", '.', false, false, 1},
        {"unreadable local help, remote 2", "Help_DEU=2\n", "x", '.', false, true, 2},
        {"a remote help with decimals is no whole number", "Help_DEU=3.0\n", "0", ',', false, false, 0},
        {"garbage", "\x01\xff<html>404</html>\n=\n==\nprogram\n", "0", '.', false, false, 0},
        {"empty file", "", "0", '.', false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TUpdateOffer offer = DecideUpdate(VersionFileLines(c.file), QStringLiteral("DEU"),
                                                QString::fromLatin1(c.localHelp), QChar::fromLatin1(c.separator));
        EXPECT_EQ(offer.ProgramNewer, c.program);
        EXPECT_EQ(offer.HelpNewer, c.help);
        EXPECT_EQ(offer.RemoteHelp, c.remoteHelp);
    }
}

TEST(LiveUpdateVersionsTest, ReadsEveryLineEnd)
{
    // A CR LF pair must count as one break, or an empty line would appear between a=1 and b=2. A
    // lone CR also ends a line.
    EXPECT_EQ(VersionFileLines("a=1\r\nb=2\nc=3\rd=4"), QStringList({"a=1", "b=2", "c=3", "d=4"}));
    // The split is at the first equals sign only, so later ones stay in the value.
    EXPECT_EQ(VersionValue({"x=1", "key=a=b"}, QStringLiteral("KEY")), QStringLiteral("a=b"));
    // Neither an empty key nor a line without an equals sign yields a value.
    EXPECT_TRUE(VersionValue({"=1", "key"}, QStringLiteral("key")).isEmpty());
}

TEST(LiveUpdateVersionsTest, ProgressCountsInSixtyFourBitsUpToAHundredPercent)
{
    const QString bytes = QStringLiteral("bytes");
    EXPECT_EQ(ProgressText(50, 200, 50, bytes), QStringLiteral("25 %"));
    // 199 of 200 is 99.5 percent and is cut down, so 100 does not appear before the end.
    EXPECT_EQ(ProgressText(199, 200, 1, bytes), QStringLiteral("99 %"));
    EXPECT_EQ(ProgressText(300, 200, 100, bytes), QStringLiteral("100 %"));
    EXPECT_EQ(ProgressText(3'000'000'000LL, 6'000'000'000LL, 4096, bytes), QStringLiteral("50 %"));
    // Multiplying this count by 100 would overflow 64 bits, and rounding in floating point would
    // give 100.
    EXPECT_EQ(ProgressText(INT64_MAX - 1, INT64_MAX, 1, bytes), QStringLiteral("99 %"));
    // With a total of -1 or 0 there is nothing to divide by, so the third argument is shown with
    // the unit instead.
    EXPECT_EQ(ProgressText(4096, -1, 512, bytes), QStringLiteral("512 bytes"));
    EXPECT_EQ(ProgressText(4096, 0, 512, bytes), QStringLiteral("512 bytes"));
}

} // namespace
