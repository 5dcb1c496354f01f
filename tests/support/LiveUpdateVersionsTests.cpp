// What a version file offers, read the way the window reads it, and the progress text.
#include "support/LiveUpdateVersions.h"

#include <gtest/gtest.h>

namespace {

// Feeds raw version file bytes and key=value lines through the parsing functions and compares the
// results with fixed expectations. DecideUpdate gets the lines that VersionFileLines splits, so
// the first table covers both steps together, with DEU as the language throughout. The later tests
// take line splitting, key lookup, the size and hash entry of a file, and the progress text on
// their own. They work on values in memory and share no state, so their order does not matter.
TEST(LiveUpdateVersionsTest, DecidesWhatIsNewer)
{
    struct Case {
        const char* what;
        QByteArray file;
        const char* localHelp; // the LIVEUPDATE value ("0" when missing)
        char separator;
        bool program;
        bool help;
        int remoteHelp;
    };
    // The program rows hold while the running version is at least 4 and below 4.1: program=4
    // offers nothing, 4.1 does. Raising the program's version means revisiting these numbers.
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
        // Checked even where nothing is offered: the first row reports 2 although it is not newer,
        // and a missing or unreadable value reports 0.
        EXPECT_EQ(offer.RemoteHelp, c.remoteHelp);
    }
}

TEST(LiveUpdateVersionsTest, ReadsEveryLineEnd)
{
    // CR LF counts as one line end, so no empty entry appears between a=1 and b=2, and a lone CR
    // ends a line too.
    EXPECT_EQ(VersionFileLines("a=1\r\nb=2\nc=3\rd=4"), QStringList({"a=1", "b=2", "c=3", "d=4"}));
    // Only the first equals sign splits the line, so the value keeps the second one.
    EXPECT_EQ(VersionValue({"x=1", "key=a=b"}, QStringLiteral("KEY")), QStringLiteral("a=b"));
    EXPECT_TRUE(VersionValue({"=1", "key"}, QStringLiteral("key")).isEmpty());
}

TEST(LiveUpdateVersionsTest, ReadsTheEntryOfEachFileByItsName)
{
    // 32 bytes is the length of a SHA-256 hash, 64 hex digits. The byte ab gives letters only, so
    // the upper-case row really differs from the lower-case ones.
    const QByteArray hash(32, '\xab');
    const QString hex = QString::fromLatin1(hash.toHex());
    struct Case {
        const char* what;
        QStringList lines;
        qint64 size; // -1: no entry
    };
    // The two bad hashes fail for different reasons: 62 digits are clean hex for only 31 bytes,
    // while 63 digits and a g have the full length. QByteArray::fromHex skips the g and still
    // yields 32 bytes, so checking the decoded length alone would accept it.
    const Case cases[] = {
        {"both values", {"program=5", "kartovia.size=123", "kartovia.sha256=" + hex}, 123},
        {"key case ignored, upper-case hex", {"KARTOVIA.SHA256=" + hex.toUpper(), "Kartovia.Size= 7 "}, 7},
        {"empty file", {"kartovia.size=0", "kartovia.sha256=" + hex}, 0},
        {"no hash", {"kartovia.size=123"}, -1},
        {"no size", {"kartovia.sha256=" + hex}, -1},
        {"short hash", {"kartovia.size=1", "kartovia.sha256=" + hex.left(62)}, -1},
        {"hash not hex", {"kartovia.size=1", "kartovia.sha256=" + hex.left(63) + u'g'}, -1},
        {"negative size", {"kartovia.size=-1", "kartovia.sha256=" + hex}, -1},
        {"size no number", {"kartovia.size=12k", "kartovia.sha256=" + hex}, -1},
        {"another file's entry", {"Help_DEU.zip.size=1", "Help_DEU.zip.sha256=" + hex}, -1},
        {"a longer name's entry", {"kartovia2.size=1", "kartovia2.sha256=" + hex}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TFileEntry> entry = FileEntry(c.lines, QStringLiteral("kartovia"));
        // Size 0 is a valid entry, which is why -1 marks the rows that must give none.
        ASSERT_EQ(entry.has_value(), c.size >= 0);
        if (entry) {
            EXPECT_EQ(entry->Size, c.size);
            EXPECT_EQ(entry->Sha256, hash);
        }
    }
}

TEST(LiveUpdateVersionsTest, ProgressCountsInSixtyFourBitsUpToAHundredPercent)
{
    const QString bytes = QStringLiteral("bytes");
    EXPECT_EQ(ProgressText(50, 200, 50, bytes), QStringLiteral("25 %"));
    // 99.5 percent is rounded down, so 100 does not show before the last byte.
    EXPECT_EQ(ProgressText(199, 200, 1, bytes), QStringLiteral("99 %"));
    EXPECT_EQ(ProgressText(300, 200, 100, bytes), QStringLiteral("100 %"));
    EXPECT_EQ(ProgressText(3'000'000'000LL, 6'000'000'000LL, 4096, bytes), QStringLiteral("50 %"));
    // Multiplying this count by 100 would overflow 64 bits, yet the result must still be 99.
    EXPECT_EQ(ProgressText(INT64_MAX - 1, INT64_MAX, 1, bytes), QStringLiteral("99 %"));
    // Without a positive total there is no percentage; the third argument is shown with the unit,
    // not the 4096 received so far.
    EXPECT_EQ(ProgressText(4096, -1, 512, bytes), QStringLiteral("512 bytes"));
    EXPECT_EQ(ProgressText(4096, 0, 512, bytes), QStringLiteral("512 bytes"));
}

} // namespace
