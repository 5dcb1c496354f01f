/*
 * Holds the main window's menus, toolbar buttons and keys as constant tables, plus two helpers
 * that derive lists from them. Each table is built on the first call of its function and handed
 * out by reference, so callers may keep pointers to its entries while the program runs. Entries
 * name actions as plain text; the builders resolve each name through a lookup and leave out what
 * it does not find, so a misspelt name shows up only as a missing entry.
 */
#include "mainwindow/actions/MainMenuTable.h"

#include <QSet>

#include <functional>

namespace {

// The tables copy S when they are first built, so no initialiser of a global in another file may
// ask for them: S might not be constructed yet.
const QString S = kMenuSeparator;

} // namespace

// The order here is the order on screen. Name becomes the menu's object name, by which the
// language script finds it, so changing one loses the translation of that menu's caption. An item
// is tried as a separator first, then as a name in MainSubMenus, and only then as an action.
const QList<TMenuDef>& MainMenus()
{
    // The order a desktop user knows: the database (the program's "file"), editing, the
    // categories and documents, the view, searching, the assistants, extras, languages, help.
    static const QList<TMenuDef> menus = {
        {QStringLiteral("DatenbankItem"), QStringLiteral("Datenbank"),
         {"LocalDBAction", "ReadOnlyDBConnectAction", "NetworkDBConnectAction", "CreateDBAction", S,
          "ServerRefreshAction", "DBEigenschaftenAction", "DBKomprimierenAction", "JahrGenerierenAction", S,
          "ExportAction", "CDGenerierenAction", "ImportAction", S, "ServerAbmeldenAction", S, "BeendenAction"}},
        {QStringLiteral("BearbeitenItem"), QStringLiteral("Bearbeiten"),
         {"DoksKopierenAction", "PasteAction", "SelectAllAction", S, "ZuordnungAufhebenAction", "DokEntfernenAction",
          "DokLoeschenAction"}},
        {QStringLiteral("KategorienItem"), QStringLiteral("Kategorien"),
         {"KatNeuAction", "KatAendernAction", "KatLoeschenAction", S, "DateienZuordnenAction", S,
          "AlleChildsMarkierenAction", "BaumDeSelectAction", S, "BaumExpandAction", "BaumCollapseAction",
          "BaumSortAction"}},
        {QStringLiteral("DokumenteItem"), QStringLiteral("Dokumente"),
         {"BaumNeuesDokumentItem", "PlayListNeuSpeichernAction", S, "DocAendernAction",
          "DokEigenschaftenUebernehmenAction", "DocCancelAction", S, "DokSpeichernUnterAction", "DokUmbenennenAction",
          "DoksVerschiebenAction", "ChangeFileAction", "ImWinExplorerSuchenAction", S, "DokScannenAction", "FWAction"}},
        {QStringLiteral("AnsichtItem"), QStringLiteral("Ansicht"),
         {"ErgebnisAction", "WinExpNormalAnsichtAction", "VorschauAction", "SBEinAusBlendenAction", S,
          "WinExpDoppelAnsichtAction", S, "BilderSkalierenAction", S, "PlayListAction", "SlideShowAction"}},
        {QStringLiteral("SucheItem"), QStringLiteral("Suche"),
         {"SuchenAction", "SchnellsucheAction", "SucheNZGAction", "BrokenLinksAction", "SucheAbbrechenAction", S,
          "KatUndOderAction", "TrichterAction", S, "FilterAction"}},
        {QStringLiteral("AssistentenItem"), QStringLiteral("Assistenten"),
         {"VerzeichnisWizardAction", "ZuordnungsWizardAction", "StdAblageAssistentAction"}},
        {QStringLiteral("ExtrasItem"), QStringLiteral("Extras"), {"EinstellungenAction", "ScannerWaehlenAction"}},
        {QStringLiteral("SpracheItem"), QStringLiteral("Sprache"),
         {"DEUAction", "ENGAction", "USAAction", "FRAAction", "ESPAction", "ITLAction", "PORAction", "SWEAction",
          "FINAction", "NORAction", "DANAction", "NEDAction"}},
        {QStringLiteral("HilfeItem"), QStringLiteral("Hilfe"),
         {"HilfeAction", "LiveUpdateAction", S, "ProgrammInfoAction", "UninstallAction", S, "PraemienItem"}},
    };
    return menus;
}

