#include "database/KRTDM_Schema.h"

#include "common/Messages.h"
#include "common/Typen.h"
#include "database/engine/Connection.h"
#include "database/engine/SqliteError.h"
#include "database/engine/Statement.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Version 0: the INI table alone.
const char* const kIniTable =
    "CREATE TABLE INI (DBID TEXT CHECK (length(DBID) <= 50), DBVersion INTEGER, ReadOnly INTEGER, "
    "DefaultDataDir TEXT CHECK (length(DefaultDataDir) <= 4096), FD REAL, "
    "DBDesc TEXT CHECK (length(DBDesc) <= 255), CB TEXT CHECK (length(CB) <= 255), "
    "CC TEXT CHECK (length(CC) <= 255))";

// Version 1. The relations are the foreign keys FK1..FK6, all cascading updates and deletes.
// SQLite index names are global, so the document index cannot share Ind_Dir_Name with the
// folder index; the cross tables' primary keys are their PrimaryKey constraints. Captions and
// phrases compare without regard to case, as everywhere in the program.
const char* const kVersion1[] = {
    "CREATE TABLE Dir (Dir_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
    "Dir_Name TEXT CHECK (length(Dir_Name) <= 4096))",
    "CREATE UNIQUE INDEX Ind_Dir_Name ON Dir (Dir_Name)",
    "CREATE TABLE File (File_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
    "File_Name TEXT CHECK (length(File_Name) <= 255), "
    "File_Dir_ID INTEGER NOT NULL CONSTRAINT FK1 REFERENCES Dir (Dir_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "File_Description TEXT CHECK (length(File_Description) <= 255))",
    "CREATE UNIQUE INDEX Ind_File_Dir_Name ON File (File_Dir_ID, File_Name)",
    "CREATE TABLE Entries (Ent_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
    "Ent_Description TEXT COLLATE UNICODE_NOCASE CHECK (length(Ent_Description) <= 255), "
    "Ent_ParentID INTEGER CONSTRAINT FK6 REFERENCES Entries (Ent_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "Ent_DateCode TEXT CHECK (length(Ent_DateCode) <= 8))",
    "CREATE INDEX Ind_Ent_ParentID ON Entries (Ent_ParentID)",
    "CREATE UNIQUE INDEX Ind_Ent_DateCode ON Entries (Ent_DateCode)",
    "CREATE TABLE SearchPhrase (SP_ID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
    "SP_SearchPhrase TEXT COLLATE UNICODE_NOCASE CHECK (length(SP_SearchPhrase) <= 255))",
    "CREATE UNIQUE INDEX Ind_SP_SearchPhrase ON SearchPhrase (SP_SearchPhrase)",
    "CREATE TABLE Ent_File_Cross ("
    "EFC_File_ID INTEGER NOT NULL CONSTRAINT FK2 REFERENCES File (File_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "EFC_Ent_ID INTEGER NOT NULL CONSTRAINT FK3 REFERENCES Entries (Ent_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (EFC_File_ID, EFC_Ent_ID))",
    "CREATE INDEX Ind_EFC_File_ID ON Ent_File_Cross (EFC_File_ID)",
    "CREATE INDEX Ind_EFC_Ent_ID ON Ent_File_Cross (EFC_Ent_ID)",
    "CREATE TABLE SP_File_Cross ("
    "SFC_File_ID INTEGER NOT NULL CONSTRAINT FK4 REFERENCES File (File_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "SFC_SP_ID INTEGER NOT NULL CONSTRAINT FK5 REFERENCES SearchPhrase (SP_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (SFC_File_ID, SFC_SP_ID))",
    "CREATE INDEX Ind_SFC_File_ID ON SP_File_Cross (SFC_File_ID)",
    "CREATE INDEX Ind_SFC_SP_ID ON SP_File_Cross (SFC_SP_ID)",
};


// The objects a current file holds besides the ones SQLite makes itself: type, name, statement.
struct TSchemaObject {
    QString type;
    QString name;
    QString sql;
    bool operator==(const TSchemaObject&) const = default;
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
    if (version < 1) {
        for (const char* sql : kVersion1)
            c.execute(QString::fromLatin1(sql));
        c.execute(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, Ent_DateCode) "
                                 "VALUES ('datep', NULL, 'datep')"));
    }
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
                          .arg(fieldCaption)
                          .arg(count)
                          .arg(maxLength));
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
    kv::db::Transaction t(connection);
    Upgrade(connection, FileName);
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
    QStringList statements{QString::fromLatin1(kIniTable)};
    for (const char* sql : kVersion1)
        statements.append(QString::fromLatin1(sql));
    return statements;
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
        const TSchemaObject found{query.textValue(0), query.textValue(1), query.textValue(3)};
        if (wanted.contains(found)) {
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
