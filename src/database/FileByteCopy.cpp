#include "database/FileByteCopy.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Source and target are one file (a folder exported into itself): truncating the target
// would destroy the source.
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa;
    struct stat sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

bool CopyFileBytes(const QString& source, const QString& target, QString& error)
{
    error.clear();
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(source);
        return false;
    }
    if (SameFile(source, target)) {
        error = QStringLiteral("Datei %1 kann nicht auf sich selbst kopiert werden").arg(source);
        return false;
    }
    QFile out(target);
    // Only a name nobody holds: a file that appeared meanwhile is someone else's.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
        return false;
    }
    QByteArray chunk(CopyChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(chunk.data(), CopyChunkSize);
        if (got < 0) {
            error = QStringLiteral("Datei %1 kann nicht gelesen werden: %2").arg(source, in.errorString());
            break;
        }
        if (got == 0)
            break;
        if (out.write(chunk.constData(), got) != got) {
            error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, out.errorString());
            break;
        }
    }
    // Buffered bytes reach the disk only here; a full disk may first show up now.
    if (error.isEmpty() && !out.flush())
        error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, out.errorString());
    out.close();
    if (error.isEmpty() && out.error() != QFileDevice::NoError)
        error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, out.errorString());
    if (error.isEmpty())
        return true;
    // A partial copy must not look like a document; the file is ours, made above.
    QFile::remove(target);
    return false;
}
