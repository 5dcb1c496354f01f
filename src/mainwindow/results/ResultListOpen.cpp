/*
 * Sorts out programs by three tests, each deciding at once when it holds: the suffix, the execute
 * permission, and last the MIME type.
 */
#include "mainwindow/results/ResultListOpen.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace {

const char* const kProgramTypes[] = {
    "application/x-executable",        "application/x-pie-executable",
    "application/x-sharedlib",         "application/x-shellscript",
    "application/x-desktop",           "application/x-ms-dos-executable",
    "application/x-msdownload",        "application/vnd.microsoft.portable-executable",
    "application/x-msi",               "application/vnd.appimage",
};

} // namespace

bool IsProgramFile(const QString& path)
{
    const QFileInfo fi(path);
    // Judged by the name alone, so a launcher counts even without execute permission.
    if (fi.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    if (fi.isFile() && fi.isExecutable())
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fi);
    for (const char* name : kProgramTypes) {
        // inherits also holds for types derived from a listed one, not just for the listed type
        // itself.
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    }
    return false;
}
