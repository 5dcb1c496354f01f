// The tables behind the main menu, the toolbar and the keys, checked without a window.
#include "common/Settings.h"
#include "mainwindow/actions/MainMenuTable.h"

#include <QIcon>
#include <QImage>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Every command of the window's action list, with the twelve language actions.
const QStringList kWindowActions = {
    "LocalDBAction", "ReadOnlyDBConnectAction", "NetworkDBConnectAction", "CreateDBAction", "KatNeuAction",
    "KatAendernAction", "KatLoeschenAction", "AlleChildsMarkierenAction", "ServerAbmeldenAction", "SelectAllAction",
    "DoksKopierenAction", "DokEntfernenAction", "DokScannenAction", "DokLoeschenAction",
    "DokEigenschaftenUebernehmenAction", "ImWinExplorerSuchenAction", "BaumExpandAction", "BaumCollapseAction",
    "BaumSortAction", "BaumDeSelectAction", "SBEinAusBlendenAction", "SuchenAction", "SchnellsucheAction",
    "SucheNZGAction", "BrokenLinksAction", "SucheAbbrechenAction", "ErgebnisAction", "VorschauAction",
    "WinExpNormalAnsichtAction", "EinstellungenAction", "ExportAction", "CDGenerierenAction", "ImportAction",
    "HilfeAction", "LiveUpdateAction", "ProgrammInfoAction", "WeiterEmpfehlenAction", "PraemienkontoAction",
    "UninstallAction", "ServerRefreshAction", "DBEigenschaftenAction", "DBKomprimierenAction",
    "JahrGenerierenAction", "SlideShowAction", "PlayListAction", "PlayListNeuSpeichernAction", "PasteAction",
    "DateienZuordnenAction", "BilderSkalierenAction", "WinExpDoppelAnsichtAction", "ZuordnungAufhebenAction",
    "VerzeichnisWizardAction", "ZuordnungsWizardAction", "StdAblageAssistentAction", "FilterAction",
    "KatUndOderAction", "TrichterAction", "FWAction", "ScannerWaehlenAction", "ChangeFileAction",
    "DokUmbenennenAction", "DoksVerschiebenAction", "DokSpeichernUnterAction", "DocAendernAction",
    "DocCancelAction", "DEUAction", "ENGAction", "FRAAction", "ESPAction", "ITLAction", "PORAction", "SWEAction",
    "FINAction", "NORAction", "DANAction", "NEDAction", "USAAction"};

// How often each action name stands in the menus, sub-menus included.
QMap<QString, int> Occurrences()
{
    // Menu names stand among a menu's items just as actions do, so the names of the sub-menus and
    // of the own-built menus are collected first and kept out of the count.
    QSet<QString> menus(OwnBuiltMenus().begin(), OwnBuiltMenus().end());
    for (const TMenuDef& sub : MainSubMenus())
        menus.insert(sub.Name);
    QMap<QString, int> count;
    // Looking up a name that is not yet in the map inserts it with 0. A first find therefore gives
    // 1, and an action standing in two menus ends at 2.
    const auto tally = [&](const TMenuDef& def) {
        for (const QString& item : def.Items)
            if (item != kMenuSeparator && !menus.contains(item))
                ++count[item];
    };
    for (const TMenuDef& def : MainMenus())
        tally(def);
    // A sub-menu's name was skipped inside its parent, so its items are tallied here from its own
    // definition. An action in both a main menu and a sub-menu also comes to 2.
    for (const TMenuDef& def : MainSubMenus())
        tally(def);
    return count;
}

TEST(MainMenuTableTest, EveryCommandStandsInExactlyOneMenu)
{
    const QMap<QString, int> count = Occurrences();
    // A command that no menu holds is not in the map, and value() then returns 0. The same
    // comparison thus catches commands left out and commands placed twice.
    for (const QString& name : kWindowActions)
        EXPECT_EQ(count.value(name), 1) << name.toStdString();
    // Besides them only the quit command, which the desktop expects.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        EXPECT_TRUE(kWindowActions.contains(it.key()) || it.key() == QLatin1String("BeendenAction"))
            << it.key().toStdString();
    // Compares sizes only: MenuActionNames must have as many entries as there are distinct actions
    // counted here, so a name it listed twice would show.
    EXPECT_EQ(MenuActionNames().size(), count.size());
}

