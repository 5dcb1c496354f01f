/*
 * Turns the first bytes of a file into text to render, and resolves the resources a page asks for
 * to local files. LoadTextPreview reads the bytes and hands them to TextPreviewOf, which first
 * settles binary or text, then the decoding, then HTML or plain. LoadLocalResource goes through
 * LocalResourcePath, whose empty path means refused and ends in empty bytes.
 */
#include "mainwindow/preview/TextPreview.h"

#include "common/TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringDecoder>

namespace {

bool IsHtml(const QMimeType& type)
{
    return type.inherits(QStringLiteral("text/html")) || type.inherits(QStringLiteral("application/xhtml+xml"));
}

// Text has no zero bytes (UTF-16 files are detected by their byte-order mark first).
bool LooksBinary(const QByteArray& bytes)
{
    // A zero byte beyond the first 64 KiB does not make the file binary.
    return bytes.left(64 * 1024).contains('\0');
}

} // namespace

TTextPreview TextPreviewOf(const QByteArray& bytes, const QString& fileName, bool truncated)
{
    TTextPreview out;
    out.Truncated = truncated;
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFileNameAndData(fileName, bytes.left(4096));
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && LooksBinary(bytes)) {
        out.Kind = TTextPreview::TKind::Binary;
        return out;
    }
    QString text;
    if (utf16) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder(bytes.mid(2));
    } else {
        text = DecodeText(bytes);
    }
    out.Kind = IsHtml(type) ? TTextPreview::TKind::Html : TTextPreview::TKind::Plain;
    out.Text = std::move(text);
    return out;
}

TTextPreview LoadTextPreview(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(kTextPreviewLimit);
    // A file of exactly the limit is at its end here and does not count as truncated; one byte
    // more does.
    const bool truncated = !file.atEnd();
    return TextPreviewOf(bytes, QFileInfo(path).fileName(), truncated);
}

QString LocalResourcePath(const QUrl& url, const QString& pageFolder)
{
    if (!url.isValid())
        return {};
    // "//host/a.png" has no scheme and so counts as relative; the host test keeps it from being
    // looked up in the page's folder.
    if (url.isRelative() && url.host().isEmpty()) {
        const QString rel = url.path();
        if (rel.isEmpty())
            return {};
        return QDir::cleanPath(QDir(pageFolder).absoluteFilePath(rel));
    }
    if (url.isLocalFile() && url.host().isEmpty())
        return QDir::cleanPath(url.toLocalFile());
    return {};
}

QByteArray LoadLocalResource(const QUrl& url, const QString& pageFolder)
{
    const QString path = LocalResourcePath(url, pageFolder);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kPreviewResourceLimit)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kPreviewResourceLimit);
}

bool IsInPageAnchor(const QUrl& link)
{
    // "#top" is an anchor, while "page.html#top" has a path and is not.
    return link.isRelative() && link.path().isEmpty() && link.hasFragment();
}
