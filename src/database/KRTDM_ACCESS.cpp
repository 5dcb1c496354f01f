// Opening and closing a writable database, the shared query, statements, transactions and the
// database-wide operations.
#include "database/KRTDM_ACCESS.h"

#include "common/EnvironmentProbes.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "database/engine/Compact.h"
#include "database/engine/EngineProbe.h"
#include "database/engine/SqliteError.h"
#include "database/engine/UseLock.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <cstdio>

namespace {

void RequireEngine()
{
    if (DAOStatus != 2)
        throw EFehler(Message51);
}

QString FolderOf(const QString& file)
{
    return PathJoin(QFileInfo(file).absolutePath(), QString());
}

} // namespace

void BindValues(kv::db::Statement& statement, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        const int index = i + 1;
        if (v.isNull()) {
            statement.bindNull(index);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            statement.bindInt(index, v.toInt());
            break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            statement.bindInt64(index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            statement.bindDouble(index, v.toDouble());
            break;
        default:
            statement.bindText(index, v.toString());
            break;
        }
    }
}

TKRTDaten_Access::TKRTDaten_Access(const TServerInfo& info, const QString& password)
    : TKRTDaten_Access(info, password, TOpenAs{})
{
}

TKRTDaten_Access::TKRTDaten_Access(const TServerInfo& info, const QString& password, const TOpenAs& openAs)
    : m_password(password), m_openOptions(openAs.options)
{
    RequireEngine();
    ServerInfo = info;
    ServerInfo.ReadOnly = m_openOptions.readOnly || m_openOptions.immutable;
    ServerInfo.DBDir = FolderOf(ServerInfo.DBFile);
    OpenTables();
    // Brought to the current schema on the module's own connection, in one transaction.
    if (openAs.upgrade)
        UpgradeDatabase(*m_db, ServerInfo.DBFile);
}

TKRTDaten_Access::~TKRTDaten_Access()
{
    // The module is going: an open transaction is abandoned, never committed half-way.
    try {
        CloseTables();
    } catch (...) {
    }
}

bool TKRTDaten_Access::IsDAOAvailable() { return kv::db::EngineAvailable(); }

void TKRTDaten_Access::OpenTables()
{
    // The real file is found once, at the first open; a reopen (after compaction) opens that
    // same file, whatever the link it was reached through names meanwhile.
    const QString file = m_realFile.isEmpty() ? ServerInfo.DBFile : m_realFile;
    m_db = std::make_unique<kv::db::Connection>(file, m_password, m_openOptions);
    m_realFile = m_db->realPath();
    ServerInfo.ReadOnly = m_db->isReadOnly();
}

void TKRTDaten_Access::CloseTables()
{
    m_infoQuery.reset();
    if (m_db) {
        while (m_db->transactionDepth() > 0)
            m_db->rollback();
        m_db.reset();
    }
    InTransaction = false;
}

kv::db::Connection& TKRTDaten_Access::Db()
{
    if (!m_db)
        throw EFehler(QStringLiteral("Die Datenbank \"%1\" ist nicht geöffnet.").arg(ServerInfo.DBFile));
    return *m_db;
}

std::unique_ptr<kv::db::Statement> TKRTDaten_Access::Prepare(const QString& sql, const QVariantList& values)
{
    auto statement = std::make_unique<kv::db::Statement>(Db(), sql);
    BindValues(*statement, values);
    return statement;
}

bool TKRTDaten_Access::IsConnected() { return m_db != nullptr; }

void TKRTDaten_Access::OpenInfoQuery(const QString& sql, const QVariantList& values)
{
    CloseInfoQuery();
    m_infoQuery = Prepare(sql, values);
}

void TKRTDaten_Access::CloseInfoQuery() { m_infoQuery.reset(); }

void TKRTDaten_Access::ExecSQL(const QString& sql, const QVariantList& values)
{
    Prepare(sql, values)->execute();
}

void TKRTDaten_Access::BeginTrans(bool outer)
{
    if (InTransaction && !outer)
        return;
    Db().begin();
    InTransaction = outer;
    if (outer)
        HoldStatementsForRun();
}

void TKRTDaten_Access::HoldStatementsForRun()
{
    if (m_outerHoldsCache)
        return;
    m_outerHoldsCache = true;
    ++m_cacheDepth;
}

void TKRTDaten_Access::ReleaseStatementsOfRun(bool rolledBack)
{
    // Day categories made in a rolled-back run are gone: their cached ids go with them.
    if (rolledBack)
        m_cachedDays.clear();
    if (!m_outerHoldsCache)
        return;
    m_outerHoldsCache = false;
    if (--m_cacheDepth == 0) {
        m_cachedStatements.clear();
        m_cachedDays.clear();
    }
}

void TKRTDaten_Access::CommitTrans(bool outer)
{
    if (InTransaction && !outer)
        return;
    Db().commit();
    InTransaction = false;
    ReleaseStatementsOfRun(false);
}

