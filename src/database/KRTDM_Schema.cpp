#include "database/KRTDM_Schema.h"
#include "database/SchemaText.h"

#include "common/Messages.h"
#include "common/Typen.h"
#include "database/engine/Connection.h"
#include "database/engine/SqliteError.h"
#include "database/engine/Statement.h"
#include "database/engine/UnicodeText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

#include <algorithm>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kv::schema;

QString PhraseTable(const QString& name)
{
    return kv::schema::PhraseTable(name, FoldedPhraseCheck());
}

QStringList CurrentTableStatements()
{
    return kv::schema::CurrentTableStatements(FoldedPhraseCheck());
}

void CreateTables(kv::db::Connection& c)
{
    for (const QString& sql : CurrentTableStatements())
        c.execute(sql);
}

// The AUTOINCREMENT counter of a table: ids once given are never given again.
int64_t SequenceOf(kv::db::Connection& c, const QString& table)
{
    kv::db::Statement st(c, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    st.bindText(1, table);
    return st.step() ? st.int64Value(0) : 0;
}

void RestoreSequence(kv::db::Connection& c, const QString& table, int64_t seq)
{
    kv::db::Statement up(c, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
    up.bindInt64(1, seq);
    up.bindText(2, table);
    up.execute();
    if (c.changes() == 0 && seq > 0) {
        kv::db::Statement in(c, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
        in.bindText(1, table);
        in.bindInt64(2, seq);
        in.execute();
    }
}

// Version 1 named the program's collation in Entries and SearchPhrase, which no other client
// knows. Both tables are made again without it (the relations are off for the caller's
// transaction, so dropping the old table cascades nothing); phrases take their folded form,
// and two that only differed in case become one, their documents kept.
void StepToPortableText(kv::db::Connection& c)
{
    {
        kv::db::Statement on(c, QStringLiteral("PRAGMA foreign_keys"));
        if (on.step() && on.intValue(0) != 0)
            throw EFehler(QStringLiteral("Die Tabellen können nur ohne Prüfung der Beziehungen umgestellt werden."));
    }
    const int64_t entrySeq = SequenceOf(c, QStringLiteral("Entries"));
    const int64_t phraseSeq = SequenceOf(c, QStringLiteral("SearchPhrase"));

    c.execute(EntriesTable(QStringLiteral("Entries_v2")));
    c.execute(QStringLiteral("INSERT INTO Entries_v2 (Ent_ID, Ent_Description, Ent_ParentID, Ent_DateCode) "
                             "SELECT Ent_ID, Ent_Description, Ent_ParentID, Ent_DateCode FROM Entries"));
    c.execute(QStringLiteral("DROP TABLE Entries"));
    c.execute(QStringLiteral("ALTER TABLE Entries_v2 RENAME TO Entries"));
    for (const char* sql : kEntriesIndexes)
        c.execute(QString::fromLatin1(sql));
    RestoreSequence(c, QStringLiteral("Entries"), entrySeq);

    c.execute(PhraseTable(QStringLiteral("SearchPhrase_v2")));
    {
        QHash<QString, int64_t> kept;
        kv::db::Statement read(c, QStringLiteral("SELECT SP_ID, SP_SearchPhrase FROM SearchPhrase ORDER BY SP_ID"));
        kv::db::Statement insert(c, QStringLiteral("INSERT INTO SearchPhrase_v2 (SP_ID, SP_SearchPhrase) VALUES (?, ?)"));
        kv::db::Statement move(c, QStringLiteral("UPDATE SP_File_Cross SET SFC_SP_ID = ? WHERE SFC_SP_ID = ? AND "
                                                 "SFC_File_ID NOT IN (SELECT SFC_File_ID FROM SP_File_Cross "
                                                 "WHERE SFC_SP_ID = ?)"));
        kv::db::Statement drop(c, QStringLiteral("DELETE FROM SP_File_Cross WHERE SFC_SP_ID = ?"));
        while (read.step()) {
            const int64_t id = read.int64Value(0);
            const bool isNull = read.isNull(1);
            const QString key = kv::db::LowerFolded(read.textValue(1));
            if (!isNull) {
                if (const auto it = kept.constFind(key); it != kept.constEnd()) {
                    move.bindInt64(1, it.value());
                    move.bindInt64(2, id);
                    move.bindInt64(3, it.value());
                    move.execute();
                    drop.bindInt64(1, id);
                    drop.execute();
                    continue;
                }
                kept.insert(key, id);
            }
            insert.bindInt64(1, id);
            if (isNull)
                insert.bindNull(2);
            else
                insert.bindText(2, key);
            insert.execute();
        }
    }
    c.execute(QStringLiteral("DROP TABLE SearchPhrase"));
    c.execute(QStringLiteral("ALTER TABLE SearchPhrase_v2 RENAME TO SearchPhrase"));
    c.execute(QString::fromLatin1(kPhraseIndex));
    RestoreSequence(c, QStringLiteral("SearchPhrase"), phraseSeq);
}

// Files of this version written before the cross tables' covering indexes hold single-column
// indexes of the same names; they are made again in their current shape. Programs that know
// only the old shape read and write such a file unchanged (names and kinds are what they check).
void StepToCoveringCrossIndexes(kv::db::Connection& c)
{
    for (const char* sql : {kCategoryDocumentIndex, kPhraseDocumentIndex}) {
        const QString wanted = QString::fromLatin1(sql);
        const QString name = wanted.section(u' ', 2, 2);
        kv::db::Statement found(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"));
        found.bindText(1, name);
        if (found.step() && found.textValue(0) == wanted)
            continue;
        found.reset();
        c.execute(QStringLiteral("DROP INDEX IF EXISTS ") + name);
        c.execute(wanted);
    }
}

// The objects a current file holds besides the ones SQLite makes itself: type, name, statement.
struct TSchemaObject {
    QString type;
    QString name;
    QString sql;
};

TSchemaObject ObjectOf(const QString& sql)
{
    // "CREATE TABLE Name (" or "CREATE [UNIQUE] INDEX Name ON".
    const QStringList words = sql.split(u' ');
    const bool index = words.contains(QStringLiteral("INDEX"));
    const int at = words.indexOf(index ? QStringLiteral("INDEX") : QStringLiteral("TABLE")) + 1;
    return {index ? QStringLiteral("index") : QStringLiteral("table"), words.value(at), sql};
}

QString NewDBID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void WriteIni(kv::db::Connection& c, const QString& desc, const QString& defaultDataDir, bool readOnly)
{
    c.execute(QString::fromLatin1(kIniTable));
    kv::db::Statement st(c, QStringLiteral("INSERT INTO INI (DBID, DBVersion, DBDesc, FD, DefaultDataDir, ReadOnly) "
                                           "VALUES (?, 0, ?, ?, ?, ?)"));
    st.bindText(1, NewDBID());
    st.bindText(2, desc);
    st.bindDouble(3, DateTimeFromQt(QDateTime::currentDateTime()));
    st.bindText(4, defaultDataDir);
    st.bindInt(5, readOnly ? 1 : 0);
    st.execute();
}

// True when the file's version needs a step that makes a table again (read outside the
// upgrade's transaction, so the relations can be switched off for it).
bool NeedsTableRebuild(kv::db::Connection& c)
{
    kv::db::Statement st(c, QStringLiteral("SELECT DBVersion FROM INI"));
    if (!st.step())
        return false;
    const int32_t version = st.intValue(0);
    return version >= 1 && version < 2;
}

// The upgrade on an open connection, inside the caller's transaction.
void Upgrade(kv::db::Connection& c, const QString& fileName)
{
    int32_t version = 0;
    {
        kv::db::Statement st(c, QStringLiteral("SELECT DBVersion FROM INI"));
        if (!st.step())
            throw EFehler(QStringLiteral("Die Datenbank \"%1\" hat keine INI-Zeile.").arg(fileName));
        version = st.intValue(0);
    }
    if (version > CurrentDBVersion)
        throw EFehler(FormatMessage(Message38, fileName));
    // One step per version; a new file gets the tables in their current shape at once.
    if (version < 1) {
        CreateTables(c);
        c.execute(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, Ent_DateCode) "
                                 "VALUES ('datep', NULL, 'datep')"));
        version = 2;
    }
    if (version < 2)
        StepToPortableText(c);
    StepToCoveringCrossIndexes(c);
    kv::db::Statement st(c, QStringLiteral("UPDATE INI SET DBVersion = ?"));
    st.bindInt(1, CurrentDBVersion);
    st.execute();
}

QString TemporaryNameBeside(const QString& fileName)
{
    const quint64 r = QRandomGenerator::system()->generate64();
    return fileName + QStringLiteral(".%1.tmp").arg(r, 16, 16, QLatin1Char('0'));
}

// Moves the finished file into place without ever replacing a file that appeared meanwhile.
void RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return;
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        // File systems without renameat2 flags (NFS): a hard link fails on an existing name too.
        if (::link(a.constData(), b.constData()) == 0) {
            ::unlink(a.constData());
            return;
        }
        err = errno;
        if (err == EPERM || err == ENOSYS || err == ENOTSUP) {
            // Neither (some FUSE shares): look first, then rename; only a file created in
            // the same instant by someone else could be lost.
            struct stat st;
            if (::lstat(b.constData(), &st) == 0)
                err = EEXIST;
            else if (::rename(a.constData(), b.constData()) == 0)
                return;
            else
                err = errno;
        }
    }
    throw kv::db::SqliteError(SQLITE_CANTOPEN, QStringLiteral("The database file \"%1\" cannot be created: %2")
                                                   .arg(to, QString::fromLocal8Bit(std::strerror(err))));
}

