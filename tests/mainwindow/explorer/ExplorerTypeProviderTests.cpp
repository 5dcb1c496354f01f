// The explorer's type names come from the extension alone: a file is never read for them, so a
// kernel file that blocks on reading cannot stop the window.
#include "TestEnvironment.h"
#include "mainwindow/explorer/ExplorerTypeProvider.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ExplorerTypeProviderTest, TypesFollowTheExtensionNeverTheContents)
{
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.path() + "/photo.jpg", "JPG"));
    ASSERT_TRUE(image.save(dir.path() + "/photo", "JPG"));
    ASSERT_TRUE(kvtest::WriteTextFile(dir.path() + "/plain", "text"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path() + "/pipe").constData(), 0600), 0);
    const TExplorerTypeProvider types;
    const QString jpeg = types.type(QFileInfo(dir.path() + "/photo.jpg"));
    EXPECT_FALSE(jpeg.isEmpty());
    EXPECT_EQ(types.type(QFileInfo(dir.path() + "/PHOTO.JPG")), jpeg) << "letter case of the extension ignored";
    // JPEG bytes without the extension are not looked at.
    const QString unknown = types.type(QFileInfo(dir.path() + "/plain"));
    EXPECT_EQ(types.type(QFileInfo(dir.path() + "/photo")), unknown);
    EXPECT_NE(unknown, jpeg);
    // A pipe with no writer would block a reader for good.
    EXPECT_EQ(types.type(QFileInfo(dir.path() + "/pipe")), unknown);
    EXPECT_EQ(types.type(QFileInfo(dir.path())), QFileIconProvider().type(QFileInfo(dir.path())));
}
