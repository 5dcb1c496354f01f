#include "database/engine/Connection.h"

#include "database/engine/SqliteError.h"
#include "database/engine/Statement.h"
#include "database/engine/UnicodeText.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::db {

namespace {

QString QueryText(Connection& c, const QString& sql)
{
    Statement st(c, sql);
    return st.step() ? st.textValue(0) : QString();
}

// Refuses what is no database file before SQLite sees it: SQLite would take an empty file (or
// a missing one) for a new database and write a header into it.
void CheckFileBeforeOpen(const QString& path, const QString& real, bool allowEmpty)
{
    struct stat st;
    if (::stat(QFile::encodeName(real).constData(), &st) != 0)
        return; // SQLite names the missing file itself
    if (S_ISDIR(st.st_mode))
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("\"%1\" is a folder, not a database file").arg(path));
    if (!S_ISREG(st.st_mode))
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("\"%1\" is no database file").arg(path));
    if (st.st_size == 0 && !allowEmpty)
        throw SqliteError(SQLITE_NOTADB, QStringLiteral("The database file \"%1\" is empty").arg(path));
}

bool HasJournal(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path + QStringLiteral("-journal")).constData(), &st) == 0 && st.st_size > 0;
}

// A process that died during a change left a hot journal; SQLite rolls it back on the first
// read of a connection that may write. A short read-write connection does that for a caller
// that only reads, when the file and its folder can be written.
bool RollBackHotJournal(const QString& real, const QString& path, const QByteArray& key, int busyTimeoutMs)
{
    const QByteArray name = QFile::encodeName(real);
    const QByteArray folder = QFile::encodeName(QFileInfo(real).absolutePath());
    if (::access(name.constData(), W_OK) != 0 || ::access(folder.constData(), W_OK) != 0)
        return false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyTimeoutMs);
        sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        SqliteError error = MakeSqliteError(db, rc, QStringLiteral("Recovering the database \"%1\" after a crash").arg(path));
        sqlite3_close_v2(db);
        throw error;
    }
    sqlite3_close_v2(db);
    return true;
}

// The file a path names, links resolved; a path that names nothing (yet) stays absolute as given.
QString RealFileOf(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? info.absoluteFilePath() : real;
}

SqliteError NeedsRecovery(const QString& path)
{
    return SqliteError(SQLITE_READONLY_ROLLBACK,
                       QStringLiteral("The database \"%1\" was left in the middle of a change (the program or the "
                                      "computer stopped) and needs recovery, which cannot be done here because the file "
                                      "cannot be written. Copy it together with \"%2\" to a writable folder and open "
                                      "the copy there.")
                           .arg(path, QFileInfo(path + QStringLiteral("-journal")).fileName()));
}

} // namespace

Connection::Connection(const QString& path, const QString& key, const OpenOptions& options)
{
    open(path, key, options);
}

std::unique_ptr<Connection> Connection::createNew(const QString& path, const QString& key, int busyTimeoutMs)
{
    // O_EXCL makes the refusal of an existing file race-free; SQLite takes the empty file
    // as a new database.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("The database file \"%1\" cannot be created: %2")
                                               .arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
    ::close(fd);
    std::unique_ptr<Connection> c(new Connection());
    try {
        // Nobody else knows the new file yet: it needs no use lock (and leaves no lock file
        // behind under a temporary name).
        OpenOptions options;
        options.busyTimeoutMs = busyTimeoutMs;
        options.useLock = false;
        c->open(path, key, options, true);
    } catch (...) {
        c.reset();
        ::unlink(name.constData());
        throw;
    }
    return c;
}

