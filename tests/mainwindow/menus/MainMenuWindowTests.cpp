// The main menu, the toolbar and the keys of the started window over a real database: every
// action has one place in the menus, a caption in every language and a state that enables it;
// the toolbar holds the daily commands; no key runs two commands; the help repeats the menu.
#include "DocumentWindowFixture.h"
#include "common/LangScript.h"
#include "common/ToolbarButtons.h"
#include "dialogs/EinstellungenFenster.h"
#include "mainwindow/actions/MainMenuTable.h"
#include "mainwindow/results/SearchRunner.h"
#include "support/windows/HilfeFenster.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <utility>

namespace {

const QStringList kLanguages = QStringLiteral("DEU ENG FRA ITL NED DAN POR NOR SWE FIN ESP").split(u' ');

// The few actions the rules never enable in the states this test sets up, with the reason
// (none at present: a search is caught while it runs, so its cancel command counts too).
const QMap<QString, const char*> kNeverEnabledHere = {};

// A result list that runs a probe while the search that fills it is still running.
class TProbingSink : public IResultSink {
public:
    explicit TProbingSink(std::function<void()> probe) : m_probe(std::move(probe)) {}
    void SetDocuments(TFileInfos) override { m_probe(); }
    void Clear() override { m_probe(); }
    TFileInfos Documents() const override { return {}; }
    void ApplyExtensionFilter(const QStringList&) override {}
    void ClearFilter() override {}
    void ShowResultCount() override {}

private:
    std::function<void()> m_probe;
};
// Actions whose caption is a text of the message table, set by the rules.
const QMap<QString, const char*> kCaptionFromMessages = {
    {"DokEigenschaftenUebernehmenAction", "Message73, Message181, Message71 or Message72 by the pending document"},
};

// Every entry of the menu bar: the action's name with the menus it sits in, sub-menus by path.
QMultiMap<QString, QString> MenuPlaces(const QMenuBar* bar)
{
    QMultiMap<QString, QString> places;
    const std::function<void(const QMenu*, const QString&)> walk = [&](const QMenu* menu, const QString& path) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu() && !OwnBuiltMenus().contains(a->menu()->objectName()))
                walk(a->menu(), path + u'/' + a->menu()->objectName());
            else
                places.insert(a->menu() ? a->menu()->objectName() : a->objectName(), path);
        }
    };
    for (QAction* top : bar->actions())
        if (top->menu())
            walk(top->menu(), top->menu()->objectName());
    return places;
}

// The menu structure as names: "Menu[entry,entry,Sub[...]]". The New menu's templates have no
// anchor in the help, so the menus the window builds itself are left out.
QString Structure(const QMenu* menu)
{
    QStringList items;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || (a->menu() && OwnBuiltMenus().contains(a->menu()->objectName())))
            continue;
        items << (a->menu() ? Structure(a->menu()) : a->objectName());
    }
    return menu->objectName() + u'[' + items.join(u',') + u']';
}

QStringList Structures(const QMenuBar* bar)
{
    QStringList menus;
    for (QAction* top : bar->actions())
        if (top->menu())
            menus << Structure(top->menu());
    return menus;
}

class MainMenuWindowTest : public kvtest::DocumentWindowTest {
protected:
    TMainForm& f() { return *form; }
    QStringList AllActions()
    {
        QStringList names = form->Actions().Names();
        for (QAction* a : form->SprachAktionen)
            names << a->objectName();
        return names;
    }
    // Runs the idle update and notes every action it leaves enabled.
    void Record(QSet<QString>& enabled)
    {
        form->Actions().UpdateAll();
        for (QAction* a : form->SprachAktionen)
            form->DEUActionUpdate(a);
        for (const QString& name : AllActions())
            if (QAction* a = form->MenuAction(name); a && a->isEnabled())
                enabled.insert(name);
    }
    void Focus(const TCategoryNode* node)
    {
        tree().SelectCategoryNode(node->Entry.ServerID, node->Entry.Kind, node->Entry.EntID);
        Settle();
    }
};

