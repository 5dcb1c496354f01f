#pragma once
// Whether the database engine can be used in this process.

namespace kv::db {

// True when the SQLite (SQLCipher) library answers: it reports a version and opens an
// in-memory database with encryption support.
bool EngineAvailable() noexcept;

} // namespace kv::db