// An entry is reached only where its Name stands as an item of another menu. Sub-menus may nest,
// but none may contain itself, even through another one: both FillMenu and MenuActionNames recurse
// without a depth check.
const QList<TMenuDef>& MainSubMenus()
{
    static const QList<TMenuDef> menus = {
        {QStringLiteral("PraemienItem"), QString::fromUtf8("Prämien"), {"WeiterEmpfehlenAction", "PraemienkontoAction"}},
    };
    return menus;
}

// These names look like menus but have no entry in MainSubMenus, so FillMenu hands them to the
// lookup, which answers with the menu action of a menu built by the window.
const QStringList& OwnBuiltMenus()
{
    static const QStringList menus = {QStringLiteral("BaumNeuesDokumentItem")};
    return menus;
}

// Gives the names in menu order, with a sub-menu's actions at the place where it is inserted:
// "PraemienItem" yields WeiterEmpfehlenAction and PraemienkontoAction right after UninstallAction.
// Only the main menus are walked, so a name used solely in the tree's pop-up or on the toolbar
// would not appear.
QStringList MenuActionNames()
{
    QSet<QString> subMenus(OwnBuiltMenus().begin(), OwnBuiltMenus().end());
    for (const TMenuDef& sub : MainSubMenus())
        subMenus.insert(sub.Name);
    QStringList names;
    // A std::function rather than auto, because the lambda has to call itself by name for
    // sub-menus.
    std::function<void(const TMenuDef&)> walk = [&](const TMenuDef& menu) {
        for (const QString& item : menu.Items) {
            if (item == kMenuSeparator || OwnBuiltMenus().contains(item))
                continue;
            if (subMenus.contains(item)) {
                for (const TMenuDef& sub : MainSubMenus())
                    if (sub.Name == item)
                        walk(sub);
                continue;
            }
            // An action listed in several menus is reported once, at its first place.
            if (!names.contains(item))
                names << item;
        }
    };
    for (const TMenuDef& menu : MainMenus())
        walk(menu);
    return names;
}

// BuildPopupMenu reads only the items, so the caption stays unset.
const TMenuDef& TreePopupMenu()
{
    static const TMenuDef menu = {
        QStringLiteral("BaumPopupMenu"),
        QString(),
        {"JahrGenerierenAction", S, "KatNeuAction", "KatAendernAction", "KatLoeschenAction", "AlleChildsMarkierenAction", S,
         "DateienZuordnenAction", "VerzeichnisWizardAction", "ZuordnungsWizardAction", "BrokenLinksAction", S,
         "BaumNeuesDokumentItem", "DokScannenAction", "PlayListNeuSpeichernAction", "PasteAction", S, "ExportAction",
         "ImportAction", S, "ServerRefreshAction", "DBKomprimierenAction", "ServerAbmeldenAction",
         "DBEigenschaftenAction"},
    };
    return menu;
}