TEST_F(MainMenuWindowTest, EveryActionHasOneMenuACaptionInEveryLanguageAndAStateThatEnablesIt)
{
    const QStringList names = AllActions();
    ASSERT_GT(names.size(), 70);

    // One place in the main menus (the pop-up menus may repeat it).
    const QMultiMap<QString, QString> places = MenuPlaces(f().menuBar());
    for (const QString& name : names)
        EXPECT_EQ(places.count(name), 1) << name.toStdString() << " in " << places.values(name).join(u' ').toStdString();
    for (const QString& placed : places.uniqueKeys())
        EXPECT_TRUE(names.contains(placed) || OwnBuiltMenus().contains(placed)) << placed.toStdString();

    // A caption in all eleven languages.
    for (const QString& lang : kLanguages) {
        SCOPED_TRACE(lang.toStdString());
        QStringList lines;
        GetSectionLines(QStringLiteral("[MainForm-%1]").arg(lang), lines);
        for (const QString& name : names) {
            if (kCaptionFromMessages.contains(name))
                continue;
            QString caption;
            SetMessageText(caption, name + QStringLiteral(".Caption"), lines);
            EXPECT_FALSE(caption.isEmpty()) << name.toStdString();
        }
    }

    // Enabled by the rules in some state of the tree, the list and the properties page.
    QSet<QString> enabled;
    Focus(Root()); // a writable database root
    Record(enabled);
    TCategoryNode* projekte = Node(QStringLiteral("Projekte"));
    tree().Core().SetMarked(projekte, true); // something to search for
    Focus(projekte);
    form->PlayListOpen = [] { return true; }; // a play-list window to save
    Record(enabled);
    form->PlayListOpen = [] { return false; };
    TProbingSink probe([&] { Record(enabled); }); // a quick search, while it runs
    form->SetResultSink(&probe);
    EXPECT_TRUE(form->Actions().Execute(QStringLiteral("SchnellsucheAction")));
    form->SetResultSink(form->FileList1);
    Focus(Node(QString::number(QDate::currentDate().year()))); // a date category
    Record(enabled);

    const TFileInfos docs = Catalogue({QStringLiteral("brief.txt"), QStringLiteral("notiz.txt")});
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0}));
    Record(enabled);
    form->RequestPreview(docs.first());
    form->ViewerTimerTimer();
    form->ShowDocumentProperties(true);
    Settle();
    Record(enabled);
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("DocAendernAction")));
    ASSERT_TRUE(form->PendingDocument);
    Record(enabled);

    for (const QString& name : names)
        EXPECT_TRUE(enabled.contains(name) || kNeverEnabledHere.contains(name)) << name.toStdString();
    for (auto it = kNeverEnabledHere.cbegin(); it != kNeverEnabledHere.cend(); ++it) {
        EXPECT_TRUE(names.contains(it.key())) << it.key().toStdString();
        EXPECT_FALSE(enabled.contains(it.key())) << it.key().toStdString() << " is enabled after all";
    }
}

