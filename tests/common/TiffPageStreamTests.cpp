// The multi-page TIFF of a scan: every page kind written and read back from memory, earlier pages
// left as they were, a failed page undone, and the bytes as libtiff's own tools see them.
#include "common/TiffPageStream.h"
#include "common/TiffPages.h"

#include "StandardTools.h"

#include <QColor>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A page with some structure in it: a gradient, a frame and a diagonal, in format.
QImage Sample(QSize size, QImage::Format format)
{
    // Drawn in a format that takes single pixels as well as a painter, and converted at the end.
    // Formats such as Indexed8 cannot be painted on directly.
    QImage rgb(size, QImage::Format_ARGB32);
    // The gradient divides by the width less one; std::max keeps the 1x1 page from dividing by
    // zero. Alpha varies only for ARGB32, and the other formats start from opaque pixels.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            rgb.setPixel(x, y, qRgba((x * 255) / std::max(1, size.width() - 1), (y * 7) % 256, ((x ^ y) * 13) % 256,
                                     format == QImage::Format_ARGB32 ? (x * 3) % 256 : 255));
    QPainter painter(&rgb);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.drawLine(0, 0, size.width() - 1, size.height() - 1);
    // The painter must let go of the image before it is converted.
    painter.end();
    // With a threshold each pixel turns black or white by itself, without the error spreading to
    // its neighbours that Qt's default dithering would bring.
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
        return rgb.convertToFormat(format, Qt::MonoOnly | Qt::ThresholdDither);
    return rgb.convertToFormat(format);
}

// A 1-bit page whose colour table has ink at index 0 (the reverse of Qt's default order).
QImage InkAtZero(QSize size)
{
    QImage page = Sample(size, QImage::Format_Mono);
    // The two steps cancel out to the eye: the bits are inverted and the table is reversed, so the
    // page looks like Sample's while its stored bits are the opposite.
    page.invertPixels();
    page.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return page;
}

// Pixels as seen: 1-bit pages compare black and white, the rest their colours at 16 bits.
bool SamePixels(const QImage& written, const QImage& read)
{
    // The loop below takes its bounds from one image only, so both must have the same size.
    if (written.size() != read.size())
        return false;
    // Pages with 16-bit samples are compared at that depth, because ARGB32 would drop the low byte
    // and hide its loss. The written page alone decides, and the read one is converted to the same
    // format.
    const QImage::Format common = written.depth() > 32 || written.format() == QImage::Format_Grayscale16
                                      ? QImage::Format_RGBA64
                                      : QImage::Format_ARGB32;
    const QImage a = written.convertToFormat(common);
    const QImage b = read.convertToFormat(common);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelColor(x, y).rgba64() != b.pixelColor(x, y).rgba64())
                return false;
    return true;
}

struct PageCase {
    const char* name;
    QImage page;
    // In pixels per inch. The "mono lsb" case has 200 by 100, so that swapped axes would be
    // noticed.
    double xDpi, yDpi;
};

// Widths such as 101 and 9 leave the last byte of a 1-bit line partly used. The tiffinfo test
// counts four pages at 300 by 300, so a change of resolution or a new case here can change that
// number.
std::vector<PageCase> AllPageKinds()
{
    return {
        {"mono, ink at 1", Sample(QSize(101, 37), QImage::Format_Mono), 300, 300},
        {"mono lsb", Sample(QSize(9, 5), QImage::Format_MonoLSB), 200, 100},
        {"mono, ink at 0", InkAtZero(QSize(64, 20)), 600, 600},
        {"grey 8", Sample(QSize(33, 17), QImage::Format_Grayscale8), 150, 150},
        {"grey 16", Sample(QSize(13, 11), QImage::Format_Grayscale16), 1200, 1200},
        {"rgb", Sample(QSize(31, 29), QImage::Format_RGB888), 72, 72},
        {"argb", Sample(QSize(7, 3), QImage::Format_ARGB32), 96, 96},
        {"indexed colour", Sample(QSize(20, 20), QImage::Format_Indexed8), 300, 300},
        {"rgb 16", Sample(QSize(5, 9), QImage::Format_RGBX64), 300, 300},
        {"1x1", Sample(QSize(1, 1), QImage::Format_Mono), 300, 300},
    };
}

