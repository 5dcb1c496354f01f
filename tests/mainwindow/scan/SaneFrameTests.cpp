// The frame assembler over hand-made frames: formats, depths, padded lines, unknown line
// counts, three-pass colour in any order, and what it must refuse.
#include "mainwindow/scan/SaneFrame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The bytes come line after line without gaps; i counts bytes within a line, not pixels, so it
// also runs over any padding.
QByteArray Lines(int lines, int bytesPerLine, const std::function<uchar(int y, int i)>& byte)
{
    QByteArray out;
    for (int y = 0; y < lines; ++y)
        for (int i = 0; i < bytesPerLine; ++i)
            out.append(char(byte(y, i)));
    return out;
}

// One frame through the assembler, the bytes in chunks of chunk.
bool Feed(TFrameAssembler& a, const TFrameParams& p, const QByteArray& bytes, QString* error, int chunk = 7)
{
    // The first refusal ends the feeding and leaves its text in error. True only means that this
    // frame was accepted; in three-pass colour the page may still lack frames.
    if (!a.BeginFrame(p, error))
        return false;
    // With 7 bytes a chunk, the pieces end in the middle of lines and of 16-bit samples: an 8-byte
    // line is cut one byte before its end. The last piece is shortened to what is left, and empty
    // input goes straight to EndFrame.
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        if (!a.Append(bytes.constData() + at, size_t(std::min<qsizetype>(chunk, bytes.size() - at)), error))
            return false;
    return a.EndFrame(error);
}

} // namespace

