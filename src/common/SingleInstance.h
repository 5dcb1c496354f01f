#pragma once
// One running instance per user. The first start takes a lock file in TempDir and listens
// on a local socket there; a later start finds the lock taken, asks the running instance
// over that socket to come to the front and ends.
//
// A lock left behind by a crashed instance is recognised (its process is gone) and taken
// over. A lock that cannot be created at all (no TempDir, a folder that cannot be written)
// counts as a free name: the program starts as the only instance.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// The first instance's end of the socket: reports every activation request of a later start.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    // Listens under name, replacing a socket a crashed instance left there.
    bool Listen(const QString& name);

signals:
    void activateRequested();

private:
    void OnNewConnection();
    QLocalServer* m_server = nullptr;
};

// The request a later start sends.
inline constexpr const char* ActivateRequest = "activate\n";

// True when another instance of this user holds the instance lock; this instance then
// only hands over and ends (SecondInstance is set, and the settings are not written back).
// False when this process now holds the lock (and RunningInstanceServer() listens) or the
// lock could not be created. Needs the application object; asks only once per process.
bool IsAlreadyRunning();
extern bool SecondInstance;
// The listening server of the first instance; null in a second instance or before
// IsAlreadyRunning. The main window connects to activateRequested.
InstanceServer* RunningInstanceServer();
// A connection to the running instance; null when none answers within a second.
std::unique_ptr<QLocalSocket> FindRunningInstance();
// Sends the activation request to the running instance; true when it was delivered.
// When no instance answers the request goes nowhere; the caller still ends.
bool PostActivateToRunningInstance();
// Stops listening and releases the lock (program end); IsAlreadyRunning may ask again.
void ReleaseInstance();

// Where the lock file and the socket live (from TempDir).
QString InstanceLockPath();
QString InstanceServerName();