void Connection::open(const QString& path, const QString& key, const OpenOptions& options, bool allowEmpty,
                      bool recovered)
{
    m_path = path;
    // The real file, once: a database reached through a link is used under its real name, so
    // that its journal and its lock file are the ones every user finds, by whatever path.
    // Messages keep the name the user gave.
    if (m_realPath.isEmpty())
        m_realPath = RealFileOf(path);
    const QString& real = m_realPath;
    m_readOnly = options.readOnly || options.immutable;
    if (key.isEmpty())
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("No key given for the database \"%1\"").arg(path));
    CheckFileBeforeOpen(path, real, allowEmpty);
    // An immutable file is read as it stands, journal or not: a crashed change on it cannot be
    // rolled back, and reading it without would show half of it.
    if (options.immutable && HasJournal(real))
        throw NeedsRecovery(path);
    if (options.useLock && !options.immutable && !m_useLock.acquireShared(real, options.busyTimeoutMs, !m_readOnly))
        throw SqliteError(SQLITE_BUSY, QStringLiteral("The database \"%1\" is being compacted; try again when "
                                                      "that is done").arg(path));
    try {
        openLocked(path, key, options, allowEmpty, recovered);
    } catch (...) {
        // A file that did not open gets no lock file beside it.
        m_useLock.release();
        throw;
    }
}

