#pragma once
// The enabling rules of the main window: from one snapshot of the window's state to the enabled
// state, visibility and caption of every action and control the shared update handler governs.
// Plain data in, plain data out, so the whole rule table is checked without a window.

#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

// The pending new document, as far as the rules look at it.
struct TPendingDocumentState {
    uint8_t Mode = 0; // 0 a new document, 1 a change of the current document's assignments
    uint8_t Kind = 0; // 1 New-menu template, 2 scan, 3 play list, 4 copy of a document
};

// What the shared update handler reads, once per call. The window fills it.
struct TActionInputs {
    // The category tree's focused node and its database.
    bool HasNode = false;  // a node is focused (FocusedServerInfo)
    bool ReadOnly = false; // its database is read-only; False without a node or open database
    bool IsDate = false;   // the node is a date category (non-empty DateCode)
    int Kind = 0;          // NodeKind: 1 database root, 2 category, 0 none
    int CountMarked = 0;   // checked nodes in the whole tree

    bool Busy = false;       // StatusBusy
    bool LockedTree = false; // the setting ReadOnlyTree
    bool PhotoPage = false;  // ImportPageActive
    bool Searching = false;  // the database manager's Searching flag
    bool CDMode = false;     // the program runs from a CD
    QString InstallDir;      // the setting InstallDir

    // The result list FileList1.
    bool ResultListFocused = false;    // it has the input focus
    int ResultSelectedCount = 0;       // its selected nodes
    bool ResultHasFocusedNode = false; // it has a focused node
    bool FilterActive = false;         // FilterExtensions exists
    int PhraseCount = 0;               // search phrases of the phrase pane; 0 while it is hidden

    // The panes and the play-list window.
    bool PreviewVisible = false;    // IsPreviewVisible
    bool ResultInRightPane = false; // IsResultInRightPane
    bool ExplorerVisible = false;   // IsExplorerVisible
    bool PlayListOpen = false;      // PlayListForm exists

    // The document properties page.
    std::optional<TPendingDocumentState> PendingDocument;
    bool DescriptionRowEnabled = false; // DokEigenschaftenTeil3Panel is enabled
    int CurrentServerID = -1;           // CurrentDocument.ServerID
    int CurrentFileID = -1;             // CurrentDocument.FileID

    // Document commands on the result list need its input focus: a selection alone is not enough.
    bool ResultSel() const
    {
        return !PhotoPage && !Busy && ResultListFocused && ResultSelectedCount > 0;
    }
    bool Single() const { return ResultSelectedCount == 1; }
};

// The properties a rule sets; an unset one keeps what the control has.
struct TActionState {
    std::optional<bool> Enabled;
    std::optional<bool> Visible;
    std::optional<QString> Caption;

    bool operator==(const TActionState&) const = default;
};

// Keyed by the component name of the action or control ("KatNeuAction", "FilterPanel", ...).
using TActionStates = QMap<QString, TActionState>;

// The shared update handler: the state of every control it governs, whichever action it runs
// for. Controls it does not list keep their state.
TActionStates DimNeuActionUpdate(const TActionInputs& in);

// The caption of VorschauDocDescOKButton for the pending document (none when a pending new
// document has a kind the button has no text for; the caption then stays as it is).
std::optional<QString> DocDescOKCaption(const std::optional<TPendingDocumentState>& pending);
