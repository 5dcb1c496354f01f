#pragma once
// The schema of every database file: its seven tables, their indexes and relations, the
// schema version, and the class operations that create a file and bring it up to date.
// They need no open data module; TKRTDaten_Access inherits them as its class operations.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kv::db {
class Connection;
}

// The schema version this program writes and understands.
inline constexpr int32_t CurrentDBVersion = 1;

// Text column limits in characters (code points). The database refuses longer values too;
// the store checks them first with CheckTextLength for a message the user understands.
inline constexpr int MaxTextLength = 255;        // descriptions, file names, phrases
inline constexpr int MaxDBIDLength = 50;
inline constexpr int MaxDateCodeLength = 8;
inline constexpr int MaxFolderPathLength = 4096; // Dir_Name, DefaultDataDir: as long as Linux allows

// Raises EFehler naming fieldCaption when value has more than maxLength characters.
void CheckTextLength(const QString& value, int maxLength, const QString& fieldCaption);

// The statements that make the schema of a current database file, INI first.
QStringList ProgramSchemaStatements();
// True when the schema of the open file holds exactly the tables and indexes the statements
// create, each as written there, besides what SQLite adds itself (the AUTOINCREMENT counters,
// the indexes of key constraints), and nothing else: no view, no trigger, no other table.
bool SchemaIsExactly(kv::db::Connection& db, const QStringList& statements);

class TKRTDaten_AccessSchema {
public:
    // A new database file at version 0 (table INI and its one row), encrypted with password.
    // The file is written under a temporary name beside FileName and renamed into place
    // only when complete; an existing FileName is refused and never overwritten.
    static void CreateDatabase(const QString& FileName, const QString& DBDesc, const QString& DefaultDataDir,
                               bool ReadOnly, const QString& password);
    // Brings an existing file to CurrentDBVersion in one transaction and answers true; a file
    // of a newer version raises EFehler with Message38, and a failed upgrade changes nothing.
    static bool UpgradeDatabase(const QString& FileName, const QString& password);
    // The same on a connection that is open read-write already (it saves a second key derivation).
    static bool UpgradeDatabase(kv::db::Connection& connection, const QString& FileName);
    // CreateDatabase and UpgradeDatabase together: the new file appears complete at version 1.
    static void CreateAndUpgradeDatabase(const QString& FileName, const QString& DBDesc,
                                         const QString& DefaultDataDir, bool ReadOnly, const QString& password);
};
