/*
 * Sorts file extensions into preview kinds. The setting AutoExt decides first whether a type is
 * previewed at all; only then is it tested as a picture and, failing that, as sound. The lookup of
 * scan extensions stands apart from this.
 */
#include "common/PreviewKinds.h"

#include "common/Settings.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <algorithm>

bool ExtInList(const QString& ext, const QString& list)
{
    if (ext.isEmpty())
        return false;
    const QStringList tokens = list.split(';');
    // Tokens are compared as they stand, without trimming: in "jpg; bmp" the second token is "
    // bmp" and does not match "bmp".
    const qsizetype count = std::min<qsizetype>(tokens.size(), 255);
    for (qsizetype i = 0; i < count; ++i)
        if (tokens[i].compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsPictureExt(const QString& ext)
{
    // Built once, on the first call, so a format registered later is not seen.
    static const QSet<QString> formats = [] {
        QSet<QString> set{QStringLiteral("pcx")};
        for (const QByteArray& f : QImageReader::supportedImageFormats())
            set.insert(QString::fromLatin1(f).toLower());
        return set;
    }();
    return !ext.isEmpty() && formats.contains(ext.toLower());
}

uint8_t PreviewKind(const QString& ext)
{
    const QString e = ext.startsWith('.') ? ext.mid(1) : ext;
    if (!ExtInList(e, Optionen.AutoExt))
        return 0;
    // With the default AutoExt, ".PCX" gives 1, "wav" 3, "txt" 2 and "doc" 0.
    if (IsPictureExt(e))
        return 1;
    if (e.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0 ||
        e.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0)
        return 3;
    return 2;
}

bool IsPreviewKind(const QString& fileName, uint8_t kind)
{
    const QFileInfo fi(fileName);
    // A name without a suffix has kind 0. The disk is asked last, only when the kind fits.
    return !fileName.isEmpty() && PreviewKind(fi.suffix()) == kind && fi.exists();
}

QString ScanFileExt(int format)
{
    switch (format) {
    case 1:
        return QStringLiteral(".bmp");
    case 2:
        return QStringLiteral(".jpg");
    case 3:
        return QStringLiteral(".tif");
    case 4:
        return QStringLiteral(".pcx");
    default:
        return QString();
    }
}
