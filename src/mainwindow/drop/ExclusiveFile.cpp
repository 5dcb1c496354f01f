/*
 * Creates a file under a name that is still free and deletes it again unless the caller finishes
 * properly. The constructor opens it or records why not, Write() appends, and Commit() closes the
 * file and marks it as kept. Release() gives up the descriptor but not the duty to delete, so
 * Commit() is still needed afterwards.
 */
#include "mainwindow/drop/ExclusiveFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString SystemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

} // namespace

TExclusiveFile::TExclusiveFile(const QString& path) : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    do {
        m_fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        const int err = errno;
        // A symbolic link of that name, even a dangling one, gives EEXIST too, so the caller can
        // simply try another name.
        m_nameTaken = err == EEXIST;
        m_error = QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(path, SystemError(err));
        return;
    }
    m_created = true;
}

TExclusiveFile::~TExclusiveFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_created && !m_kept)
        QFile::remove(m_path);
}

bool TExclusiveFile::Write(const char* data, size_t size)
{
    if (m_fd < 0)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 is reported as a full disk; retrying it could loop forever.
        if (n <= 0) {
            m_error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                          .arg(m_path, SystemError(n < 0 ? errno : ENOSPC));
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool TExclusiveFile::Commit()
{
    if (m_fd >= 0) {
        const int rc = ::close(m_fd);
        // Cleared before rc is tested, so the destructor can't close the same number a second
        // time.
        m_fd = -1;
        if (rc != 0) {
            m_error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(m_path, SystemError(errno));
            return false;
        }
    }
    if (!m_created)
        return false;
    m_kept = true;
    return true;
}

int TExclusiveFile::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}
