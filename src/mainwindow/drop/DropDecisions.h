#pragma once
// What the category tree decides about drags, drops and the documents of a drop, as plain
// functions over records and node data, so every rule is checked without a window. The
// window and the tree only gather the inputs and carry the outcome out.

#include "common/Typen.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class DropSource;
struct TCategoryNode;

// ---- where the pointer is ----

enum class TDropPosition { OnItem, AboveItem, BelowItem, OnViewport };

// The part of a row the point lies in: a thin band at the top and at the bottom of the row
// is "between rows"; an invalid rect (no row under the point) is the empty viewport.
TDropPosition DropPositionInRow(const QRect& itemRect, const QPoint& pos);

// ---- who drags ----

enum class TDragSource {
    External, // another program, the clipboard or the open dialog
    Tree,     // a category dragged inside the tree
    View,     // documents of the result list or an explorer view
    Other,    // another view of this program that drops nothing here
};

// The source of a drag of this process by the name of its view ("Baum1" is the tree).
TDragSource DragSourceOfView(const QString& view);
// The four explorer views by name.
bool IsExplorerViewName(const QString& view);

// ---- dragging inside the tree and over it ----

// May a category drag start at this node?
bool TreeDragAllowed(bool readOnlyTree, const TEntryInfo& node, bool databaseReadOnly);

// node lies strictly below ancestor.
bool IsDescendantOf(const TCategoryNode* node, const TCategoryNode* ancestor);

// May dragged be moved, copied or merged onto target? Not into its own subtree, only within
// one database, never onto a date category, never a date category itself. Asked while
// dragging and again at the drop.
bool CategoryDropAllowed(const TCategoryNode* dragged, const TCategoryNode* target);

struct TDragOverInput {
    TDropPosition Position = TDropPosition::OnViewport;
    const TCategoryNode* Target = nullptr; // the node under the point
    bool TargetReadOnly = true;            // the target's database is read-only
    TDragSource Source = TDragSource::Other;
    bool OffersFiles = false;              // external: a file list
    bool OffersMail = false;               // external: dragged mails
    const TCategoryNode* Dragged = nullptr; // tree: the focused node
};

// Whether the tree takes the drag at this point.
bool DragOverAccepted(const TDragOverInput& in);

// ---- the category operation at the drop ----

enum class TCategoryOperation { None, Move, Copy, Merge };

// Neither key: move; Ctrl: copy; Shift: merge; both, or the right button: nothing.
TCategoryOperation CategoryOperationForKeys(bool shift, bool ctrl, bool rightButton);

// ---- the categories the documents go to ----

// The choice is asked when categories of the target's database are marked and they are not
// just the target itself.
bool NeedsAssignmentChoice(const TEntryInfo& target, const TEntryInfos& marked);
// Choice 1: the marked categories; 2: the target alone; 3: the marked ones, then the target.
TEntryInfos TargetsForChoice(int choice, const TEntryInfo& target, const TEntryInfos& marked);

// ---- the documents of a drop ----

// The one existing folder among the dropped names; empty when there is none or more than one.
QString DroppedFolder(const QStringList& names);
QString DroppedFolder(const DropSource* dataObject);
// An explorer view's folder: its focused item when it is the one selected item and an
// existing folder; empty otherwise.
QString DroppedFolderOfView(int selectedCount, const QString& focusedPath);

// Records for the plain files of the drop's file list, in order (folders are skipped). A
// name that does not exist raises EFehler and nothing is taken.
TFileInfos DroppedFileRecords(const QStringList& names);
TFileInfos DroppedFileRecords(const DropSource* dataObject);
// The record of a file outside any database.
TFileInfo DroppedFileRecord(const QString& path);

// ---- where documents may come from ----

// The drive type (DRIVE_* of KvUTIL.h) of the file system holding path, or holding its
// nearest existing folder when path itself does not exist.
int DriveTypeOfPath(const QString& path);

struct TDocumentPlace {
    QString Server; // ServerNameOfPath: empty for a local path
    int Drive = 0;  // DriveTypeOfPath
};

enum class TLocationVerdict {
    Allowed,
    DifferentComputers, // Message79
    LocalIntoNetwork,   // Message78
    Ask,                // the caller's question
};

// The rule for one database drive and the places of all documents of one drop: every
// document counts, and the question is asked at most once.
TLocationVerdict DocumentLocationVerdict(int databaseDrive, const QList<TDocumentPlace>& documents);

// How the check talks to the user.
struct TLocationPrompts {
    std::function<void(const QString& caption, const QString& text)> Error;  // error box, OK
    std::function<bool(const QString& caption, const QString& text)> Confirm; // Yes, No, Cancel: true for Yes
};

// May these documents go into this database? Empty lists always may, silently.
bool CheckDocumentLocation(const TServerInfo& serverInfo, const TFileInfos& files, const QString& question,
                           const TLocationPrompts& prompts);
