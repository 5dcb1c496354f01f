/*
 * Names a file's type from its lower-case extension and keeps each answer in a map shared between
 * threads under a lock.
 */
#include "mainwindow/explorer/ExplorerTypeProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QMutexLocker>

QString TExplorerTypeProvider::type(const QFileInfo& info) const
{
    // Folders, drives and links to them are named by the platform without reading anything.
    if (info.isDir() || info.isRoot())
        return QFileIconProvider::type(info);
    const QString ext = info.suffix().toLower();
    QMutexLocker lock(&m_lock);
    auto it = m_types.constFind(ext);
    if (it != m_types.constEnd())
        return *it;
    // The made-up name "x.pdf" stands in for every PDF file, and MatchExtension keeps the look-up
    // to the name, so no file is opened.
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(ext.isEmpty() ? QStringLiteral("x") : QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    const QString name = mime.comment().isEmpty() ? mime.name() : mime.comment();
    m_types.insert(ext, name);
    return name;
}
