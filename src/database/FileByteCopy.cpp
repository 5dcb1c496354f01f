#include "database/FileByteCopy.h"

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

// Only a name nobody holds: a file (or link) that appeared meanwhile is someone else's.
int CreateTarget(const QString& target)
{
    return ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Writes all of data, or answers the errno that stopped it. The system calls are made here
// rather than through QFile: QFile reports a write that got part of its bytes onto the disk
// before the disk was full as short, without a reason ("Unknown error").
int WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// Closes the new file; on a failure before (failed set) or in the close, removes it, since
// it is ours, made above, and a partial copy must not look like a document.
bool Finish(int fd, const QString& target, bool failed, QString& error)
{
    if (::close(fd) != 0 && !failed) {
        error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, Reason(errno));
        failed = true;
    }
    if (failed)
        ::unlink(QFile::encodeName(target).constData());
    return !failed;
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
    const int out = CreateTarget(target);
    if (out < 0) {
        ::close(in);
        error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
        return false;
    }
    QByteArray chunk(CopyChunkSize, Qt::Uninitialized);
    bool failed = false;
    for (;;) {
        const ssize_t got = ::read(in, chunk.data(), CopyChunkSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = QStringLiteral("Datei %1 kann nicht gelesen werden: %2").arg(source, Reason(errno));
            failed = true;
            break;
        }
        if (got == 0)
            break;
        if (const int err = WriteAll(out, chunk.constData(), got)) {
            error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, Reason(err));
            failed = true;
            break;
        }
    }
    ::close(in);
    return Finish(out, target, failed, error);
}

bool WriteNewFileBytes(const QString& target, const QByteArray& bytes, QString& error)
{
    error.clear();
    const int out = CreateTarget(target);
    if (out < 0) {
        error = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(target);
        return false;
    }
    const int err = WriteAll(out, bytes.constData(), bytes.size());
    if (err)
        error = QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(target, Reason(err));
    return Finish(out, target, err != 0, error);
}
