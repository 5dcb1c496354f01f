/*
 * Pure decisions on the values the dialogs pass in: the refusal functions return the message to
 * show, or an empty string for consent, and build on the network and server checks above them.
 */
#include "dialogs/DBDialogRules.h"

#include "common/Messages.h"
#include "common/PathServices.h"

#include <QDir>

int EnteredYear(const QString& text)
{
    bool ok = false;
    // Blank or non-numeric text becomes 0, which YearAccepted rejects because it lies below 1950.
    const int year = text.trimmed().toInt(&ok);
    return ok ? year : 0;
}

bool YearAccepted(int year) { return year >= MinCategoryYear && year <= MaxCategoryYear; }

bool DBFieldsComplete(const QString& dbFolder, const QString& docFolder, const QString& dbName)
{
    return !dbFolder.isEmpty() && !docFolder.isEmpty() && !dbName.isEmpty();
}

bool IsNetworkFolder(const QString& folder)
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    const std::optional<TMountInfo> mount = MountOfPath(folder);
    return mount && IsNetworkFileSystem(mount->fsType);
}

bool SameServer(const QString& folderA, const QString& folderB)
{
    if (!QDir::isAbsolutePath(folderA) || !QDir::isAbsolutePath(folderB))
        return false;
    // Two absolute local folders both have the empty server name and so count as the same server,
    // which is why DBPropertiesRefusal accepts them.
    return ServerNameOfPath(folderA).compare(ServerNameOfPath(folderB), Qt::CaseInsensitive) == 0;
}

QString CreateDBRefusal(const QString& dbFolder, const QString& docFolder)
{
    if (!IsNetworkFolder(dbFolder) || !IsNetworkFolder(docFolder))
        return Message80;
    if (!SameServer(dbFolder, docFolder))
        return Message81;
    return QString();
}

QString DBPropertiesRefusal(const QString& dbFolder, const QString& docFolder)
{
    return SameServer(dbFolder, docFolder) ? QString() : Message81;
}
