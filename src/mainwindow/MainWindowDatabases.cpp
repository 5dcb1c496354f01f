// Opening databases and showing them in the tree; which ones are opened again next time.
#include "mainwindow/MainWindow.h"

#include "mainwindow/DialogHelp.h"

#include "common/EnvironmentProbes.h"
#include "common/KvUTIL.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/ServerInfo.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "dialogs/CreateDBFenster.h"
#include "dialogs/DAOFehltInfoFenster.h"
#include "dialogs/DBAendernFenster.h"
#include "dialogs/DBConnectFenster.h"
#include "dialogs/DatumCreateFenster.h"
#include "dialogs/ShowMessage.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/databases/ConnectRules.h"
#include "mainwindow/databases/ExportSelection.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QAction>
#include <QMenu>
#include <QMessageBox>

// The common end of the commands that open, create or refresh a database: it closes an open copy,
// adds the database to the manager, and then builds and selects its root in the tree. Kind 2 is
// recognised by its remote address, the other kinds by their database id.
void TMainForm::ConnectDatabase(const TServerInfo& info)
{
    // Opening a database that is open already reopens it.
    const int32_t old = info.Kind == 2 ? DatabaseManager.FindByRemoteAddress(info.RemoteAddress)
                                       : DatabaseManager.FindByDBID(info.DBID);
    if (old > 0) {
        const TServerInfo open = DatabaseManager.GetServerInfo(old);
        // On this refusal the open database stays untouched, because nothing has been closed yet.
        if (DecideConnect(&open, info) == TConnectStep::RefuseCopy) {
            DatabaseMessage(FormatMessage(Message185, info.DBFile));
            return;
        }
        // Called while the database is still known to the manager and its root is still in the
        // tree, so what depends on it can be released first.
        DatabaseClosing(old);
        Baum1->DeleteDatabaseRoot(old);
        DatabaseManager.RemoveDatabase(old);
    }
    const int32_t n = DatabaseManager.AddDatabase(info);
    if (n == -1)
        return;
    PushCursor(Qt::WaitCursor);
    try {
        // Written before the root is added, so the tree already loads the categories of the
        // current year. A read-only database cannot take them and is skipped.
        if (!info.ReadOnly)
            DatabaseManager.CreateYearEntries(n, QDate::currentDate().year());
        Baum1->AddDatabaseRoot(info, old);
        // A root has kind 1 and uses the server number as its entry number too, hence the same
        // value twice. The catch block below gives the cursor back before the error travels on.
        Baum1->SelectCategoryNode(info.ServerID, 1, info.ServerID);
    } catch (...) {
        PopCursor();
        throw;
    }
    PopCursor();
}

bool TMainForm::OpenDatabaseFile(const QString& file)
{
    if (!QFile::exists(file) || DAOStatus != 2)
        return false;
    TServerInfo info;
    const auto show = [this](const QString& text) {
        QMessageBox::warning(this, QString::fromLatin1(MessageBoxTitle), text);
    };
    if (!BuildServerInfo(file, info, show))
        return false;
    ConnectDatabase(info);
    return true;
}

// Each file is tried on its own, so one failure does not keep the others closed. Of three listed
// files with the second missing, the first and third are opened and UnopenedServers holds the
// second.
void TMainForm::OpenListedDatabases()
{
    UnopenedServers.clear();
    for (const QString& file : ReadServers()) {
        bool opened = false;
        try {
            opened = OpenDatabaseFile(file);
        } catch (...) {
            // A database that cannot be opened now is tried again next time.
        }
        if (!opened)
            UnopenedServers.append(file);
    }
}

void TMainForm::SaveOpenDatabases()
{
    // A default server number below 0 means there is none, so Locale records whether a default
    // database is open at this moment.
    Optionen.Locale = DatabaseManager.DefaultServerID() >= 0;
    // Databases on removable media and CDs come back only with their medium.
    WriteServers(DatabaseManager.DatabaseFiles({0, 1, 3}));
}

