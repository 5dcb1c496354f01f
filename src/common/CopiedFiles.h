#pragma once
// The file lists desktops put on the clipboard and into drags: "x-special/gnome-copied-files"
// ("copy" or "cut" on the first line, then one URL a line) and "text/uri-list" (one URL a
// line, "#" lines are comments). Only local files count; other URLs are dropped.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

inline constexpr const char* CopiedFilesMimeType = "x-special/gnome-copied-files";
inline constexpr const char* UriListMimeType = "text/uri-list";

struct TCopiedFiles {
    bool Cut = false;   // the files are to be moved at the paste
    QStringList Paths;  // local, absolute, decoded, in order
};

TCopiedFiles ParseCopiedFiles(const QByteArray& bytes);
// The files of a clipboard or drop: the desktop's copied-files list when there is one (with
// its cut or copy), else the URL list as a copy.
TCopiedFiles CopiedFilesOf(const QMimeData* mime);
QByteArray EncodeCopiedFiles(const QStringList& paths, bool cut);
QStringList ParseUriList(const QByteArray& bytes);
// New clipboard data (owned by the caller) offering the paths in both formats.
QMimeData* CopiedFilesMimeData(const QStringList& paths, bool cut);
