// Program entry: the settings and folders are noted first, then a second start hands over to
// the running instance and ends; otherwise the main window runs the message loop.
#include "common/EnvironmentProbes.h"
#include "common/LangScript.h"
#include "common/ProgramUnits.h"
#include "common/SingleInstance.h"
#include "common/Typen.h"
#include "database/DBManager.h"
#include "database/engine/EngineProbe.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowMessages.h"
#include "mainwindow/scan/ScanHost.h"
#include "media/MediaDevice.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // Started as the scanner's host, the program runs the driver and nothing else.
    if (const int hostCode = kv::scanhost::RunScanHostIfAsked(argc, argv); hostCode >= 0)
        return hostCode;
    ChooseMediaBackend(); // before the application object: the backend is read once
    KvApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kartovia"));
    SetEngineProbe([] { return kv::db::EngineAvailable(); });

    ProgramUnits units;
    if (!units.RefusedTempFolders().isEmpty()) {
        // The lock, the socket and the scripts would live in a folder someone else can reach.
        LoadMessages();
        RunGuarded([&units] { throw EFehler(StartRefusal(units.RefusedTempFolders())); });
        return 1;
    }
    if (IsAlreadyRunning()) {
        // The running instance owns the settings; this one only asks it to come forward.
        PostActivateToRunningInstance();
        return 0;
    }

    TMainForm form;
    if (InstanceServer* server = RunningInstanceServer()) {
        QObject::connect(server, &InstanceServer::activateRequested, &form, [&form] {
            QCoreApplication::postEvent(&form, new QEvent(WM_ACTIVATEINSTANCE));
        });
    }
    form.show();
    const int rc = app.exec();
    DatabaseManager.CloseAll();
    return rc;
}
