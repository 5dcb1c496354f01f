/*
 * Describes a database file by checking the path, reading its INI row and deriving kind, folders
 * and the read-only rule from both. Build does the work and may throw; the public overloads turn
 * its outcome into a true or false answer, a prompt or a passed-on exception.
 */
#include "database/ServerInfo.h"

#include "common/DatabasePassword.h"
#include "common/KvUTIL.h"
#include "common/PathServices.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"

#include <QFileInfo>

namespace {

bool Build(const QString& fileName, TServerInfo& info, const TDBManager& manager)
{
    const QFileInfo fi(fileName);
    // A folder under a database's name is a fault to show, not a file that is just missing.
    if (fi.isDir())
        throw EFehler(QStringLiteral("\"%1\" ist ein Ordner und keine Datenbankdatei.").arg(fileName));
    if (!fi.isFile())
        return false;
    TDBIniDaten ini;
    if (!ReadDBIni(fileName, DatabasePassword(), ini))
        return false;
    info.Kind = DriveKind(fileName);
    // The number is requested after the INI row was read, so a missing or empty database asks for
    // none.
    info.ServerID = manager.NewServerID();
    info.DBID = ini.DBID;
    info.Description = ini.DBDesc;
    info.DefaultDataDir = ini.DefaultDataDir;
    // Only the standard local database and network databases are written to.
    info.ReadOnly = ini.ReadOnly || info.Kind == 3 || info.Kind == 4;
    info.DBDir = PathJoin(fi.absolutePath(), QString());
    info.DBFile = fileName;
    info.Computer = ServerNameOfPath(info.DBDir);
    info.RemoteAddress.clear();
    info.RemoteName.clear();
    info.RemoteMode = 0;
    info.RemotePort = 0;
    return true;
}

} // namespace

bool BuildServerInfo(const QString& fileName, TServerInfo& info, const TErrorPrompt& prompt)
{
    return BuildServerInfo(fileName, info, prompt, DatabaseManager);
}

bool BuildServerInfo(const QString& fileName, TServerInfo& info, const TErrorPrompt& prompt,
                     const TDBManager& manager)
{
    info = TServerInfo{};
    QString error;
    try {
        if (Build(fileName, info, manager))
            return true;
        // Clears what Build may have written before it gave up.
        info = TServerInfo{};
        return false;
    } catch (const EKartovia& e) {
        if (!prompt)
            throw;
        error = e.message();
    } catch (const std::exception& e) {
        if (!prompt)
            throw;
        error = QString::fromUtf8(e.what());
    }
    // Cleared before the prompt, so code that runs while the message is shown finds no half-filled
    // description.
    info = TServerInfo{};
    prompt(error);
    return false;
}