void TKRTDaten_Access::RollbackTrans(bool outer)
{
    if (InTransaction && !outer)
        return;
    // An outer rollback ends every level the run left open, so nothing of it remains.
    kv::db::Connection& db = Db();
    if (outer) {
        m_infoQuery.reset();
        ReleaseStatementsOfRun(true);
        while (db.transactionDepth() > 0)
            db.rollback();
    } else {
        db.rollback();
    }
    InTransaction = false;
}

TKRTDaten_Access::TTransScope::TTransScope(TKRTDaten_Access& module) : m_module(module)
{
    if (!m_module.InTransaction) {
        m_module.BeginTrans(false);
        m_open = true;
    }
}

TKRTDaten_Access::TTransScope::~TTransScope()
{
    if (!m_open)
        return;
    try {
        m_module.RollbackTrans(false);
    } catch (...) {
        // The error that ended the scope is the one that matters.
    }
}

void TKRTDaten_Access::TTransScope::Commit()
{
    if (!m_open)
        return;
    m_module.CommitTrans(false);
    m_open = false;
}

void TKRTDaten_Access::SetDBInfo(const QString& description, const QString& defaultDataDir)
{
    CheckTextLength(description, MaxTextLength, QStringLiteral("DBDesc"));
    CheckTextLength(defaultDataDir, MaxFolderPathLength, QStringLiteral("DefaultDataDir"));
    ExecSQL(QStringLiteral("UPDATE INI SET DBDesc = ?, DefaultDataDir = ?"), {description, defaultDataDir});
    ServerInfo.DefaultDataDir = defaultDataDir;
    ServerInfo.Description = description;
}

void TKRTDaten_Access::CompactDatabase()
{
    // A read-only module never writes its file, not even a compacted copy of it.
    if (ServerInfo.ReadOnly || m_openOptions.readOnly || m_openOptions.immutable)
        throw kv::db::SqliteError(SQLITE_READONLY,
                                  QStringLiteral("The database \"%1\" is open read-only").arg(ServerInfo.DBFile));
    // Closing the connection would roll back an open transaction without a word.
    if (InTransaction || (m_db && m_db->transactionDepth() > 0))
        throw EFehler(QStringLiteral("Die Datenbank \"%1\" kann während einer offenen Transaktion nicht "
                                     "komprimiert werden.")
                          .arg(ServerInfo.DBFile));
    // The real file, not a link to it: the lock is the one other users hold, the copy is made
    // beside the file and takes its place, and a link to it stays a link to the shared file.
    const QString file = m_realFile;
    const QFileInfo fi(file);
    const QString temp = fi.absolutePath() + "/" + fi.completeBaseName() + ".$$$";
    CloseTables();
    // Every connection of the program holds the file's use lock shared: only when nobody else
    // (another program, another user on a share) has the file open can it be replaced. SQLite
    // alone would let an idle user go on writing into the replaced file.
    kv::db::UseLock alone;
    try {
        if (!alone.tryExclusive(file))
            throw EFehler(QStringLiteral("Die Datenbank \"%1\" ist noch in einem anderen Programm oder bei einem anderen "
                                         "Benutzer geöffnet; sie kann erst komprimiert werden, wenn niemand sonst sie "
                                         "verwendet.")
                              .arg(ServerInfo.DBFile));
        if ((QFileInfo::exists(temp) || QFileInfo(temp).isSymLink()) && !QFile::remove(temp))
            throw EFehler(QStringLiteral("Die alte Datei \"%1\" kann nicht gelöscht werden.").arg(temp));
        QFile::remove(temp + QStringLiteral("-journal"));
        kv::db::CompactInto(file, temp, m_password);
        // The copy keeps the access rights of the original (a shared database stays shared).
        QFile::setPermissions(temp, QFile::permissions(file));
    } catch (...) {
        // The original is untouched: the module goes on with it. The error that stopped the
        // compaction is the one to report, also when reopening fails too.
        alone.release();
        try {
            OpenTables();
        } catch (...) {
        }
        throw;
    }
    // The compacted copy takes the original's place in one step: at every moment one complete
    // file stands under the database's name.
    const bool replaced = ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()) == 0;
    alone.release();
    OpenTables();
    if (!replaced)
        throw EFehler(QStringLiteral("Die komprimierte Kopie \"%1\" konnte die Datenbank nicht ersetzen.").arg(temp));
}

bool ReadDBIni(const QString& fileName, const QString& password, TDBIniDaten& ini)
{
    ini = TDBIniDaten{};
    RequireEngine();
    kv::db::OpenOptions options;
    options.readOnly = true;
    options.exclusive = DriveType(fileName) == DRIVE_CDROM;
    kv::db::Connection db(fileName, password, options);
    kv::db::Statement query(db, QStringLiteral("SELECT * FROM INI"));
    if (!query.step())
        return false;
    ini.DBID = query.textValue(QStringLiteral("DBID"));
    ini.DBVersion = query.intValue(QStringLiteral("DBVersion"));
    ini.ReadOnly = query.intValue(QStringLiteral("ReadOnly")) != 0;
    ini.DefaultDataDir = query.textValue(QStringLiteral("DefaultDataDir"));
    ini.FD = query.doubleValue(QStringLiteral("FD"));
    ini.DBDesc = query.textValue(QStringLiteral("DBDesc"));
    query.reset();
    return true;
}
