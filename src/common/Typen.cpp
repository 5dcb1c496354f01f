/*
 * Converts between QDateTime and the day count, and fills the shared records and lists for their
 * callers. The builders write into an object the caller passes in, and apart from FileInfoFromPath
 * they leave alone what they do not set.
 */
#include "common/Typen.h"

#include "common/FileStamps.h"
#include "common/KvUTIL.h"
#include "common/Settings.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

TDateTime DateTimeFromQt(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0.0;
    const QDateTime local = dt.toLocalTime();
    const double days = static_cast<double>(kDayZero.daysTo(local.date()));
    // 1900-01-01 06:00 is two days after day zero and a quarter of a day in, so it gives 2.25.
    return days + local.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime QtFromDateTime(TDateTime value)
{
    // Rounding down, not towards zero, keeps the time part positive before day zero: -0.25 becomes
    // day -1 plus 0.75, which is 1899-12-29 18:00.
    const double whole = std::floor(value);
    QDate date = kDayZero.addDays(static_cast<qint64>(whole));
    long long ms = std::llround((value - whole) * kMsPerDay);
    if (ms >= static_cast<long long>(kMsPerDay)) { // rounded up to the next midnight
        date = date.addDays(1);
        ms = 0;
    }
    // The wall-clock time of that day, not an offset from midnight: on the days the clocks
    // change, midnight plus n hours is not n o'clock.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

// Calling an empty std::function would throw std::bad_function_call; with this start value status
// can be reported before a window exists.
TStatusEvent StatusEvent = [](uint8_t, Qt::CursorShape) {};

// The UTF-8 copy is made from the member, since the parameter has been moved from; m_message must
// therefore stay declared before m_utf8.
EKartovia::EKartovia(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}

TDokNeuInfo::TDokNeuInfo(uint8_t mode, std::unique_ptr<TNewItem> newItem, uint8_t kind,
                         const TServerInfo& serverInfo, const QString& sourceFile)
    : Mode(mode), ServerInfo(serverInfo), NewItem(std::move(newItem)), Kind(kind), SourceFile(sourceFile)
{
}

void MakeEntryInfo(uint8_t kind, int32_t serverID, int32_t entID, int32_t parentID,
                   const QString& description, TEntryInfo& info)
{
    info.Kind = kind;
    info.ServerID = serverID;
    info.EntID = entID;
    info.ParentID = parentID;
    info.Description = description;
}

void FillFileInfo(int32_t serverID, int32_t dirID, int32_t fileID, const QString& fullPath,
                  const QString& description, void* node, TFileInfo& rec)
{
    rec.ServerID = serverID;
    rec.DirID = dirID;
    rec.FileID = fileID;
    rec.FullPath = fullPath;
    rec.Description = description;
    rec.Node = node;
    // On this return FileDate and SizeKB keep what rec held before, 0.0 in a fresh record.
    if (!Optionen.MitGroesseUndZeit || FileStampsDeferred())
        return;
    // Once per row of every search: one statx call, no QFileInfo or QDateTime.
    const TFileStamp stamp = ReadFileStamp(fullPath);
    rec.FileDate = stamp.Date;
    rec.SizeKB = stamp.SizeKB;
}

void FileInfoFromPath(const QString& path, TFileInfo& rec)
{
    // The full reset comes first, so a reused record carries over no directory, node, date or
    // size.
    rec = TFileInfo{};
    rec.ServerID = -1;
    rec.FileID = -2;
    rec.FullPath = path;
    rec.Description = RemoveExt(QFileInfo(path).fileName());
}

QStringList OpenStringsToList(const TOpenStrings& a) { return QStringList(a); }

void StringsToOpenStrings(const QStringList& lines, bool keepBlank, TOpenStrings& a)
{
    for (const QString& line : lines) {
        if (!keepBlank) {
            bool blank = true;
            for (QChar c : line) {
                // Blank means no character above the space: empty lines and lines of tabs or
                // control characters are dropped, and lines that are kept go in untrimmed behind
                // what a already holds.
                if (c.unicode() > 32) {
                    blank = false;
                    break;
                }
            }
            if (blank)
                continue;
        }
        a.append(line);
    }
}
