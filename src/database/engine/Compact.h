#pragma once
// Compaction: a fresh copy of a database file without free pages, with the same key.

#include <QString>

namespace kv::db {

// Writes the compacted copy of source to destination, which must not exist yet. The source
// is held exclusively meanwhile, so the copy is one consistent state; a failure leaves no
// destination file behind.
void CompactInto(const QString& source, const QString& destination, const QString& key);

} // namespace kv::db
