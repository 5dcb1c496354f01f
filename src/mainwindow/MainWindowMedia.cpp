// Databases on removable media: a medium that carries a database opens it when it is mounted,
// and its databases close when it goes. Notifications that arrive while an operation or a search
// runs, or a dialog is open, wait and run in order afterwards.
#include "mainwindow/MainWindow.h"

#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "common/Typen.h"
#include "database/DBManager.h"
#include "database/MediumSchemaCheck.h"
#include "database/ServerInfo.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/databases/MediaQueue.h"
#include "mainwindow/tree/CategoryTree.h"
#include "platform/MountWatcher.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <exception>

void TMainForm::CreateMediaWatch()
{
    m_mediaQueue = std::make_unique<TMediaQueue>();
    m_mountWatcher = new kv::MountWatcher(this);
    connect(m_mountWatcher, &kv::MountWatcher::shellNotify, this,
            [this](const TShellNotification& n) { WinExplorerListeShellNotify(n); });
    // Waiting notifications are tried again while the window is idle.
    auto* retry = new QTimer(this);
    retry->setInterval(250);
    connect(retry, &QTimer::timeout, this, [this] {
        if (!m_mediaQueue->IsEmpty())
            RunPendingMedia();
    });
    retry->start();
}

int TMainForm::PendingMediaCount() const { return m_mediaQueue ? m_mediaQueue->Size() : 0; }

void TMainForm::WinExplorerListeShellNotify(const TShellNotification& Notification)
{
    // Renames are the data modules' business; only media are handled here.
    if (Notification.Path1.isEmpty() || (Notification.Kind != TShellNotification::TKind::MediaInserted &&
                                         Notification.Kind != TShellNotification::TKind::MediaRemoved))
        return;
    m_mediaQueue->Push(Notification);
    RunPendingMedia();
}

bool TMainForm::MediaMustWait() const
{
    // A database opened or closed now could be one that the running operation works on.
    return !m_startupDone || StatusBusy || m_searchRunning || DatabaseManager.Searching() ||
           QApplication::activeModalWidget() != nullptr;
}

void TMainForm::RunPendingMedia()
{
    while (!MediaMustWait()) {
        const std::optional<TShellNotification> next = m_mediaQueue->TakeFirst();
        if (!next)
            return;
        const QString root = next->Path1;
        if (next->Kind == TShellNotification::TKind::MediaInserted)
            RunGuarded([this, &root] { MediaInserted(root); }, this);
        else
            RunGuarded([this, &root] { MediaRemoved(root); }, this);
    }
}

void TMainForm::MediaInserted(const QString& Root)
{
    // Without the engine a medium's database stays closed; the notice is for the user's commands.
    if (DAOStatus != 2)
        return;
    for (const char* name : {"Kartov.krt", "KartovP.krt"}) {
        const QString file = PathJoin(Root, QString::fromLatin1(name));
        if (!QFileInfo(file).isFile())
            continue;
        // The file came unasked: nothing of it is read before its schema is known to be ours.
        if (!HasOnlyProgramSchema(file, DatabasePassword()))
            throw EFehler(FormatMessage(Message186, file));
        TServerInfo info;
        if (BuildServerInfo(file, info, [this](const QString& text) { DatabaseMessage(text); })) {
            ConnectDatabase(info);
            return;
        }
    }
}

void TMainForm::MediaRemoved(const QString& Root)
{
    // Every database directly in the medium's root, each closed once; its root node goes even
    // when closing fails, so nothing shows a database that is no longer there.
    const QString folder = ExpandPath(Root);
    QList<int32_t> found;
    for (int i = 0; i < DatabaseManager.Count(); ++i) {
        const TServerInfo info = DatabaseManager.GetServerInfoByIndex(i);
        if (ExpandPath(info.DBDir) == folder)
            found.append(info.ServerID);
    }
    std::exception_ptr firstError;
    for (const int32_t serverID : found) {
        DatabaseClosing(serverID);
        try {
            DatabaseManager.RemoveDatabase(serverID);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
        Baum1->DeleteDatabaseRoot(serverID);
    }
    if (firstError)
        std::rethrow_exception(firstError);
}
