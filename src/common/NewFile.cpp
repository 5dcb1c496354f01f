/*
 * Writes a file in one pass under a name it first frees, and reports failures as errno values
 * until WriteNewFile turns them into text. WriteNewFile unlinks the name, CreateNewFile opens it
 * exclusively, WriteAllBytes fills it, and FinishNewFile takes that result, closes the descriptor
 * and deletes the file on failure.
 */
#include "common/NewFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString Reason(const QString& path, int err)
{
    return QStringLiteral("%1 cannot be written: %2").arg(path, QString::fromLocal8Bit(std::strerror(err)));
}

} // namespace

int WriteAllBytes(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        // write may take fewer bytes than asked: if 4 of 10 go out, the next pass offers the
        // remaining 6.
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

int CreateNewFile(const QString& path, mode_t mode)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int FinishNewFile(int fd, const QString& path, int err)
{
    // The close comes first in the condition so that it runs even after a failed write.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ::unlink(QFile::encodeName(path).constData());
    return err;
}

bool WriteNewFile(const QString& path, const QByteArray& content, QString& error)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        error = Reason(path, errno);
        return false;
    }
    // Should anything take the name again after the unlink, O_EXCL refuses it.
    const int fd = CreateNewFile(path, 0600);
    if (fd < 0) {
        error = Reason(path, errno);
        return false;
    }
    const int err = FinishNewFile(fd, path, WriteAllBytes(fd, content.constData(), content.size()));
    if (err != 0) {
        error = Reason(path, err);
        return false;
    }
    return true;
}
