#pragma once
// File times and sizes as the windows and the database layer show and store them.

#include "common/Typen.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// A file time as a local TDateTime; -1.0 when the time is not set (invalid).
TDateTime FileTimeToLocalDateTime(const QDateTime& time);

// The birth time of the file where the file system records it, else its modification time;
// -1.0 when there is no such file.
TDateTime FileCreationTime(const QString& path);
// The modification time; -1.0 when there is no such file.
TDateTime FileLastWriteTime(const QString& path);

// Sets the modification time of fileName to date when the file opens for writing; the
// contents are never touched (no truncation). Otherwise nothing happens.
void SetFileDate(const QString& fileName, TDateTime date);
// Gives dest the modification time of source when source opens for reading and dest for
// writing; otherwise nothing happens.
void CopyFileDate(const QString& source, const QString& dest);

// The size in bytes of a file; 0 when there is none (and for folders).
uint64_t FileSizeOf(const QString& path);

// n with the locale's thousands separators and no decimals.
QString FormatNumber(int64_t n);
