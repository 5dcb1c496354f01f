/*
 * Keeps the program to one running instance per temporary folder, using a lock file and a local
 * socket. IsAlreadyRunning tries the lock: the winner starts the server, and a later process can
 * send it ActivateRequest, which arrives as the signal activateRequested. Lock, server and the
 * remembered answer live in one static state until ReleaseInstance clears them. TempDir must be
 * set before the first question, since both paths are built from it.
 */
#include "common/SingleInstance.h"

#include "common/StartupGlobals.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

bool SecondInstance = false;

namespace {

struct InstanceState {
    bool asked = false;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<InstanceServer> server;
};

InstanceState& State()
{
    static InstanceState state;
    return state;
}

// Socket paths are limited to 107 bytes; beyond that Qt's per-user name in its temporary
// folder is used instead.
constexpr qsizetype kMaxSocketPath = 100;
constexpr int kConnectTimeoutMs = 1000;
constexpr qsizetype kMaxRequest = 64;

} // namespace

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::OnNewConnection);
}

bool InstanceServer::Listen(const QString& name)
{
    // Only the lock holder listens, so a socket already there is a crashed instance's.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void InstanceServer::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        // Reads what arrived; answers a complete request once, drops anything else.
        auto consume = [this, socket, buffer] {
            if (buffer->size() < kMaxRequest)
                buffer->append(socket->read(kMaxRequest - buffer->size()));
            const QByteArray request(ActivateRequest);
            if (*buffer == request) {
                // The extra byte makes the buffer longer than the request, so a further call, such
                // as the one on disconnect, cannot match and emit again.
                buffer->append('\0'); // answered
                socket->disconnectFromServer();
                emit activateRequested();
            } else if (!request.startsWith(*buffer)) {
                // A buffer that is still a beginning of the request waits for more bytes; one that
                // differs ends the connection.
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, consume);
        // The last bytes may still be unread when the sender disconnects.
        connect(socket, &QLocalSocket::disconnected, this, [socket, consume] {
            if (socket->bytesAvailable() > 0)
                consume();
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected are picked up here.
        if (socket->bytesAvailable() > 0)
            consume();
    }
}

QString InstanceLockPath() { return TempDir.isEmpty() ? QString() : TempDir + "instance.lock"; }

QString InstanceServerName()
{
    const QString path = TempDir + "instance.sock";
    // The limit counts encoded bytes, not characters. "/run/user/1000/kartovia/instance.sock" has
    // 37 and is used as it is.
    if (!TempDir.isEmpty() && QFile::encodeName(path).size() <= kMaxSocketPath)
        return path;
    return QStringLiteral("kartovia-%1").arg(::getuid());
}

bool IsAlreadyRunning()
{
    InstanceState& s = State();
    if (s.asked)
        return SecondInstance;
    // Set before the checks, so even the false given for an empty TempDir is remembered.
    s.asked = true;
    const QString lockPath = InstanceLockPath();
    if (lockPath.isEmpty())
        return false;
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A running instance holds its lock for hours: only a vanished process makes it stale.
    lock->setStaleLockTime(0);
    // The lock must be held before Listen, which removes any socket of that name.
    if (lock->tryLock(0)) {
        s.lock = std::move(lock);
        s.server = std::make_unique<InstanceServer>();
        s.server->Listen(InstanceServerName());
        return false;
    }
    // Only a lock held by another process makes this a second instance. After other errors, such
    // as a folder that cannot be written, the program runs on without lock or server.
    SecondInstance = lock->error() == QLockFile::LockFailedError;
    return SecondInstance;
}

InstanceServer* RunningInstanceServer() { return State().server.get(); }

std::unique_ptr<QLocalSocket> FindRunningInstance()
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(InstanceServerName());
    if (!socket->waitForConnected(kConnectTimeoutMs))
        return nullptr;
    return socket;
}

bool PostActivateToRunningInstance()
{
    const auto socket = FindRunningInstance();
    if (!socket)
        return false;
    const QByteArray request(ActivateRequest);
    if (socket->write(request) != request.size())
        return false;
    // write only queues the bytes, so they are pushed out here without an event loop. The timeout
    // applies to each wait, not to the whole. True means sent, not answered.
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(kConnectTimeoutMs))
            return false;
    }
    socket->disconnectFromServer();
    return true;
}

void ReleaseInstance()
{
    InstanceState& s = State();
    // The server goes before the lock. In the other order a new instance could take the lock and
    // listen, and closing the old server would then remove its socket.
    s.server.reset();
    if (s.lock)
        s.lock->unlock();
    s.lock.reset();
    s.asked = false;
    SecondInstance = false;
}
