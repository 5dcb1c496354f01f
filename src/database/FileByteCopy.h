#pragma once
// The plain copy of the export: the bytes of one file into a new target, in chunks, with new
// file times. A name that exists already is a failed copy (nothing is overwritten), and a
// failed copy leaves no partial target behind.

#include <QString>

inline constexpr qint64 CopyChunkSize = 8192;

// True when the copy is complete; else false and error names the file that failed ("Datei
// ... kann nicht geöffnet werden" for the source, "... kann nicht erstellt werden" for the
// target, or why reading or writing stopped, a full disk among them).
bool CopyFileBytes(const QString& source, const QString& target, QString& error);
