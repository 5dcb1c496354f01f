// The filing assistants from the main window: which category and folder each one gets, what
// is refused before it opens, and how the tree and the explorer marks follow afterwards. A
// single folder dropped on the tree reaches the category assistant through DirWizardTimer.
#include "mainwindow/MainWindow.h"

#include "mainwindow/DialogHelp.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "common/Settings.h"
#include "database/DBManager.h"
#include "dialogs/StdAblageAssistentFenster.h"
#include "dialogs/VerzeichnisWizardFenster.h"
#include "dialogs/ZuordnungsWizardFenster.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/actions/AssistantLaunch.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTimer>

#include <utility>

namespace {

// Shows the wait cursor for the life of a scope. The destructor takes it back, so the early
// returns and exceptions after its declaration restore the pointer too. Copying is deleted because
// a copy would pop a second time for a single push.
struct HourglassCursor {
    HourglassCursor() { PushCursor(Qt::WaitCursor); }
    ~HourglassCursor() { PopCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace

void TMainForm::CreateAssistantActions()
{
    ShowVerzeichnisWizard = [](TVerzeichnisWizardForm& form) { form.exec(); };
    ShowZuordnungsWizard = [](TZuordnungsWizardForm& form) { form.exec(); };
    ShowStdAblageAssistent = [](TStdAblageAssistentForm& form) { form.exec(); };
    AssistantMessage = [this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
        box.exec();
    };

    DirWizardTimer = new QTimer(this);
    DirWizardTimer->setObjectName(QStringLiteral("DirWizardTimer"));
    DirWizardTimer->setInterval(100);
    DirWizardTimer->setSingleShot(true);
    connect(DirWizardTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { DirWizardTimerTimer(); }, this); });

    const struct {
        const char* name;
        const char* caption;
        void (TMainForm::*handler)();
    } defs[] = {
        {"VerzeichnisWizardAction", "Kategorien - Assistent", &TMainForm::VerzeichnisWizardActionExecute},
        {"ZuordnungsWizardAction", "Zuordnungs - Assistent", &TMainForm::ZuordnungsWizardActionExecute},
        {"StdAblageAssistentAction", "Standard Ablage Assistent", &TMainForm::StdAblageAssistentActionExecute},
    };
    for (const auto& def : defs) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QLatin1String(def.name));
        const auto handler = def.handler;
        m_actions->Register(action->objectName(), action, [this, handler] { (this->*handler)(); });
    }
}

// Asks CategoryAssistantLaunch whether the assistant may open for this node and folder, runs it,
// and shows the new category in the tree. Without a node serverID stays -1, the database inputs
// keep their defaults, and the decision is left to the rule.
void TMainForm::RunCategoryAssistant(TCategoryNode* Node, const QString& Folder)
{
    TCategoryTreeCore& core = Baum1->Core();
    TCategoryLaunchInput in;
    in.ReadOnlyTree = Optionen.ReadOnlyTree;
    in.HasNode = Node != nullptr;
    int32_t serverID = -1;
    TServerInfo info;
    if (Node) {
        in.Node = Node->Entry;
        serverID = core.DatabaseOfNode(Node);
        in.HasDatabase = DatabaseManager.GetDatabase(serverID) != nullptr;
        info = DatabaseManager.GetServerInfo(serverID);
        in.DatabaseComputer = info.Computer;
        in.FolderComputer = ServerNameOfPath(Folder);
    }
    // The date category and the folder on another computer are refused with a message, Nothing
    // ends silently, and Open alone leads past the switch.
    switch (CategoryAssistantLaunch(in)) {
    case TCategoryLaunch::Nothing:
        return;
    case TCategoryLaunch::DateCategory:
        if (AssistantMessage)
            AssistantMessage(Message161);
        return;
    case TCategoryLaunch::OtherComputer:
        if (AssistantMessage)
            AssistantMessage(Message58);
        return;
    case TCategoryLaunch::Open:
        break;
    }

    // The form gets the copy of the entry in in.Node. The Node pointer is not used from here on,
    // because the tree may change while the window is open.
    TVerzeichnisWizardForm form(this, info, in.Node, Folder);
    ConnectHelp(form);
    if (ShowVerzeichnisWizard)
        ShowVerzeichnisWizard(form);
    Delay(1);
    HourglassCursor cursor;
    if (!form.Success)
        return;
    // The modal window ran its own event loop: the database and its root are looked up again.
    if (!DatabaseManager.GetDatabase(serverID) || !core.FindRootNode(serverID))
        return;
    // Entry number 0 stands for the top level, so the whole tree of this database is read again
    // and not just the branch of the chosen node.
    Baum1->ReloadSubtree(serverID, 0, true);
    // Looked up after the reload, by numbers, as the reload may have replaced the nodes. If the
    // new category is not found, the selection stays as the reload left it.
    if (TCategoryNode* created = core.FindCategoryNode(serverID, 2, form.CreatedEntry.EntID)) {
        Baum1->SelectCategoryNode(serverID, 2, created->Entry.EntID);
        Baum1->scrollTo(Baum1->IndexOf(created), QAbstractItemView::PositionAtCenter);
    }
    emit ResetExplorerMarks();
}

