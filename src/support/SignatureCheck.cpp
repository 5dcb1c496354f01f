/*
 * Verifies and creates signatures over data read in parts, and computes file digests. Files and
 * memory blocks are wrapped as read functions, so FeedParts is the one loop that hashes the
 * content for verifying as well as for signing. Failures to open, read or initialise give false or
 * an empty array, with no reason attached.
 */
#include "support/SignatureCheck.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstring>

#include <sodium.h>

QByteArray PublisherPublicKey()
{
    // The key the update server's files are signed with; its secret half never leaves the
    // publisher's signing machine.
    static const QByteArray key = QByteArray::fromHex(
        "baaa92672e2c24e921b603036af2f787c5756753be50f1721ebdbf717fa585e6");
    return key;
}

namespace {

// Feeds every part read(buffer, size) answers into state until it answers 0; false when it
// answers a failure (negative).
template <typename Read>
bool FeedParts(crypto_sign_state& state, Read read)
{
    // The state is initialised here, so callers only have to finish it, and only after true was
    // returned.
    crypto_sign_init(&state);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = read(chunk.data(), chunk.size());
        // A read error must not pass for the end of the data, or the part read so far would be
        // taken for the whole.
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(n));
    }
}

auto FileParts(QFile& in)
{
    // Holds the file by reference: in must stay open and alive while the reader is used.
    return [&in](char* data, qint64 size) { return in.read(data, size); };
}

template <typename Read>
bool VerifyParts(const QByteArray& signature, const QByteArray& publicKey, Read read)
{
    // sodium_init answers 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0)
        return false;
    // libsodium takes bare pointers and reads fixed lengths from them; a shorter array would be
    // read past its end.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    crypto_sign_state state;
    if (!FeedParts(state, read))
        return false;
    // The multi-part form signs a hash of the content, so signatures made with the single-part
    // functions do not match here.
    return crypto_sign_final_verify(&state, reinterpret_cast<const unsigned char*>(signature.constData()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace

bool VerifyFileSignature(const QString& file, const QByteArray& signature, const QByteArray& publicKey)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return VerifyParts(signature, publicKey, FileParts(in));
}

bool VerifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    qsizetype offset = 0;
    return VerifyParts(signature, publicKey, [&](char* buffer, qint64 size) {
        // At the end n becomes 0, which stops FeedParts: 150000 bytes arrive as 65536, 65536,
        // 18928 and 0.
        const qint64 n = qMin<qint64>(size, data.size() - offset);
        memcpy(buffer, data.constData() + offset, size_t(n));
        offset += n;
        return n;
    });
}

QByteArray SignFile(const QString& file, const QByteArray& secretKey)
{
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    crypto_sign_state state;
    if (!FeedParts(state, FileParts(in)))
        return {};
    QByteArray signature(crypto_sign_BYTES, 0);
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

QByteArray FileSha256(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A failed read gives an empty result rather than the digest of a part.
    if (!hash.addData(&in))
        return {};
    return hash.result();
}
