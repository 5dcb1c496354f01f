#include "database/engine/UseLock.h"

#include "database/engine/SqliteError.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kv::db {

namespace {

// The shortest wait for the shared lock: another user's removal of an unused lock file holds
// it exclusively for a few system calls only, and must not look like a compaction.
constexpr int MinimumWaitMs = 2000;

enum class TLockResult { Locked, Held, Unsupported };

// One lock over the whole lock file, without waiting.
TLockResult Lock(int fd, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EACCES ? TLockResult::Held : TLockResult::Unsupported;
    }
    return TLockResult::Locked;
}

// The descriptor still holds the file that stands under the name (not one a last user removed,
// nor one made anew after that).
bool StillNamed(int fd, const QByteArray& name)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(name.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Opens the lock file, making it when missing with the access rights of the database file, so
// that everybody who may use the database may lock it. -1 with errno set when it cannot be had.
int OpenLockFile(const QByteArray& name, const QByteArray& databaseFile, bool create, bool& made)
{
    made = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == EACCES)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 || errno != ENOENT || !create)
            return fd;
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            struct stat st;
            if (::stat(databaseFile.constData(), &st) == 0)
                ::fchmod(fd, st.st_mode & 0666);
            made = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Another opener made it first: open that one.
    }
    errno = EAGAIN;
    return -1;
}

void Pause()
{
    const struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

// Removes the lock file when nobody holds it any more: the exclusive lock, taken without
// waiting, proves that; an opener that got the file meanwhile sees it removed and starts again.
void RemoveIfUnused(const QByteArray& name)
{
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    if (Lock(fd, F_WRLCK) == TLockResult::Locked && StillNamed(fd, name))
        ::unlink(name.constData());
    ::close(fd);
}

} // namespace

UseLock::~UseLock() { release(); }

QString UseLock::LockFileOf(const QString& databaseFile) { return databaseFile + QStringLiteral("-lock"); }

bool UseLock::acquireShared(const QString& databaseFile, int waitMs, bool create)
{
    release();
    const QString lockFile = LockFileOf(databaseFile);
    const QByteArray name = QFile::encodeName(lockFile);
    const QByteArray database = QFile::encodeName(databaseFile);
    QElapsedTimer clock;
    clock.start();
    const int wait = waitMs > MinimumWaitMs ? waitMs : MinimumWaitMs;
    for (;;) {
        bool made = false;
        const int fd = OpenLockFile(name, database, create, made);
        if (fd < 0)
            return true; // no lock file here, or none can be had: nothing to hold
        // A compaction holds the lock only while it copies; polling keeps the wait bounded.
        TLockResult result = Lock(fd, F_RDLCK);
        while (result == TLockResult::Held && clock.elapsed() < wait) {
            Pause();
            result = Lock(fd, F_RDLCK);
        }
        if (result == TLockResult::Locked && StillNamed(fd, name)) {
            m_fd = fd;
            m_exclusive = false;
            m_lockFile = lockFile;
            return true;
        }
        if (result == TLockResult::Unsupported && made)
            ::unlink(name.constData()); // a file nobody can lock is no sign to leave behind
        ::close(fd);
        if (result == TLockResult::Unsupported)
            return true; // a file system without these locks (some shares) cannot tell
        if (result == TLockResult::Held)
            return false;
        // The file was removed by its last user after this opener found it: again.
    }
}

bool UseLock::tryExclusive(const QString& databaseFile)
{
    release();
    const QString lockFile = LockFileOf(databaseFile);
    const QByteArray name = QFile::encodeName(lockFile);
    const QByteArray database = QFile::encodeName(databaseFile);
    for (int attempt = 0;; ++attempt) {
        bool made = false;
        const int fd = OpenLockFile(name, database, true, made);
        if (fd < 0) {
            const int err = errno;
            throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("The lock file \"%1\" cannot be made: %2")
                                                   .arg(lockFile, QString::fromLocal8Bit(std::strerror(err))));
        }
        const TLockResult result = Lock(fd, F_WRLCK);
        if (result == TLockResult::Locked && StillNamed(fd, name)) {
            m_fd = fd;
            m_exclusive = true;
            m_lockFile = lockFile;
            return true;
        }
        if (result == TLockResult::Unsupported && made)
            ::unlink(name.constData());
        ::close(fd);
        // A file system without these locks cannot tell who else has the file open: the
        // caller goes ahead as before (the README says what that means on such shares).
        if (result == TLockResult::Unsupported)
            return true;
        if (result == TLockResult::Held)
            return false;
        // Removed by its last user after it was found: take the new one. A name that keeps
        // being replaced is in use.
        if (attempt >= 100)
            return false;
    }
}

void UseLock::release()
{
    if (m_fd < 0)
        return;
    const QByteArray name = QFile::encodeName(m_lockFile);
    if (m_exclusive) {
        // Nobody else holds the file: it goes before the lock ends.
        if (StillNamed(m_fd, name))
            ::unlink(name.constData());
        ::close(m_fd);
    } else {
        // Closing the descriptor ends its lock; then the file goes when nobody else holds it.
        ::close(m_fd);
        RemoveIfUnused(name);
    }
    m_fd = -1;
    m_exclusive = false;
    m_lockFile.clear();
}

} // namespace kv::db
