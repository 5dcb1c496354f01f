#pragma once
// The steps of an export before its dialog: the focused subtree is marked, the marks must lie
// in one database, and a single marked category names its path.

#include <QString>

#include <cstdint>
#include <functional>

class TCategoryTreeCore;
struct TCategoryNode;

struct TExportStart {
    QString Refusal;      // Message89 or Message90; empty when the export can start
    int32_t ServerID = -1;
    QString MarkedText;   // the path of the one marked category; empty for several
};

// With a focused node: clears every mark, then marks everything below it (and the node itself
// when it is a category). Without one the marks stand as they are. entryPath answers the path
// of a category.
TExportStart PrepareExport(TCategoryTreeCore& core, TCategoryNode* focused,
                           const std::function<QString(int32_t serverID, int32_t entID)>& entryPath);
