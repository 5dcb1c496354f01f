/*
 * Copies a built-in resource to disk, reading it whole into memory before the target is touched.
 */
#include "common/ResourceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool ExtractResource(const QString& resPath, const QString& fileName)
{
    if (resPath.isEmpty() || fileName.isEmpty())
        return false;
    QFile resource(resPath);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = resource.readAll();
    // The folder is made only after the resource was read, so a wrong resPath leaves none behind.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
