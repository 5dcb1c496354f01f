// The window's actions: created, registered with their enabling rules, put into the tree's
// pop-up menu, and updated while the window is idle. The main menu places them by name.
#include "mainwindow/MainWindow.h"

#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

struct TActionDef {
    const char* name;
    const char* caption; // as the window is designed; the language script replaces it
    void (TCategoryTree::*handler)();
};

const TActionDef kTreeActions[] = {
    {"KatNeuAction", "Neue Kategorie", &TCategoryTree::KatNeuActionExecute},
    {"KatAendernAction", "Kategorie umbenennen", &TCategoryTree::KatAendernActionExecute},
    {"KatLoeschenAction", "Kategorie löschen", &TCategoryTree::KatLoeschenActionExecute},
    {"AlleChildsMarkierenAction", "Alle untergeordneten Kategorien markieren",
     &TCategoryTree::AlleChildsMarkierenActionExecute},
    {"BaumExpandAction", "Alle aufklappen", &TCategoryTree::BaumExpandActionExecute},
    {"BaumCollapseAction", "Alle zuklappen", &TCategoryTree::BaumCollapseActionExecute},
    {"BaumSortAction", "Sortieren", &TCategoryTree::BaumSortActionExecute},
    {"BaumDeSelectAction", "Markierungen aufheben", &TCategoryTree::BaumDeSelectActionExecute},
};

} // namespace

TActionInputs TMainForm::CollectActionInputs() const
{
    TActionInputs in;
    TServerInfo info;
    in.HasNode = Baum1 && Baum1->FocusedServerInfo(nullptr, info);
    if (in.HasNode) {
        in.ReadOnly = info.ReadOnly;
        in.Kind = Baum1->NodeKind();
        if (const TCategoryNode* node = Baum1->FocusedNode())
            in.IsDate = !node->Entry.DateCode.isEmpty();
    }
    in.CountMarked = Baum1 ? Baum1->Core().CountMarked() : 0;
    in.Busy = StatusBusy;
    in.LockedTree = Optionen.ReadOnlyTree;
    // A search counts from the start of RunSearch, so an idle update in its first event
    // round does not close the cancel command before the databases are asked.
    in.Searching = DatabaseManager.Searching() || m_searchRunning;
    in.CDMode = CDMode;
    in.InstallDir = Optionen.InstallDir;
    in.PhraseCount = PhraseCount();
    in.FilterActive = FilterExtensions.has_value();
    in.PreviewVisible = IsPreviewVisible();
    in.ResultInRightPane = IsResultInRightPane();
    in.ExplorerVisible = IsExplorerVisible();
    // Result list.
    if (FileList1) {
        in.ResultListFocused = FileList1->hasFocus();
        in.ResultSelectedCount = FileList1->SelectedCount();
        in.ResultHasFocusedNode = FileList1->currentIndex().isValid();
    }
    // Document properties.
    if (PendingDocument)
        in.PendingDocument = TPendingDocumentState{PendingDocument->Mode, PendingDocument->Kind};
    in.DescriptionRowEnabled = DokEigenschaftenTeil3Panel && DokEigenschaftenTeil3Panel->isEnabled();
    in.CurrentServerID = CurrentDocument.ServerID;
    in.CurrentFileID = CurrentDocument.FileID;
    in.PlayListOpen = PlayListOpen && PlayListOpen();
    in.PhotoPage = ImportPageActive;
    return in;
}

void TMainForm::CreateActions()
{
    m_actions = std::make_unique<TActionRegistry>([this] { return CollectActionInputs(); }, this);

    for (const TActionDef& def : kTreeActions) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        const auto handler = def.handler;
        m_actions->Register(action->objectName(), action, [this, handler] {
            // Called through a plain pointer: the sanitizers' type check misreads a member
            // pointer called on a member of the captured window, and aborts.
            TCategoryTree* tree = Baum1;
            (tree->*handler)();
        });
    }
    // The pane commands of the layout.
    m_actions->Register(QStringLiteral("ErgebnisAction"), MainLayout.ErgebnisAction, [this] { ErgebnisActionExecute(); });
    m_actions->Register(QStringLiteral("VorschauAction"), MainLayout.VorschauAction, [this] { VorschauActionExecute(); });
    m_actions->Register(QStringLiteral("WinExpNormalAnsichtAction"), MainLayout.WinExpNormalAnsichtAction,
                        [this] { WinExpNormalAnsichtActionExecute(); });
    CreateDropActions();
    CreateResultActions();
    CreateDatabaseActions();
    CreateExportImportDialogs();
    CreateAssistantActions();
    CreateDocumentActions();
    CreateScanActions();
    CreatePreviewActions();
    CreateExplorerActions();
    CreateMusicActions();

    // The idle update: the enabled state follows the tree, the busy state and the panes.
    const auto update = [this] { RunGuarded([this] { m_actions->UpdateAll(); }, this); };
    connect(Baum1->BaumPopupMenu(), &QMenu::aboutToShow, this, update);
    auto* idle = new QTimer(this);
    idle->setInterval(200);
    connect(idle, &QTimer::timeout, this, update);
    idle->start();
}

TActionRegistry& TMainForm::Actions() { return *m_actions; }
