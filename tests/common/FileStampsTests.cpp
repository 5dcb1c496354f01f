// The quick local-time conversion of file times against QDateTime's, over zones with daylight
// saving, half-hour and historic offsets, times before 1970 and far in the future, and a zone
// change while the program runs.
#include "common/FileStamps.h"
#include "common/Settings.h"

#include "ScopedTimeZone.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The way the list took a file's time before: through QDateTime in local time.
TDateTime ThroughQDateTime(int64_t ms)
{
    return DateTimeFromQt(QDateTime::fromMSecsSinceEpoch(ms));
}

int64_t UtcMs(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

// Times around the clock changes of the zones below, near 1970, before 1900 and far ahead.
std::vector<int64_t> OddTimes()
{
    std::vector<int64_t> base = {
        0, -1, 1, -999, -1000, -1001, -86400000, 86399999,
        UtcMs(1969, 12, 31, 23, 59, 59, 999),
        UtcMs(1900, 1, 1, 0, 0, 0),
        UtcMs(1893, 3, 31, 23, 6, 32),     // Berlin leaves its local mean time
        UtcMs(1937, 6, 30, 23, 40, 28),    // Amsterdam's odd offset ends
        UtcMs(1947, 5, 11, 1, 0, 0),       // Berlin's double summer time
        UtcMs(1800, 6, 15, 12, 0, 0),
        UtcMs(2021, 3, 28, 1, 0, 0),       // Berlin springs forward
        UtcMs(2021, 10, 31, 1, 0, 0),      // and falls back
        UtcMs(2021, 3, 14, 7, 0, 0),       // New York springs forward
        UtcMs(2021, 11, 7, 6, 0, 0),
        UtcMs(2021, 4, 3, 15, 0, 0),       // Lord Howe's half hour
        UtcMs(2011, 12, 30, 10, 0, 0),     // Apia skips a day
        UtcMs(2019, 12, 31, 23, 0, 0),     // midnight in Berlin
        UtcMs(2038, 1, 19, 3, 14, 8),      // past 32-bit seconds
        UtcMs(2100, 6, 15, 12, 30, 0),
        UtcMs(2400, 2, 29, 23, 59, 59, 999),
        UtcMs(2999, 7, 1, 0, 0, 0),
    };
    std::vector<int64_t> times;
    for (int64_t t : base) {
        for (int64_t delta : {int64_t(0), int64_t(-1), int64_t(1), int64_t(-3600000), int64_t(3600000)})
            times.push_back(t + delta);
    }
    QRandomGenerator rnd(7);
    for (int i = 0; i < 3000; ++i) // 1850 .. 2250, milliseconds included
        times.push_back(int64_t(rnd.bounded(12600000)) * 1000000 - 3786825600000 + rnd.bounded(1000000));
    return times;
}

class FileStampTimes : public ::testing::TestWithParam<const char*> {};

TEST_P(FileStampTimes, GiveWhatQDateTimeGives)
{
    const kvtest::ScopedTimeZone zone(GetParam());
    for (int64_t ms : OddTimes()) {
        // Bit for bit: the sort by date and the date shown must not move.
        ASSERT_EQ(LocalDateTimeFromEpochMs(ms), ThroughQDateTime(ms)) << GetParam() << " at " << ms;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, FileStampTimes,
                         ::testing::Values("Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                                           "Europe/Amsterdam", "Pacific/Apia", "Asia/Kolkata", "UTC",
                                           "EST5EDT,M3.2.0,M11.1.0"),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

TEST(FileStamps, FollowTheZoneWhenItChanges)
{
    const int64_t summer = UtcMs(2022, 7, 1, 12, 0, 0);
    double berlin = 0, tokyo = 0;
    {
        const kvtest::ScopedTimeZone zone("Europe/Berlin");
        berlin = LocalDateTimeFromEpochMs(summer);
    }
    {
        const kvtest::ScopedTimeZone zone("Asia/Tokyo");
        tokyo = LocalDateTimeFromEpochMs(summer);
        EXPECT_EQ(tokyo, ThroughQDateTime(summer));
    }
    // Noon UTC: two o'clock in Berlin, nine in Tokyo, on the same day.
    EXPECT_NEAR((tokyo - berlin) * 24.0, 7.0, 1e-6);
}

// Many records at once, on several threads: each gets its own file's values, the records
// before the start are left alone.
TEST(FileStamps, ManyRecordsAtOnceGetTheirOwnValues)
{
    QTemporaryDir dir;
    TFileInfos records;
    for (int i = 0; i < 9000; ++i) {
        TFileInfo rec;
        rec.FullPath = dir.path() + QStringLiteral("/f%1").arg(i);
        if (i % 3 != 0) { // every third one is missing
            QFile f(rec.FullPath);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(i % 2000, 'x'));
        }
        rec.SizeKB = rec.FileDate = 7.0;
        records << rec;
    }
    ReadFileStamps(records, 10);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TFileStamp one = i < 10 ? TFileStamp{7.0, 7.0} : ReadFileStamp(records[i].FullPath);
        ASSERT_EQ(records[i].SizeKB, one.SizeKB) << i;
        ASSERT_EQ(records[i].FileDate, one.Date) << i;
    }
    EXPECT_EQ(records[12].SizeKB, -1.0);
    EXPECT_DOUBLE_EQ(records[11].SizeKB, 11 / 1024.0);
}

// While deferred, FillFileInfo leaves size and date alone; a nested scope that does not defer
// (events pumped meanwhile) reads them at once, and the outer state returns after it.
TEST(FileStamps, DeferredFillLeavesSizeAndDateForLater)
{
    const bool saved = Optionen.MitGroesseUndZeit;
    Optionen.MitGroesseUndZeit = true;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/doc.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(2048, 'x'));
    f.close();
    TFileInfo rec;
    {
        const TDeferFileStamps later;
        FillFileInfo(1, 2, 3, path, QStringLiteral("d"), nullptr, rec);
        EXPECT_EQ(rec.SizeKB, 0.0);
        {
            const TDeferFileStamps direct(false);
            TFileInfo now;
            FillFileInfo(1, 2, 3, path, QStringLiteral("d"), nullptr, now);
            EXPECT_EQ(now.SizeKB, 2.0);
        }
        EXPECT_TRUE(FileStampsDeferred());
    }
    EXPECT_FALSE(FileStampsDeferred());
    FillFileInfo(1, 2, 3, path, QStringLiteral("d"), nullptr, rec);
    EXPECT_EQ(rec.SizeKB, 2.0);
    Optionen.MitGroesseUndZeit = saved;
}

} // namespace