TEST_F(MainMenuWindowTest, TheMenusFollowTheTableAndLeaveOutWhatIsNotRegistered)
{
    // The tree's pop-up menu follows its table the same way, the New menu included.
    QStringList popupWanted;
    for (const QString& item : TreePopupMenu().Items)
        if (item != kMenuSeparator && f().MenuAction(item))
            popupWanted << (OwnBuiltMenus().contains(item) ? item : f().MenuAction(item)->objectName());
    QStringList popupShown;
    for (QAction* a : tree().BaumPopupMenu()->actions())
        if (!a->isSeparator())
            popupShown << (a->menu() ? a->menu()->objectName() : a->objectName());
    EXPECT_EQ(popupShown, popupWanted);
    EXPECT_EQ(popupWanted.size(), 19) << "every entry of the table has its command";
    for (QAction* a : tree().BaumPopupMenu()->actions()) {
        if (!a->isSeparator()) {
            EXPECT_EQ(a, a->menu() ? a->menu()->menuAction() : f().MenuAction(a->objectName()))
                << "the main menu's own command: " << a->objectName().toStdString();
        }
    }

    QStringList titles;
    for (QAction* top : f().menuBar()->actions())
        titles << top->menu()->objectName();
    QStringList wanted;
    for (const TMenuDef& def : MainMenus())
        wanted << def.Name;
    EXPECT_EQ(titles, wanted);
    // In table order, each entry once; names the window has no action for are left out.
    const QMultiMap<QString, QString> places = MenuPlaces(f().menuBar());
    for (const QString& name : MenuActionNames()) {
        EXPECT_EQ(places.count(name), f().MenuAction(name) ? 1 : 0) << name.toStdString();
    }
    auto* documents = f().menuBar()->findChild<QMenu*>(QStringLiteral("DokumenteItem"));
    ASSERT_NE(documents, nullptr);
    EXPECT_TRUE(documents->actions().contains(f().BaumNeuesDokumentItem->menuAction()));
    // The titles follow the language.
    f().MenuAction(QStringLiteral("DEUAction"))->trigger();
    EXPECT_EQ(documents->title(), QStringLiteral("Dokumente"));
    f().MenuAction(QStringLiteral("ENGAction"))->trigger();
    EXPECT_EQ(documents->title(), QStringLiteral("Documents"));
    EXPECT_EQ(f().menuBar()->findChild<QMenu*>(QStringLiteral("DatenbankItem"))->title(), QStringLiteral("DB"));
    EXPECT_EQ(f().MenuAction(QStringLiteral("BeendenAction"))->text(), QStringLiteral("Quit"));
}

TEST_F(MainMenuWindowTest, TheToolbarHoldsTheDailyCommandsAndTheSettingHidesButtonsNotCommands)
{
    QToolBar* bar = f().MainLayout.Toolbar;
    QList<QAction*> buttons;
    QStringList commands;
    for (QAction* slot : bar->actions()) {
        if (slot->isSeparator())
            continue;
        buttons << slot;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(slot));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->defaultAction(), nullptr);
        commands << button->defaultAction()->objectName();
        EXPECT_FALSE(button->defaultAction()->icon().isNull()) << commands.last().toStdString();
        EXPECT_EQ(slot->text(), button->defaultAction()->text());
    }
    QStringList wanted;
    QString hiddenTags;
    for (const TToolbarButtonDef& def : ToolbarButtonDefs()) {
        if (def.Action == kMenuSeparator || !f().MenuAction(def.Action))
            continue;
        wanted << def.Action;
        if (QStringList{"6", "7", "12", "13"}.contains(QString::number(def.Tag)))
            hiddenTags += QString::number(def.Tag) + u';';
    }
    EXPECT_EQ(commands, wanted);

    // The default setting hides the four least used buttons, and their commands stay in the menus.
    QString hidden;
    ButtonTagList(&buttons, false, hidden);
    EXPECT_EQ(hidden, hiddenTags);
    QAction* trichter = f().MenuAction(QStringLiteral("TrichterAction"));
    EXPECT_TRUE(trichter->isVisible());
    EXPECT_TRUE(f().menuBar()->findChild<QMenu*>(QStringLiteral("SucheItem"))->actions().contains(trichter));
    EXPECT_TRUE(f().MainLayout.ToolbarPanel->isVisible());

    // The settings dialog's button page lists exactly these buttons, with their captions.
    TEinstellungenForm settings(form.get(), bar, f().MainLayout.ToolbarPanel);
    const QAbstractItemModel* model = settings.SymbolListe->model();
    ASSERT_EQ(model->rowCount(), buttons.size());
    for (int row = 0; row < model->rowCount(); ++row) {
        EXPECT_EQ(model->index(row, 0).data().toString(), QString(buttons[row]->text()).remove(u'&'));
        EXPECT_EQ(model->index(row, 0).data(Qt::CheckStateRole).toInt(),
                  buttons[row]->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
}

TEST_F(MainMenuWindowTest, NoKeyRunsTwoCommandsInTheWindowOrItsTree)
{
    QMap<QKeySequence, QString> owner;
    const auto claim = [&](const QKeySequence& key, const QString& name) {
        const auto it = owner.constFind(key);
        EXPECT_TRUE(it == owner.cend() || it.value() == name)
            << key.toString().toStdString() << ": " << it.value().toStdString() << " and " << name.toStdString();
        owner[key] = name;
    };
    for (QAction* a : form->findChildren<QAction*>())
        for (const QKeySequence& key : a->shortcuts())
            claim(key, a->objectName());
    for (const TActionKeyDef& def : TreeKeyDefs())
        for (const QKeySequence& key : KeysOf(def))
            claim(key, def.Action);

    // The keys the design names, and the desktop's own where a command matches one.
    QAction* help = f().MenuAction(QStringLiteral("HilfeAction"));
    EXPECT_TRUE(help->shortcuts().contains(QKeySequence(Qt::Key_F1)));
    EXPECT_EQ(help->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_TRUE(f().MenuAction(QStringLiteral("PasteAction"))->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_V)));
    EXPECT_TRUE(f().MenuAction(QStringLiteral("SelectAllAction"))->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_A)));
    EXPECT_EQ(owner.value(QKeySequence(QKeySequence::Find)), QStringLiteral("SuchenAction"));
    EXPECT_EQ(owner.value(QKeySequence(QKeySequence::Open)), QStringLiteral("NetworkDBConnectAction"));
    EXPECT_EQ(owner.value(QKeySequence(QKeySequence::New)), QStringLiteral("KatNeuAction"));
    EXPECT_EQ(owner.value(QKeySequence(Qt::CTRL | Qt::Key_Q)), QStringLiteral("BeendenAction"));
    // Keyed commands belong to the window itself, so their keys work while the menu bar is away.
    for (const TActionKeyDef& def : ActionKeyDefs()) {
        if (QAction* a = f().MenuAction(def.Action)) {
            EXPECT_TRUE(f().actions().contains(a)) << def.Action.toStdString();
        }
    }
}

