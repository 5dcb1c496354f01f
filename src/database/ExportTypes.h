#pragma once
// What the export takes from the main window's category tree and result list, as plain data.

#include "common/Typen.h"

#include <QList>

// One node of the category tree, in depth-first tree order (a node, then its children in
// order, then its next sibling). Level is the depth (0 for a top-level node), so a node's
// ancestors are the nearest earlier nodes of each smaller level.
struct TExportEntry {
    TEntryInfo Info;
    bool Marked = false; // the node's check box is in the plain checked state
    int Level = 0;
};
using TExportEntries = QList<TExportEntry>;

// One entry of the result list, in list order.
struct TExportDocument {
    TFileInfo Info;
    bool Selected = false; // part of the list's selection
};
using TExportDocuments = QList<TExportDocument>;
