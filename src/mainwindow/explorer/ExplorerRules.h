#pragma once
// What the explorer panes decide, as plain functions: the type-ahead comparison, the folder a
// menu command works in, whether a drop copies or moves, and which dropped or pasted items
// may go into a folder at all.

#include <QString>
#include <QStringList>

#include <functional>

// The type-ahead comparison of every explorer view: the typed text against the start of a
// name of the same length, under the user's locale, letter case ignored. A name shorter
// than the text never matches. -1, 0 or 1.
int WinExplorerListeIncrementalSearch(const QString& searchText, const QString& name);

// The folder a New or Paste command of a view's item works in: a folder is itself, a file
// gives its folder, the view's root gives the desktop folder; empty when that folder does
// not exist.
QString PopupTargetFolder(const QString& itemPath, bool isViewRoot, const QString& desktopDir);

// The first name in folder no entry takes (a dangling link counts): name itself, then
// "base (2).ext" to "base (1001).ext"; a folder's name has no extension. Empty when every
// one is taken.
QString FreeItemPath(const QString& folder, const QString& name, bool isFolder);
// Makes a new item under the first free name, trying the next one when another program takes
// a name first; never replaces. make creates exactly path and answers 0 or an errno value.
// The path made, or empty with error set.
QString CreateFreeItem(const QString& folder, const QString& name, bool isFolder,
                       const std::function<int(const QString& path)>& make, QString& error);
// The makers: a folder (mkdir), a symbolic link to target.
int MakeFolder(const QString& path);
int MakeLinkTo(const QString& target, const QString& path);

enum class TTransferMode { Copy, Move };

// A drop between folders: Ctrl copies, Shift moves; otherwise it moves within one file system
// and copies across.
TTransferMode DropTransferMode(bool ctrl, bool shift, bool sameFileSystem);
// Do the two paths lie on one file system (the nearest existing folder of each counts)?
bool OnSameFileSystem(const QString& a, const QString& b);

// The items of a drop or paste into targetFolder: those that go, and those skipped because
// they would replace something, go into themselves or are gone. Items already in the folder
// are in neither list: they stay where they are.
struct TTransferPlan {
    QStringList Sources;   // absolute paths that go
    QStringList Conflicts; // the source paths skipped
};
TTransferPlan PlanTransfer(const QStringList& sources, const QString& targetFolder);
