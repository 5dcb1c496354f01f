// Bytes of text files: UTF-8 when valid, else Windows-1252.
#include "common/TextDecoding.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, DecodesAsExpected)
{
    EXPECT_EQ(DecodeText(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextTest,
    ::testing::Values(
        DecodeCase{"Ascii", "Message20=Bereit", QStringLiteral("Message20=Bereit")},
        DecodeCase{"Empty", "", QString()},
        DecodeCase{"Utf8", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC", QString::fromUtf8("Größe €")},
        DecodeCase{"Utf8ByteOrderMarkDropped", "\xEF\xBB\xBF" "DEU", QStringLiteral("DEU")},
        DecodeCase{"Latin1Letters", "Gr\xF6\xDF" "e", QString::fromUtf8("Größe")},
        // A cut-off UTF-8 sequence at the end is not valid UTF-8 either.
        DecodeCase{"TruncatedUtf8", "abc\xC3", QString::fromUtf8("abcÃ")},
        // One invalid byte turns the whole text to Windows-1252, valid pairs included.
        DecodeCase{"MixedFallsBackWhole", "\xC3\xA4 \xE4", QString::fromUtf8("Ã¤ ä")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeWindows1252Test, HighControlRangeMapsToWindowsCharacters)
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0x9F; ++b)
        bytes.append(char(b));
    // The five undefined bytes (81, 8D, 8F, 90, 9D) stay the C1 control of their value.
    const QString expected = QString::fromUtf8("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    ASSERT_EQ(expected.size(), 32);
    EXPECT_EQ(DecodeWindows1252(bytes), expected);
    EXPECT_EQ(DecodeText(bytes), expected);
}

TEST(DecodeWindows1252Test, OtherBytesEqualLatin1)
{
    QByteArray bytes;
    for (int b = 0; b < 0x80; ++b)
        bytes.append(char(b));
    for (int b = 0xA0; b <= 0xFF; ++b)
        bytes.append(char(b));
    EXPECT_EQ(DecodeWindows1252(bytes), QString::fromLatin1(bytes));
}

} // namespace
