/*
 * Converts between lists of local paths and the two clipboard formats. Both parsers pass each line
 * through one filter, which drops whatever is not an absolute path on this machine, so a bad line
 * costs only itself. Reading prefers the format that knows cut from copy; writing offers both.
 */
#include "common/CopiedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace {

// One URL line: a local file gives its path, anything else nothing.
QString LocalPathOfLine(const QByteArray& line)
{
    // Splitting at the line feed leaves the carriage return of a CRLF line, which trimming
    // removes.
    const QByteArray t = line.trimmed();
    if (t.isEmpty())
        return {};
    const QUrl url = QUrl::fromEncoded(t, QUrl::TolerantMode);
    if (!url.isValid() || !url.isLocalFile())
        return {};
    // A host other than this machine's names a file elsewhere.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return {};
    // With the host left in, toLocalFile would give "//localhost/..." instead of the plain path.
    QUrl local = url;
    local.setHost(QString()); // "localhost" names this machine
    const QString path = local.toLocalFile();
    return path.startsWith(u'/') ? path : QString();
}

} // namespace

TCopiedFiles ParseCopiedFiles(const QByteArray& bytes)
{
    TCopiedFiles out;
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty()) {
        // Without a leading "copy" or "cut" the first line stays in the list as a URL, and the
        // result is a copy.
        const QByteArray first = lines.first().trimmed();
        if (first == "copy" || first == "cut") {
            out.Cut = first == "cut";
            lines.removeFirst();
        }
    }
    for (const QByteArray& line : lines) {
        const QString path = LocalPathOfLine(line);
        if (!path.isEmpty())
            out.Paths << path;
    }
    return out;
}

TCopiedFiles CopiedFilesOf(const QMimeData* mime)
{
    if (!mime)
        return {};
    // Decides alone once present: even if it yields no paths, the URL list is not consulted.
    if (mime->hasFormat(QLatin1String(CopiedFilesMimeType)))
        return ParseCopiedFiles(mime->data(QLatin1String(CopiedFilesMimeType)));
    TCopiedFiles out;
    if (mime->hasFormat(QLatin1String(UriListMimeType)))
        out.Paths = ParseUriList(mime->data(QLatin1String(UriListMimeType)));
    return out;
}

QByteArray EncodeCopiedFiles(const QStringList& paths, bool cut)
{
    QByteArray bytes(cut ? "cut" : "copy");
    for (const QString& path : paths)
        bytes += '\n' + QUrl::fromLocalFile(path).toEncoded();
    return bytes;
}

QStringList ParseUriList(const QByteArray& bytes)
{
    QStringList out;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.startsWith('#'))
            continue;
        const QString path = LocalPathOfLine(line);
        if (!path.isEmpty())
            out << path;
    }
    return out;
}

QMimeData* CopiedFilesMimeData(const QStringList& paths, bool cut)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setData(QLatin1String(CopiedFilesMimeType), EncodeCopiedFiles(paths, cut));
    return data;
}
