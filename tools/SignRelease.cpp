// The publisher's release signing for the live update. It writes each download's size and
// SHA-256 into the version file, signs every download to "<file>.sig" and then the version
// file to "<version file>.sig", all with one Ed25519 secret key in libsodium's multi-part form,
// the form the program checks. The secret key file holds the key's 32-byte seed in hex and
// stays on the signing machine; the program holds only the public half.
//
//   kartovia-sign-release keygen SECRET-KEY-FILE
//       makes a new key (file mode 0600) and prints its public key in hex
//   kartovia-sign-release sign SECRET-KEY-FILE VERSION-FILE [DOWNLOAD...]
//       every DOWNLOAD is named in VERSION-FILE by its file name; earlier entries of that name
//       are replaced, every other line is kept as it stands

#include "support/LiveUpdateVersions.h"
#include "support/SignatureCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <sodium.h>

#include <cstdio>
#include <utility>

namespace {

int Fail(const QString& text)
{
    std::fprintf(stderr, "kartovia-sign-release: %s\n", qPrintable(text));
    return 1;
}

bool WriteWhole(const QString& file, const QByteArray& bytes)
{
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// The key pair of a 32-byte seed: the public key (32 bytes) and the secret key (64 bytes).
std::pair<QByteArray, QByteArray> KeyPair(const QByteArray& seed)
{
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray secret(crypto_sign_SECRETKEYBYTES, 0);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<unsigned char*>(secret.data()),
                             reinterpret_cast<const unsigned char*>(seed.constData()));
    return {publicKey, secret};
}

// The secret key of the seed file; empty when the file holds no seed.
QByteArray SecretKey(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray seed = QByteArray::fromHex(in.readAll().trimmed());
    if (seed.size() != crypto_sign_SEEDBYTES)
        return {};
    return KeyPair(seed).second;
}

int KeyGen(const QString& keyFile)
{
    // Made new for the owner alone; an existing key is never overwritten.
    QFile out(keyFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Fail(QStringLiteral("%1 cannot be made: %2").arg(keyFile, out.errorString()));
    QByteArray seed(crypto_sign_SEEDBYTES, 0);
    randombytes_buf(seed.data(), size_t(seed.size()));
    const QByteArray text = seed.toHex() + '\n';
    if (out.write(text) != text.size() || !out.flush())
        return Fail(QStringLiteral("%1 cannot be written").arg(keyFile));
    out.close();
    auto [publicKey, secret] = KeyPair(seed);
    sodium_memzero(seed.data(), size_t(seed.size()));
    sodium_memzero(secret.data(), size_t(secret.size()));
    std::printf("%s\n", publicKey.toHex().constData());
    return 0;
}

int Sign(const QString& keyFile, const QString& versionFile, const QStringList& downloads)
{
    QByteArray secret = SecretKey(keyFile);
    if (secret.isEmpty())
        return Fail(QStringLiteral("%1 holds no key seed").arg(keyFile));
    QFile in(versionFile);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1 cannot be read").arg(versionFile));
    const QByteArray original = in.readAll();
    in.close();
    const QByteArray lineEnd = original.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");

    QStringList entries;
    QStringList replaced;
    for (const QString& download : downloads) {
        const QString name = QFileInfo(download).fileName();
        const QByteArray hash = FileSha256(download);
        if (hash.isEmpty())
            return Fail(QStringLiteral("%1 cannot be read").arg(download));
        entries << EntrySizeKey(name) + u'=' + QString::number(QFileInfo(download).size())
                << EntryHashKey(name) + u'=' + QString::fromLatin1(hash.toHex());
        replaced << EntrySizeKey(name) << EntryHashKey(name);
        const QByteArray signature = SignFile(download, secret);
        if (signature.isEmpty() || !WriteWhole(download + QStringLiteral(".sig"), signature))
            return Fail(QStringLiteral("%1 cannot be signed").arg(download));
    }
    QStringList lines;
    for (const QString& line : VersionFileLines(original)) {
        const QString key = line.left(line.indexOf(u'='));
        if (!replaced.contains(key, Qt::CaseInsensitive))
            lines << line;
    }
    lines << entries;
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + lineEnd;
    if (!WriteWhole(versionFile, text))
        return Fail(QStringLiteral("%1 cannot be written").arg(versionFile));
    const QByteArray signature = SignFile(versionFile, secret);
    sodium_memzero(secret.data(), size_t(secret.size()));
    if (signature.isEmpty() || !WriteWhole(versionFile + QStringLiteral(".sig"), signature))
        return Fail(QStringLiteral("%1 cannot be signed").arg(versionFile));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (sodium_init() < 0)
        return Fail(QStringLiteral("libsodium cannot start"));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    if (args.size() == 2 && args[0] == QLatin1String("keygen"))
        return KeyGen(args[1]);
    if (args.size() >= 3 && args[0] == QLatin1String("sign"))
        return Sign(args[1], args[2], args.mid(3));
    return Fail(QStringLiteral("usage: kartovia-sign-release keygen SECRET-KEY-FILE\n"
                               "       kartovia-sign-release sign SECRET-KEY-FILE VERSION-FILE [DOWNLOAD...]"));
}
