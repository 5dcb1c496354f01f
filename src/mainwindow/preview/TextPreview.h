#pragma once
// The text view of the preview only renders: the file is read by the program (never handed to
// anything that could run it), at most kTextPreviewLimit bytes, and a page may draw pictures
// only from local files, each read up to kPreviewResourceLimit bytes.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>

constexpr int64_t kTextPreviewLimit = int64_t(8) * 1024 * 1024;
constexpr int64_t kPreviewResourceLimit = int64_t(16) * 1024 * 1024;

struct TTextPreview {
    enum class TKind { Html, Plain, Binary, Unreadable };
    TKind Kind = TKind::Unreadable;
    QString Text;           // the page or the text; empty for Binary and Unreadable
    bool Truncated = false; // the file was longer than the limit
};

// Reads path and decides how it is shown: HTML by its MIME type, other text decoded
// (UTF-8, else Windows-1252), bytes that are no text as Binary.
TTextPreview LoadTextPreview(const QString& path);
// The same for bytes already read; fileName gives the MIME type its name.
TTextPreview TextPreviewOf(const QByteArray& bytes, const QString& fileName, bool truncated);

// The local file a page's resource names, relative to the page's folder; empty for anything
// else (other schemes, hosts, data that is not a file).
QString LocalResourcePath(const QUrl& url, const QString& pageFolder);
// The bytes of a local resource, empty when it is no file, is larger than the limit or
// cannot be read.
QByteArray LoadLocalResource(const QUrl& url, const QString& pageFolder);

// A link of a page: in-page anchors scroll (true), everything else only shows as a hint.
bool IsInPageAnchor(const QUrl& link);