void Connection::openLocked(const QString& path, const QString& key, const OpenOptions& options, bool allowEmpty,
                            bool recovered)
{
    const QString& real = m_realPath;

    QByteArray name;
    // A connection is used by one thread only: SQLite's lock around each call of it is not needed.
    int flags = (m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (options.immutable) {
        // Only the URI form carries immutable=1; the path is percent-encoded inside it.
        name = QUrl::fromLocalFile(real).toEncoded() + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    } else {
        name = QFile::encodeName(real);
    }
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        SqliteError error = MakeSqliteError(m_db, rc, QStringLiteral("Opening the database \"%1\"").arg(path));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw error;
    }
    try {
        sqlite3_extended_result_codes(m_db, 1);
        const QByteArray keyBytes = key.toUtf8();
        const int keyed = sqlite3_key(m_db, keyBytes.constData(), static_cast<int>(keyBytes.size()));
        if (keyed != SQLITE_OK)
            ThrowSqliteError(m_db, keyed, QStringLiteral("Keying the database \"%1\"").arg(path));
        // Newer SQLCipher releases changed their default cipher settings; this keeps files
        // readable by them (older releases ignore the unknown pragma).
        execute(QStringLiteral("PRAGMA cipher_compatibility = 3"));
        sqlite3_busy_timeout(m_db, options.busyTimeoutMs);
        try {
            // One read transaction: the first read takes the shared lock (and rolls back a
            // crashed change), then size and page count are compared while no writer can
            // change them.
            execute(QStringLiteral("BEGIN"));
            QueryText(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            checkWholePages();
            execute(QStringLiteral("COMMIT"));
        } catch (const SqliteError& e) {
            if (e.primaryCode() == SQLITE_NOTADB)
                throw SqliteError(e.extendedCode(), QStringLiteral("The database \"%1\" cannot be read: the key is wrong or the file is no database of this program").arg(path));
            if (e.primaryCode() == SQLITE_CORRUPT && !e.message().contains(path))
                throw SqliteError(e.extendedCode(), QStringLiteral("The database file \"%1\" is damaged (%2)").arg(path, e.message()));
            if (e.extendedCode() == SQLITE_READONLY_ROLLBACK && !recovered) {
                sqlite3_close_v2(m_db);
                m_db = nullptr;
                if (!RollBackHotJournal(real, path, keyBytes, options.busyTimeoutMs))
                    throw NeedsRecovery(path);
                openLocked(path, key, options, allowEmpty, true);
                return;
            }
            throw;
        }
        if (!m_readOnly) {
            // SQLite falls back to read-only when the file is write-protected; a read-write
            // open must fail instead.
            if (sqlite3_db_readonly(m_db, "main") == 1)
                throw SqliteError(SQLITE_READONLY, QStringLiteral("No write access to the database \"%1\"").arg(path));
            const QString mode = QueryText(*this, QStringLiteral("PRAGMA journal_mode = DELETE"));
            if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
                throw SqliteError(SQLITE_ERROR, QStringLiteral("The database \"%1\" keeps the journal mode %2").arg(path, mode));
        }
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (QueryText(*this, QStringLiteral("PRAGMA foreign_keys")) != QLatin1String("1"))
            throw SqliteError(SQLITE_ERROR, QStringLiteral("The database engine does not enforce foreign keys"));
        useCache(PageCacheKiB);
        RegisterUnicodeText(m_db);
        if (options.exclusive && !options.immutable) {
            execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            // The lock is taken by the first access and then kept: a write lock for a
            // read-write connection, a read lock (which keeps writers out) for a read-only one.
            if (m_readOnly) {
                QueryText(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            } else {
                execute(QStringLiteral("BEGIN EXCLUSIVE"));
                execute(QStringLiteral("COMMIT"));
            }
        }
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

void Connection::checkWholePages()
{
    struct stat st;
    if (::stat(QFile::encodeName(m_realPath).constData(), &st) != 0)
        return;
    const qint64 pageSize = QueryText(*this, QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 pages = QueryText(*this, QStringLiteral("PRAGMA page_count")).toLongLong();
    if (pageSize <= 0 || st.st_size % pageSize != 0 || pages * pageSize > st.st_size)
        throw SqliteError(SQLITE_CORRUPT,
                          QStringLiteral("The database file \"%1\" is damaged: it holds %2 bytes, which is not the "
                                         "%3 pages of %4 bytes it should hold (the end of the file is missing)")
                              .arg(m_path, QString::number(st.st_size), QString::number(pages), QString::number(pageSize)));
}

Connection::~Connection()
{
    // Closing rolls back whatever is still open.
    sqlite3_close_v2(m_db);
}

void Connection::execute(const QString& sql)
{
    Statement st(*this, sql);
    st.execute();
}

int64_t Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

bool Connection::transactionLost() const
{
    return m_depth > 0 && sqlite3_get_autocommit(m_db) != 0;
}

void Connection::useCache(int kib)
{
    const QByteArray sql = QByteArrayLiteral("PRAGMA cache_size = -") + QByteArray::number(kib);
    sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
}

void Connection::afterTransactionEnd()
{
    if (m_depth == 0)
        useCache(PageCacheKiB);
}

void Connection::begin()
{
    if (m_depth == 0) {
        useCache(WriteCacheKiB);
        try {
            execute(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            useCache(PageCacheKiB);
            throw;
        }
    } else {
        if (m_lost || transactionLost())
            throw SqliteError(SQLITE_ABORT, QStringLiteral("The transaction on \"%1\" was already rolled back").arg(m_path));
        execute(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 0)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("Commit without a transaction on \"%1\"").arg(m_path));
    if (m_lost || transactionLost()) {
        // The engine already discarded the work; a commit must not look like success.
        --m_depth;
        m_lost = m_depth > 0;
        afterTransactionEnd();
        throw SqliteError(SQLITE_ABORT, QStringLiteral("The transaction on \"%1\" was rolled back after an error").arg(m_path));
    }
    try {
        if (m_depth == 1)
            execute(QStringLiteral("COMMIT"));
        else
            execute(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    } catch (...) {
        // A failed COMMIT (busy readers) leaves the transaction open for the caller's
        // rollback, unless the engine ended it itself.
        if (m_depth == 1 && sqlite3_get_autocommit(m_db) != 0)
            m_depth = 0;
        afterTransactionEnd();
        throw;
    }
    --m_depth;
    afterTransactionEnd();
}

void Connection::rollback()
{
    if (m_depth == 0)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("Rollback without a transaction on \"%1\"").arg(m_path));
    if (m_lost || transactionLost()) {
        --m_depth;
        m_lost = m_depth > 0;
        afterTransactionEnd();
        return;
    }
    if (m_depth == 1) {
        execute(QStringLiteral("ROLLBACK"));
    } else {
        const QString name = QStringLiteral("sp%1").arg(m_depth - 1);
        execute(QStringLiteral("ROLLBACK TO ") + name);
        execute(QStringLiteral("RELEASE ") + name);
    }
    --m_depth;
    afterTransactionEnd();
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.begin();
    m_level = m_connection.transactionDepth();
}

Transaction::~Transaction()
{
    // Only this level is rolled back, never an outer one that a failed commit already left.
    if (m_open && m_connection.transactionDepth() == m_level) {
        try {
            m_connection.rollback();
        } catch (...) {
            // A destructor must not throw; closing the connection rolls back in the end.
        }
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_open = false;
}

void Transaction::rollback()
{
    m_open = false;
    m_connection.rollback();
}

} // namespace kv::db