namespace {

// One row per command. The name is the key under which the registry, the pop-up list and the
// update rules find the action. Two rows may share a handler, as the read-only and the network
// command do.
struct TDatabaseActionDef {
    const char* name;
    const char* caption; // as the window is designed; the language script replaces it
    void (TMainForm::*handler)();
};

// The database commands.
const TDatabaseActionDef kDatabaseActions[] = {
    {"LocalDBAction", "Lokal", &TMainForm::LocalDBActionExecute},
    {"ReadOnlyDBConnectAction", "Read-only Datenbank öffnen", &TMainForm::ReadOnlyDBConnectActionExecute},
    {"NetworkDBConnectAction", "Netzwerk Datenbank öffnen", &TMainForm::ReadOnlyDBConnectActionExecute},
    {"CreateDBAction", "Neue Netzwerk Datenbank anlegen", &TMainForm::CreateDBActionExecute},
    {"ServerRefreshAction", "Refresh", &TMainForm::ServerRefreshActionExecute},
    {"ServerAbmeldenAction", "Server abmelden", &TMainForm::ServerAbmeldenActionExecute},
    {"DBEigenschaftenAction", "Datenbank - Eigenschaften", &TMainForm::DBEigenschaftenActionExecute},
    {"DBKomprimierenAction", "Datenbank komprimieren", &TMainForm::DBKomprimierenActionExecute},
    {"JahrGenerierenAction", "neues Jahr generieren", &TMainForm::JahrGenerierenActionExecute},
};

} // namespace

void TMainForm::CreateDatabaseActions()
{
    DatabaseMessage = [this](const QString& text) { ShowMessage(this, text); };

    for (const TDatabaseActionDef& def : kDatabaseActions) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        const auto handler = def.handler;
        m_actions->Register(action->objectName(), action, [this, handler] { (this->*handler)(); });
    }

    // The export and import commands need their dialogs: without them they stay disabled.
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> handler;
        std::function<bool()> available;
    } dialogActions[] = {
        {"ExportAction", "Export", [this] { ExportActionExecute(false); }, [this] { return bool(ExportDialog); }},
        {"CDGenerierenAction", "CD - Generierung", [this] { ExportActionExecute(true); },
         [this] { return bool(ExportDialog); }},
        {"ImportAction", "Import", [this] { ImportActionExecute(); }, [this] { return bool(ImportDialog); }},
    };
    for (const auto& def : dialogActions) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        const QString name = action->objectName();
        const std::function<bool()> available = def.available;
        m_actions->Register(name, action, def.handler, [this, name, available](QAction* a) {
            const TActionState rule = DimNeuActionUpdate(CollectActionInputs()).value(name);
            a->setEnabled(available() && rule.Enabled.value_or(true));
        });
    }
}

// A non-empty InstallDir counts as installed. Otherwise the first-start installation decides, and
// without such a function the calling command gives up.
bool TMainForm::EnsureInstalled(bool OpenAfter)
{
    if (!Optionen.InstallDir.isEmpty())
        return true;
    return FirstStartInstall ? FirstStartInstall(OpenAfter) : false;
}

// Guards the commands the user starts: the notice explains why nothing opens. OpenDatabaseFile
// checks the same status without a notice, so the start-up list does not raise one for each file.
bool TMainForm::EngineAvailable()
{
    if (DAOStatus == 2)
        return true;
    TDAOFehltInfoForm notice(this);
    notice.exec();
    return false;
}

// Does nothing for a number without a root in the tree, so a repeated call is harmless.
void TMainForm::DisconnectDatabase(int32_t ServerID)
{
    if (!Baum1->Core().FindRootNode(ServerID))
        return;
    DatabaseClosing(ServerID); // its pending document goes with it
    DatabaseManager.RemoveDatabase(ServerID);
    Baum1->DeleteDatabaseRoot(ServerID);
}

bool TMainForm::CreateStandardDatabase(const QString& File, TServerInfo& Info,
                                       const std::function<void(const QString&)>& Prompt)
{
    // A folder that cannot be made is recorded all the same; a new document there is then
    // refused with its own message.
    if (!MyDocumentsDir.isEmpty())
        QDir().mkpath(MyDocumentsDir);
    return DatabaseManager.CreateDatabase(File, Message70, MyDocumentsDir, Info, Prompt);
}

void TMainForm::LocalDBActionExecute()
{
    if (!EnsureInstalled(false) || !EngineAvailable())
        return;
    const auto prompt = [this](const QString& text) { DatabaseMessage(text); };
    const QString file = PathJoin(Optionen.InstallDir, QStringLiteral("Kartov.krt"));
    if (!QFile::exists(file)) {
        TServerInfo created;
        if (!CreateStandardDatabase(file, created, prompt))
            return;
    }
    TServerInfo info;
    if (BuildServerInfo(file, info, prompt))
        ConnectDatabase(info);
}

void TMainForm::ReadOnlyDBConnectActionExecute()
{
    if (!EngineAvailable())
        return;
    // The kind of the database follows from where its file lies, whichever command asked.
    TDBConnectForm form(this);
    ConnectHelp(form);
    if (form.exec() != QDialog::Accepted)
        return;
    // Copied out of the form, so the connection works on a value of its own.
    const TServerInfo info = form.ServerInfo;
    ConnectDatabase(info);
}

