#pragma once
// The sign that a program of ours has a database file open: a shared lock on a small file
// beside it ("<file>-lock"), held by every connection for as long as it is open. SQLite itself
// does not see idle connections of other processes, so compaction, which replaces the file,
// first takes this lock exclusively and is refused while anyone else holds it.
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

    // Takes the shared lock, waiting up to waitMs while a compaction holds it exclusively.
    // create makes the lock file when it is missing (a connection that may write); a reader
    // uses the one a writer made, so reading an export or a CD leaves no file behind. Where
    // there is no lock file it holds nothing and answers true: whoever could compact the
    // file has made one. Answers false when the wait ran out.
    bool acquireShared(const QString& databaseFile, int waitMs, bool create);
    // Takes the lock exclusively without waiting; false while anyone else holds it (true,
    // holding nothing, on a file system without such locks). Raises SqliteError when the
    // lock file cannot be made.
    bool tryExclusive(const QString& databaseFile);
    void release();
    bool holds() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace kv::db
