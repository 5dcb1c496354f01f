// Writing a scanned document: the single page in each format with its resolution, the
// colour preparation for JPEG, and names that are taken or folders that are gone.
#include "TestEnvironment.h"
#include "common/Messages.h"
#include "mainwindow/scan/ScanWriter.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a small blank page for every test here. The pixels are raw zeros, so what they show
// depends on the format: white for Format_Mono with the table below, black for the grey and plain
// colour formats.
QImage Page(QImage::Format format)
{
    // 21 pixels are no multiple of eight: a 1-bit line takes three bytes and leaves three bits
    // unused, and an RGB888 line of 63 bytes is padded to 64. A writer that mixes up line length
    // and width is caught by this.
    QImage page(21, 13, format);
    if (format == QImage::Format_Mono)
        page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // QImage does not clear its memory on construction, so without the fill the pixels would be
    // undefined.
    page.fill(0);
    return page;
}

// Goes through AddScannedPage, so the picture and its resolution get into the state the same way
// as in a real scan. The default resolutions differ on the two axes, so a writer that swaps them
// fails.
TScanState OnePage(QImage::Format format, double xDpi = 300, double yDpi = 150)
{
    TScanState state = TScanState::Fresh();
    EXPECT_TRUE(AddScannedPage(state, Page(format), xDpi, yDpi));
    // One page: written as a picture, not as the stream.
    state.PageStream.reset();
    state.MultiPage = false;
    return state;
}

} // namespace

TEST(ScanWriter, FormatsOfTheSetting)
{
    // The numbers 1 to 4 are valid and come back unchanged; both ends of the range are tried here.
    // Whatever lies outside becomes 2, which is JPEG.
    EXPECT_EQ(ScanFormatOrJpeg(1), 1);
    EXPECT_EQ(ScanFormatOrJpeg(4), 4);
    for (int outside : {0, -1, 5, 99})
        EXPECT_EQ(ScanFormatOrJpeg(outside), 2) << outside;
}

TEST(ScanWriter, PrepareJpegScan)
{
    struct Case {
        QImage::Format from;
        QImage::Format to;
    };
    // 1-bit and grey pages end as 8-bit grey, colour pages as RGB888. 16 bits a channel are
    // reduced, as the JPEG files written here hold 8.
    const Case cases[] = {
        {QImage::Format_Mono, QImage::Format_Grayscale8},       {QImage::Format_MonoLSB, QImage::Format_Grayscale8},
        {QImage::Format_Grayscale16, QImage::Format_Grayscale8}, {QImage::Format_Grayscale8, QImage::Format_Grayscale8},
        {QImage::Format_RGB888, QImage::Format_RGB888},         {QImage::Format_RGB32, QImage::Format_RGB888},
        {QImage::Format_RGBX64, QImage::Format_RGB888},         {QImage::Format_ARGB32, QImage::Format_RGB888},
    };
    for (const Case& c : cases) {
        QImage page = Page(c.from);
        // The page is converted in place. The result is also true when the format already fits, as
        // for Grayscale8 and RGB888.
        EXPECT_TRUE(PrepareJpegScan(page)) << c.from;
        EXPECT_EQ(page.format(), c.to) << c.from;
    }
    // An indexed image counts as grey when its colour table holds nothing but greys, as the two
    // entries here do; it must not end as RGB888.
    QImage greyTable(4, 4, QImage::Format_Indexed8);
    greyTable.setColorTable({qRgb(0, 0, 0), qRgb(80, 80, 80)});
    ASSERT_TRUE(PrepareJpegScan(greyTable));
    EXPECT_EQ(greyTable.format(), QImage::Format_Grayscale8);
    QImage none;
    // A null image cannot be prepared and is reported by false.
    EXPECT_FALSE(PrepareJpegScan(none));
}

