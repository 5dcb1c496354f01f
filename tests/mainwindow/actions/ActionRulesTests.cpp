// The shared enabling rules of the main window, row by row: each case starts from a window
// where a writable category (or database root) is focused and everything is allowed, changes
// one or two facts, and names exactly the controls whose state changes. The whole result is
// compared, so a rule that reads a fact it should not, or a control that goes missing, fails.
#include "common/Messages.h"
#include "mainwindow/actions/ActionRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// GoogleTest finds this printer by argument-dependent lookup on TActionState. It must stay outside
// the anonymous namespace below, because that lookup does not search there and failures would
// print raw bytes instead.
void PrintTo(const TActionState& s, std::ostream* os)
{
    // An unset field prints as "-", which keeps "not touched" apart from "set to false". E(false)
    // prints as {enabled 0, visible -, caption -}.
    const auto flag = [](const std::optional<bool>& b) { return !b ? "-" : (*b ? "1" : "0"); };
    *os << "{enabled " << flag(s.Enabled) << ", visible " << flag(s.Visible) << ", caption "
        << (s.Caption ? qUtf8Printable(*s.Caption) : "-") << "}";
}

namespace {

// E, V and C each fill one field and leave the other two unset. An expected state therefore says
// which property the update sets as well as its value.
TActionState E(bool on) { return {.Enabled = on, .Visible = {}, .Caption = {}}; }
TActionState V(bool on) { return {.Enabled = {}, .Visible = on, .Caption = {}}; }
TActionState C(const QString& text) { return {.Enabled = {}, .Visible = {}, .Caption = text}; }

// A writable category is focused, a search term is marked, one result is selected in the
// focused result list, preview and explorer are shown, a filter is active, the play list is
// open, the current document belongs to an open database and nothing is pending.
TActionInputs CategoryFocused()
{
    // Facts that are not assigned here, such as Busy, ReadOnly, LockedTree, PhotoPage and
    // Searching, keep the defaults of TActionInputs. The rows below switch them on one at a time.
    TActionInputs in;
    in.HasNode = true;
    // Kind 2 stands for a category, 1 for a database root (see RootFocused), and the rows use 0
    // for no kind.
    in.Kind = 2;
    // With no phrase count set, this one marked term is what keeps SuchenAction enabled. The row
    // that sets it to 0 loses that command.
    in.CountMarked = 1;
    in.InstallDir = QStringLiteral("/home/user/.local/share/Kartovia");
    // Focus and selection count work together: the commands in kResultCommands need both. A count
    // of exactly 1 also allows the three that take a single document: ChangeFileAction,
    // DokUmbenennenAction and DokSpeichernUnterAction.
    in.ResultListFocused = true;
    in.ResultSelectedCount = 1;
    // Separate from the selection count: clearing this alone disables ImWinExplorerSuchenAction
    // and nothing else.
    in.ResultHasFocusedNode = true;
    in.FilterActive = true;
    in.PreviewVisible = true;
    in.ExplorerVisible = true;
    in.PlayListOpen = true;
    // DocAendernAction needs this row enabled, a current document in an open database and no
    // pending document, so it starts enabled.
    in.DescriptionRowEnabled = true;
    // Zero is a valid database number here. The row for a document in no open database uses -1, so
    // a check for "greater than zero" would break the starting point.
    in.CurrentServerID = 0;
    in.CurrentFileID = 5;
    return in;
}

// Only Kind differs from the category start, so every difference between the two expected maps
// comes from the kind of the focused node.
TActionInputs RootFocused()
{
    TActionInputs in = CategoryFocused();
    in.Kind = 1;
    return in;
}

// The complete result for the category start. A control that the update begins to set must be
// added here, because the comparison also runs from the actual map back to this one and reports
// unknown names.
TActionStates CategoryExpected()
{
    // Commands that start disabled do so for a reason the rows later remove: the four database
    // commands need a root, SucheAbbrechenAction needs a running search, and DocCancelAction and
    // DokEigenschaftenUebernehmenAction need a pending document.
    return {
        {"JahrGenerierenAction", V(false)},
        {"KatNeuAction", E(true)},
        {"KatAendernAction", E(true)},
        {"KatLoeschenAction", E(true)},
        {"ExportAction", E(true)},
        {"CDGenerierenAction", E(true)},
        {"ImportAction", E(true)},
        {"DateienZuordnenAction", E(true)},
        {"ZuordnungsWizardAction", E(true)},
        {"VerzeichnisWizardAction", E(true)},
        {"StdAblageAssistentAction", E(true)},
        {"DokScannenAction", E(true)},
        {"BrokenLinksAction", E(true)},
        {"BaumNeuesDokumentItem", E(true)},
        {"PlayListNeuSpeichernAction", E(true)},
        {"NetworkDBConnectAction", E(true)},
        {"LocalDBAction", E(true)},
        {"ReadOnlyDBConnectAction", E(true)},
        {"LiveUpdateAction", E(true)},
        {"PasteAction", E(true)},
        {"ServerRefreshAction", E(false)},
        {"DBEigenschaftenAction", E(false)},
        {"DBKomprimierenAction", E(false)},
        {"ServerAbmeldenAction", E(false)},
        {"AlleChildsMarkierenAction", E(true)},
        {"WinExplorerMaxButton", V(true)},
        {"VorschauMaxButton", V(true)},
        {"FilterPanel", V(true)},
        {"DoksKopierenAction", E(true)},
        {"DokEntfernenAction", E(true)},
        {"DokLoeschenAction", E(true)},
        {"ChangeFileAction", E(true)},
        {"DoksVerschiebenAction", E(true)},
        {"DokUmbenennenAction", E(true)},
        {"DokSpeichernUnterAction", E(true)},
        {"ZuordnungAufhebenAction", E(true)},
        {"ImWinExplorerSuchenAction", E(true)},
        {"DocCancelAction", E(false)},
        {"DocAendernAction", E(true)},
        {"DokEigenschaftenUebernehmenAction", E(false)},
        {"VorschauDocDescOKButton", C(Message73)},
        {"SucheAbbrechenAction", E(false)},
        {"SuchenAction", E(true)},
        {"SchnellsucheAction", E(true)},
        {"SucheNZGAction", E(true)},
        {"CreateDBAction", E(true)},
        {"UninstallAction", E(true)},
    };
}

TActionStates RootExpected()
{
    // Starting from the category map keeps the set of controls identical for both starts; only
    // their states are overwritten. The index operator would add a misspelt name as a new entry,
    // which StartingPointsAreWhatTheRowsAssume then reports.
    TActionStates s = CategoryExpected();
    // These commands act on a category itself, so a root turns them off. KatNeuAction is not among
    // them, since a root can be the parent of a new category.
    for (const char* name : {"KatAendernAction", "KatLoeschenAction", "DateienZuordnenAction",
                             "ZuordnungsWizardAction", "AlleChildsMarkierenAction"})
        s[QLatin1String(name)] = E(false);
    // The reverse group: enabled on a root, disabled on a category.
    for (const char* name : {"ServerRefreshAction", "DBEigenschaftenAction",
                             "DBKomprimierenAction", "ServerAbmeldenAction"})
        s[QLatin1String(name)] = E(true);
    return s;
}

// One expected change against the starting point; no state means the control is not set.
struct Change {
    QString name;
    // An empty optional removes the control from the expected map, which is different from a
    // TActionState with unset fields: the update must then not return the control at all.
    std::optional<TActionState> state;
};
using Changes = std::vector<Change>;

// Turns a plain list of names into changes that all expect "disabled", the most frequent outcome
// in the table.
Changes Off(std::initializer_list<const char*> names)
{
    Changes c;
    for (const char* n : names)
        c.push_back({QLatin1String(n), E(false)});
    return c;
}

// Joins two lists of changes. The left one is taken by value, so it can be extended and returned
// without touching the caller's list. The two sides must not repeat a change, because the test
// refuses a row whose change is already in effect.
Changes operator+(Changes a, const Changes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The commands on selected results, which go off together when the result list loses the focus,
// nothing is selected, the program is busy or the photo-import page shows.
// ImWinExplorerSuchenAction is left out because it depends on the focused result instead. The
// list's backing array lives as long as this constant, so the rows can use it at any time.
const std::initializer_list<const char*> kResultCommands = {
    "DoksKopierenAction",     "DokEntfernenAction",  "DokLoeschenAction",
    "ChangeFileAction",       "DoksVerschiebenAction", "DokUmbenennenAction",
    "DokSpeichernUnterAction", "ZuordnungAufhebenAction"};

// Selects the inputs and the expected map as a pair, so that a row cannot combine the inputs of
// one start with the result of the other.
enum class Start { Category, Root };

// One rule case. The label is attached to each failure of the row, since all rows run inside a
// single test.
struct Row {
    const char* label;
    Start start;
    // Edits a fresh copy of the starting inputs, so no row sees the changes of another.
    std::function<void(TActionInputs&)> change;
    // Only the differences from the start belong here. An empty list is a real expectation: the
    // changed facts must leave every control as it was.
    Changes expected;
};

// The table is built when called, not as a global. The captions taken from the message variables
// are thus read while the test runs and do not depend on the order in which globals of different
// source files are initialised.
std::vector<Row> Rows()
{
    return {
        // The focused node and its database.
        {"a date category: no new, rename, delete or import; the year command shows",
         Start::Category, [](TActionInputs& in) { in.IsDate = true; },
         Off({"KatNeuAction", "KatAendernAction", "KatLoeschenAction", "ImportAction"}) +
             Changes{{"JahrGenerierenAction", V(true)}}},
        {"a date category of a read-only database keeps the year command hidden",
         Start::Category,
         [](TActionInputs& in) {
             // Both facts together give the same disabled commands as ReadOnly alone.
             // JahrGenerierenAction is not listed because it must stay hidden, although the date
             // flag on its own would show it.
             in.IsDate = true;
             in.ReadOnly = true;
         },
         Off({"KatNeuAction", "KatAendernAction", "KatLoeschenAction", "ExportAction",
              "CDGenerierenAction", "ImportAction", "DateienZuordnenAction",
              "ZuordnungsWizardAction", "VerzeichnisWizardAction", "DokScannenAction",
              "BrokenLinksAction", "BaumNeuesDokumentItem", "PlayListNeuSpeichernAction",
              "PasteAction"})},
        {"the date flag on a root blocks every database command", Start::Root,
         [](TActionInputs& in) { in.IsDate = true; },
         Off({"KatNeuAction", "ImportAction", "ServerRefreshAction", "DBEigenschaftenAction",
              "DBKomprimierenAction", "ServerAbmeldenAction"}) +
             Changes{{"JahrGenerierenAction", V(true)}}},
        {"a read-only category: nothing that writes", Start::Category,
         [](TActionInputs& in) { in.ReadOnly = true; },
         Off({"KatNeuAction", "KatAendernAction", "KatLoeschenAction", "ExportAction",
              "CDGenerierenAction", "ImportAction", "DateienZuordnenAction",
              "ZuordnungsWizardAction", "VerzeichnisWizardAction", "DokScannenAction",
              "BrokenLinksAction", "BaumNeuesDokumentItem", "PlayListNeuSpeichernAction",
              "PasteAction"})},
        {"the root of a read-only database (a CD): quick search, search without category, "
         "refresh and removal stay; new category, export, import, properties, compacting go",
         Start::Root, [](TActionInputs& in) { in.ReadOnly = true; },
         Off({"KatNeuAction", "ExportAction", "CDGenerierenAction", "ImportAction",
              "VerzeichnisWizardAction", "DokScannenAction", "BrokenLinksAction",
              "BaumNeuesDokumentItem", "PlayListNeuSpeichernAction", "PasteAction",
              "DBEigenschaftenAction", "DBKomprimierenAction"})},
        {"no focused node", Start::Category,
         [](TActionInputs& in) {
             // Both facts are cleared, as Kind describes the focused node. The next row clears
             // HasNode alone on a root and shows the difference: ServerAbmeldenAction stays
             // enabled there because it looks at the kind only.
             in.HasNode = false;
             in.Kind = 0;
         },
         Off({"KatNeuAction", "KatAendernAction", "KatLoeschenAction", "ExportAction",
              "CDGenerierenAction", "ImportAction", "DateienZuordnenAction",
              "ZuordnungsWizardAction", "VerzeichnisWizardAction", "DokScannenAction",
              "BrokenLinksAction", "BaumNeuesDokumentItem", "PlayListNeuSpeichernAction",
              "PasteAction", "AlleChildsMarkierenAction"})},
        {"a root kind without a focused node: only the removal reads no node", Start::Root,
         [](TActionInputs& in) { in.HasNode = false; },
         Off({"KatNeuAction", "ExportAction", "CDGenerierenAction", "ImportAction",
              "VerzeichnisWizardAction", "DokScannenAction", "BrokenLinksAction",
              "BaumNeuesDokumentItem", "PlayListNeuSpeichernAction", "PasteAction",
              "ServerRefreshAction", "DBEigenschaftenAction", "DBKomprimierenAction"})},
        {"a focused node of no kind: only the document commands stay", Start::Category,
         [](TActionInputs& in) { in.Kind = 0; },
         Off({"KatNeuAction", "KatAendernAction", "KatLoeschenAction", "ExportAction",
              "CDGenerierenAction", "ImportAction", "DateienZuordnenAction",
              "ZuordnungsWizardAction", "VerzeichnisWizardAction",
              "AlleChildsMarkierenAction"})},

        // Busy state, locked tree, photo-import page.
        {"busy on a category", Start::Category, [](TActionInputs& in) { in.Busy = true; },
         Off({"KatNeuAction", "KatAendernAction", "KatLoeschenAction", "ExportAction",
              "CDGenerierenAction", "ImportAction", "DateienZuordnenAction",
              "ZuordnungsWizardAction", "VerzeichnisWizardAction", "DokScannenAction",
              "BrokenLinksAction", "BaumNeuesDokumentItem", "PlayListNeuSpeichernAction",
              "NetworkDBConnectAction", "PasteAction", "AlleChildsMarkierenAction", "LocalDBAction",
              "ReadOnlyDBConnectAction", "StdAblageAssistentAction"}) +
             Off(kResultCommands)},
        {"busy on a root", Start::Root, [](TActionInputs& in) { in.Busy = true; },
         Off({"KatNeuAction", "ExportAction", "CDGenerierenAction", "ImportAction",
              "VerzeichnisWizardAction", "DokScannenAction", "BrokenLinksAction",
              "BaumNeuesDokumentItem", "PlayListNeuSpeichernAction", "NetworkDBConnectAction",
              "PasteAction", "ServerRefreshAction", "DBEigenschaftenAction",
              "DBKomprimierenAction", "ServerAbmeldenAction", "LocalDBAction", "ReadOnlyDBConnectAction",
              "StdAblageAssistentAction"}) +
             Off(kResultCommands)},
        {"locked tree on a category", Start::Category,
         [](TActionInputs& in) { in.LockedTree = true; },
         Off({"KatNeuAction", "KatAendernAction", "KatLoeschenAction", "ExportAction",
              "CDGenerierenAction", "ImportAction", "DateienZuordnenAction",
              "ZuordnungsWizardAction", "VerzeichnisWizardAction", "CreateDBAction"})},
        {"locked tree on a root", Start::Root, [](TActionInputs& in) { in.LockedTree = true; },
         Off({"KatNeuAction", "ExportAction", "CDGenerierenAction", "ImportAction",
              "VerzeichnisWizardAction", "DBEigenschaftenAction", "DBKomprimierenAction",
              "CreateDBAction"})},
        {"photo-import page on a category: no assigning, assistant, search, export or import",
         Start::Category, [](TActionInputs& in) { in.PhotoPage = true; },
         Off({"ExportAction", "CDGenerierenAction", "ImportAction", "DateienZuordnenAction",
              "ZuordnungsWizardAction", "VerzeichnisWizardAction", "DokScannenAction",
              "BrokenLinksAction", "BaumNeuesDokumentItem", "PlayListNeuSpeichernAction",
              "NetworkDBConnectAction", "PasteAction", "SuchenAction", "SchnellsucheAction",
              "SucheNZGAction", "CreateDBAction"}) +
             Off(kResultCommands)},
        {"photo-import page on a root: no database command either", Start::Root,
         [](TActionInputs& in) { in.PhotoPage = true; },
         Off({"ExportAction", "CDGenerierenAction", "ImportAction", "VerzeichnisWizardAction",
              "DokScannenAction", "BrokenLinksAction", "BaumNeuesDokumentItem",
              "PlayListNeuSpeichernAction", "NetworkDBConnectAction", "PasteAction",
              "ServerRefreshAction", "DBEigenschaftenAction", "DBKomprimierenAction",
              "ServerAbmeldenAction", "SuchenAction", "SchnellsucheAction", "SucheNZGAction",
              "CreateDBAction"}) +
             Off(kResultCommands)},

        // Windows and settings.
        {"play-list window closed", Start::Category,
         [](TActionInputs& in) { in.PlayListOpen = false; }, Off({"PlayListNeuSpeichernAction"})},
        {"running from a CD", Start::Category, [](TActionInputs& in) { in.CDMode = true; },
         Off({"LiveUpdateAction"})},
        {"program not installed", Start::Category,
         [](TActionInputs& in) { in.InstallDir.clear(); }, Off({"UninstallAction"})},

        // Searches.
        {"a search runs", Start::Category, [](TActionInputs& in) { in.Searching = true; },
         Off({"SuchenAction", "SchnellsucheAction", "SucheNZGAction"}) +
             Changes{{"SucheAbbrechenAction", E(true)}}},
        {"nothing marked and no phrase in a visible phrase pane: no combined search",
         Start::Category, [](TActionInputs& in) { in.CountMarked = 0; },
         Off({"SuchenAction"})},
        {"nothing marked but a phrase given", Start::Category,
         [](TActionInputs& in) {
             // Taken alone, this would disable SuchenAction, as in the row above.
             in.CountMarked = 0;
             // A phrase makes up for the missing mark, so the two changes cancel out and nothing
             // is expected to differ.
             in.PhraseCount = 2;
         },
         {}},
        {"no filter active", Start::Category, [](TActionInputs& in) { in.FilterActive = false; },
         Changes{{"FilterPanel", V(false)}}},

        // The result list.
        {"a selection without the input focus is not enough", Start::Category,
         [](TActionInputs& in) { in.ResultListFocused = false; }, Off(kResultCommands)},
        {"two documents selected: no single-document command", Start::Category,
         [](TActionInputs& in) { in.ResultSelectedCount = 2; },
         Off({"ChangeFileAction", "DokUmbenennenAction", "DokSpeichernUnterAction"})},
        {"input focus but nothing selected", Start::Category,
         [](TActionInputs& in) { in.ResultSelectedCount = 0; }, Off(kResultCommands)},
        {"no focused result", Start::Category,
         [](TActionInputs& in) { in.ResultHasFocusedNode = false; },
         Off({"ImWinExplorerSuchenAction"})},

        // The maximise buttons of the right-hand panes.
        {"no pane beside the others", Start::Category,
         [](TActionInputs& in) {
             // Each maximise button follows the other pane: WinExplorerMaxButton needs
             // PreviewVisible and VorschauMaxButton needs ExplorerVisible. Hiding both panes
             // therefore hides both buttons, and the next two rows check each dependency alone.
             in.PreviewVisible = false;
             in.ExplorerVisible = false;
         },
         Changes{{"WinExplorerMaxButton", V(false)}, {"VorschauMaxButton", V(false)}}},
        {"only the preview", Start::Category, [](TActionInputs& in) { in.ExplorerVisible = false; },
         Changes{{"VorschauMaxButton", V(false)}}},
        {"only the explorer", Start::Category, [](TActionInputs& in) { in.PreviewVisible = false; },
         Changes{{"WinExplorerMaxButton", V(false)}}},
        {"only the result list in the right pane shows both", Start::Category,
         [](TActionInputs& in) {
             in.PreviewVisible = false;
             in.ExplorerVisible = false;
             // The result list in the right pane counts as a neighbour for both buttons, so they
             // stay visible although preview and explorer are hidden.
             in.ResultInRightPane = true;
         },
         {}},

        // Document properties and the pending document.
        {"a change of assignments pending", Start::Category,
         [](TActionInputs& in) { in.PendingDocument = TPendingDocumentState{1, 1}; },
         Changes{{"DocCancelAction", E(true)},
                 {"DocAendernAction", E(false)},
                 {"DokEigenschaftenUebernehmenAction", E(true)},
                 {"VorschauDocDescOKButton", C(Message181)}}},
        {"a new document from a template pending, not yet written", Start::Category,
         [](TActionInputs& in) {
             // The second number picks the caption while the first is 0: 1, 2 and 4 give
             // Message71, 3 gives Message72, and 0 sets no caption. The row above has the same
             // second number with a first number of 1 and gets Message181, so the first number
             // takes precedence there.
             in.PendingDocument = TPendingDocumentState{0, 1};
             // A file number of -2 still allows DokEigenschaftenUebernehmenAction, while -1 in a
             // later row does not. A rule that merely asked for a non-negative number would fail
             // here.
             in.CurrentFileID = -2;
         },
         Changes{{"DocCancelAction", E(true)},
                 {"DocAendernAction", E(false)},
                 {"DokEigenschaftenUebernehmenAction", E(true)},
                 {"VorschauDocDescOKButton", C(Message71)}}},
        {"a scanned document pending", Start::Category,
         [](TActionInputs& in) { in.PendingDocument = TPendingDocumentState{0, 2}; },
         Changes{{"DocCancelAction", E(true)},
                 {"DocAendernAction", E(false)},
                 {"DokEigenschaftenUebernehmenAction", E(true)},
                 {"VorschauDocDescOKButton", C(Message71)}}},
        {"a play list pending", Start::Category,
         [](TActionInputs& in) { in.PendingDocument = TPendingDocumentState{0, 3}; },
         Changes{{"DocCancelAction", E(true)},
                 {"DocAendernAction", E(false)},
                 {"DokEigenschaftenUebernehmenAction", E(true)},
                 {"VorschauDocDescOKButton", C(Message72)}}},
        {"a copy pending while the current file is in no database", Start::Category,
         [](TActionInputs& in) {
             in.PendingDocument = TPendingDocumentState{0, 4};
             // With -1 the command DokEigenschaftenUebernehmenAction stays disabled as at the
             // start. It is missing from the expected changes for that reason, unlike in the other
             // rows with a pending document.
             in.CurrentFileID = -1;
         },
         Changes{{"DocCancelAction", E(true)},
                 {"DocAendernAction", E(false)},
                 {"VorschauDocDescOKButton", C(Message71)}}},
        {"a pending document of a kind without a button text leaves the caption",
         Start::Category,
         [](TActionInputs& in) { in.PendingDocument = TPendingDocumentState{0, 0}; },
         Changes{{"DocCancelAction", E(true)},
                 {"DocAendernAction", E(false)},
                 {"DokEigenschaftenUebernehmenAction", E(true)},
                 {"VorschauDocDescOKButton", std::nullopt}}},
        {"description row disabled", Start::Category,
         [](TActionInputs& in) { in.DescriptionRowEnabled = false; }, Off({"DocAendernAction"})},
        {"current document in no open database", Start::Category,
         [](TActionInputs& in) { in.CurrentServerID = -1; }, Off({"DocAendernAction"})},
    };
}

TEST(ActionRules, EveryRuleOfTheSharedUpdate)
{
    // All rows share one test body. A failed ASSERT leaves that body and skips the remaining rows,
    // while a failed EXPECT lets them run.
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.label);
        TActionInputs in = row.start == Start::Root ? RootFocused() : CategoryFocused();
        TActionStates expected = row.start == Start::Root ? RootExpected() : CategoryExpected();
        row.change(in);
        // Expected changes are applied in order to the map of the start, which turns the short
        // list of a row into a complete result.
        for (const Change& c : row.expected) {
            // This has to come before the index operator below, which would silently insert an
            // empty state for a misspelt name.
            ASSERT_TRUE(expected.contains(c.name)) << qUtf8Printable(c.name);
            // A change that equals the current state would test nothing, so it is rejected. A
            // removal is compared as an empty TActionState, which differs from any entry that sets
            // a field and therefore passes.
            ASSERT_NE(expected[c.name], c.state.value_or(TActionState{}))
                << "the row restates its start for " << qUtf8Printable(c.name);
            if (c.state)
                expected[c.name] = *c.state;
            else
                expected.remove(c.name);
        }

        const TActionStates actual = DimNeuActionUpdate(in);
        // The first direction finds controls that are missing or have the wrong state. Presence is
        // checked first, because value() returns a default state for an absent key and would hide
        // the real cause.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            ASSERT_TRUE(actual.contains(it.key())) << "missing " << qUtf8Printable(it.key());
            EXPECT_EQ(actual.value(it.key()), it.value()) << qUtf8Printable(it.key());
        }
        // The second direction finds controls that the update sets without being expected to. It
        // is what checks a removal: if a caption still came back for a pending document without a
        // button text, it would show up here.
        for (auto it = actual.cbegin(); it != actual.cend(); ++it)
            EXPECT_TRUE(expected.contains(it.key())) << "unexpected " << qUtf8Printable(it.key());
    }
}

// Checks both unmodified starts. If this fails along with the table test, look at CategoryExpected
// and RootExpected first, since every row builds on them.
TEST(ActionRules, StartingPointsAreWhatTheRowsAssume)
{
    EXPECT_EQ(DimNeuActionUpdate(CategoryFocused()), CategoryExpected());
    EXPECT_EQ(DimNeuActionUpdate(RootFocused()), RootExpected());
}

// The button text comes from the message table as it stands, so a language switch shows.
TEST(ActionRules, ButtonCaptionFollowsTheLoadedMessages)
{
    // Message73 is shared by the whole test program, so its text is kept here and put back before
    // the check below. Other tests then see the original text whatever the result.
    const QString saved = Message73;
    Message73 = QStringLiteral("Apply changes");
    const TActionStates s = DimNeuActionUpdate(CategoryFocused());
    Message73 = saved;
    // A control that is absent yields a default state without a caption, so this comparison fails
    // for a missing button as well as for a wrong text.
    EXPECT_EQ(s.value(QStringLiteral("VorschauDocDescOKButton")).Caption,
              QStringLiteral("Apply changes"));
}

} // namespace
