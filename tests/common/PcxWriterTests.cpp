// Writing PCX pictures: every layout read back by our decoder, by the image readers through the
// plugin, and by netpbm's pcxtoppm, which shares no code with us.
#include "common/PcxCodec.h"
#include "common/PictureLoad.h"

#include "StandardTools.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage Pattern(QSize size, QImage::Format format)
{
    // Painted in RGB32 first because setPixel takes a colour there, but a table index in the 1-bit
    // and palette formats.
    QImage rgb(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            // Long flat runs on the left (beyond one run's 63 bytes), values above 0xC0 on the right.
            rgb.setPixel(x, y, x < 70 ? qRgb(250, 200, 193) : qRgb((x * 37) % 256, (y * 91 + x) % 256, 0xC0 + x % 64));
    // Threshold dithering decides each pixel by itself, so the flat left part stays one long run
    // instead of being broken up by diffused error.
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
        return rgb.convertToFormat(format, Qt::MonoOnly | Qt::ThresholdDither);
    if (format == QImage::Format_Indexed8)
        return rgb.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    return rgb.convertToFormat(format);
}

QImage Dpi(QImage image, int dpi)
{
    // Qt stores dots per metre as whole numbers: 300 dpi becomes 11811, and 11811 * 0.0254 =
    // 299.9994 rounds back to 300.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    return image;
}

// A 1-bit picture with ink at index 0 and a table that is not plain black and white.
QImage DarkFirst(QSize size)
{
    QImage image = Pattern(size, QImage::Format_MonoLSB);
    image.invertPixels();
    // Set last, because the conversion in Pattern brings its own table. Index 0 is now the dark
    // colour, so an encoder that took bit 0 for white would show up as a negative.
    image.setColorTable({qRgb(10, 10, 40), qRgb(240, 250, 250)});
    return image;
}

// bits and planes are what the header must hold at bytes 3 and 65 for this picture.
struct Case {
    const char* name;
    QImage image;
    int bits, planes;
};

// Widths are chosen so that a line needs an odd number of bytes: 133 pixels at 1 bit take 17, 21
// take 3, and 141 at 8 bits take 141. Each then needs padding to an even length.
std::vector<Case> Cases()
{
    return {
        {"1 bit 1x1", Pattern(QSize(1, 1), QImage::Format_Mono), 1, 1},
        {"1 bit odd width", Pattern(QSize(133, 5), QImage::Format_Mono), 1, 1},
        {"1 bit, ink first", DarkFirst(QSize(21, 3)), 1, 1},
        {"8 bit palette 1x1", Pattern(QSize(1, 1), QImage::Format_Indexed8), 8, 1},
        {"8 bit palette odd width", Pattern(QSize(141, 7), QImage::Format_Indexed8), 8, 1},
        {"8 bit grey", Pattern(QSize(99, 4), QImage::Format_Grayscale8), 8, 1},
        {"24 bit 1x1", Pattern(QSize(1, 1), QImage::Format_RGB888), 8, 3},
        {"24 bit odd width", Dpi(Pattern(QSize(135, 6), QImage::Format_RGB32), 300), 8, 3},
    };
}

// The colours a reader must show: 1-bit pictures as black and white.
QRgb Expected(const QImage& image, int x, int y)
{
    // Ink is the darker of the two table colours, whichever index it has. In DarkFirst index 0 has
    // grey 14 and index 1 has 246, so index 0 must read as black.
    if (image.depth() == 1) {
        const int index = image.pixelIndex(x, y);
        const bool ink = qGray(image.color(index)) < qGray(image.color(1 - index));
        return ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image.pixel(x, y) | 0xFF000000u;
}

// Little-endian, as PCX stores its words: bytes 2C 01 give 300. The casts keep a byte from 0x80 up
// from widening to a negative number.
int Word(const QByteArray& d, int at) { return uint8_t(d[at]) | (uint8_t(d[at + 1]) << 8); }

TEST(PcxWriterTest, EveryLayoutRoundTripsThroughTheDecoder)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        QString error;
        ASSERT_TRUE(EncodePcx(c.image, bytes, &error)) << error.toStdString();
        EXPECT_EQ(int(uint8_t(bytes[3])), c.bits);
        EXPECT_EQ(int(uint8_t(bytes[65])), c.planes);
        // Word 66 is the bytes per line of one plane, which PCX wants even.
        EXPECT_EQ(Word(bytes, 66) % 2, 0);
        EXPECT_EQ(Word(bytes, 12), std::lround(c.image.dotsPerMeterX() * 0.0254));
        QImage read;
        ASSERT_TRUE(DecodePcx(bytes, read, &error)) << error.toStdString();
        // The loop below takes its bounds from the decoded picture and uses them on the source, so
        // the sizes have to match first.
        ASSERT_EQ(read.size(), c.image.size());
        // Counted so that a broken layout gives one failure with a number, not one per pixel.
        int wrong = 0;
        for (int y = 0; y < read.height(); ++y)
            for (int x = 0; x < read.width(); ++x)
                wrong += read.pixel(x, y) != Expected(c.image, x, y);
        EXPECT_EQ(wrong, 0);
        // Whole dots per inch survive.
        EXPECT_EQ(std::lround(read.dotsPerMeterX() * 0.0254), std::lround(c.image.dotsPerMeterX() * 0.0254));
    }
}

