#include "database/engine/UseLock.h"

#include "database/engine/SqliteError.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace kv::db {

namespace {

// One lock over the whole lock file.
bool Lock(int fd, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

int OpenLockFile(const QString& databaseFile, bool create)
{
    const QByteArray name = QFile::encodeName(UseLock::LockFileOf(databaseFile));
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0666);
    if (fd < 0 && !create)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

} // namespace

UseLock::~UseLock() { release(); }

QString UseLock::LockFileOf(const QString& databaseFile) { return databaseFile + QStringLiteral("-lock"); }

bool UseLock::acquireShared(const QString& databaseFile, int waitMs, bool create)
{
    release();
    const int fd = OpenLockFile(databaseFile, create);
    if (fd < 0)
        return true;
    // A compaction holds the lock only while it copies; polling keeps the wait bounded.
    for (int waited = 0;; waited += 20) {
        if (Lock(fd, F_RDLCK)) {
            m_fd = fd;
            return true;
        }
        if ((errno != EAGAIN && errno != EACCES) || waited >= waitMs) {
            const bool refused = errno == EAGAIN || errno == EACCES;
            ::close(fd);
            // A file system without these locks (some shares) cannot tell; it holds nothing.
            return !refused;
        }
        const struct timespec pause = {0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

bool UseLock::tryExclusive(const QString& databaseFile)
{
    release();
    const int fd = OpenLockFile(databaseFile, true);
    if (fd < 0) {
        const int err = errno;
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("The lock file \"%1\" cannot be made: %2")
                                               .arg(LockFileOf(databaseFile), QString::fromLocal8Bit(std::strerror(err))));
    }
    if (!Lock(fd, F_WRLCK)) {
        const bool held = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        // A file system without these locks cannot tell who else has the file open: the
        // caller goes ahead as before (the README says what that means on such shares).
        return !held;
    }
    m_fd = fd;
    return true;
}

void UseLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the descriptor ends its lock
        m_fd = -1;
    }
}

} // namespace kv::db
