#include "database/KRTDM_ACCESSSinglePlace.h"

#include "common/EnvironmentProbes.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "database/engine/SqliteError.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <sqlcipher/sqlite3.h>

namespace {

// The canonical paths of the portable database files open in this process. The engine's
// read-only exclusive mode keeps writers out but not a second reader, so the program keeps
// its own rule.
QMutex& ClaimsMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString>& Claims()
{
    static QSet<QString> claims;
    return claims;
}


} // namespace

TSinglePlaceClaim::TSinglePlaceClaim(const QString& dbFile)
{
    if (DAOStatus != 2)
        throw EFehler(Message51);
    const QFileInfo fi(dbFile);
    if (!fi.isFile())
        throw EFehler(FormatMessage(Message36, dbFile));
    const QString canonical = fi.canonicalFilePath();
    QMutexLocker lock(&ClaimsMutex());
    if (Claims().contains(canonical))
        throw kv::db::SqliteError(SQLITE_BUSY,
                                  QStringLiteral("The database \"%1\" is already open in this program").arg(dbFile));
    Claims().insert(canonical);
    m_canonical = canonical;
}

TSinglePlaceClaim::~TSinglePlaceClaim()
{
    QMutexLocker lock(&ClaimsMutex());
    Claims().remove(m_canonical);
}

TKRTDaten_Access::TOpenAs TKRTDaten_AccessSinglePlace::OpenAsFor(const QString& dbFile)
{
    TOpenAs openAs;
    openAs.upgrade = false;
    openAs.options.readOnly = true;
    openAs.options.exclusive = true;
    // A CD can neither be locked nor hold a journal: its file is read as it stands.
    openAs.options.immutable = DriveType(dbFile) == DRIVE_CDROM;
    return openAs;
}

TKRTDaten_AccessSinglePlace::TKRTDaten_AccessSinglePlace(const TServerInfo& info, const QString& password)
    : TSinglePlaceClaim(info.DBFile), TKRTDaten_Access(info, password, OpenAsFor(info.DBFile))
{
}

TFileInfo TKRTDaten_AccessSinglePlace::ReadFileInfo(const TDataRow& dataSet)
{
    TFileInfo info;
    FillFileInfo(ServerInfo.ServerID, dataSet.AsInteger(QStringLiteral("File_Dir_ID")),
                 dataSet.AsInteger(QStringLiteral("File_ID")),
                 ServerInfo.DBDir + dataSet.AsString(QStringLiteral("File_Name")),
                 dataSet.AsString(QStringLiteral("File_Description")), nullptr, info);
    return info;
}
