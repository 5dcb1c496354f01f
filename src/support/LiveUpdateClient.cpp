/*
 * Fetches files over https and puts a download in place only once its signature has been verified.
 * Transfer does the network work for Get and Download, which differ in the sink they hand it: a
 * memory buffer or the part file. While it waits in a local event loop, other slots can run and
 * call Abort, which reaches it through m_aborted and m_reply. Failures leave as exceptions, and
 * the guard object in Download clears the part file on the way out.
 */
#include "support/LiveUpdateClient.h"

#include "common/Messages.h"
#include "common/Typen.h"
#include "support/SignatureCheck.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTcpSocket>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// An Ed25519 signature is 64 bytes; anything much larger is no signature.
constexpr qint64 kSignatureCap = 1024;

bool IsHttps(const QUrl& url) { return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

// Removes the part file unless the download was put in place.
struct TPartFile {
    QString Path;
    bool Keep = false;
    ~TPartFile()
    {
        // Runs on every way out of Download, exceptions included. Keep is set only after the
        // rename, when nothing is left under this name.
        if (!Keep)
            QFile::remove(Path);
    }
};

} // namespace

TUpdateServer DefaultUpdateServer()
{
    // The size caps and the timeout keep the defaults of the struct.
    TUpdateServer server;
    server.VersionFile = QUrl(QString::fromLatin1(VersionFileURL));
    server.PublisherKey = PublisherPublicKey();
    return server;
}

