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

bool WriteNewFile(const QString& path, const QByteArray& content, QString& error)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        error = Reason(path, errno);
        return false;
    }
    // Should anything take the name again after the unlink, O_EXCL refuses it.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Reason(path, errno);
        return false;
    }
    int err = 0;
    const char* p = content.constData();
    qsizetype left = content.size();
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno != EINTR)
            err = errno;
        if (n > 0) {
            p += n;
            left -= n;
        }
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        ::unlink(native.constData());
        error = Reason(path, err);
        return false;
    }
    return true;
}
