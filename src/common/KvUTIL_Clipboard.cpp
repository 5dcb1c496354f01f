// A list of files on the clipboard, as file managers paste it.
#include "common/KvUTIL.h"

#include "common/CopiedFiles.h"

#include <QClipboard>
#include <QGuiApplication>

void FilesToClipboard(const QString& list)
{
    const QStringList paths = list.split(QChar(0), Qt::SkipEmptyParts);
    // Nothing to copy leaves the clipboard as it is.
    if (paths.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setMimeData(CopiedFilesMimeData(paths, false)); // the clipboard owns it
}