TUpdateClient::TUpdateClient(TUpdateServer server, QObject* parent) : QObject(parent), m_server(std::move(server))
{
    // Redirects are decided here, one by one.
    m_manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

QUrl TUpdateClient::DownloadUrl(const QString& name) const
{
    // Resolving replaces the last part of the version file's path: "help.zip" against
    // "/Downloads/version.txt" gives "/Downloads/help.zip".
    QUrl relative;
    relative.setPath(name);
    return m_server.VersionFile.resolved(relative);
}

void TUpdateClient::Abort()
{
    // The flag is what lets Transfer tell a cancel from a network error once abort() has ended the
    // reply. It stays set when no transfer is running.
    m_aborted = true;
    if (m_reply)
        m_reply->abort();
}

void TUpdateClient::Transfer(const QUrl& url, qint64 cap, QIODevice& sink)
{
    if (!IsHttps(url))
        throw EFehler(QStringLiteral("Only https addresses are fetched: %1").arg(url.toDisplayString()));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible)"));
    request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    request.setTransferTimeout(m_server.TransferTimeoutMs);
    if (!m_server.TrustedCAs.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // This replaces the list of authorities for the request; the system's own are not
        // consulted in addition.
        tls.setCaCertificates(m_server.TrustedCAs);
        request.setSslConfiguration(tls);
    }

    if (m_aborted)
        throw EAbbruch(Message15);
    QNetworkReply* reply = m_manager.get(request);
    m_reply = reply;
    QString refused;
    qint64 received = 0;
    bool writeFailed = false;
    QEventLoop loop;
    // Called for each readyRead and once more after the end. It holds references to locals of this
    // function, which is sound because Transfer does not go on before the reply has finished.
    const auto take = [&] {
        const QByteArray block = reply->readAll();
        if (block.isEmpty())
            return;
        // Counted before writing, so the block that passes the cap never reaches the sink. With a
        // cap of 1024 and 1000 bytes received, a block of 24 is taken and one of 25 is refused.
        received += block.size();
        if (received > cap) {
            refused = QStringLiteral("The download is larger than %1 bytes: %2").arg(QString::number(cap), url.toDisplayString());
            reply->abort();
            return;
        }
        if (sink.write(block) != block.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        emit DocData(received, length.isValid() ? length.toLongLong() : -1, block.size());
    };
    // Under the policy set in the constructor a redirect is followed only after redirectAllowed is
    // emitted, so each hop of a chain has to pass this test.
    connect(reply, &QNetworkReply::redirected, reply, [&, reply](const QUrl& target) {
        if (IsHttps(target)) {
            emit reply->redirectAllowed();
        } else {
            refused = QStringLiteral("A redirect away from https was refused: %1").arg(target.toDisplayString());
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has already finished, its signal is past and the loop would never be told to
    // quit.
    if (!reply->isFinished())
        loop.exec(); // the window stays live, so its cancel button works
    // Collects bytes that arrived after the last readyRead. After a cancel, a refusal or an error
    // the rest is of no use.
    if (refused.isEmpty() && !m_aborted && reply->error() == QNetworkReply::NoError)
        take();

    // Everything needed later is copied out before the reply is given up. deleteLater leaves the
    // deletion to the event loop, and clearing m_reply makes Running answer false.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    m_reply = nullptr;
    reply->deleteLater();

    // The order of these tests matters. A cancel, a refusal and a write failure each abort the
    // reply, which then carries an error of its own; testing that error first would hide the real
    // cause.
    if (m_aborted)
        throw EAbbruch(Message15);
    if (!refused.isEmpty())
        throw EFehler(refused);
    if (writeFailed)
        throw EFehler(QStringLiteral("The download could not be written: %1").arg(url.toDisplayString()));
    // A status of 0 means that no HTTP answer came at all, so the network's own error text is
    // used.
    if (status != 200)
        throw EFehler(status ? QStringLiteral("The server answered %1 for %2").arg(QString::number(status), url.toDisplayString())
                             : errorText);
    if (error != QNetworkReply::NoError)
        throw EFehler(errorText);
    // Only an announced length can be compared: 1000 announced and 900 received raises, while a
    // missing header passes.
    if (length.isValid() && length.toLongLong() != received)
        throw EFehler(QStringLiteral("The download is incomplete: %1").arg(url.toDisplayString()));
}

QByteArray TUpdateClient::Get(const QUrl& url, qint64 cap)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // If this raises, the bytes gathered so far are lost with the buffer, so a caller never sees a
    // partial answer.
    Transfer(url, cap, buffer);
    return data;
}

void TUpdateClient::Download(const QUrl& url, const QString& target, qint64 cap,
                             const std::function<QString(const QString& partFile)>& check)
{
    // The part lies in the target's folder, because rename cannot move a file to another file
    // system.
    TPartFile part{target + QStringLiteral(".part")};
    const QByteArray partName = QFile::encodeName(part.Path);
    // A part left by an earlier run is dropped; the new one is ours alone (no link followed).
    ::unlink(partName.constData());
    // O_EXCL makes the open fail if something takes the name again after the unlink. Mode 0600
    // keeps the unfinished file to its owner.
    const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw EFehler(QStringLiteral("%1 cannot be written: %2").arg(part.Path, QString::fromLocal8Bit(strerror(errno))));
    {
        QFile file;
        // On success file owns the descriptor and closes it at the end of this block, before the
        // signature check opens the part by name. On failure it still has to be closed by hand.
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw EFehler(QStringLiteral("%1 cannot be written").arg(part.Path));
        }
        Transfer(url, cap, file);
        // flush empties Qt's buffer and fsync brings the data to the disk. Done before the rename,
        // this keeps a crash from leaving the final name on incomplete contents.
        if (!file.flush() || ::fsync(file.handle()) != 0)
            throw EFehler(QStringLiteral("%1 cannot be written").arg(part.Path));
    }
    QUrl signatureUrl = url;
    // Only the path is extended, so a query stays behind it: "a.zip?v=1" becomes "a.zip.sig?v=1".
    signatureUrl.setPath(url.path() + QStringLiteral(".sig"));
    const QByteArray signature = Get(signatureUrl, kSignatureCap);
    // The check is given the part file rather than the received blocks, so it covers what was
    // really stored.
    if (!VerifyFileSignature(part.Path, signature, m_server.PublisherKey))
        throw EFehler(QStringLiteral("The download carries no valid signature of the publisher: %1")
                          .arg(url.toDisplayString()));
    // The caller's check runs after the signature has been verified and before the rename, so its
    // objection still leaves the old target untouched.
    if (check) {
        const QString problem = check(part.Path);
        if (!problem.isEmpty())
            throw EFehler(problem);
    }
    // rename replaces an existing target in one step; other programs find either the old file or
    // the new one.
    if (::rename(partName.constData(), QFile::encodeName(target).constData()) != 0)
        throw EFehler(QStringLiteral("%1 cannot be replaced: %2").arg(target, QString::fromLocal8Bit(strerror(errno))));
    part.Keep = true;
}

int PingReplies(const QString& host, quint16 port, int timeoutMs)
{
    // No event loop runs here, so the calling thread blocks for up to timeoutMs. Nothing is sent;
    // abort drops the connection at once.
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected ? 1 : 0;
}
