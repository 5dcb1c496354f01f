/*
 * Turns a failed SQLite call into an exception from the code and message the connection still
 * holds, so the error must be built before another call on that connection or its closing.
 */
#include "database/engine/SqliteError.h"

#include <sqlcipher/sqlite3.h>

namespace kv::db {

SqliteError::SqliteError(int extendedCode, QString message)
    : EKartovia(std::move(message)), m_extendedCode(extendedCode)
{
}

bool SqliteError::isUniqueViolation() const noexcept
{
    // These are whole extended codes; a bare SQLITE_CONSTRAINT matches neither.
    return m_extendedCode == SQLITE_CONSTRAINT_UNIQUE || m_extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool SqliteError::isForeignKeyViolation() const noexcept
{
    return m_extendedCode == SQLITE_CONSTRAINT_FOREIGNKEY;
}

bool SqliteError::isBusy() const noexcept
{
    // The primary code also covers extended forms such as SQLITE_BUSY_SNAPSHOT.
    return primaryCode() == SQLITE_BUSY || primaryCode() == SQLITE_LOCKED;
}

SqliteError MakeSqliteError(sqlite3* db, int rc, const QString& context)
{
    int code = rc;
    QString text;
    if (db) {
        // The extended code is more precise than rc; take it when it belongs to the same error.
        const int extended = sqlite3_extended_errcode(db);
        // With rc 19 and extended 2067, the low bytes agree (2067 & 0xff is 19), so 2067 is kept.
        if ((extended & 0xff) == (rc & 0xff))
            code = extended;
        text = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        text = QString::fromUtf8(sqlite3_errstr(rc));
    }
    return SqliteError(code, context.isEmpty() ? text : context + QStringLiteral(": ") + text);
}

void ThrowSqliteError(sqlite3* db, int rc, const QString& context)
{
    throw MakeSqliteError(db, rc, context);
}

} // namespace kv::db
