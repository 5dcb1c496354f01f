#pragma once
// The live update's transfers: the version file and the downloads of the update server, over
// https only. The version file counts only with the publisher's signature beside it. A download
// lands in "<name>.part" and is renamed into place only when it is complete, has the size and
// SHA-256 the signed version file names for it and is signed by the publisher; every failure
// and every cancel removes the part.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include "support/LiveUpdateVersions.h"

#include <functional>

class QIODevice;


// The update server's address as the program holds it.
inline constexpr const char* VersionFileURL = "https://update.kartovia.net/Downloads/version.txt";

struct TUpdateServer {
    QUrl VersionFile;                   // the version file; downloads lie in its folder
    QList<QSslCertificate> TrustedCAs;  // empty: the system's authorities
    QByteArray PublisherKey;            // Ed25519 public key of the files' signer
    qint64 VersionFileCap = 64 * 1024;
    qint64 HelpCap = 64LL * 1024 * 1024;
    qint64 ProgramCap = 512LL * 1024 * 1024;
    int TransferTimeoutMs = 30000;
};
// VersionFileURL, the system's authorities and the publisher's key.
TUpdateServer DefaultUpdateServer();

class TUpdateClient : public QObject {
    Q_OBJECT
public:
    explicit TUpdateClient(TUpdateServer server, QObject* parent = nullptr);

    const TUpdateServer& Server() const { return m_server; }
    // The address of a file in the server's download folder.
    QUrl DownloadUrl(const QString& name) const;

    // GET into memory, at most cap bytes. Raises EFehler on any failure, EAbbruch on Abort.
    QByteArray Get(const QUrl& url, qint64 cap);
    // GET url and its signature at url + ".sig"; the bytes only when the signature verifies.
    QByteArray GetSigned(const QUrl& url, qint64 cap);
    // GET url into target through target + ".part". Its size and SHA-256 must equal entry, its
    // signature at url + ".sig" must verify and check (when given) must answer no error text
    // before the part is renamed onto target.
    void Download(const QUrl& url, const QString& target, const TFileEntry& entry, qint64 cap,
                  const std::function<QString(const QString& partFile)>& check = {});
    // Aborts the running transfer; it and every later one raise EAbbruch until ClearAbort.
    void Abort();
    void ClearAbort() { m_aborted = false; }
    bool Running() const { return m_reply != nullptr; }

signals:
    // For every block received: the count so far, the announced length (-1 unknown), the block.
    void DocData(qint64 received, qint64 contentLength, qint64 blockSize);

private:
    void Transfer(const QUrl& url, qint64 cap, QIODevice& sink);

    TUpdateServer m_server;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    bool m_aborted = false;
};

// The online test: one TCP connect to host and port within timeoutMs; 1 reply or 0.
int PingReplies(const QString& host, quint16 port, int timeoutMs);
