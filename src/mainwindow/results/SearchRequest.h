#pragma once
// From the category tree, the phrase pane and the two search switches to a search request.
// Plain data in, a request out: the window hands in its state, so the rules are checked
// without a window.

#include "common/Typen.h"

#include <QString>

#include <cstdint>
#include <functional>

class TCategoryTreeCore;
struct TCategoryNode;

// What a search request is built from, read from the window once per search.
struct TSearchInputs {
    bool AndMode = false;           // KatUndOderAction checked: the groups are combined with AND
    bool Funnel = true;             // TrichterAction checked: a category stands for its subtree too
    bool PhrasePaneVisible = false; // SuchBegriffeMemo is visible
    QString PhraseText;             // the memo's whole text, one phrase per line
    const TCategoryNode* Focused = nullptr; // the tree's focused node, none without a focus
    // The description of an open database (the manager's GetDBDescription).
    std::function<QString(int32_t serverID)> DBDescription;
    // A category's path, captions joined by backslashes (the manager's GetEntryPath).
    std::function<QString(int32_t serverID, int32_t entID)> EntryPath;
};

// The phrases of a phrase text: sorted, duplicates in any letter case once, lines that are
// blank after trimming left out; the other lines are taken as they stand.
TOpenStrings GetSearchPhrases(const QString& phraseText);
// The number of phrases while the pane is visible, else 0.
int PhraseCount(bool phrasePaneVisible, const QString& phraseText);

// The request of a search kind: 0 marked categories, 1 the focused node, 2 documents without
// category, 3 documents whose file is missing. Raises EFehler (Message182) for an AND search
// over marked categories of several databases.
TDBSuchAuftrag BuildSearchRequest(uint8_t kind, const TCategoryTreeCore& core, const TSearchInputs& in);
