// A list of files on the clipboard, as file managers paste it.
#include "common/KvUTIL.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QUrl>

void FilesToClipboard(const QString& list)
{
    QList<QUrl> urls;
    for (const QString& path : list.split(QChar(0), Qt::SkipEmptyParts))
        urls.append(QUrl::fromLocalFile(path));
    // Nothing to copy leaves the clipboard as it is.
    if (urls.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QByteArray gnome("copy");
    for (const QUrl& url : urls)
        gnome += '\n' + url.toEncoded();
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}
