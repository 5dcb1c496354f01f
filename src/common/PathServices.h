#pragma once
// replaced by the document services
// The kind of a database from its file's path, and the computer a path lives on.

#include <QString>

#include <cstdint>

// 0 the standard database (InstallDir + "Kartov.krt" on a fixed disk), 1 network, 3 another
// file on a fixed disk, 4 removable or CD; raises EFehler "DriveType ohne Ergebnis" otherwise.
uint8_t DriveKind(const QString& path);
// The server name of a path on a network mount; empty for a local path.
QString ServerNameOfPath(const QString& path);
