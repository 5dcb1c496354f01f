#pragma once
// Detached Ed25519 signatures of downloaded files, checked against the publisher's key.

#include <QByteArray>
#include <QString>

// The publisher's public key the program holds (32 bytes).
QByteArray PublisherPublicKey();

// True when signature (64 bytes) is the publisher's signature of the whole file, read in parts.
bool VerifyFileSignature(const QString& file, const QByteArray& signature, const QByteArray& publicKey);
