#pragma once
// What the document actions of the result list decide, without a window: whether a selection
// may be acted on, the free name of a copy, each step of a move, and what a removal left
// behind. The move run itself is here too, over hooks for its questions and for the records,
// so it runs the same way in the window, in tests and in the benches.

#include "common/FileOperations.h"
#include "common/Typen.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// ---- the selection ----

enum class TSelectionRefusal {
    None,
    Empty,            // nothing selected: the action ends without a word
    SeveralDatabases, // Message173
    ReadOnly,         // Message171
    FileMissing,      // Message166 (the first document's file)
};

struct TSelectionNeeds {
    bool OneDatabase = false; // every document in the first one's database
    bool FileExists = false;  // the first document's file must exist
};

// Documents of one database: fewer than two, or every ServerID equal to the first one's.
bool IsOneDatabase(const TFileInfos& docs);
// The checks in their order: empty, several databases, read-only, missing file.
TSelectionRefusal CheckSelection(const TFileInfos& docs, bool databaseReadOnly, TSelectionNeeds needs);
// The message of a refusal; empty for None and Empty.
QString SelectionRefusalText(TSelectionRefusal refusal);

// ---- copies ----

// The free name of a copy of path in its folder: Message179 + " " + Message63 + " " + name,
// then Message179 + " (n) " + Message63 + " " + name from n = 2 on while that name is taken
// (a dangling link takes a name too).
QString CopyName(const QString& path);

// ---- removing ----

struct TRemovalOutcome {
    QList<void*> GoneNodes;  // list nodes of the records the database removed
    QStringList Refused;     // files the trash refused (their records stay)
};
// After DeleteFilesAll: a removed record has an empty FullPath; with physically, every other
// record of the action kept its row because its file could not go to the trash.
TRemovalOutcome RemovalOutcome(const TFileInfos& after, bool physically);

// ---- moving ----

enum class TMoveStep {
    Move,           // nothing at the target
    Skip,           // the very same path, or the same file under another path
    AskReplace,     // another file (or link) holds the target name
    TargetIsFolder, // a folder holds the name: an error, never "move into"
};
TMoveStep DecideMoveStep(const QString& oldPath, const QString& newPath);

enum class TReplaceAnswer { Yes, No, Cancel };

using TConfirmReplace = std::function<TReplaceAnswer(const QString& existing, const QString& moving)>;

// MoveOneFile's answer when the user kept the existing file.
constexpr int kMoveNotReplaced = 7;

// One file move to the full path newPath: 0 moved, kMoveNotReplaced when the existing target
// was kept, else the errno of the failure (EISDIR for a folder at the target). An existing
// target is asked about first; Cancel raises EAbbruch(Message15). The same path or the same
// file counts as moved without touching it.
int MoveOneFile(const QString& oldPath, const QString& newPath, const TConfirmReplace& confirm);

struct TMoveHooks {
    // The progress: the file name and the position counted from 1; false when cancelled.
    std::function<bool(const QString& name, int position)> Progress;
    // The replace question for an existing target (the existing file, the file moved there).
    TConfirmReplace ConfirmReplace;
    // The record follows the file moved from doc.FullPath to newPath (it may raise).
    std::function<void(const TFileInfo& doc, const QString& newPath)> RecordMoved;
};

struct TMoveResult {
    int Error = 0;       // 0, or the errno of the move that failed (the run ended there)
    QString FailedPath;  // the file of that move
    int Moved = 0;
};

// Moves each document's file into target (a folder, ending in "/" or not) in order. Cancel in
// the progress or the replace question raises EAbbruch(Message15). A replaced file goes to the
// trash. When RecordMoved raises, the file is put back first and the error passes on.
TMoveResult RunDocumentMove(const TFileInfos& docs, const QString& target, const TMoveHooks& hooks);
