/*
 * Looks an icon up in one shared hash and, on a miss, tries the theme and then the stored
 * fallback. The result is cached even when it is the fallback or null, so setting a new fallback
 * has to clear the hash.
 */
#include "common/SysIcons.h"

#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>

namespace {

QHash<QString, QIcon>& cache()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

QIcon& fallback()
{
    static QIcon icon;
    return icon;
}

} // namespace

QIcon SysIcon(const QString& ext)
{
    // One leading dot is dropped and case is kept, so "DOC" and "doc" are separate entries.
    const QString key = ext.startsWith('.') ? ext.mid(1) : ext;
    auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return *it;
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile("x." + key, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    if (icon.isNull())
        icon = fallback();
    cache().insert(key, icon);
    return icon;
}

int SysIconSize(bool large)
{
    return large ? 32 : 16;
}

void SetSysIconFallback(const QIcon& icon)
{
    fallback() = icon;
    cache().clear();
}

void ClearSysIconCache()
{
    cache().clear();
}
