#pragma once
// The size and modification time of a document's file as the result list shows them: one
// statx call per file and a local-time conversion that asks the C library once per calendar
// day, not once per file. The values are those QFileInfo and DateTimeFromQt give.

#include "common/Typen.h"

#include <QString>

#include <cstdint>

struct TFileStamp {
    TDateTime Date = -1.0; // the local modification time; -1.0 when there is no such file
    double SizeKB = -1.0;  // bytes / 1024.0; -1.0 when there is no such file
};

// Links are followed: a link whose target is gone counts as no file.
TFileStamp ReadFileStamp(const QString& path);

// Milliseconds since 1970-01-01 UTC as a local TDateTime, in the zone the TZ variable names.
TDateTime LocalDateTimeFromEpochMs(int64_t ms);

// Size and date of many records at once. While one with defer set lives on a thread,
// FillFileInfo on that thread leaves size and date as they are; ReadFileStamps then reads them
// for the records gathered, on a few threads. One with defer not set (around code that
// may fill records of its own, such as pumped events) lets FillFileInfo read them again.
class TDeferFileStamps {
public:
    explicit TDeferFileStamps(bool defer = true);
    ~TDeferFileStamps();
    TDeferFileStamps(const TDeferFileStamps&) = delete;
    TDeferFileStamps& operator=(const TDeferFileStamps&) = delete;

private:
    bool m_saved;
};
bool FileStampsDeferred();

// Size and date of records[from] onwards, each read with ReadFileStamp.
void ReadFileStamps(TFileInfos& records, qsizetype from);
