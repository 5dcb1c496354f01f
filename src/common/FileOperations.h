#pragma once
// File operations on documents: delete to the trash, copy, move and rename. None of them ever
// replaces an existing file silently, and none deletes permanently in place of the trash.
//
// Result codes: 0 on success, otherwise an errno value (strerror/qt_error_string give its
// text): EEXIST a target already exists, ENOENT a source is missing, ECANCELED the progress
// callback stopped the run, EINVAL unusable arguments, any other the system's own error.
//
// Sources may end in a wildcard name ("*", "?"; "*.*" means every name) that is expanded in its
// folder, hidden files included. A source folder is copied or moved with everything in it.
//
// Target rule (single destination): the destination is a folder to copy or move into when it is
// an existing folder, ends in "/", or when several sources or a wildcard are given (it is
// created when missing); otherwise it is the full new path of the one source.

#include "common/Typen.h"

#include <QString>
#include <QStringList>

#include <functional>

// Called before each item: the operation's title, the item's name, items done and the total.
// Answering false stops the run.
using TFileProgress =
    std::function<bool(const QString& title, const QString& current, int done, int total)>;

// Moves fileName (a file or folder) into the user's trash ($XDG_DATA_HOME/Trash or the trash
// of its own mount). False when that fails; the file then stays where it was.
bool DeleteToRecycleBin(const QString& fileName);

// Copies source to dest. multiDest: dest holds one full target path per source. filesOnly:
// wildcards match files only. A non-empty progressTitle reports to progress (when given).
// aborted := the run was stopped by the progress callback. Existing targets are refused
// (EEXIST) before anything is copied; each file is written under a temporary name and then
// given its name, so a partial copy never appears under a target name. Copies keep the
// source's permissions and modification time. A folder's whole listing is read before its
// copy is made; a target inside the source folder (also through a link) is refused (EINVAL),
// and a folder copy that fails removes everything it made.
// linksNotFollowed given (a copy from a medium that may lead anywhere): a source that is a
// symbolic link is neither followed nor copied; its path is added there and the run goes on.
int ShellCopyFiles(bool& aborted, const QStringList& source, const QStringList& dest, bool multiDest,
                   bool filesOnly, const QString& progressTitle, const TFileProgress& progress = {},
                   QStringList* linksNotFollowed = nullptr);

// What a move does with a target that already exists.
enum class TExistingTarget {
    Refuse,  // the move answers EEXIST and nothing changes
    ToTrash, // the user confirmed the replacement: the existing target goes to the trash first
};

// Moves source (wildcards match files only) to dest. Across file systems the item is copied
// and the source removed after the copy succeeded.
int ShellMoveFiles(const QStringList& source, const QString& dest,
                   TExistingTarget existing = TExistingTarget::Refuse);

// Moves the one file source to the full path target, both names taken literally (no wildcard
// expansion, never "into" a folder): a folder at target answers EISDIR, and a target that is
// source itself under another name (the same device and inode) answers EINVAL, so a file is
// never put aside in favour of itself.
int MoveFileTo(const QString& source, const QString& target, TExistingTarget existing);

// path, or the nearest existing folder above it, is folder (a real folder, not a link) or lies
// below it: the device and inode of path's real folder and each of its ancestors are compared
// with folder's, so a link leading back into folder is seen through.
bool LiesInFolder(const QString& path, const QString& folder);

// The two paths name the same file (the same device and inode; links are not followed).
bool IsSameFile(const QString& a, const QString& b);

// Renames oldName to newName, refusing an existing newName (EEXIST). Does not cross file
// systems (EXDEV).
int ShellRenameFile(const QString& oldName, const QString& newName);

// rename(2) that never replaces: renameat2 with RENAME_NOREPLACE; where the file system lacks
// it, a hard link and unlink, else a check followed by rename.
int RenameNoReplace(const QString& from, const QString& to);

// Appends to list the FullPath of every record whose file exists, each followed by a zero
// character, and then one more zero character (the clipboard's file list).
void ExistingFilesList(const TFileInfos& files, QString& list);
