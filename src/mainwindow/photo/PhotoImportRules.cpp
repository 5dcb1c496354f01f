/*
 * Decides from names, mounts and permissions what a copy is called, which folder the import starts
 * in and which folder can take copies.
 */
#include "mainwindow/photo/PhotoImportRules.h"

#include "common/Messages.h"

#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>
#include <unistd.h>

void UniqueTargetName(const QString& Base, const QString& Ext, QString& Path, const TEntryExists& exists)
{
    // With IMG.jpg and IMG_1.jpg taken, the loop stops at IMG_2.jpg. It ends only when exists says
    // no.
    Path = Base + Ext;
    for (qint64 n = 1; exists(Path); ++n)
        Path = Base + u'_' + QString::number(n) + Ext;
}

QString PhotoNameRefusal(const QString& trimmedName, const QString& ext)
{
    if (trimmedName.contains(u'/') || trimmedName.contains(QChar(0)) || trimmedName == QLatin1String(".") ||
        trimmedName == QLatin1String(".."))
        return Message168;
    // Room for "_" and a number of ten digits: a folder never holds more copies than that.
    if (QFile::encodeName(trimmedName + ext).size() + 11 > kMaxNameBytes)
        return Message170;
    return {};
}

bool FileSystemGivesSize(const QString& mountPoint)
{
    struct statvfs st {};
    return ::statvfs(QFile::encodeName(mountPoint).constData(), &st) == 0 && st.f_blocks > 0;
}

QString PhotoSourceFolder(const kv::MountTable& mounts, const TSizeReadable& sizeReadable)
{
    // The first match wins. With an empty sizeReadable no mount qualifies and the result is "/".
    for (const kv::MountEntry& entry : mounts.entries()) {
        if (kv::MountTable::isPseudo(entry) || kv::MountTable::kindOf(entry) != kv::DriveKind::Removable)
            continue;
        if (sizeReadable && sizeReadable(entry.mountPoint))
            return entry.mountPoint;
    }
    return QStringLiteral("/");
}

bool WritableFolder(const QString& path)
{
    const QFileInfo fi(path);
    // Creating an entry needs search permission on the folder as well as write permission, hence
    // both bits.
    return !path.isEmpty() && fi.isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}
