#pragma once
// A real HTTPS server on 127.0.0.1 for the live-update tests: answers the routes it is given,
// slowly or cut short when asked, with the fixture certificate. A test key pair signs files
// the way the publisher does (Ed25519 over the whole file, in parts), and a release folder is
// signed by the publisher's own signing tool with that key.

#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sodium.h>

#include <utility>

namespace kvtest {

// The macro must expand to a string literal, as it is joined with the slash at compile time.
inline QString FixtureFile(const char* name)
{
    return QStringLiteral(KV_SUPPORT_FIXTURES "/") + QLatin1String(name);
}

inline QSslCertificate FixtureCertificate()
{
    QFile file(FixtureFile("server.crt"));
    file.open(QIODevice::ReadOnly);
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

struct TestKeyPair {
    QByteArray Public = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray Secret = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    TestKeyPair()
    {
        if (sodium_init() < 0)
            abort();
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(Public.data()), reinterpret_cast<unsigned char*>(Secret.data()));
    }
    QByteArray Sign(const QByteArray& data) const
    {
        crypto_sign_state state;
        crypto_sign_init(&state);
        // In two parts, as a large file would be signed.
        const qsizetype half = data.size() / 2;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(data.constData()), quint64(half));
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(data.constData()) + half,
                           quint64(data.size() - half));
        QByteArray signature(crypto_sign_BYTES, 0);
        crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                                 reinterpret_cast<const unsigned char*>(Secret.constData()));
        return signature;
    }
    // The secret key as the signing tool reads it: its seed in hex.
    QByteArray SeedHex() const { return Secret.left(crypto_sign_SEEDBYTES).toHex() + '\n'; }
};

// Runs the release signing tool; its exit code, with its error output in output.
inline int RunSignTool(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(KV_SIGN_RELEASE), arguments);
    if (!tool.waitForFinished(30000))
        return -1;
    if (output)
        *output = tool.readAllStandardOutput() + tool.readAllStandardError();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

using TReleaseFiles = QList<std::pair<QByteArray, QByteArray>>; // name, bytes

// A release folder as the publisher prepares it: "version.txt" and the downloads, signed by the
// signing tool with the test key.
class TestRelease {
public:
    explicit TestRelease(const TestKeyPair& keys) : m_keyFile(m_keyDir.path() + QStringLiteral("/test.key"))
    {
        QFile key(m_keyFile);
        key.open(QIODevice::WriteOnly);
        key.write(keys.SeedHex());
    }

    // Empties the folder, writes the version text and the files and signs them all; false with
    // the tool's output in error when that fails.
    bool Sign(const QByteArray& versionText, const TReleaseFiles& files, QByteArray* error = nullptr)
    {
        QDir dir(m_dir.path());
        for (const QString& old : dir.entryList(QDir::Files))
            dir.remove(old);
        QStringList arguments{QStringLiteral("sign"), m_keyFile, Path("version.txt")};
        if (!Write("version.txt", versionText))
            return false;
        for (const auto& [name, bytes] : files) {
            if (!Write(name, bytes))
                return false;
            arguments << Path(name);
        }
        return RunSignTool(arguments, error) == 0;
    }
    // Every file of the folder, by name.
    QMap<QByteArray, QByteArray> Files() const
    {
        QMap<QByteArray, QByteArray> files;
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files)) {
            QFile in(m_dir.path() + u'/' + name);
            in.open(QIODevice::ReadOnly);
            files[name.toUtf8()] = in.readAll();
        }
        return files;
    }

private:
    QString Path(const QByteArray& name) const { return m_dir.path() + u'/' + QString::fromUtf8(name); }
    bool Write(const QByteArray& name, const QByteArray& bytes) const
    {
        QFile out(Path(name));
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }

    QTemporaryDir m_keyDir; // the secret key lies outside the folder served
    QTemporaryDir m_dir;
    QString m_keyFile;
};

class TestUpdateServer : public QObject {
public:
    struct Route {
        int Status = 200;
        QByteArray Body;
        QByteArray Location;   // a redirect's target
        // A value above the body size simulates a broken transfer: with 100 declared and 10 sent,
        // the connection closes with 90 bytes outstanding.
        qint64 DeclaredLength = -1; // Content-Length to announce when it differs from the body
        int SlowMs = 0;        // send 1 KiB per interval
    };
    static Route Answer(int status, QByteArray body, QByteArray location = {})
    {
        Route route;
        route.Status = status;
        route.Body = std::move(body);
        route.Location = std::move(location);
        return route;
    }

    explicit TestUpdateServer(bool tls = true)
    {
        if (tls) {
            auto* server = new QSslServer(this);
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            conf.setLocalCertificate(FixtureCertificate());
            QFile keyFile(FixtureFile("server.key"));
            keyFile.open(QIODevice::ReadOnly);
            conf.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
            conf.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(conf);
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
        }
        // Port 0 lets the system pick a free one, so servers can run side by side; Url and Port
        // read back the choice.
        m_server->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // Takes sockets until none is pending, so several that arrived together are not left
            // waiting.
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                ++Connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnData(socket); });
                // Deferred, because the socket is still emitting its signal at this point.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl Url(const QString& path) const
    {
        QUrl url;
        url.setScheme(qobject_cast<QSslServer*>(m_server) ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_server->serverPort());
        url.setPath(path);
        return url;
    }
    quint16 Port() const { return m_server->serverPort(); }

    QMap<QByteArray, Route> Routes;
    int Connections = 0;
    QList<QByteArray> Requests; // request heads in arrival order

private:
    void OnData(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // A head may arrive in pieces; what came so far stays in the socket's buffer until the
        // next readyRead.
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.clear();
        Requests << head;
        // For "GET /a HTTP/1.1" the second word is "/a", the key into Routes. A malformed line
        // gives an empty path instead of an index error.
        const QList<QByteArray> words = head.split('\n').value(0).trimmed().split(' ');
        const QByteArray path = words.value(1);
        const auto it = Routes.constFind(path);
        Route route = it == Routes.constEnd() ? Answer(404, "not found") : *it;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.Status) + " X\r\n";
        if (!route.Location.isEmpty())
            reply += "Location: " + route.Location + "\r\n";
        const qint64 length = route.DeclaredLength >= 0 ? route.DeclaredLength : route.Body.size();
        reply += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
        socket->write(reply);
        if (route.SlowMs <= 0) {
            socket->write(route.Body);
            // Closes only after the pending bytes have been written, so the body is not cut off.
            socket->disconnectFromHost();
            return;
        }
        // As a child of the socket the timer dies with it, so no tick can touch a deleted socket
        // if the client leaves early.
        auto* timer = new QTimer(socket);
        auto rest = std::make_shared<QByteArray>(route.Body);
        // A body of 2500 bytes goes out as 1024, 1024 and 452, the first piece after one full
        // interval. The shared buffer keeps the rest between ticks, apart from the route.
        connect(timer, &QTimer::timeout, socket, [socket, timer, rest] {
            socket->write(rest->left(1024));
            rest->remove(0, 1024);
            if (rest->isEmpty()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(route.SlowMs);
    }

    QTcpServer* m_server = nullptr;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace kvtest
