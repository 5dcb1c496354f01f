/*
 * Decides whether an assistant may start and, for the file-type assistant, with which entries;
 * showing messages and opening windows is left to the caller.
 */
#include "mainwindow/actions/AssistantLaunch.h"

TCategoryLaunch CategoryAssistantLaunch(const TCategoryLaunchInput& in)
{
    if (in.ReadOnlyTree)
        return TCategoryLaunch::Nothing;
    // The node is looked at before its date code: without one there is nothing to ask.
    if (!in.HasNode)
        return TCategoryLaunch::Nothing;
    if (!in.Node.DateCode.isEmpty())
        return TCategoryLaunch::DateCategory;
    if (!in.HasDatabase)
        return TCategoryLaunch::Nothing;
    // Letter case does not count: "PC1" and "pc1" are the same computer and lead to Open.
    if (QString::compare(in.FolderComputer, in.DatabaseComputer, Qt::CaseInsensitive) != 0)
        return TCategoryLaunch::OtherComputer;
    return TCategoryLaunch::Open;
}

TFileTypeLaunch FileTypeAssistantTargets(bool hasDatabase, const TEntryInfo& focused, const TEntryInfos& marked)
{
    TFileTypeLaunch out;
    if (!hasDatabase)
        return out;
    // Marks take precedence over the focus. A single entry of Kind 1 is refused from either
    // source, but two marked entries pass whatever their kinds.
    out.Entries = marked.isEmpty() ? TEntryInfos{focused} : marked;
    if (out.Entries.size() == 1 && out.Entries.first().Kind == 1) {
        out.LoneRoot = true;
        out.Entries.clear();
        return out;
    }
    out.Open = true;
    return out;
}
