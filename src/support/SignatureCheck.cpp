/*
 * Holds the publisher's key and checks a file's signature with libsodium, feeding the file in
 * blocks so that a large download need not fit into memory.
 */
#include "support/SignatureCheck.h"

#include <QFile>

#include <sodium.h>

QByteArray PublisherPublicKey()
{
    // The key the update server's files are signed with; its secret half never leaves the
    // publisher's signing machine.
    static const QByteArray key = QByteArray::fromHex(
        "baaa92672e2c24e921b603036af2f787c5756753be50f1721ebdbf717fa585e6");
    return key;
}

bool VerifyFileSignature(const QString& file, const QByteArray& signature, const QByteArray& publicKey)
{
    if (sodium_init() < 0)
        return false;
    // libsodium reads fixed lengths from the raw pointers, so wrong sizes must be turned away
    // before the calls below.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    crypto_sign_state state;
    // The multi-part calls verify Ed25519ph, which signs a hash of the data; a signature made with
    // the one-shot crypto_sign_detached does not verify here.
    crypto_sign_init(&state);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(n));
    }
    return crypto_sign_final_verify(&state, reinterpret_cast<const unsigned char*>(signature.constData()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}
