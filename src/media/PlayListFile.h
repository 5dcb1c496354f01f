#pragma once
// The play-list file (".kpl"): one line per entry, the file id in decimal, "=" and the path.
// Written as UTF-8 with CR LF; read as UTF-8, UTF-16 with a byte-order mark, else Windows-1252,
// with any line end.

#include "media/PlayListModel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct TPlayListLine {
    int FileID = -1;
    QString Path;
};

inline constexpr qint64 kMaxPlayListBytes = 16 << 20;

// The text of a file's bytes, or nothing when they are in none of the encodings above: a
// zero character (no path holds one, but UTF-16 without a mark and UTF-32 are full of them),
// or UTF-16 with a broken surrogate pair or an odd last byte.
std::optional<QString> DecodePlayListText(const QByteArray& bytes);
// The lines of a file's bytes; lines with an empty or relative path are skipped. Throws
// EFehler for bytes that DecodePlayListText does not read.
QList<TPlayListLine> ParsePlayList(const QByteArray& bytes);
// The bytes of the lines; false when a path holds a CR or LF, which no line could carry.
bool FormatPlayList(const QList<TPlayListLine>& lines, QByteArray& bytes);

// Reads a regular file of at most 16 MiB; throws EFehler otherwise, when it cannot be read, or
// when its bytes are in no encoding it reads.
QList<TPlayListLine> ReadPlayListFile(const QString& fileName);
// Replaces fileName as a whole, or leaves the old file whole; throws EFehler on failure and
// for a path with a line break.
void SavePlayList(const QString& fileName, const QList<TPLItemData>& entries);

// The entries of a play-list file's lines: each line's own path when it names an existing
// music file, looked up with lookup (the database's record for the path); a file the
// database does not hold keeps its path with FileID -1, so it still shows and plays.
TFileInfos PlayListEntries(const QList<TPlayListLine>& lines, const std::function<TFileInfo(const QString&)>& lookup);