TEST(MainMenuTableTest, MenusAreNamedOnceAndEverySubMenuIsPlacedOnce)
{
    QSet<QString> names;
    // Both lists feed the same set of names, so a sub-menu that shares its name with a main menu
    // fails just like two main menus with one name.
    for (const QList<TMenuDef>* list : {&MainMenus(), &MainSubMenus()})
        for (const TMenuDef& def : *list) {
            EXPECT_FALSE(names.contains(def.Name)) << def.Name.toStdString();
            names.insert(def.Name);
            // The ending is more than style: the placement check below tells a menu from an action
            // by it. A menu named otherwise would never be found among the placed ones.
            EXPECT_TRUE(def.Name.endsWith(QLatin1String("Item"))) << def.Name.toStdString();
            EXPECT_FALSE(def.Caption.isEmpty());
            EXPECT_FALSE(def.Items.isEmpty());
        }
    // A list and not a set, so that duplicates survive: a sub-menu hung into two parents stands
    // here twice and the comparison with the wanted names fails.
    QStringList placed;
    for (const QList<TMenuDef>* list : {&MainMenus(), &MainSubMenus()})
        for (const TMenuDef& def : *list)
            for (const QString& item : def.Items)
                if (item.endsWith(QLatin1String("Item")))
                    placed << item;
    QStringList wanted = OwnBuiltMenus();
    for (const TMenuDef& sub : MainSubMenus())
        wanted << sub.Name;
    // Which parent holds a sub-menu does not matter here, so both lists are sorted before they are
    // compared.
    placed.sort();
    wanted.sort();
    EXPECT_EQ(placed, wanted);
    // The order a desktop user knows: the database first, help last.
    EXPECT_EQ(MainMenus().first().Name, QStringLiteral("DatenbankItem"));
    EXPECT_EQ(MainMenus().last().Name, QStringLiteral("HilfeItem"));
}

TEST(MainMenuTableTest, TheTreesPopupHoldsTheNodeCommandsInTheirOrderEachOnceAndInAMainMenu)
{
    const TMenuDef& popup = TreePopupMenu();
    EXPECT_EQ(popup.Name, QStringLiteral("BaumPopupMenu"));
    // Separators are taken out for the comparison of order and for the test for duplicates; the
    // grouping is checked on the full item list at the end.
    QStringList entries;
    for (const QString& item : popup.Items)
        if (item != kMenuSeparator)
            entries << item;
    EXPECT_EQ(entries, (QStringList{"JahrGenerierenAction", "KatNeuAction", "KatAendernAction", "KatLoeschenAction",
                                    "AlleChildsMarkierenAction", "DateienZuordnenAction", "VerzeichnisWizardAction",
                                    "ZuordnungsWizardAction", "BrokenLinksAction", "BaumNeuesDokumentItem",
                                    "DokScannenAction", "PlayListNeuSpeichernAction", "PasteAction", "ExportAction",
                                    "ImportAction", "ServerRefreshAction", "DBKomprimierenAction",
                                    "ServerAbmeldenAction", "DBEigenschaftenAction"}));
    // Each entry once, and each a command the main menus offer as well.
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()).size(), entries.size());
    // An entry may also open a menu instead of running a command, so a name from OwnBuiltMenus is
    // accepted as well as an action name.
    for (const QString& entry : entries)
        EXPECT_TRUE(MenuActionNames().contains(entry) || OwnBuiltMenus().contains(entry)) << entry.toStdString();
    // Groups, never an empty one.
    EXPECT_NE(popup.Items.first(), kMenuSeparator);
    EXPECT_NE(popup.Items.last(), kMenuSeparator);
    // Starts at 1 because each item is compared with the one before it. Two separators side by
    // side would enclose a group without entries, as one at either end of the popup would.
    for (qsizetype i = 1; i < popup.Items.size(); ++i)
        EXPECT_FALSE(popup.Items[i] == kMenuSeparator && popup.Items[i - 1] == kMenuSeparator) << i;
}