// From the menu there is no dropped folder, so the assistant starts in the default data folder of
// the focused node's database.
void TMainForm::VerzeichnisWizardActionExecute()
{
    TCategoryNode* node = Baum1->FocusedNode();
    if (!node)
        return;
    const int32_t serverID = Baum1->Core().DatabaseOfNode(node);
    if (!DatabaseManager.GetDatabase(serverID))
        return;
    RunCategoryAssistant(node, DatabaseManager.GetServerInfo(serverID).DefaultDataDir);
}

// Handles the folder waiting in m_dirWizardNode and m_dirWizardFolder. The target is kept as
// numbers, not as a node pointer, so it survives a reload of the tree between the drop and this
// call.
void TMainForm::DirWizardTimerTimer()
{
    // The assistant writes: a running operation finishes first, the folder stays pending.
    if (StatusBusy) {
        // The timer is single-shot: with its interval of 100 ms, a busy state of one second means
        // about ten tries before the assistant opens.
        DirWizardTimer->start();
        return;
    }
    raise();
    activateWindow();
    Delay(1);
    DirWizardTimer->stop();
    // Both values are taken out and cleared before the assistant opens, so a later timeout finds
    // nothing pending and cannot open it twice for the same folder.
    const std::optional<TDirWizardTarget> target = std::exchange(m_dirWizardNode, std::nullopt);
    const QString folder = std::exchange(m_dirWizardFolder, QString());
    if (!target || folder.isEmpty())
        return;
    TCategoryTreeCore& core = Baum1->Core();
    // Kind 1 is a database root, found by its server number alone; other kinds need server, kind
    // and entry number. A target that no longer exists gives null, and the folder is dropped
    // without a message.
    TCategoryNode* node = target->Kind == 1 ? core.FindRootNode(target->ServerID)
                                            : core.FindCategoryNode(target->ServerID, target->Kind, target->EntID);
    if (node)
        RunCategoryAssistant(node, folder);
}

// Works on the marked categories of the focused node's database as well as on the node itself.
// Without a node or an open database the rule receives empty entries.
void TMainForm::ZuordnungsWizardActionExecute()
{
    TCategoryNode* node = Baum1->FocusedNode();
    const int32_t serverID = node ? Baum1->Core().DatabaseOfNode(node) : -1;
    const bool hasDatabase = node && DatabaseManager.GetDatabase(serverID);
    const TFileTypeLaunch launch = FileTypeAssistantTargets(
        hasDatabase, node ? node->Entry : TEntryInfo{},
        hasDatabase ? Baum1->Core().MarkedEntriesOfDatabase(serverID) : TEntryInfos{});
    // Tested before Open, so this refusal reaches the user as an exception with its text, while
    // the other refusals return silently.
    if (launch.LoneRoot)
        throw EAbbruch(Message142);
    if (!launch.Open)
        return;
    const TServerInfo info = DatabaseManager.GetServerInfo(serverID);
    {
        // The inner block destroys the form before the explorer marks are reset. The signal
        // follows even when the assistant was cancelled, unlike in RunCategoryAssistant, where it
        // needs success.
        TZuordnungsWizardForm form(this, info, launch.Entries, info.DefaultDataDir);
        ConnectHelp(form);
        if (ShowZuordnungsWizard)
            ShowZuordnungsWizard(form);
    }
    emit ResetExplorerMarks();
}

// First collects what has to be reloaded, then reloads. The two phases must stay apart, because
// reloading changes the tree that ForEach and the root loop walk through.
void TMainForm::StdAblageAssistentActionExecute()
{
    {
        TStdAblageAssistentForm form(this);
        ConnectHelp(form);
        if (ShowStdAblageAssistent)
            ShowStdAblageAssistent(form);
    }
    // New documents were filed under new day categories: the date branches are read again.
    TCategoryTreeCore& core = Baum1->Core();
    QList<std::pair<int32_t, int32_t>> dateRoots;
    QSet<int32_t> withDateRoot;
    core.ForEach([&](TCategoryNode* n) {
        if (n->Entry.DateCode == QLatin1String("datep")) {
            const int32_t serverID = core.DatabaseOfNode(n);
            // Numbers are stored instead of the node, since an earlier reload in the loop below
            // may delete it.
            dateRoots.append({serverID, n->Entry.EntID});
            withDateRoot.insert(serverID);
        }
        return true;
    });
    // The run may have made the date root itself: the top level is read again to show it.
    QList<int32_t> withoutDateRoot;
    // With databases 3 and 5 open and a date root in 3 only, 3 lands in dateRoots and gets just
    // that branch reloaded, while 5 lands in withoutDateRoot and is read again from the top.
    for (int i = 0; i < core.RootCount(); ++i)
        if (!withDateRoot.contains(core.Root(i)->Entry.ServerID))
            withoutDateRoot.append(core.Root(i)->Entry.ServerID);
    for (const auto& [serverID, entID] : dateRoots)
        Baum1->ReloadSubtree(serverID, entID, false);
    for (const int32_t serverID : withoutDateRoot) {
        TCategoryNode* root = core.FindRootNode(serverID);
        // Read before the reload, which is told to leave the root open or closed as the user had
        // it. A root that is not found counts as closed.
        const bool expanded = root && Baum1->isExpanded(Baum1->IndexOf(root));
        Baum1->ReloadSubtree(serverID, 0, expanded);
    }
    emit ResetExplorerMarks();
}
