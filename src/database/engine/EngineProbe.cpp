#include "database/engine/EngineProbe.h"

#include <sqlcipher/sqlite3.h>

namespace kv::db {

bool EngineAvailable() noexcept
{
    // Savepoints, foreign keys, immutable files and deterministic functions are all there
    // from 3.8.3 on (Debian's SQLCipher is built on 3.15).
    if (sqlite3_libversion_number() < 3008003)
        return false;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        // A plain SQLite build has no cipher_version pragma; it answers with no row.
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

} // namespace kv::db
