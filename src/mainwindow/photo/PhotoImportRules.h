#pragma once
// The rules of the photo-import page that need no window: the names the copies get, the
// folder the source list starts in, and whether a target folder takes copies.

#include "mainwindow/properties/NewDocument.h"
#include "platform/MountTable.h"

#include <QString>

#include <functional>

// Base + Ext when no entry of that name exists, else Base + "_" + n + Ext for the first
// n = 1, 2, ... that is free.
void UniqueTargetName(const QString& Base, const QString& Ext, QString& Path,
                      const TEntryExists& exists = EntryExists);

// Why a new file name (trimmed) is refused: '' when it names one file, Message168 when it
// holds "/" or NUL or is "." or "..", Message170 when the longest numbered candidate would
// exceed a file name's bytes. An empty name is the caller's Message155.
QString PhotoNameRefusal(const QString& trimmedName, const QString& ext);

// Does the file system mounted at mountPoint report a size (a medium is in the drive)?
using TSizeReadable = std::function<bool(const QString& mountPoint)>;
bool FileSystemGivesSize(const QString& mountPoint);

// The source list's first folder: the first removable mount, in the order the table lists
// them, whose file system gives a size; "/" when there is none.
QString PhotoSourceFolder(const kv::MountTable& mounts, const TSizeReadable& sizeReadable = FileSystemGivesSize);

// A target folder takes copies: an existing folder the user may write into.
bool WritableFolder(const QString& path);
