#pragma once
// Databases and paths: the one path form every store and look-up uses, the kind of a database
// from its path, the computer a path lives on, and the mount that holds a path.
//
// Path form: a path is made absolute (relative to the current folder) and cleaned lexically
// (QDir::cleanPath: "/" separators, no "." or ".." parts, no doubled or trailing "/").
// Symbolic links are NOT resolved, so the form of a path never depends on whether the file
// exists at the moment. Folders as the database layer stores them end in "/".

#include "platform/MountTable.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The absolute, cleaned form of path (see above); empty for an empty path.
QString ExpandPath(const QString& path);

// folder := the folder of the expanded path, ending in "/"; name := its file name.
// A path ending in "/" is a folder: name is empty and folder is that folder.
void SplitPath(const QString& fullPath, QString& folder, QString& name);

// The drive type (DRIVE_* of KvUTIL.h) of a folder; injected by tests.
using TDriveTypeFunction = std::function<int(const QString& path)>;

// The kind of a database file from its path: 0 the standard local database
// (Optionen.InstallDir + "Kartov.krt", compared exactly after expanding both, since file
// names are case-sensitive here), 1 on a network mount, 3 another file on a fixed disk,
// 4 on removable or CD media. Any other drive type raises EFehler "DriveType ohne Ergebnis".
uint8_t DriveKind(const QString& path);
uint8_t DriveKind(const QString& path, const TDriveTypeFunction& driveType);

// The drive of path is a CD-ROM drive.
bool IsOnCDROM(const QString& path);
// path is an existing folder.
bool IsFolder(const QString& path);

// One line of the mount table.
using TMountInfo = kv::MountEntry;

// The mount holding an absolute path in mountinfo text: the longest mount point that is the
// path or one of its parent folders; of equal mount points the later line (it hides the other).
std::optional<TMountInfo> MountOfPath(const QByteArray& mountInfoText, const QString& absolutePath);
// The same over the process's mount table (kv::Environment's mountinfo path). The real location
// of an existing path decides, since a link may lead onto another file system.
std::optional<TMountInfo> MountOfPath(const QString& path);

// File systems reached over the network.
bool IsNetworkFileSystem(const QString& fsType);

// The computer a path on a network mount lives on: the host part of the mount source
// ("//srv/docs" -> srv, "srv:/export" -> srv, "user@srv:/x" -> srv, a gvfs folder
// "smb-share:server=srv,share=docs" -> srv); empty for a local path.
QString ServerNameOfPath(const QString& path);
// The same for a given mount (the path decides only for gvfs mounts).
QString ServerNameOfMount(const TMountInfo& mount, const QString& absolutePath);
