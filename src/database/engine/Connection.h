#pragma once
// One connection to an encrypted database file. Every connection is set up the same way:
// the key first, then a check that the key opens the file, the busy time-out, the DELETE
// journal (a file beside the database, which works on shares and is absent on read-only
// media), foreign keys on, the page cache, and the Unicode case-insensitive collation and LIKE.

#include "database/engine/UseLock.h"

#include <QString>

#include <cstdint>
#include <memory>

struct sqlite3;

namespace kv::db {

// How long a statement waits for another connection's lock before it fails with SQLITE_BUSY.
inline constexpr int DefaultBusyTimeoutMs = 10000;

// Page cache of each connection, in KiB. Every page read from the file is decrypted and its
// checksum verified; SQLite's default cache (2 MB) holds a tenth of a 100,000-document file,
// so each search decrypted most of the pages it read again. The cache fills only as pages are
// read and stays valid between statements while no other connection writes. At a million
// documents a search touches about 150 MB of pages; with less, its time grew faster than its rows.
inline constexpr int PageCacheKiB = 160 * 1024;
// The cache while a write transaction is open: SQLite's default. A change larger than it
// spills to the journal and the file during the transaction, as it always did, instead of
// holding up to the whole read cache in dirty pages until the commit.
inline constexpr int WriteCacheKiB = 2000;

struct OpenOptions {
    bool readOnly = false;   // refuses every write
    bool exclusive = false;  // takes the file's lock at once and keeps it until closed
    bool immutable = false;  // read-only media (CD): no locks, no journal; implies readOnly
    int busyTimeoutMs = DefaultBusyTimeoutMs;
    // Holds the shared use lock beside the file while open (UseLock). Off only for a copy
    // whose owner holds that lock exclusively itself (compaction).
    bool useLock = true;
};

class Connection {
public:
    // Opens an existing file; a missing file, a wrong key, a file held exclusively elsewhere
    // and (for read-write) a file without write access all raise SqliteError. So does, before
    // anything is written to it, a damaged file: a folder, an empty file, a size that is not
    // a whole number of pages, fewer pages than its header counts, bytes that are no database.
    // A crashed change (a hot journal) is rolled back first, also for a read-only open, as
    // long as the file can be written; on read-only media the error says it needs recovery.
    Connection(const QString& path, const QString& key, const OpenOptions& options = OpenOptions());
    // Creates a new empty file under path and opens it read-write; an existing file is refused.
    static std::unique_ptr<Connection> createNew(const QString& path, const QString& key,
                                                 int busyTimeoutMs = DefaultBusyTimeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return m_path; }
    // The file that was opened: path with its links resolved, once, when the connection opened.
    const QString& realPath() const { return m_realPath; }
    bool isReadOnly() const { return m_readOnly; }
    sqlite3* handle() const { return m_db; }

    // Runs one statement without parameters (data definition, pragmas); rows are ignored.
    void execute(const QString& sql);
    int64_t lastInsertRowId() const;
    int changes() const;

    // Transactions nest: the outermost is BEGIN IMMEDIATE (the write lock is taken at the
    // start, so two writers never deadlock half-way), inner ones are savepoints. Commit and
    // rollback always end the innermost open level.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

private:
    Connection() = default;
    void open(const QString& path, const QString& key, const OpenOptions& options, bool allowEmpty = false,
              bool recovered = false);
    // The open once the use lock is held.
    void openLocked(const QString& path, const QString& key, const OpenOptions& options, bool allowEmpty,
                    bool recovered);
    // Size and page count agree: run inside a read transaction, so no writer changes the file.
    void checkWholePages();
    // True when SQLite ended the whole transaction itself after an error (disk full, I/O).
    bool transactionLost() const;
    // The cache for reading, or for a write transaction; a hint, so a failure is ignored.
    void useCache(int kib);
    // Back to the read cache once no transaction is open any more.
    void afterTransactionEnd();

    sqlite3* m_db = nullptr;
    UseLock m_useLock;
    QString m_path;
    QString m_realPath;
    bool m_readOnly = false;
    int m_depth = 0;
    bool m_lost = false; // the engine rolled back while inner levels were still open
};

// Rolls its level back when the scope is left without commit(), also by an exception.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& m_connection;
    int m_level;        // the connection's depth while this level is open
    bool m_open = true;
};

} // namespace kv::db
