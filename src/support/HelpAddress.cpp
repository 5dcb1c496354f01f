/*
 * Builds zip addresses for help pages and takes them apart again, leaving the escaping to QUrl in
 * both directions. The kind of a member comes from its extension alone, not from its bytes.
 */
#include "support/HelpAddress.h"

#include <QFileInfo>

QUrl MakeHelpAddress(const QString& archiveFile, const QString& page)
{
    QString member = page;
    QString query;
    // Only the first "?" splits: "a.htm?x?y" gives the member "a.htm" and the query "x?y".
    if (const qsizetype q = member.indexOf(u'?'); q >= 0) {
        query = member.mid(q + 1);
        member.truncate(q);
    }
    QUrl url;
    url.setScheme(QStringLiteral("zip"));
    url.setHost(QStringLiteral(""));
    QString path = QFileInfo(archiveFile).absoluteFilePath();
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
    // The archive ends with the first folder name that ends in ".zip"; all below it, folders
    // included, names the member.
    const QString path = address.path(QUrl::FullyDecoded);
    static const QLatin1String zip(".zip");
    // A hit counts only at the end of a folder name. In "/a.zipped/Help_ENG.zip/x.htm" the hit at
    // 2 is followed by "p" and passed over, so the archive is "/a.zipped/Help_ENG.zip" and the
    // member "x.htm".
    for (qsizetype end = path.indexOf(zip, 0, Qt::CaseInsensitive); end >= 0;
         end = path.indexOf(zip, end + 1, Qt::CaseInsensitive)) {
        const qsizetype after = end + zip.size();
        if (after < path.size() && path[after] != u'/')
            continue;
        parts.Archive = path.left(after);
        parts.Member = path.mid(after + 1);
        break;
    }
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
