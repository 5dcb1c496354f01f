// A multi-page scan shown before it is written: the picture reads its pages from the TIFF bytes
// in memory, and the same bytes written to a file read the same way through the path.
#include "PictureFiles.h"
#include "TestEnvironment.h"
#include "common/TiffPageStream.h"
#include "mainwindow/preview/PagePicture.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PagePictureMemoryTest, ShowsTheScanFromMemoryAsItWouldFromTheFile)
{
    TPageStream stream;
    QImage mono(60, 40, QImage::Format_Mono);
    mono.fill(1); // Qt's table: index 1 is white
    QImage grey(30, 50, QImage::Format_Grayscale8);
    grey.fill(128);
    QImage colour(20, 10, QImage::Format_RGB888);
    colour.fill(QColor(10, 200, 30));
    for (const QImage& page : {mono, grey, colour})
        ASSERT_TRUE(stream.AppendPage(page, 300, 300));

    const TPagePicture inMemory(stream.Bytes());
    EXPECT_TRUE(inMemory.InMemory());
    EXPECT_TRUE(inMemory.Path().isEmpty());
    ASSERT_EQ(inMemory.PageCount(), 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.tiff"));
    ASSERT_TRUE(kvtest::WriteTextFile(path, stream.Bytes()));
    const TPagePicture onDisk(path, 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        QString error;
        const QImage fromMemory = inMemory.Page(n, &error);
        ASSERT_FALSE(fromMemory.isNull()) << error.toStdString();
        const QImage fromFile = onDisk.Page(n);
        EXPECT_EQ(fromMemory.size(), fromFile.size());
        EXPECT_EQ(fromMemory.convertToFormat(QImage::Format_RGB32), fromFile.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(fromMemory.dotsPerMeterX(), 11811);
    }
    EXPECT_EQ(QColor(inMemory.Page(1).pixel(5, 5)), QColor(Qt::white));
    EXPECT_EQ(QColor(inMemory.Page(3).pixel(0, 0)), QColor(10, 200, 30));
    QString error;
    EXPECT_TRUE(inMemory.Page(4, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PagePictureMemoryTest, RefusedBytesGiveNoPagesAndAReason)
{
    QString error;
    const TPagePicture picture(QByteArray("II*\0garbage", 11), &error);
    EXPECT_EQ(picture.PageCount(), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(picture.Page(1).isNull());
}

} // namespace
