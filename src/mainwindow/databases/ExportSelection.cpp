#include "mainwindow/databases/ExportSelection.h"

#include "common/Messages.h"
#include "mainwindow/tree/CategoryTreeCore.h"

TExportStart PrepareExport(TCategoryTreeCore& core, TCategoryNode* focused,
                           const std::function<QString(int32_t serverID, int32_t entID)>& entryPath)
{
    // The focused subtree replaces the marks; without a focus the user's own marks are
    // exported, so marks in two databases can be refused.
    if (focused) {
        core.ClearMarks();
        core.MarkDescendants(focused, true);
        if (core.NodeKind(focused) == 2)
            core.SetMarked(focused, true);
    }
    TExportStart start;
    int32_t serverID = -1;
    if (!core.MarkedDatabase(serverID)) {
        start.Refusal = Message89;
        return start;
    }
    if (serverID == -1) {
        start.Refusal = Message90;
        return start;
    }
    start.ServerID = serverID;
    const TEntryInfos marked = core.MarkedEntriesOfDatabase(serverID);
    if (marked.size() == 1 && entryPath)
        start.MarkedText = entryPath(serverID, marked.first().EntID);
    return start;
}
