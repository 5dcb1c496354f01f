/*
 * Builds and takes apart the zip addresses of help pages and derives a member's kind from its
 * extension. MakeHelpAddress puts the member behind the archive path as one more path segment, and
 * SplitHelpAddress cuts at the last slash to get both back.
 */
#include "support/HelpAddress.h"

#include <QFileInfo>

QUrl MakeHelpAddress(const QString& archiveFile, const QString& page)
{
    QString member = page;
    QString query;
    // The first "?" separates the query, so "a.htm?x=1" gives the member "a.htm" and the query
    // "x=1".
    if (const qsizetype q = member.indexOf(u'?'); q >= 0) {
        query = member.mid(q + 1);
        member.truncate(q);
    }
    QUrl url;
    url.setScheme(QStringLiteral("zip"));
    url.setHost(QStringLiteral(""));
    QString path = QFileInfo(archiveFile).absoluteFilePath();
    // In decoded mode a "%" or "#" in a folder name is taken literally and encoded by QUrl.
    url.setPath(path + u'/' + member, QUrl::DecodedMode);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

THelpAddressParts SplitHelpAddress(const QUrl& address)
{
    THelpAddressParts parts;
    parts.Scheme = address.scheme().toLower();
    if (parts.Scheme != QLatin1String("zip"))
        return parts;
    const QString path = address.path(QUrl::FullyDecoded);
    const qsizetype slash = path.lastIndexOf(u'/');
    // Without a slash, or with only the leading one, there is no archive path, so Archive and
    // Member stay empty.
    if (slash <= 0)
        return parts;
    parts.Archive = path.left(slash);
    parts.Member = path.mid(slash + 1);
    return parts;
}

THelpKind HelpKindOf(const QString& member)
{
    const qsizetype dot = member.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : member.mid(dot + 1).toUpper();
    if (ext == QLatin1String("GIF") || ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") ||
        ext == QLatin1String("PNG") || ext == QLatin1String("BMP"))
        return THelpKind::Picture;
    if (ext == QLatin1String("TXT"))
        return THelpKind::PlainText;
    return THelpKind::Html;
}
