#include "database/engine/Compact.h"

#include "database/engine/Connection.h"
#include "database/engine/Statement.h"

#include <QFile>

namespace kv::db {

void CompactInto(const QString& source, const QString& destination, const QString& key)
{
    OpenOptions exclusive;
    exclusive.exclusive = true;
    // The caller holds the file's use lock exclusively for the whole compaction.
    exclusive.useLock = false;
    Connection c(source, key, exclusive);
    // Claims the destination name (an existing file is refused) as an empty file.
    Connection::createNew(destination, key).reset();
    try {
        // The copy goes table by table, children possibly before their parents; the source
        // is consistent, so the relations are not checked during the copy.
        c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // Newer SQLCipher releases would otherwise give the attached copy their new format.
        c.execute(QStringLiteral("PRAGMA cipher_default_compatibility = 3"));
        Statement attach(c, QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"));
        attach.bindText(1, destination);
        attach.bindText(2, key);
        attach.execute();
        c.execute(QStringLiteral("SELECT sqlcipher_export('compacted')"));
        c.execute(QStringLiteral("DETACH DATABASE compacted"));
    } catch (...) {
        // A failed copy (a full disk) leaves nothing behind: neither the half copy nor the
        // journal the engine kept for it.
        QFile::remove(destination);
        QFile::remove(destination + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace kv::db