TEST(MainMenuTableTest, ToolbarButtonsHaveFixedTagsPicturesAndTheDefaultHidesTheLeastUsed)
{
    // Collects the tags in the order of the buttons, without those of separators, for the
    // comparison with 0, 1, 2 and so on below.
    QList<int> tags;
    const QStringList menuNames = MenuActionNames();
    for (const TToolbarButtonDef& def : ToolbarButtonDefs()) {
        if (def.Action == kMenuSeparator)
            continue;
        SCOPED_TRACE(def.Action.toStdString());
        tags << def.Tag;
        EXPECT_TRUE(menuNames.contains(def.Action)) << "a button whose command has no menu entry";
        EXPECT_FALSE(def.IconName.isEmpty());
        // Loading the fallback as an image proves that the file is there and can be decoded; a
        // QImage that could not be read is null.
        EXPECT_FALSE(QImage(def.Fallback).isNull()) << def.Fallback.toStdString();
        // When the desktop's theme has no icon of that name, fromTheme returns the fallback, so
        // the check does not depend on the icon theme of the machine.
        EXPECT_FALSE(QIcon::fromTheme(def.IconName, QIcon(def.Fallback)).isNull());
    }
    // Builds 0 up to the number of buttons less one. Three buttons must carry 0, 1, 2 in that
    // order; a gap (0, 2, 3), a double or a swapped pair fails.
    QList<int> wanted;
    for (int t = 0; t < tags.size(); ++t)
        wanted << t;
    EXPECT_EQ(tags, wanted) << "tags are fixed and numbered in button order";

    // The default of the Buttons option is a text of tags divided by semicolons. The parts are
    // trimmed and put into a set, so neither spaces nor their order matter.
    QSet<QString> hidden;
    for (const QString& t : TOptionen{}.Buttons.split(u';'))
        hidden.insert(t.trimmed());
    EXPECT_EQ(hidden, (QSet<QString>{"6", "7", "12", "13"}));
    QStringList hiddenActions;
    // The option holds text, so the tag is turned into text for the lookup. The actions come out
    // in toolbar order: tag 6 gives TrichterAction, 7 SBEinAusBlendenAction, 12 DokScannenAction
    // and 13 PlayListAction.
    for (const TToolbarButtonDef& def : ToolbarButtonDefs())
        if (hidden.contains(QString::number(def.Tag)) && def.Action != kMenuSeparator)
            hiddenActions << def.Action;
    EXPECT_EQ(hiddenActions, (QStringList{"TrichterAction", "SBEinAusBlendenAction", "DokScannenAction", "PlayListAction"}));
}

TEST(MainMenuTableTest, NoKeyRunsTwoCommandsAndEveryKeyedCommandHasAMenuEntry)
{
    // Maps each key to the action that claimed it, so that a second claim can be compared with the
    // first.
    QMap<QKeySequence, QString> owner;
    const QStringList menuNames = MenuActionNames();
    // The tree's keys join the general ones in a single list; a key used in both tables for
    // different commands would otherwise go unnoticed.
    QList<TActionKeyDef> all = ActionKeyDefs();
    all << TreeKeyDefs();
    for (const TActionKeyDef& def : all) {
        EXPECT_TRUE(menuNames.contains(def.Action)) << def.Action.toStdString();
        const QList<QKeySequence> keys = KeysOf(def);
        EXPECT_FALSE(keys.isEmpty()) << def.Action.toStdString();
        for (const QKeySequence& key : keys) {
            const auto it = owner.constFind(key);
            // The same action may claim a key again; a different one fails. The message may read
            // it.value() because it is built only on failure, and then the key was found.
            EXPECT_TRUE(it == owner.cend() || it.value() == def.Action)
                << key.toString().toStdString() << " runs " << it.value().toStdString() << " and "
                << def.Action.toStdString();
            owner[key] = def.Action;
        }
    }
    // The keys the window's own design names.
    EXPECT_EQ(owner.value(QKeySequence(Qt::Key_F1)), QStringLiteral("HilfeAction"));
    EXPECT_EQ(owner.value(QKeySequence(Qt::CTRL | Qt::Key_V)), QStringLiteral("PasteAction"));
    EXPECT_EQ(owner.value(QKeySequence(Qt::CTRL | Qt::Key_A)), QStringLiteral("SelectAllAction"));
    EXPECT_EQ(owner.value(QKeySequence(Qt::Key_Space)), QStringLiteral("KatNeuAction"));
    EXPECT_EQ(owner.value(QKeySequence(Qt::Key_Return)), QStringLiteral("SchnellsucheAction"));
}

} // namespace