// Tags are stored in the user's settings, so a button keeps its tag when it moves, and a new one
// needs an unused number; otherwise a saved choice would hide the wrong button.
const QList<TToolbarButtonDef>& ToolbarButtonDefs()
{
    // The commands of every day, each under a fixed tag (the setting Buttons lists the hidden
    // ones by tag: 6, 7, 12 and 13 are the least used and hidden by default).
    const auto b = [](int tag, const char* action, const char* icon) {
        // One icon name serves both sources: "folder-new" is looked up in the desktop's theme,
        // with ":/TOOLBAR/folder-new.png" as the fallback picture.
        return TToolbarButtonDef{tag, QLatin1String(action), QLatin1String(icon),
                                 QStringLiteral(":/TOOLBAR/%1.png").arg(QLatin1String(icon))};
    };
    // Separator rows are recognised by their Action before anything else is read, so their tag -1
    // is never used.
    static const QList<TToolbarButtonDef> buttons = {
        b(0, "NetworkDBConnectAction", "network-server"),
        TToolbarButtonDef{-1, S, {}, {}},
        b(1, "KatNeuAction", "folder-new"),
        b(2, "DateienZuordnenAction", "list-add"),
        TToolbarButtonDef{-1, S, {}, {}},
        b(3, "SuchenAction", "edit-find"),
        b(4, "SucheAbbrechenAction", "process-stop"),
        b(5, "KatUndOderAction", "insert-link"),
        b(6, "TrichterAction", "format-indent-more"),
        b(7, "SBEinAusBlendenAction", "insert-text"),
        TToolbarButtonDef{-1, S, {}, {}},
        b(8, "VorschauAction", "document-print-preview"),
        b(9, "WinExpNormalAnsichtAction", "system-file-manager"),
        b(10, "WinExpDoppelAnsichtAction", "window-new"),
        TToolbarButtonDef{-1, S, {}, {}},
        b(11, "FWAction", "camera-photo"),
        b(12, "DokScannenAction", "scanner"),
        b(13, "PlayListAction", "media-playback-start"),
        b(14, "SlideShowAction", "view-fullscreen"),
        TToolbarButtonDef{-1, S, {}, {}},
        b(15, "EinstellungenAction", "preferences-system"),
        b(16, "HilfeAction", "help-contents"),
    };
    return buttons;
}

// One row per action: AssignActionKeys calls setShortcuts, which replaces earlier keys, so a
// second row would discard the first.
const QList<TActionKeyDef>& ActionKeyDefs()
{
    // A desktop without a binding for a standard key (Save As, Quit on some) still gets the
    // usual one.
    static const QList<TActionKeyDef> keys = {
        {QStringLiteral("HilfeAction"), QKeySequence(Qt::Key_F1), QKeySequence::HelpContents},
        {QStringLiteral("PasteAction"), QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence::Paste},
        {QStringLiteral("SelectAllAction"), QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence::SelectAll},
        {QStringLiteral("DoksKopierenAction"), {}, QKeySequence::Copy},
        {QStringLiteral("NetworkDBConnectAction"), {}, QKeySequence::Open},
        {QStringLiteral("KatNeuAction"), {}, QKeySequence::New},
        {QStringLiteral("DokLoeschenAction"), {}, QKeySequence::Delete},
        {QStringLiteral("SuchenAction"), {}, QKeySequence::Find},
        {QStringLiteral("ServerRefreshAction"), {}, QKeySequence::Refresh},
        {QStringLiteral("DokSpeichernUnterAction"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QKeySequence::SaveAs},
        {QStringLiteral("BeendenAction"), QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence::Quit},
    };
    return keys;
}

// Here an action may repeat, as each row carries a single key of its own: Key_Return is the main
// key, Key_Enter the one on the keypad.
const QList<TActionKeyDef>& TreeKeyDefs()
{
    static const QList<TActionKeyDef> keys = {
        {QStringLiteral("SchnellsucheAction"), QKeySequence(Qt::Key_Return)},
        {QStringLiteral("SchnellsucheAction"), QKeySequence(Qt::Key_Enter)},
        {QStringLiteral("KatNeuAction"), QKeySequence(Qt::Key_Space)},
    };
    return keys;
}

// The row's own key comes first, since Qt treats the first shortcut as the primary one, shown in
// menus. The platform's bindings follow without duplicates: where Paste is bound to Ctrl+V and
// Shift+Insert, PasteAction gets Ctrl+V once, then Shift+Insert. The result is empty when there is
// neither an own key nor a binding.
QList<QKeySequence> KeysOf(const TActionKeyDef& def)
{
    QList<QKeySequence> keys;
    if (!def.Own.isEmpty())
        keys << def.Own;
    if (def.Standard != QKeySequence::UnknownKey)
        for (const QKeySequence& k : QKeySequence::keyBindings(def.Standard))
            if (!k.isEmpty() && !keys.contains(k))
                keys << k;
    return keys;
}
