#include "database/FileByteCopy.h"

#include "common/NewFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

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

// Closes the new file; a failure before (err) or in the close removes it. A failure only in
// the close is named here.
bool Finished(int fd, const QString& target, int err, QString& error)
{
    const int closed = FinishNewFile(fd, target, err);
    if (closed != 0 && err == 0)
        error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, Reason(closed));
    return closed == 0;
}

} // namespace

bool CopyFileBytes(const QString& source, const QString& target, QString& error)
{
    error.clear();
    // Without waiting for a writer of a pipe; only a plain file is a document to copy.
    int in = source.isEmpty() ? -1 : ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (in >= 0 && (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(in);
        in = -1;
    }
    if (in < 0) {
        error = QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(source);
        return false;
    }
    if (SameFile(source, target)) {
        ::close(in);
        error = QStringLiteral("Datei %1 kann nicht auf sich selbst kopiert werden").arg(source);
        return false;
    }
    // Only a name nobody holds: a file (or link) that appeared meanwhile is someone else's.
    const int out = CreateNewFile(target, 0666);
    if (out < 0) {
        ::close(in);
        error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
        return false;
    }
    QByteArray chunk(CopyChunkSize, Qt::Uninitialized);
    int err = 0;
    for (;;) {
        const ssize_t got = ::read(in, chunk.data(), CopyChunkSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            err = errno;
            error = QStringLiteral("Datei %1 kann nicht gelesen werden: %2").arg(source, Reason(err));
            break;
        }
        if (got == 0)
            break;
        if ((err = WriteAllBytes(out, chunk.constData(), got)) != 0) {
            error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, Reason(err));
            break;
        }
    }
    ::close(in);
    return Finished(out, target, err, error);
}

bool WriteNewFileBytes(const QString& target, const QByteArray& bytes, QString& error)
{
    error.clear();
    const int out = CreateNewFile(target, 0666);
    if (out < 0) {
        error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
        return false;
    }
    const int err = WriteAllBytes(out, bytes.constData(), bytes.size());
    if (err)
        error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, Reason(err));
    return Finished(out, target, err, error);
}