void CreateFile(const QString& fileName, const QString& desc, const QString& defaultDataDir, bool readOnly,
                const QString& password, bool upgrade)
{
    // Refused before anything is written; the rename below guards against a late arrival.
    if (QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink())
        throw kv::db::SqliteError(SQLITE_CANTOPEN, QStringLiteral("The database file \"%1\" exists already").arg(fileName));
    const QString temp = TemporaryNameBeside(fileName);
    try {
        {
            auto c = kv::db::Connection::createNew(temp, password);
            kv::db::Transaction t(*c);
            WriteIni(*c, desc, defaultDataDir, readOnly);
            if (upgrade)
                Upgrade(*c, fileName);
            t.commit();
        }
        RenameNoReplace(temp, fileName);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

} // namespace

QString FoldedPhraseCheck()
{
    return QStringLiteral("CONSTRAINT SP_Folded CHECK (SP_SearchPhrase NOT GLOB '") + kv::db::UnfoldedTextGlob() +
           QStringLiteral("')");
}

QString PhraseKey(const QString& phrase)
{
    return kv::db::LowerFolded(phrase);
}

void CheckTextLength(const QString& value, int maxLength, const QString& fieldCaption)
{
    // Characters as the database counts them: a pair of surrogates is one.
    qsizetype count = value.size();
    for (const QChar c : value) {
        if (c.isLowSurrogate())
            --count;
    }
    if (count > maxLength)
        throw EFehler(QStringLiteral("Der Text für \"%1\" ist zu lang: %2 Zeichen, erlaubt sind höchstens %3.")
                          .arg(fieldCaption, QString::number(count), QString::number(maxLength)));
}

void TKRTDaten_AccessSchema::CreateDatabase(const QString& FileName, const QString& DBDesc,
                                            const QString& DefaultDataDir, bool ReadOnly, const QString& password)
{
    CreateFile(FileName, DBDesc, DefaultDataDir, ReadOnly, password, false);
}

bool TKRTDaten_AccessSchema::UpgradeDatabase(const QString& FileName, const QString& password)
{
    kv::db::Connection c(FileName, password);
    return UpgradeDatabase(c, FileName);
}

bool TKRTDaten_AccessSchema::UpgradeDatabase(kv::db::Connection& connection, const QString& FileName)
{
    // The usual open of a current file: one short transaction that rewrites the version.
    if (!NeedsTableRebuild(connection)) {
        kv::db::Transaction t(connection);
        Upgrade(connection, FileName);
        t.commit();
        return true;
    }
    // A step that makes a table again must not cascade its drop into the tables that refer to
    // it: the relations are off for this one transaction (the switch works only outside one)
    // and checked in full before the commit.
    connection.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    struct TRelationsBackOn {
        kv::db::Connection& c;
        ~TRelationsBackOn()
        {
            try {
                c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            } catch (...) {
            }
        }
    } backOn{connection};
    kv::db::Transaction t(connection);
    Upgrade(connection, FileName);
    {
        kv::db::Statement orphans(connection, QStringLiteral("PRAGMA foreign_key_check"));
        if (orphans.step())
            throw EFehler(QStringLiteral("Die Datenbank \"%1\" enthält Zeilen ohne ihre Bezugszeile (Tabelle %2); "
                                         "sie wird nicht umgestellt.")
                              .arg(FileName, orphans.textValue(0)));
    }
    t.commit();
    return true;
}

void TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(const QString& FileName, const QString& DBDesc,
                                                      const QString& DefaultDataDir, bool ReadOnly,
                                                      const QString& password)
{
    CreateFile(FileName, DBDesc, DefaultDataDir, ReadOnly, password, true);
}

QStringList ProgramSchemaStatements()
{
    return QStringList{QString::fromLatin1(kIniTable)} + CurrentTableStatements();
}

bool SchemaIsExactly(kv::db::Connection& db, const QStringList& statements)
{
    QList<TSchemaObject> wanted;
    QSet<QString> tables;
    for (const QString& sql : statements) {
        wanted.append(ObjectOf(sql));
        if (wanted.last().type == QLatin1String("table"))
            tables.insert(wanted.last().name);
    }
    kv::db::Statement query(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    int matched = 0;
    while (query.step()) {
        // Objects compare by kind and name: a file of an earlier version, or one whose tables an
        // upgrade made again, words its statements differently and is still the program's.
        const TSchemaObject found{query.textValue(0), query.textValue(1), query.textValue(3)};
        const bool known = std::any_of(wanted.begin(), wanted.end(), [&](const TSchemaObject& w) {
            return w.type == found.type && w.name == found.name;
        });
        if (known) {
            ++matched;
            continue;
        }
        if (found.type == QLatin1String("table") && found.name == QLatin1String("sqlite_sequence") &&
            found.sql == QLatin1String("CREATE TABLE sqlite_sequence(name,seq)"))
            continue;
        if (found.type == QLatin1String("index") && found.name.startsWith(QLatin1String("sqlite_autoindex_")) &&
            query.isNull(3) && tables.contains(query.textValue(2)))
            continue;
        return false;
    }
    return matched == wanted.size();
}
