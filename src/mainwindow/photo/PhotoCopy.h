#pragma once
// The copy of the photo-import page: one picture into the target folder without ever
// replacing a file by surprise, and the run over every chosen picture with its filing, its
// replace question, its progress and its cancel.

#include "database/Progress.h"

#include <QString>
#include <QStringList>

#include <functional>

enum class TPhotoCopyResult {
    Copied,    // the target holds a complete copy with the source's modification time
    NameTaken, // an entry of the target's name exists; nothing was written
    SameFile,  // the target is the source itself (a link too); nothing was written
    Failed,    // Error names the file; no partial copy is left
};

struct TPhotoCopy {
    TPhotoCopyResult Result = TPhotoCopyResult::Failed;
    QString Error;
};

// Source and target are one file on the disk (same device and inode, links followed).
bool SameFileOnDisk(const QString& a, const QString& b);

// Copies source to target. Without replace the target is created exclusively, so a file that
// appeared meanwhile is NameTaken, never overwritten. With replace the copy goes to a new
// temporary file beside the target and is renamed over it only once it is complete.
TPhotoCopy CopyPhoto(const QString& source, const QString& target, bool replace);

enum class TReplaceAnswer { Yes, No, Cancel };

struct TPhotoImportJob {
    QStringList Sources;
    QString TargetFolder;
    bool Rename = false;
    QString NewName; // trimmed; every copy gets it, collisions numbers
};

struct TPhotoImportHooks {
    // The replace question for an existing target (ConfirmFileReplace).
    std::function<TReplaceAnswer(const QString& existing, const QString& source)> ConfirmReplace;
    // Files one copy; empty when the copies are not filed. A throw ends the run.
    std::function<void(const QString& copy)> File;
    // The file at index has been dealt with.
    std::function<void(int index)> Progress;
};

enum class TPhotoRunEnd {
    Done,
    Cancelled, // the cancel button, or Cancel to the replace question: silent
    Failed,    // a copy or filing error: Error names the file
};

struct TPhotoImportOutcome {
    TPhotoRunEnd End = TPhotoRunEnd::Done;
    QString Error;
    QStringList Copies; // the copies made, in order (each filed when filing was asked)
};

// The files in order; after each one the pump point runs and the cancel flag is read.
TPhotoImportOutcome RunPhotoImport(const TPhotoImportJob& job, const TPhotoImportHooks& hooks, TProgress& progress);
