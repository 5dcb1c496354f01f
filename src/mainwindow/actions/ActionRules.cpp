/*
 * Turns one snapshot of the window's state into a map of property changes, keyed by control name.
 * A few combined conditions are worked out first, and the rules for tree, database, document and
 * search commands build on them. The rules run on every call whatever the state, so a listed
 * control gets a fresh value each time and does not keep an outdated one. Only the caption of the
 * description button can stay unset.
 */
#include "mainwindow/actions/ActionRules.h"

#include "common/Messages.h"

// Mode is decided before Kind: a Mode of 1 gives Message181 whatever the Kind. With Mode 0, Kind 4
// gives Message71 and Kind 3 Message72, while Kind 0 leaves the switch and yields no caption.
std::optional<QString> DocDescOKCaption(const std::optional<TPendingDocumentState>& pending)
{
    if (!pending)
        return Message73;
    if (pending->Mode == 1)
        return Message181;
    if (pending->Mode == 0) {
        switch (pending->Kind) {
        case 1:
        case 2:
        case 4:
            return Message71;
        case 3:
            return Message72;
        default:
            break;
        }
    }
    return std::nullopt;
}

TActionStates DimNeuActionUpdate(const TActionInputs& in)
{
    TActionStates s;
    // The subscript creates the entry on first use and touches one property, so the others stay
    // unset and the control keeps them.
    const auto enable = [&s](const char* name, bool on) { s[QLatin1String(name)].Enabled = on; };
    const auto show = [&s](const char* name, bool on) { s[QLatin1String(name)].Visible = on; };

    const bool rootOrCategory = in.Kind == 1 || in.Kind == 2;
    const bool category = in.Kind == 2;
    const bool root = in.Kind == 1;
    // A focused node of a writable database: the common ground of every command that writes.
    const bool writableNode = in.HasNode && !in.ReadOnly;
    // Commands that change the tree itself, open to the locked-tree setting.
    const bool treeEditable = !in.Busy && !in.LockedTree && writableNode;

    show("JahrGenerierenAction", !in.ReadOnly && in.IsDate);

    // On a writable, unlocked, idle database root (Kind 1) a category can be created but not
    // changed or deleted; those two need Kind 2.
    const bool katNeu = !in.IsDate && treeEditable && rootOrCategory;
    const bool katAendern = !in.IsDate && treeEditable && category;
    enable("KatNeuAction", katNeu);
    enable("KatAendernAction", katAendern);
    enable("KatLoeschenAction", katAendern);

    // Unlike import below, export also accepts date categories. The trailing underscore is needed
    // because export is a C++ keyword.
    const bool export_ = !in.PhotoPage && treeEditable && rootOrCategory;
    enable("ExportAction", export_);
    enable("CDGenerierenAction", export_);
    enable("ImportAction", !in.PhotoPage && !in.IsDate && treeEditable && rootOrCategory);

    const bool assign = !in.PhotoPage && treeEditable && category;
    enable("DateienZuordnenAction", assign);
    enable("ZuordnungsWizardAction", assign);
    enable("VerzeichnisWizardAction", !in.PhotoPage && treeEditable && rootOrCategory);
    // It writes to every writable database: never while another operation runs.
    enable("StdAblageAssistentAction", !in.Busy);

    // LockedTree is left out on purpose of the condition: a locked tree still takes documents,
    // only its structure is fixed.
    const bool addDocument = !in.PhotoPage && !in.Busy && writableNode;
    enable("DokScannenAction", addDocument);
    enable("BrokenLinksAction", addDocument);
    enable("BaumNeuesDokumentItem", addDocument);
    enable("PlayListNeuSpeichernAction", addDocument && in.PlayListOpen);
    enable("NetworkDBConnectAction", !in.PhotoPage && !in.Busy);
    // Opening a database while an operation runs would reopen a database in use.
    enable("LocalDBAction", !in.Busy);
    enable("ReadOnlyDBConnectAction", !in.Busy);
    enable("LiveUpdateAction", !in.CDMode);
    // The clipboard's content is not looked at: the paste itself refuses what it cannot take.
    enable("PasteAction", addDocument);

    const bool onRoot = !in.PhotoPage && !in.IsDate && !in.Busy && root;
    // Refreshing also works on a read-only database, while the properties and compacting below
    // need a writable one and an unlocked tree.
    enable("ServerRefreshAction", onRoot && in.HasNode);
    const bool dbProperties = onRoot && !in.LockedTree && writableNode;
    enable("DBEigenschaftenAction", dbProperties);
    enable("DBKomprimierenAction", dbProperties);
    enable("ServerAbmeldenAction", onRoot);
    enable("AlleChildsMarkierenAction", !in.Busy && category);

    show("WinExplorerMaxButton", in.PreviewVisible || in.ResultInRightPane);
    show("VorschauMaxButton", in.ResultInRightPane || in.ExplorerVisible);
    show("FilterPanel", in.FilterActive);

    // With three rows selected in the focused list, copying and deleting are enabled but renaming
    // is not, as it needs exactly one.
    const bool resultSel = in.ResultSel();
    const bool resultOne = resultSel && in.Single();
    enable("DoksKopierenAction", resultSel);
    enable("DokEntfernenAction", resultSel);
    enable("DokLoeschenAction", resultSel);
    enable("ChangeFileAction", resultOne);
    enable("DoksVerschiebenAction", resultSel);
    enable("DokUmbenennenAction", resultOne);
    enable("DokSpeichernUnterAction", resultOne);
    enable("ZuordnungAufhebenAction", resultSel);
    enable("ImWinExplorerSuchenAction", in.ResultHasFocusedNode);

    const bool pending = in.PendingDocument.has_value();
    enable("DocCancelAction", pending);
    // Changing requires that nothing is pending and cancelling that something is, so the two are
    // never enabled together.
    enable("DocAendernAction", in.DescriptionRowEnabled && in.CurrentServerID >= 0 && !pending);
    enable("DokEigenschaftenUebernehmenAction", in.CurrentFileID != -1 && pending);
    if (const std::optional<QString> caption = DocDescOKCaption(in.PendingDocument))
        s[QStringLiteral("VorschauDocDescOKButton")].Caption = *caption;

    enable("SucheAbbrechenAction", in.Searching);
    const bool searchable = !in.PhotoPage && !in.Searching;
    // One marked category or one phrase is enough; with both counts at 0 there is nothing to
    // search by.
    enable("SuchenAction", searchable && (in.CountMarked > 0 || in.PhraseCount > 0));
    enable("SchnellsucheAction", searchable);
    enable("SucheNZGAction", searchable);
    enable("CreateDBAction", !in.PhotoPage && !in.LockedTree);
    enable("UninstallAction", !in.InstallDir.isEmpty());
    return s;
}