TEST_F(MainMenuWindowTest, TheTreeHandlesExactlyTheKeysTheKeyTableGivesIt)
{
    int quickSearches = 0;
    QObject::connect(form->Baum1, &TCategoryTree::quickSearchRequested, form.get(), [&] { ++quickSearches; });
    const auto nodes = [this] {
        int n = 0;
        tree().Core().ForEach([&](TCategoryNode*) {
            ++n;
            return true;
        });
        return n;
    };
    for (const TActionKeyDef& def : TreeKeyDefs()) {
        SCOPED_TRACE(def.Action.toStdString());
        Focus(Node(QStringLiteral("Privat")));
        const int before = nodes();
        const int searchesBefore = quickSearches;
        const QKeySequence key = KeysOf(def).value(0);
        QKeyEvent press(QEvent::KeyPress, key[0].key(), Qt::NoModifier);
        QCoreApplication::sendEvent(form->Baum1, &press);
        Settle();
        if (def.Action == QLatin1String("SchnellsucheAction")) {
            EXPECT_EQ(quickSearches, searchesBefore + 1);
        } else {
            ASSERT_EQ(def.Action, QStringLiteral("KatNeuAction"));
            EXPECT_EQ(nodes(), before + 1); // a new category below the focused one
        }
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != form->Baum1)
            form->Baum1->setFocus(); // leave the new category's name as it is
    }
}

TEST_F(MainMenuWindowTest, TheHelpWindowRepeatsTheMainMenuAndItsLanguage)
{
    THilfeForm help(f().menuBar());
    EXPECT_EQ(Structures(help.MainMenu1), Structures(f().menuBar()));
    EXPECT_EQ(help.MainMenu1->findChild<QMenu*>(QStringLiteral("BaumNeuesDokumentItem")), nullptr);
    // Each entry jumps to the anchor named after its action; the titles follow a language change.
    ASSERT_FALSE(help.Aktionen.isEmpty());
    f().MenuAction(QStringLiteral("ENGAction"))->trigger();
    help.show();
    help.activateWindow();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&help, &activate);
    EXPECT_EQ(help.MainMenu1->findChild<QMenu*>(QStringLiteral("DokumenteItem"))->title(), QStringLiteral("Documents"));
    EXPECT_EQ(help.findChild<QAction*>(QStringLiteral("BeendenAction"))->text(), QStringLiteral("Quit"));
}

} // namespace
