// File times, sizes and number formatting.
#include "TestEnvironment.h"
#include "common/FileTimes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using kvtest::ReadTextFile;
using kvtest::WriteTextFile;

// A TDateTime counts days, so a second is 1/86400 of one; the tolerances below are multiples of
// this.
constexpr double kOneSecond = 1.0 / 86400.0;

// The parts are taken as local time, because a QDateTime built without a zone is local.
TDateTime at(int y, int m, int d, int h, int min, int s)
{
    return DateTimeFromQt(QDateTime(QDate(y, m, d), QTime(h, min, s)));
}

TEST(FileTimesTest, SetFileDateChangesTheDateAndKeepsTheContents)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/doc.txt";
    ASSERT_TRUE(WriteTextFile(file, "the contents stay"));
    const TDateTime when = at(2004, 2, 7, 13, 14, 15);
    SetFileDate(file, when);
    EXPECT_EQ(ReadTextFile(file), "the contents stay");
    // A day count in a double cannot hold every millisecond exactly, so the match allows a
    // thousandth of a second; the whole-second check below is exact.
    EXPECT_NEAR(FileLastWriteTime(file), when, kOneSecond / 1000);
    EXPECT_EQ(QFileInfo(file).lastModified(), QDateTime(QDate(2004, 2, 7), QTime(13, 14, 15)));
    // No file is created for a missing name, and a folder does not open for writing.
    SetFileDate(dir.path() + "/missing.txt", when);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/missing.txt"));
    // Read only now, because creating doc.txt has already changed the folder's own time.
    const QDateTime folderTime = QFileInfo(dir.path()).lastModified();
    SetFileDate(dir.path(), when);
    EXPECT_EQ(QFileInfo(dir.path()).lastModified(), folderTime);
}

TEST(FileTimesTest, CopyFileDateGivesDestTheSourceDate)
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a", b = dir.path() + "/b";
    ASSERT_TRUE(WriteTextFile(a, "a"));
    ASSERT_TRUE(WriteTextFile(b, "bb"));
    SetFileDate(a, at(1999, 12, 31, 23, 59, 58));
    CopyFileDate(a, b);
    EXPECT_EQ(QFileInfo(b).lastModified(), QFileInfo(a).lastModified());
    EXPECT_EQ(ReadTextFile(b), "bb");
    // At this point b carries the 1999 date, so a missing source that still touched b would show
    // as a change.
    const QDateTime before = QFileInfo(b).lastModified();
    CopyFileDate(dir.path() + "/missing", b);
    EXPECT_EQ(QFileInfo(b).lastModified(), before);
}

TEST(FileTimesTest, CreationIsTheBirthTimeElseTheModificationTime)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/new.txt";
    // Taken before the file is written, so the birth time lies slightly later; the minute of
    // tolerance below covers slow machines.
    const TDateTime now = DateTimeFromQt(QDateTime::currentDateTime());
    ASSERT_TRUE(WriteTextFile(file, "x"));
    SetFileDate(file, at(2001, 1, 2, 3, 4, 5));
    const TDateTime created = FileCreationTime(file);
    // Whether a birth time exists depends on the file system. Where it does, the 2001 date must
    // not show up in it; where it does not, FileCreationTime falls back to the modification time,
    // which is 2001.
    if (QFileInfo(file).birthTime().isValid())
        EXPECT_NEAR(created, now, 60 * kOneSecond) << "the birth time does not follow the date";
    else
        EXPECT_NEAR(created, at(2001, 1, 2, 3, 4, 5), kOneSecond / 1000);
    // -1.0 stands for "no time": a missing file, an empty name and an invalid QDateTime give the
    // same answer.
    EXPECT_EQ(FileCreationTime(dir.path() + "/missing"), -1.0);
    EXPECT_EQ(FileLastWriteTime(dir.path() + "/missing"), -1.0);
    EXPECT_EQ(FileCreationTime(""), -1.0);
    EXPECT_EQ(FileTimeToLocalDateTime(QDateTime()), -1.0);
}

TEST(FileTimesTest, FileSizeOf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteTextFile(dir.path() + "/five", "12345"));
    ASSERT_TRUE(WriteTextFile(dir.path() + "/empty", ""));
    // Zero is ambiguous: an empty file, a missing one and a folder return it alike.
    EXPECT_EQ(FileSizeOf(dir.path() + "/five"), 5u);
    EXPECT_EQ(FileSizeOf(dir.path() + "/empty"), 0u);
    EXPECT_EQ(FileSizeOf(dir.path() + "/missing"), 0u);
    EXPECT_EQ(FileSizeOf(dir.path()), 0u);
}

TEST(FileTimesTest, FormatNumberGroupsThousandsOfTheLocale)
{
    // A default-constructed QLocale copies the current default, which is process-wide and has to
    // be put back after the loop.
    const QLocale saved;
    struct Case {
        QLocale locale;
        int64_t n;
        QString text;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 1234567, "1.234.567"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234567, "1,234,567"},
        {QLocale(QLocale::English, QLocale::UnitedStates), -1234, "-1,234"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 999, "999"},
        {QLocale::c(), 5000000000LL, "5,000,000,000"},
    };
    // 999 is the largest number without a separator, and 5000000000 needs more than 32 bits. The C
    // locale normally leaves separators out, yet grouping is expected there too.
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(FormatNumber(c.n), c.text) << c.text.toStdString();
    }
    QLocale::setDefault(saved);
}

} // namespace
