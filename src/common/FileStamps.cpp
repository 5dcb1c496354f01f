#include "common/FileStamps.h"

#include "common/FileStampQueue.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int64_t kSecsPerDay = 86400;
constexpr int64_t kMsPerDay = kSecsPerDay * 1000;
constexpr int64_t kDaysBefore1970 = 25569; // from 1899-12-30, the day TDateTime counts from

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool UtcOffsetAt(int64_t secs, long& offset)
{
    const time_t t = static_cast<time_t>(secs);
    struct tm local {};
    if (!localtime_r(&t, &local))
        return false;
    offset = local.tm_gmtoff;
    return true;
}

// The zone's offset from UTC by UTC day. The C library is asked at a day's first and last
// second; where both agree, the whole day has that offset (no zone's history changes its offset
// and back within one day); else every time of that day is asked for itself. The days are
// forgotten when TZ changes.
class TZoneOffsets {
public:
    bool OffsetAt(int64_t secs, long& offset)
    {
        FollowZone();
        const int64_t day = FloorDiv(secs, kSecsPerDay);
        TDay& d = m_days[static_cast<size_t>(day) % m_days.size()];
        if (!d.Known || d.Day != day) {
            long last = 0;
            d.Day = day;
            d.Known = UtcOffsetAt(day * kSecsPerDay, d.Offset) && UtcOffsetAt(day * kSecsPerDay + kSecsPerDay - 1, last);
            d.Uniform = d.Known && d.Offset == last;
        }
        if (d.Uniform) {
            offset = d.Offset;
            return true;
        }
        return UtcOffsetAt(secs, offset);
    }

private:
    struct TDay {
        int64_t Day = 0;
        long Offset = 0;
        bool Known = false;
        bool Uniform = false;
    };

    void FollowZone()
    {
        const char* tz = std::getenv("TZ");
        if (m_followed && (tz != nullptr) == m_tzSet && (!tz || m_tz == tz))
            return;
        // localtime_r reads the zone only when tzset says so.
        tzset();
        m_followed = true;
        m_tzSet = tz != nullptr;
        m_tz = tz ? tz : "";
        m_days.fill(TDay{});
    }

    bool m_followed = false;
    bool m_tzSet = false;
    std::string m_tz;
    std::array<TDay, 1024> m_days{};
};

thread_local TZoneOffsets t_zone;
thread_local bool t_deferred = false;

} // namespace

TDateTime LocalDateTimeFromEpochMs(int64_t ms)
{
    long offset = 0;
    if (!t_zone.OffsetAt(FloorDiv(ms, 1000), offset))
        return DateTimeFromQt(QDateTime::fromMSecsSinceEpoch(ms)); // outside what the C library converts
    const int64_t local = ms + static_cast<int64_t>(offset) * 1000;
    const int64_t day = FloorDiv(local, kMsPerDay);
    // The same sum DateTimeFromQt makes: whole days, then the part of the day.
    return static_cast<double>(day + kDaysBefore1970) + static_cast<double>(local - day * kMsPerDay) / double(kMsPerDay);
}

TFileStamp ReadFileStamp(const QString& path)
{
    // A name with a zero character names no file (the system would read a shorter one).
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    const QByteArray name = QFile::encodeName(path);
    struct statx st {};
    if (::statx(AT_FDCWD, name.constData(), AT_STATX_SYNC_AS_STAT, STATX_SIZE | STATX_MTIME, &st) != 0)
        return {};
    TFileStamp stamp;
    stamp.SizeKB = static_cast<double>(static_cast<int64_t>(st.stx_size)) / 1024.0;
    const int64_t ms = int64_t(st.stx_mtime.tv_sec) * 1000 + st.stx_mtime.tv_nsec / 1000000;
    // QFileInfo knows no time at the very start of 1970; its invalid time counted as day 0.
    stamp.Date = ms == 0 ? 0.0 : LocalDateTimeFromEpochMs(ms);
    return stamp;
}

TDeferFileStamps::TDeferFileStamps(bool defer) : m_saved(t_deferred)
{
    t_deferred = defer;
}

TDeferFileStamps::~TDeferFileStamps()
{
    t_deferred = m_saved;
}

bool FileStampsDeferred()
{
    return t_deferred;
}

void ReadFileStamps(TFileInfos& records, qsizetype from)
{
    const qsizetype first = std::max<qsizetype>(from, 0);
    if (first >= records.size())
        return;
    // The system spends most of a record's time in the look-up of its path: several look-ups
    // run side by side.
    TFileStampQueue queue;
    for (qsizetype i = first; i < records.size(); ++i)
        queue.Add(records.at(i).FullPath);
    queue.WriteInto(records, first);
}
