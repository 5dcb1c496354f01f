#pragma once
// The engine's error: every failing SQLite call is raised as this exception, carrying the
// extended result code so that a caller can tell the one conflict it expects (a duplicate,
// a missing parent row, a busy file) from everything else, which it passes on.

#include "common/Typen.h"

#include <QString>

struct sqlite3;

namespace kv::db {

class SqliteError : public EKartovia {
public:
    SqliteError(int extendedCode, QString message);

    int extendedCode() const noexcept { return m_extendedCode; }
    int primaryCode() const noexcept { return m_extendedCode & 0xff; }

    // A duplicate in a unique index or primary key.
    bool isUniqueViolation() const noexcept;
    // A row whose parent row does not exist (or a parent deleted under its children).
    bool isForeignKeyViolation() const noexcept;
    // The file is locked by another connection and the busy time-out ran out.
    bool isBusy() const noexcept;

private:
    int m_extendedCode;
};

// The connection's last error for a call that answered rc; context names what was done.
SqliteError MakeSqliteError(sqlite3* db, int rc, const QString& context);
// Raises the connection's last error for a call that answered rc; context names what was done.
[[noreturn]] void ThrowSqliteError(sqlite3* db, int rc, const QString& context);

} // namespace kv::db
