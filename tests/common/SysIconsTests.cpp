// File-type icons from the MIME database and an icon theme of our own.
#include "TestEnvironment.h"
#include "common/SysIcons.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SysIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Theme settings are global to the process. They are saved ahead of the first ASSERT
        // because TearDown also runs after a failed SetUp.
        savedPaths = QIcon::themeSearchPaths();
        savedTheme = QIcon::themeName();
        const QString theme = dir.path() + "/kvtest";
        ASSERT_TRUE(kvtest::WriteTextFile(theme + "/index.theme",
                                          "[Icon Theme]\nName=kvtest\nDirectories=16x16/mimetypes\n\n"
                                          "[16x16/mimetypes]\nSize=16\nType=Fixed\n"));
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        // QImage::save() does not create folders.
        ASSERT_TRUE(QDir().mkpath(theme + "/16x16/mimetypes"));
        for (const char* name : {"text-plain", "text-x-generic"})
            ASSERT_TRUE(image.save(theme + "/16x16/mimetypes/" + name + ".png"));
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName("kvtest");
        // An icon cached earlier would still come from the previous theme, so the cache is emptied
        // after the switch, and again when the old theme returns.
        ClearSysIconCache();
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedTheme);
        ClearSysIconCache();
    }
    QTemporaryDir dir;
    QStringList savedPaths;
    QString savedTheme;
};

TEST_F(SysIconsTest, IconOfTheMimeTypeElseThePlainFileIcon)
{
    const QIcon text = SysIcon(".txt");
    ASSERT_FALSE(text.isNull());
    EXPECT_EQ(text.name(), "text-plain");
    // The leading dot is optional: both spellings lead to the same cache entry.
    EXPECT_EQ(SysIcon("txt").cacheKey(), text.cacheKey()) << "one cached icon per extension";
    // No MIME type is expected for this extension, so it gets the generic icon, not a null one.
    const QIcon unknown = SysIcon("kvnosuchext");
    ASSERT_FALSE(unknown.isNull());
    EXPECT_EQ(unknown.name(), "text-x-generic");
    EXPECT_EQ(SysIconSize(false), 16);
    EXPECT_EQ(SysIconSize(true), 32);
}

} // namespace