TEST(PcxWriterTest, TheImageWriterWritesPcxThatThePictureLoadReads)
{
    // Holds only if Qt has found the plugin, which the writer below depends on as well.
    EXPECT_TRUE(QImageWriter::supportedImageFormats().contains("pcx"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.pcx"));
    const QImage image = Pattern(QSize(77, 13), QImage::Format_RGB888);
    QImageWriter writer(path, "pcx");
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    QString error;
    const QImage read = LoadPicture(path, &error);
    ASSERT_FALSE(read.isNull()) << error.toStdString();
    // Converted first because QImage's comparison treats pictures of different formats as unequal.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB888), image);
}

TEST(PcxWriterTest, RefusesWhatPcxCannotHold)
{
    // The content is a marker: a refused picture must leave the caller's bytes as they were.
    QByteArray bytes("kept");
    QString error;
    EXPECT_FALSE(EncodePcx(QImage(), bytes, &error));
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the second refusal has to set a message of its own.
    error.clear();
    EXPECT_FALSE(EncodePcx(QImage(kPcxMaxSide + 1, 1, QImage::Format_Mono), bytes, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytes, "kept");
    // The limit itself is still allowed; only one pixel more is refused. A new QImage holds
    // uninitialised pixels, hence the fill.
    QImage widest(kPcxMaxSide, 1, QImage::Format_Mono);
    widest.fill(0);
    EXPECT_TRUE(EncodePcx(widest, bytes));
}

TEST(PcxWriterTest, NetpbmReadsWhatWeWrite)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        ASSERT_TRUE(EncodePcx(c.image, bytes));
        const kvtest::TToolRun run = kvtest::RunStandardTool(QStringLiteral("pcxtoppm"), QStringLiteral("netpbm"), {}, bytes);
        ASSERT_TRUE(run.Ran);
        // A run can deliver a picture and still complain on stderr, so the text is checked besides
        // the pixels.
        EXPECT_FALSE(run.Err.contains("warning")) << run.Err.toStdString();
        const kvtest::TNetpbm read = kvtest::ReadNetpbm(run.Out);
        ASSERT_EQ(QSize(read.Width, read.Height), c.image.size());
        int wrong = 0;
        for (int y = 0; y < read.Height; ++y)
            for (int x = 0; x < read.Width; ++x)
                wrong += qRgb(read.At(x, y, 0), read.At(x, y, 1), read.At(x, y, 2)) != Expected(c.image, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