TEST(SaneFrame, PicturesOfEachFormatAndDepth)
{
    struct Case {
        const char* name;
        // The values stand in the order format, last frame, bytes per line, pixels per line, lines
        // (-1 when unknown) and depth.
        TFrameParams params;
        QImage::Format format;
        int height;
    };
    // 10 pixels a line; lines padded to 40 bytes where the format allows.
    const Case cases[] = {
        {"grey 1 bit", {0, true, 4, 10, 3, 1}, QImage::Format_Mono, 3},
        {"grey 8 bit padded", {0, true, 40, 10, 3, 8}, QImage::Format_Grayscale8, 3},
        {"grey 16 bit", {0, true, 20, 10, 3, 16}, QImage::Format_Grayscale16, 3},
        {"colour 8 bit", {1, true, 30, 10, 3, 8}, QImage::Format_RGB888, 3},
        {"colour 16 bit scaled down", {1, true, 64, 10, 3, 16}, QImage::Format_RGB888, 3},
        {"colour 1 bit", {1, true, 4, 10, 3, 1}, QImage::Format_RGB888, 3},
        {"unknown line count", {0, true, 10, 10, -1, 8}, QImage::Format_Grayscale8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameAssembler a;
        QString error;
        // Five lines are fed in every case. Those announcing 3 must drop the last two, while the
        // one with -1 must take its height from the bytes: 50 bytes at 10 a line are 5 lines.
        const QByteArray bytes = Lines(5, c.params.BytesPerLine, [](int y, int i) { return uchar(y * 16 + i); });
        ASSERT_TRUE(Feed(a, c.params, bytes, &error)) << error.toStdString();
        ASSERT_TRUE(a.PageComplete());
        const QImage page = a.TakePage(&error);
        ASSERT_FALSE(page.isNull()) << error.toStdString();
        EXPECT_EQ(page.format(), c.format);
        EXPECT_EQ(page.width(), 10);
        EXPECT_EQ(page.height(), c.height); // bytes past the announced lines are ignored
        // Taking the page also resets the assembler, so the same object can start another page.
        EXPECT_FALSE(a.PageComplete());
    }
}

TEST(SaneFrame, SampleValuesArriveWhereTheyBelong)
{
    QString error;
    {
        // 1 bit: a set bit is black; the bits past the width stay white.
        TFrameAssembler a;
        // 0x80 sets pixel 0 alone and 0xFF sets pixels 8 to 15, of which only 8 and 9 lie within
        // the width of 10.
        ASSERT_TRUE(Feed(a, {0, true, 2, 10, 1, 1}, QByteArray("\x80\xFF", 2), &error));
        const QImage page = a.TakePage();
        // With white at index 0 and black at index 1, a set bit can stay a set bit in the picture.
        ASSERT_EQ(page.colorTable().size(), 2);
        EXPECT_EQ(page.colorTable()[0], qRgb(255, 255, 255));
        EXPECT_EQ(page.colorTable()[1], qRgb(0, 0, 0));
        EXPECT_EQ(page.pixelIndex(0, 0), 1);
        EXPECT_EQ(page.pixelIndex(1, 0), 0);
        EXPECT_EQ(page.pixelIndex(9, 0), 1);
        // Of 0xFF the two bits inside the width remain, 1100 0000; the six padding bits are
        // cleared.
        EXPECT_EQ(page.constScanLine(0)[1], 0xC0);
    }
    {
        // 16-bit samples in the machine's order; colour is scaled to 8 bit.
        TFrameAssembler a;
        QByteArray line(6, 0);
        // 65535 becomes 255, and 32896 is 128 * 257, so it becomes 128.
        const uint16_t samples[3] = {65535, 0, 32896};
        std::memcpy(line.data(), samples, 6);
        ASSERT_TRUE(Feed(a, {1, true, 6, 1, 1, 16}, line, &error));
        EXPECT_EQ(a.TakePage().pixel(0, 0), qRgb(255, 0, 128));
        // The first sample alone now serves as a grey line. Unlike colour, grey keeps its 16 bits,
        // so the value comes back as 65535 rather than 255.
        ASSERT_TRUE(Feed(a, {0, true, 2, 1, 1, 16}, line.left(2), &error));
        const QImage grey = a.TakePage();
        uint16_t kept = 0;
        std::memcpy(&kept, grey.constScanLine(0), 2);
        EXPECT_EQ(kept, 65535);
    }
    {
        // 1-bit colour lights a channel for a set bit: red, then white.
        TFrameAssembler a;
        // 0x9C is 1001 1100, read three bits a pixel as red, green and blue: 100 is red, 111 is
        // white, and the last two bits are padding.
        ASSERT_TRUE(Feed(a, {1, true, 1, 2, 1, 1}, QByteArray("\x9C", 1), &error));
        const QImage page = a.TakePage();
        EXPECT_EQ(page.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(page.pixel(1, 0), qRgb(255, 255, 255));
    }
}

TEST(SaneFrame, ThreePassColourInAnyOrder)
{
    QString error;
    TFrameAssembler a;
    // Blue, red, green, each frame with its own value; the shortest frame decides the lines.
    const struct {
        int format;
        uchar value;
        int lines;
    } frames[] = {{4, 30, 4}, {2, 10, 3}, {3, 20, 4}};
    for (int i = 0; i < 3; ++i) {
        const auto& f = frames[i];
        // Only the third frame is marked as the last. Each line has 5 pixels in 8 bytes and the
        // line count is unknown, so 32, 24 and 32 bytes give 4, 3 and 4 lines.
        ASSERT_TRUE(Feed(a, {f.format, i == 2, 8, 5, -1, 8}, QByteArray(8 * f.lines, char(f.value)), &error))
            << error.toStdString();
        EXPECT_EQ(a.PageComplete(), i == 2);
    }
    const QImage page = a.TakePage();
    EXPECT_EQ(page.format(), QImage::Format_RGB888);
    EXPECT_EQ(page.size(), QSize(5, 3));
    // The last pixel of the last common line shows that each value went to the channel named by
    // its format (2 red, 3 green, 4 blue), not to the one given by its order of arrival.
    EXPECT_EQ(page.pixel(4, 2), qRgb(10, 20, 30));
}

TEST(SaneFrame, RefusesWhatDoesNotFitAndDropsThePage)
{
    struct Case {
        const char* name;
        std::vector<std::pair<TFrameParams, QByteArray>> frames;
    };
    // Some refusals follow from the numbers: 10 colour pixels need 30 bytes but the line has 20;
    // 1100 bytes exceed the cap of 1000; 1000 pixels by 2000 lines exceed the cap of 1,000,000
    // without a byte being sent.
    const Case cases[] = {
        {"depth 4", {{{0, true, 8, 8, 1, 4}, QByteArray(8, 0)}}},
        {"unknown format", {{{7, true, 8, 8, 1, 8}, QByteArray(8, 0)}}},
        {"no pixels", {{{0, true, 8, 0, 1, 8}, QByteArray(8, 0)}}},
        {"line shorter than its pixels", {{{1, true, 20, 10, 1, 8}, QByteArray(20, 0)}}},
        {"no lines", {{{0, true, 8, 8, 0, 8}, {}}}},
        {"negative lines", {{{0, true, 8, 8, -5, 8}, {}}}},
        {"not one whole line", {{{0, true, 8, 8, -1, 8}, QByteArray(7, 0)}}},
        {"over the byte cap", {{{0, true, 100, 100, -1, 8}, QByteArray(1100, 0)}}},
        {"over the pixel cap", {{{0, true, 1000, 1000, 2000, 8}, {}}}},
        {"colour frame twice", {{{2, false, 8, 8, 1, 8}, QByteArray(8, 0)}, {{2, false, 8, 8, 1, 8}, QByteArray(8, 0)}}},
        {"colour frames of two widths",
         {{{2, false, 8, 8, 1, 8}, QByteArray(8, 0)}, {{3, false, 9, 9, 1, 8}, QByteArray(9, 0)}}},
        {"last frame before the third colour",
         {{{2, false, 8, 8, 1, 8}, QByteArray(8, 0)}, {{3, true, 8, 8, 1, 8}, QByteArray(8, 0)}}},
        {"grey frame inside a colour page", {{{2, false, 8, 8, 1, 8}, QByteArray(8, 0)}, {{0, true, 8, 8, 1, 8}, QByteArray(8, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameAssembler a(1000, 1'000'000);
        QString error;
        bool ok = true;
        // Once a frame is refused, ok keeps the later ones from being fed, so error still holds
        // the text of that refusal.
        for (const auto& [params, bytes] : c.frames)
            ok = ok && Feed(a, params, bytes, &error);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(a.PageComplete());
        // The frames accepted before the refusal must be gone too, or a colour page would go on
        // with old channels.
        EXPECT_TRUE(a.TakePage().isNull());
        // The assembler is ready for the next page.
        ASSERT_TRUE(Feed(a, {0, true, 4, 4, 1, 8}, QByteArray(4, 9), &error));
        // Four bytes at 4 a line make a single line, well below both caps, so nothing counted for
        // the refused page may remain.
        EXPECT_EQ(a.TakePage().size(), QSize(4, 1));
    }
}
