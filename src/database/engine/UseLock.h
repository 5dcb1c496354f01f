#pragma once
// The sign that a program of ours has a database file open: a shared lock on a small file
// beside it ("<file>-lock"), held by every connection for as long as it is open. SQLite itself
// does not see idle connections of other processes, so compaction, which replaces the file,
// first takes this lock exclusively and is refused while anyone else holds it.
//
// The lock file exists only while somebody uses the database: the last user removes it on
// close. Removing is done under the exclusive lock (taken without waiting, so it proves that
// nobody else holds the file), and every opener checks after locking that the file it holds
// is still the one under that name; one that locked a removed file starts again. So a lock is
// never held on a file that others no longer find.
//
// The locks are open-file-description locks: they belong to the descriptor, not the process,
// so two connections of one program exclude each other too, and closing one descriptor never
// drops another's lock (or SQLite's own locks on the database file, which is never opened here).

#include <QString>

namespace kv::db {

class UseLock {
public:
    UseLock() = default;
    ~UseLock();
    UseLock(const UseLock&) = delete;
    UseLock& operator=(const UseLock&) = delete;

    static QString LockFileOf(const QString& databaseFile);

    // Takes the shared lock, waiting up to waitMs (at least a moment, for another user's
    // removal of an unused lock file) while a compaction holds it exclusively. create makes
    // the lock file when it is missing (a connection that may write); a reader uses the one a
    // writer made, so reading an export or a CD makes no file there. Where there is no lock
    // file (or none can be made) it holds nothing and answers true. Answers false when the
    // wait ran out.
    bool acquireShared(const QString& databaseFile, int waitMs, bool create);
    // Takes the lock exclusively without waiting; false while anyone else holds it (true,
    // holding nothing, on a file system without such locks). Raises SqliteError when the
    // lock file cannot be made.
    bool tryExclusive(const QString& databaseFile);
    // Ends the lock; the last user of the database removes the lock file.
    void release();
    bool holds() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    bool m_exclusive = false;
    QString m_lockFile;
};

} // namespace kv::db