TEST(ScanWriter, OnePageInEachFormatKeepsItsResolution)
{
    kvtest::ScopedHome home;
    struct Case {
        int format;
        QImage::Format page;
        const char* readAs;
    };
    const Case cases[] = {
        {1, QImage::Format_Mono, "bmp"},      {1, QImage::Format_RGB888, "bmp"},
        {2, QImage::Format_Mono, "jpeg"},     {2, QImage::Format_Grayscale16, "jpeg"},
        {3, QImage::Format_Mono, "tiff"},     {3, QImage::Format_RGB888, "tiff"},
        {3, QImage::Format_Grayscale16, "tiff"},
        {4, QImage::Format_Mono, "pcx"},      {4, QImage::Format_Grayscale16, "pcx"},
        {4, QImage::Format_RGB888, "pcx"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.page);
        TScanState state = OnePage(c.page);
        // The suffix ".x" names no format, so the written format can come only from the number
        // passed in, and the reader has to be told what to expect. The counter gives each case a
        // name of its own, because a taken name is refused.
        const QString path = home.path() + QStringLiteral("/page%1.x").arg(++n);
        QString written;
        QString error;
        ASSERT_EQ(WriteScanFile(state, c.format, path, written, error), TScanWriteResult::Written)
            << error.toStdString();
        EXPECT_EQ(written, path);
        QImageReader reader(path, c.readAs);
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(back.size(), QSize(21, 13));
        // QImage keeps whole dots per metre, so the way back needs rounding. 300 dpi are 11811.02
        // dots per metre; stored as 11811 they give 299.9995, which rounds to 300 again.
        EXPECT_EQ(qRound(back.dotsPerMeterX() / 39.37007874015748), 300);
        EXPECT_EQ(qRound(back.dotsPerMeterY() / 39.37007874015748), 150);
    }
}

TEST(ScanWriter, NothingIsOverwrittenOrLeftHalfWritten)
{
    kvtest::ScopedHome home;
    const QString folder = home.path();
    QString written;
    QString error;
    {
        // A single page whose name was taken after it was found free.
        TScanState state = OnePage(QImage::Format_Grayscale8);
        const QString path = folder + QStringLiteral("/Scan.jpg");
        // The file exists before the write and its content is known, so the last check of this
        // block can tell an untouched file from a replaced one.
        ASSERT_TRUE(kvtest::WriteTextFile(path, "alt"));
        // The writer must notice the existing file itself; the caller's earlier search for a free
        // name is no guarantee.
        EXPECT_EQ(WriteScanFile(state, 2, path, written, error), TScanWriteResult::NameTaken);
        EXPECT_EQ(error, Message76);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("alt"));
    }
    {
        // Pages into a folder that is gone: refused, the stream kept for another try.
        TScanState state = TScanState::Fresh();
        // The stream is left in place here, unlike in OnePage, so the writer takes the path for
        // several pages.
        ASSERT_TRUE(AddScannedPage(state, Page(QImage::Format_Mono), 200, 200));
        ASSERT_TRUE(AddScannedPage(state, Page(QImage::Format_Mono), 200, 200));
        // The folder "weg" is never created. The answer is NoFreeName, not NameTaken, and the
        // state must remain usable for the second call below.
        EXPECT_EQ(WriteScanFile(state, 2, folder + QStringLiteral("/weg/Scan.jpg"), written, error),
                  TScanWriteResult::NoFreeName);
        EXPECT_EQ(error, Message75);
        ASSERT_TRUE(state.PageStream);
        // Written beside it, as ".tiff" whatever the setting says; the stream then goes.
        EXPECT_EQ(WriteScanFile(state, 1, folder + QStringLiteral("/Scan.bmp"), written, error),
                  TScanWriteResult::Written);
        // The caller has to use the returned name: it asked for "Scan.bmp", but the file is
        // "Scan.tiff".
        EXPECT_EQ(written, folder + QStringLiteral("/Scan.tiff"));
        EXPECT_FALSE(state.PageStream);
    }
    {
        // No page: nothing to write.
        TScanState empty;
        // The folder exists and the name is free, so the missing page alone decides the result.
        EXPECT_EQ(WriteScanFile(empty, 2, folder + QStringLiteral("/Leer.jpg"), written, error),
                  TScanWriteResult::NothingToWrite);
    }
}

TEST(ScanState, PagesAreCountedOnlyWhenTheStreamTakesThem)
{
    TScanState state = TScanState::Fresh();
    EXPECT_TRUE(AddScannedPage(state, Page(QImage::Format_Mono), 200, 200));
    // A copy of the bytes after the first page, compared below to show that a refused page adds
    // nothing to the stream, not even a part.
    const QByteArray one = state.PageStream->Bytes();
    // A page the stream refuses: the stream, the count and the last page stay.
    QString error;
    EXPECT_FALSE(AddScannedPage(state, QImage(), 200, 200, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(state.GotPage);
    EXPECT_EQ(state.PageCount, 1);
    EXPECT_EQ(state.PageStream->Bytes(), one);
    EXPECT_EQ(state.PageGraphic.Image.format(), QImage::Format_Mono);
    // The second page differs from the first in format and resolution; one stream takes both, and
    // the last page's picture and resolution are replaced.
    EXPECT_TRUE(AddScannedPage(state, Page(QImage::Format_RGB888), 300, 300));
    EXPECT_EQ(state.PageCount, 2);
    EXPECT_EQ(state.PageStream->PageCount(), 2);
    EXPECT_EQ(state.PageGraphic.XDpi, 300);
}
