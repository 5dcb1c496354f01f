/*
 * Builds a search request in two steps: the search kind decides which tree nodes become entry
 * groups and which title goes with them, then the phrases are added in one way for all kinds. A
 * group is a list of entries, and the funnel switch decides whether a category brings its subtree
 * into its group. Nothing is kept between calls.
 */
#include "mainwindow/results/SearchRequest.h"

#include "common/Messages.h"
#include "common/MultiLanguage.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/tree/CategoryTreeStore.h"

#include <algorithm>

namespace {

// A node and every node below it, in tree order.
void AppendSubtree(const TCategoryNode* node, TEntryInfos& out)
{
    out.append(node->Entry);
    for (const auto& child : node->Children)
        AppendSubtree(child.get(), out);
}

// With the funnel switch on: the first marked node on each path begins a group holding its
// whole subtree; marked nodes further down belong to that group.
void CollectFunnelGroups(const TCategoryNode* node, QList<TEntryInfos>& groups)
{
    // A marked node of another kind starts no group, but its children are still visited. If a
    // category and its child are both marked, the result is one group holding both.
    if (node->Checked && node->Entry.Kind == 2) {
        TEntryInfos group;
        AppendSubtree(node, group);
        groups.append(group);
        return;
    }
    for (const auto& child : node->Children)
        CollectFunnelGroups(child.get(), groups);
}

QString DatabaseDescription(const TCategoryTreeCore& core, const TSearchInputs& in, int32_t serverID)
{
    if (in.DBDescription)
        return in.DBDescription(serverID);
    return core.Store().GetServerInfo(serverID).Description;
}

} // namespace

TOpenStrings GetSearchPhrases(const QString& phraseText)
{
    TOpenStrings words;
    const QStringList lines = phraseText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Splitting at the line feed leaves the carriage return of a CRLF line end, which would
        // make equal phrases differ.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (TrimControls(line).isEmpty())
            continue;
        // Sorted without regard to case; a line equal to one already taken (in any case) is dropped.
        const auto at = std::lower_bound(words.begin(), words.end(), line, [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        // lower_bound finds the first word not before the line, so an equal one can only stand
        // there. "Beta", "alpha", "BETA" ends as "alpha", "Beta": the first spelling stays.
        if (at != words.end() && QString::compare(*at, line, Qt::CaseInsensitive) == 0)
            continue;
        // Inserting at the found place keeps the list sorted, which the next lower_bound depends
        // on.
        words.insert(at, line);
    }
    return words;
}

int PhraseCount(bool phrasePaneVisible, const QString& phraseText)
{
    // Counts what is left after blank lines and duplicates are dropped: the lines "a", "A" and "b"
    // give 2.
    return phrasePaneVisible ? int(GetSearchPhrases(phraseText).size()) : 0;
}

TDBSuchAuftrag BuildSearchRequest(uint8_t kind, const TCategoryTreeCore& core, const TSearchInputs& in)
{
    TDBSuchAuftrag request;
    request.SearchKind = kind;
    request.OrMode = !in.AndMode;
    const TCategoryNode* focused = in.Focused;

    switch (kind) {
    case 0: {
        int32_t serverID = -1;
        // Checked before any group is collected; an OR search skips the test and may span
        // databases.
        if (in.AndMode && !core.MarkedDatabase(serverID))
            throw EFehler(Message182);
        if (in.Funnel) {
            for (int i = 0; i < core.RootCount(); ++i)
                CollectFunnelGroups(core.Root(i), request.EntryGroups);
        } else {
            // Each entry is a group of its own here, so three entries give three groups of one.
            for (const TEntryInfo& e : core.MarkedEntries(nullptr))
                request.EntryGroups.append(TEntryInfos{e});
        }
        request.Title = Message48;
        break;
    }
    case 1:
        if (!focused)
            break;
        // A focused database takes all its entries as one group, whatever the funnel switch says.
        if (core.NodeKind(focused) == 1) {
            const int32_t serverID = focused->Entry.EntID;
            request.EntryGroups.append(core.EntriesOfDatabase(serverID));
            request.Title = DatabaseDescription(core, in, serverID);
        } else {
            TEntryInfos group;
            if (in.Funnel)
                AppendSubtree(focused, group);
            else
                group.append(focused->Entry);
            request.EntryGroups.append(group);
            if (in.EntryPath)
                request.Title = in.EntryPath(focused->Entry.ServerID, focused->Entry.EntID);
        }
        break;
    case 3:
        if (focused) {
            // Only the root's entry goes in, however deep the focus is; without a root the request
            // has no group.
            if (const TCategoryNode* root = core.RootNodeOf(const_cast<TCategoryNode*>(focused)))
                request.EntryGroups.append(TEntryInfos{root->Entry});
        }
        request.Title = Message163;
        break;
    default: // 2: documents without category have no groups
        break;
    }

    // Kinds 0 and 3 set their title before it is known whether any group was found.
    if (request.EntryGroups.isEmpty())
        request.Title.clear();

    request.PhraseSearch = in.PhrasePaneVisible && kind != 3 && !TrimControls(in.PhraseText).isEmpty();
    // Filled even when PhraseSearch is false, for instance with the pane hidden, so the presence
    // of words doesn't tell that phrases are searched.
    request.Words = GetSearchPhrases(in.PhraseText);
    if (request.PhraseSearch) {
        // Both values go into one arg call, so a "%2" inside a category path is not taken for a
        // placeholder. Without a title, Message60 stands alone.
        if (!request.Title.isEmpty())
            request.Title = QStringLiteral("%1 %2 ").arg(request.Title, Message59);
        request.Title += Message60;
    }
    return request;
}