TEST(TiffPageStreamTest, EveryPageKindReadsBackWithItsPixelsAndResolution)
{
    TPageStream stream;
    const std::vector<PageCase> cases = AllPageKinds();
    for (size_t i = 0; i < cases.size(); ++i) {
        QString error;
        ASSERT_TRUE(stream.AppendPage(cases[i].page, cases[i].xDpi, cases[i].yDpi, &error))
            << cases[i].name << ": " << error.toStdString();
        // The stream's own count is checked here, and the count found by reading its bytes just
        // below; the two must not drift apart.
        EXPECT_EQ(stream.PageCount(), int(i + 1));
        // The bytes are a whole file after every page.
        EXPECT_EQ(TiffPageCount(stream.Bytes()), int(i + 1)) << cases[i].name;
    }
    // Reading starts only when the last page is in, so damage done to an earlier page by a later
    // append shows up here.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        QString error;
        // Pages are counted from 1, so the case at index i is page i + 1.
        const QImage read = TiffPage(stream.Bytes(), int(i + 1), &error);
        ASSERT_FALSE(read.isNull()) << error.toStdString();
        EXPECT_TRUE(SamePixels(cases[i].page, read));
        // Qt keeps the resolution in whole dots per metre, and an inch is 0.0254 m: 300 dpi gives
        // 11811.02, rounded to 11811, and 72 dpi gives 2834.6, rounded to 2835.
        EXPECT_EQ(read.dotsPerMeterX(), std::lround(cases[i].xDpi / 0.0254));
        EXPECT_EQ(read.dotsPerMeterY(), std::lround(cases[i].yDpi / 0.0254));
    }
    QString error;
    // Asking for the page after the last gives a null image and an error text.
    EXPECT_TRUE(TiffPage(stream.Bytes(), int(cases.size() + 1), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(TiffPageStreamTest, AnAppendChangesNoByteOfTheEarlierPagesButTheLinkToTheNewOne)
{
    TPageStream stream;
    QByteArray before;
    for (const PageCase& c : AllPageKinds()) {
        ASSERT_TRUE(stream.AppendPage(c.page, c.xDpi, c.yDpi)) << c.name;
        const QByteArray& after = stream.Bytes();
        // An ASSERT because the loop reads the new bytes up to the old length. For the first page
        // the old bytes are empty and nothing is compared.
        ASSERT_GE(after.size(), before.size());
        int changed = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        // The header's or the last directory's pointer to the next directory: four bytes.
        EXPECT_LE(changed, 4) << c.name;
        before = after;
        // QByteArray shares its data on assignment. The detach gives this copy bytes of its own,
        // so it cannot follow later changes in the stream.
        before.detach();
    }
}

TEST(TiffPageStreamTest, AFailedPageLeavesTheStreamAtItsLastGoodPage)
{
    const QImage small = Sample(QSize(40, 30), QImage::Format_Grayscale8);
    // Noise does not pack: this page needs far more than the limit leaves.
    QImage noise(400, 400, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + 3 * y) % 256));

    // The limit is 65536 bytes, while the noise page has 400 x 400 x 3 = 480000 bytes of samples
    // and the small page only 1200.
    TPageStream stream(64 * 1024);
    QString error;
    // The failure comes first on an empty stream, which must then be empty again, without even a
    // file header left over.
    ASSERT_FALSE(stream.AppendPage(noise, 300, 300, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(stream.PageCount(), 0);
    EXPECT_TRUE(stream.Bytes().isEmpty());

    ASSERT_TRUE(stream.AppendPage(small, 300, 300));
    const QByteArray good = stream.Bytes();
    struct Case {
        const char* name;
        QImage page;
        double dpi;
    } refused[] = {
        {"too large for the limit", noise, 300},
        {"no picture", QImage(), 300},
        {"no resolution", small, 0},
        {"resolution not a number", small, std::nan("")},
    };
    for (const Case& c : refused) {
        // Cleared each time, so that a text left by the previous case cannot pass for this one's
        // error.
        error.clear();
        EXPECT_FALSE(stream.AppendPage(c.page, c.dpi, c.dpi, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(stream.PageCount(), 1) << c.name;
        EXPECT_EQ(stream.Bytes(), good) << c.name;
    }
    // Scanning goes on after the failure.
    const QImage mono = Sample(QSize(50, 20), QImage::Format_Mono);
    ASSERT_TRUE(stream.AppendPage(mono, 300, 300, &error)) << error.toStdString();
    EXPECT_EQ(stream.PageCount(), 2);
    EXPECT_EQ(TiffPageCount(stream.Bytes()), 2);
    EXPECT_TRUE(SamePixels(small, TiffPage(stream.Bytes(), 1)));
    // Page 2 is the page appended after the refusals, so the refused ones have left no gap in the
    // numbering.
    EXPECT_TRUE(SamePixels(mono, TiffPage(stream.Bytes(), 2)));
}

TEST(TiffPageStreamTest, RunningOutOfRoomAtAnyByteOfAPageUndoesThatPageAlone)
{
    const QImage first = Sample(QSize(23, 9), QImage::Format_Mono);
    const QImage second = Sample(QSize(17, 12), QImage::Format_RGB888);
    // Gives the two sizes that bound the loop below: the bytes with the first page alone and the
    // bytes with both.
    TPageStream unlimited;
    ASSERT_TRUE(unlimited.AppendPage(first, 300, 300));
    const QByteArray good = unlimited.Bytes();
    ASSERT_TRUE(unlimited.AppendPage(second, 300, 300));
    const qsizetype full = unlimited.Bytes().size();
    // Every limit in between fails the second page at another write: strip data, the directory,
    // its arrays.
    for (qsizetype limit = good.size(); limit <= full; ++limit) {
        SCOPED_TRACE(limit);
        TPageStream stream(limit);
        ASSERT_TRUE(stream.AppendPage(first, 300, 300));
        const bool fits = limit == full;
        EXPECT_EQ(stream.AppendPage(second, 300, 300), fits);
        EXPECT_EQ(stream.PageCount(), fits ? 2 : 1);
        if (fits) {
            // A limit that is just enough must not change the result: the bytes are the same as
            // without that limit.
            EXPECT_EQ(stream.Bytes(), unlimited.Bytes());
            continue;
        }
        EXPECT_EQ(stream.Bytes(), good);
        // A page that fits still goes after the good one.
        QImage dot(1, 1, QImage::Format_Mono);
        // The smallest page there is. Near the lower limits even this one may not fit, which is no
        // failure; where it does fit, it must become page 2, in the place of the page that was
        // undone.
        dot.fill(0);
        if (stream.AppendPage(dot, 300, 300)) {
            EXPECT_EQ(TiffPageCount(stream.Bytes()), 2);
            EXPECT_TRUE(SamePixels(dot, TiffPage(stream.Bytes(), 2)));
        }
        // Checked after the dot was tried as well, so neither the undone page nor a second failure
        // may have harmed the first.
        EXPECT_TRUE(SamePixels(first, TiffPage(stream.Bytes(), 1)));
    }
}

TEST(TiffPageStreamTest, TiffinfoSeesGroupFourForBilevelPagesAndPackBitsForTheRest)
{
    const QString tiffinfo = kvtest::StandardTool(QStringLiteral("tiffinfo"), QStringLiteral("libtiff-tools"));
    ASSERT_FALSE(tiffinfo.isEmpty());
    TPageStream stream;
    const std::vector<PageCase> cases = AllPageKinds();
    int bilevel = 0;
    for (const PageCase& c : cases) {
        ASSERT_TRUE(stream.AppendPage(c.page, c.xDpi, c.yDpi)) << c.name;
        // Adds one for a page of depth 1. AllPageKinds has four of them, so Group 4 is expected
        // four times and PackBits six times.
        bilevel += c.page.depth() == 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.tiff"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stream.Bytes());
    // Closing writes out what QFile still buffers, so that tiffinfo sees the whole file.
    file.close();
    QProcess process;
    process.start(tiffinfo, {path});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString out = QString::fromLatin1(process.readAllStandardOutput());
    const QString err = QString::fromLatin1(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // One directory per page: fewer would mean that the chain of directories breaks off before the
    // last page.
    EXPECT_EQ(out.count(QStringLiteral("TIFF Directory at offset")), int(cases.size()));
    EXPECT_EQ(out.count(QStringLiteral("Compression Scheme: CCITT Group 4")), bilevel);
    EXPECT_EQ(out.count(QStringLiteral("Compression Scheme: PackBits")), int(cases.size()) - bilevel);
    EXPECT_EQ(out.count(QStringLiteral("Resolution: 300, 300 pixels/inch")), 4);
    // libtiff's tools can warn about a file and still exit with 0, so the error text is checked
    // apart from the exit code.
    EXPECT_FALSE(err.contains(QStringLiteral("Warning"))) << err.toStdString();
}

} // namespace
