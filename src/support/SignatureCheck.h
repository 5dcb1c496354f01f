#pragma once
// Detached Ed25519 signatures (libsodium's multi-part form) of the version file and of the
// downloaded files, checked against the publisher's key, and the SHA-256 the version file
// names for every download.

#include <QByteArray>
#include <QString>

// The publisher's public key the program holds (32 bytes).
QByteArray PublisherPublicKey();

// True when signature (64 bytes) is the publisher's signature of the whole file, read in parts.
bool VerifyFileSignature(const QString& file, const QByteArray& signature, const QByteArray& publicKey);
// The same for bytes held in memory.
bool VerifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// The publisher's side, for the release signing tool: the signature of the whole file with the
// 64-byte secret key; empty when the file cannot be read or the key is none.
QByteArray SignFile(const QString& file, const QByteArray& secretKey);

// The SHA-256 of the whole file (32 bytes); empty when it cannot be read.
QByteArray FileSha256(const QString& file);
