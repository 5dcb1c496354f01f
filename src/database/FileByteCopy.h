#pragma once
// The plain copy of the export: the bytes of one file into a new target, in chunks, with new
// file times. A name that exists already is a failed copy (nothing is overwritten), and a
// failed copy leaves no partial target behind.

#include <QByteArray>
#include <QString>

inline constexpr qint64 CopyChunkSize = 8192;

// True when the copy is complete; else false and error names the file that failed ("Datei
// ... kann nicht geöffnet werden" for the source, "... kann nicht erstellt werden" for the
// target, or why reading or writing stopped, with the system's reason, a full disk among them).
bool CopyFileBytes(const QString& source, const QString& target, QString& error);

// Writes bytes into a new file target under the same rules: nothing is overwritten, a failed
// write leaves no file behind, and error names the file and the system's reason.
bool WriteNewFileBytes(const QString& target, const QByteArray& bytes, QString& error);
