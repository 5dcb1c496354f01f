// Opening databases and showing them in the tree; which ones are opened again next time.
#include "mainwindow/MainWindow.h"

#include "common/EnvironmentProbes.h"
#include "common/KvUTIL.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/ServerInfo.h"
#include "mainwindow/tree/CategoryTree.h"

#include <QDate>
#include <QFile>
#include <QMessageBox>

void TMainForm::ConnectDatabase(const TServerInfo& info)
{
    // Opening a database that is open already reopens it.
    const int32_t old = info.Kind == 2 ? DatabaseManager.FindByRemoteAddress(info.RemoteAddress)
                                       : DatabaseManager.FindByDBID(info.DBID);
    if (old > 0) {
        DatabaseClosing(old);
        Baum1->DeleteDatabaseRoot(old);
        DatabaseManager.RemoveDatabase(old);
    }
    const int32_t n = DatabaseManager.AddDatabase(info);
    if (n == -1)
        return;
    PushCursor(Qt::WaitCursor);
    try {
        if (!info.ReadOnly)
            DatabaseManager.CreateYearEntries(n, QDate::currentDate().year());
        Baum1->AddDatabaseRoot(info, old);
        Baum1->SelectCategoryNode(info.ServerID, 1, info.ServerID);
    } catch (...) {
        PopCursor();
        throw;
    }
    PopCursor();
}

bool TMainForm::OpenDatabaseFile(const QString& file)
{
    if (!QFile::exists(file) || DAOStatus != 2)
        return false;
    TServerInfo info;
    const auto show = [this](const QString& text) {
        QMessageBox::warning(this, QString(), text);
    };
    if (!BuildServerInfo(file, info, show))
        return false;
    ConnectDatabase(info);
    return true;
}

void TMainForm::OpenListedDatabases()
{
    UnopenedServers.clear();
    for (const QString& file : ReadServers()) {
        bool opened = false;
        try {
            opened = OpenDatabaseFile(file);
        } catch (...) {
            // A database that cannot be opened now is tried again next time.
        }
        if (!opened)
            UnopenedServers.append(file);
    }
}

void TMainForm::SaveOpenDatabases()
{
    Optionen.Locale = DatabaseManager.DefaultServerID() >= 0;
    // Databases on removable media and CDs come back only with their medium.
    WriteServers(DatabaseManager.DatabaseFiles({0, 1, 3}));
}
