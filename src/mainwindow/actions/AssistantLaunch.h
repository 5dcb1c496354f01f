#pragma once
// What the main window decides before an assistant opens, as plain functions: whether the
// category assistant opens for a node and a folder, and which categories the file-type
// assistant gets.

#include "common/Typen.h"

#include <QString>

enum class TCategoryLaunch {
    Nothing,       // locked tree, no node, no database: silently nothing
    DateCategory,  // Message161
    OtherComputer, // Message58
    Open,
};

struct TCategoryLaunchInput {
    bool ReadOnlyTree = false;
    bool HasNode = false;
    TEntryInfo Node;
    bool HasDatabase = false;
    QString FolderComputer;   // ServerNameOfPath of the folder: empty for a local one
    QString DatabaseComputer; // the database's Computer
};

TCategoryLaunch CategoryAssistantLaunch(const TCategoryLaunchInput& in);

struct TFileTypeLaunch {
    bool Open = false;
    bool LoneRoot = false; // refused with Message142
    TEntryInfos Entries;
};

// focused: the tree's focused node; marked: the marked categories of its database only.
TFileTypeLaunch FileTypeAssistantTargets(bool hasDatabase, const TEntryInfo& focused, const TEntryInfos& marked);