void TMainForm::CreateDBActionExecute()
{
    if (!EnsureInstalled(true) || !EngineAvailable())
        return;
    TCreateDBForm form(this);
    ConnectHelp(form);
    if (form.exec() != QDialog::Accepted)
        return;
    TServerInfo info;
    // The file name is fixed, so the chosen folder alone decides where the database lies.
    // CreateDatabase fills info itself, and on false nothing is opened.
    if (DatabaseManager.CreateDatabase(PathJoin(form.DBFolder, QStringLiteral("Kartov.krt")), form.DBName,
                                       form.DocFolder, info, [this](const QString& text) { DatabaseMessage(text); }))
        ConnectDatabase(info);
}

// The information is copied before ConnectDatabase runs, because that deletes the root node it was
// read from, together with its branch.
void TMainForm::ServerRefreshActionExecute()
{
    // Closed and opened again under its own number, its categories loaded anew.
    const TServerInfo info = Baum1->NodeServerInfo(Baum1->FocusedNode());
    ConnectDatabase(info);
    Baum1->SelectCategoryNode(info.ServerID, 1, info.ServerID);
}

// Works on a root node (kind 1) only; on a category nothing happens. The number is passed by value
// and so outlives the node that DisconnectDatabase deletes.
void TMainForm::ServerAbmeldenActionExecute()
{
    const TCategoryNode* node = Baum1->FocusedNode();
    if (node && Baum1->NodeKind(node) == 1)
        DisconnectDatabase(node->Entry.ServerID);
}

void TMainForm::DBEigenschaftenActionExecute()
{
    TCategoryNode* node = Baum1->FocusedNode();
    TServerInfo info = Baum1->NodeServerInfo(node);
    TDBAendernForm form(this, info.DBDir, info.DefaultDataDir, info.Description);
    ConnectHelp(form);
    if (form.exec() != QDialog::Accepted)
        return;
    DatabaseManager.SetDBInfo(info.ServerID, form.DBName, form.DocFolder);
    // Read back from the manager, so the root's caption shows what was stored and not what was
    // typed.
    info = DatabaseManager.GetServerInfo(info.ServerID);
    TEntryInfo entry;
    MakeEntryInfo(1, info.ServerID, info.ServerID, 0, info.Description, entry);
    Baum1->Core().SetNodeEntry(node, entry);
}

// Compacts the database the focused node belongs to. The cursor is restored on both ways out, and
// an error goes on to the caller.
void TMainForm::DBKomprimierenActionExecute()
{
    const TServerInfo info = Baum1->NodeServerInfo(Baum1->FocusedNode());
    PushCursor(Qt::WaitCursor);
    try {
        DatabaseManager.CompactDatabase(info.ServerID);
    } catch (...) {
        PopCursor();
        throw;
    }
    PopCursor();
}

void TMainForm::JahrGenerierenActionExecute()
{
    TCategoryNode* node = Baum1->FocusedNode();
    if (!node)
        return; // the command is shown on date categories only
    const TServerInfo info = Baum1->NodeServerInfo(node);
    TDatumCreateForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    // The entered year is written here, and ConnectDatabase adds the current year as well when the
    // database is writable. The tree is rebuilt only after both, so it shows them together.
    DatabaseManager.CreateYearEntries(info.ServerID, form.GetEnteredYear());
    // Reopened so the tree shows the new categories.
    ConnectDatabase(info);
    Baum1->SelectCategoryNode(info.ServerID, 1, info.ServerID);
}

// Serves both export and CD generation. PrepareExport checks the marks and the focused node and
// either names a refusal or the database to export from; the lambda lets it ask for category
// paths.
void TMainForm::ExportActionExecute(bool CDExport)
{
    const TExportStart start = PrepareExport(Baum1->Core(), Baum1->FocusedNode(), [](int32_t serverID, int32_t entID) {
        return DatabaseManager.GetEntryPath(serverID, entID);
    });
    if (!start.Refusal.isEmpty()) {
        DatabaseMessage(start.Refusal);
        return;
    }
    const TServerInfo info = DatabaseManager.GetServerInfo(start.ServerID);
    // The dialog gets the caption of the action that started it, read from the live action so that
    // a translated text is used.
    const QAction* action = m_actions->Action(CDExport ? QStringLiteral("CDGenerierenAction") : QStringLiteral("ExportAction"));
    if (ExportDialog)
        ExportDialog(info, action ? action->text() : QString(), CDExport, start.MarkedText);
}

// The focused node supplies both the database and the category that the import dialog starts with.
void TMainForm::ImportActionExecute()
{
    TServerInfo info;
    if (!Baum1->FocusedServerInfo(nullptr, info) || !ImportDialog)
        return;
    ImportDialog(info, Baum1->Core().GetNodeEntry(Baum1->FocusedNode()));
}
