// The database actions of the started window over real databases in temporary folders, with a
// mount table of the test's own: the standard database, connecting, a network database on a
// share, properties, compacting, a year, refresh and closing, the missing engine, and media
// that come and go.
#include "FixtureMounts.h"
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/KRTDM_Schema.h"
#include "database/ServerInfo.h"
#include "database/engine/Connection.h"
#include "dialogs/CreateDBFenster.h"
#include "dialogs/DAOFehltInfoFenster.h"
#include "dialogs/DBAendernFenster.h"
#include "dialogs/DBConnectFenster.h"
#include "dialogs/DatumCreateFenster.h"
#include "dialogs/FolderTree.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/properties/NewDocument.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "platform/MountWatcher.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs act on the modal dialog of type T as soon as it is shown.
template <class T>
void WhenModal(std::function<void(T&)> act)
{
    // Call this before the command that opens the dialog, since that command does not return until
    // the dialog is closed. The timer then fires inside the dialog's own event loop. It lives on
    // the heap because this function returns long before it is done.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The count is shared through a pointer because the lambda holds its captures as constants and
    // could not change a plain int.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        // The cast gives null for a modal window of another type as well as for none, so both
        // count as a try and the timer goes on waiting.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before act runs: act may enter an event loop of its own, and a running timer
            // would then call it a second time.
            timer->stop();
            timer->deleteLater();
            // At 10 ms a try, 500 tries give the dialog about five seconds before the test is
            // marked as failed.
            act(*dialog);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the dialog never came";
        }
    });
    timer->start();
}

void Wait(int ms)
{
    // Spins an event loop instead of sleeping, so the timers and queued events of the window go on
    // during the wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QStringList Captions(const TCategoryNode* node)
{
    QStringList out;
    // A date category is told by its code and any other by its description, so a year node appears
    // as its year, such as 2030. The result is sorted and does not depend on the order in the
    // tree.
    for (const auto& child : node->Children)
        out << (child->Entry.DateCode.isEmpty() ? child->Entry.Description : child->Entry.DateCode);
    out.sort(Qt::CaseInsensitive);
    return out;
}

// Stands in for the desktop's link handling and keeps the addresses. QDesktopServices calls the
// handler by the name of its slot, which is why this needs Q_OBJECT and the moc include at the
// end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Every test gets a home folder, options, program units and mount table of its own, but the window
// is created only by Start(). That leaves room to prepare files, options or the engine probe
// before the window sees them.
class DatabaseActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        // The options are global and would carry over from the test before, so they go back to
        // their defaults. The language is then fixed because some tests compare captions.
        Optionen = TOptionen{};
        Optionen.Language = QStringLiteral("ENG");
        // Built after the temporary home exists, because the units take folders such as
        // MyDocumentsDir from it.
        units = std::make_unique<ProgramUnits>();
        // The answer is fixed so that the tests do not depend on what is installed; the test for
        // the missing engine replaces it with false.
        SetEngineProbe([] { return true; });
        // No demo database: every database open here is one the test opened.
        m_savedDemo = DemoDBEnabled;
        DemoDBEnabled = false;
        // The folders come before the mount table, since Shares() puts the path of the share into
        // it. The medium has a folder from the start but no entry in the table, so it counts as
        // not inserted.
        share = Folder("share");
        medium = Folder("medium");
        mounts = std::make_unique<kvtest::FixtureMounts>(Shares());
        // The sink captures the fixture, so TearDown has to take it away before the fixture is
        // gone.
        SetErrorSink([this](QWidget*, const QString&, const QString& text) { errors << text; });
    }
    void TearDown() override
    {
        // The window goes first, while the databases, the mount table and the home it works with
        // still exist. The databases are closed next, before their files go with the home.
        form.reset();
        DatabaseManager.CloseAll();
        SetErrorSink({});
        mounts.reset();
        units.reset();
        home.reset();
        // The probe and the demo switch are global, so they are put back for the tests that run
        // afterwards.
        SetEngineProbe({});
        DemoDBEnabled = m_savedDemo;
    }

    // An existing folder is no error for mkpath, so asking twice for the same name gives the same
    // path. The path has no slash at its end; callers that set InstallDir add one.
    QString Folder(const QString& name) const
    {
        const QString path = home->path() + '/' + name;
        QDir().mkpath(path);
        return path;
    }
    // The type and the source make this entry a network share: the host in //files/team is the
    // computer name that a database on it later reports.
    QList<kvtest::FixtureMount> Shares() const { return {{share, "cifs", "//files/team"}}; }
    // Writes a database file without going through the window and returns its path, which the
    // tests compare with the DBFile of the opened database.
    static QString MakeDatabase(const QString& folder, const QString& name, const QString& description)
    {
        QDir().mkpath(folder);
        const QString file = folder + '/' + name;
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, description, folder, false, DatabasePassword());
        return file;
    }

    TMainForm& Start()
    {
        // The message handler is set before the window is shown, so that what it reports during
        // startup lands in messages as well.
        form = std::make_unique<TMainForm>();
        form->DatabaseMessage = [this](const QString& text) { messages << text; };
        form->show();
        // An EXPECT and not an ASSERT, because the fatal macros of GoogleTest return without a
        // value and do not compile in a function that returns one.
        EXPECT_TRUE(kvtest::WaitForWindowStartup(*form));
        kvtest::Settle();
        return *form;
    }
    TCategoryTreeCore& Core() { return form->Baum1->Core(); }
    // True says that the action was enabled and its handler ran without an error, not that
    // anything was opened: a dialog the user cancels gives true as well.
    bool Run(const char* action) { return form->Actions().Execute(QString::fromLatin1(action)); }
    void Focus(TCategoryNode* node) { form->Baum1->setCurrentIndex(form->Baum1->IndexOf(node)); }
    TServerInfo OpenInfo(int i = 0) const { return DatabaseManager.GetServerInfoByIndex(i); }
    // Inserts or removes the medium by rewriting the mount table.
    void MountMedium(bool mounted)
    {
        // Only the mount table changes. The folder and its files stay on the disk, so a removed
        // medium is known by its lost entry and not by files that vanished. Recheck makes the
        // watcher look at once, which needs a window from Start().
        QList<kvtest::FixtureMount> table = Shares();
        if (mounted)
            table.append({medium, "iso9660", "/dev/sr0"});
        mounts->Rewrite(table);
        form->MountWatcher()->Recheck();
    }

    // Members are destroyed in reverse order, so the window would go before the mounts, the units
    // and the home even without the resets in TearDown.
    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    std::unique_ptr<kvtest::FixtureMounts> mounts;
    std::unique_ptr<TMainForm> form;
    QString share;
    QString medium;
    // Two separate channels: messages takes what the window reports through DatabaseMessage,
    // errors what reaches the error sink. Tests check which of them was used.
    QStringList messages;
    QStringList errors;

private:
    bool m_savedDemo = true;
};

TEST_F(DatabaseActionsTest, LocalCreatesAndOpensTheStandardDatabase)
{
    Start();
    // Not installed: the installation is offered, and without it nothing is made.
    QList<bool> offered;
    // Answers the offer to install with no and notes its argument, so the test sees how often it
    // came and that the local command passes false.
    form->FirstStartInstall = [&offered](bool openAfter) {
        offered << openAfter;
        return false;
    };
    EXPECT_TRUE(Run("LocalDBAction"));
    EXPECT_EQ(offered, QList<bool>{false});
    EXPECT_EQ(DatabaseManager.Count(), 0);

    // The slash at the end is needed, since the file name is appended directly: Programm/ and
    // Kartov.krt give Programm/Kartov.krt.
    Optionen.InstallDir = Folder("Programm") + '/';
    const QString file = Optionen.InstallDir + "Kartov.krt";
    EXPECT_TRUE(Run("LocalDBAction"));
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_EQ(DatabaseManager.Count(), 1);
    EXPECT_EQ(OpenInfo().DBFile, file);
    EXPECT_EQ(OpenInfo().Kind, 0);
    EXPECT_FALSE(OpenInfo().ReadOnly);
    EXPECT_EQ(OpenInfo().DefaultDataDir, MyDocumentsDir);
    ASSERT_EQ(Core().RootCount(), 1);
    EXPECT_EQ(Core().Root(0)->Entry.Description, Message70);
    EXPECT_EQ(form->Baum1->FocusedNode(), Core().Root(0));
    // Once more: the same database is reopened, not shown twice.
    EXPECT_TRUE(Run("LocalDBAction"));
    EXPECT_EQ(DatabaseManager.Count(), 1);
    EXPECT_EQ(Core().RootCount(), 1);
    // Still the single offer from the start: once InstallDir is set, neither of the two later runs
    // asks for an installation.
    EXPECT_EQ(offered.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DatabaseActionsTest, TheStandardDatabaseMakesTheUsersDocumentsFolderItRecords)
{
    // A fresh home whose desktop names its own documents folder, which does not exist yet.
    ASSERT_TRUE(kvtest::WriteTextFile(home->configHome() + "/user-dirs.dirs",
                                      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                      "XDG_DOCUMENTS_DIR=\"$HOME/Eigene Dateien\"\n"));
    // MyDocumentsDir is worked out when the units are built, so they are built again to see the
    // new user-dirs.dirs. The reset comes first because a plain assignment would create the new
    // units while the old ones still live.
    units.reset();
    units = std::make_unique<ProgramUnits>();
    DemoDBEnabled = false;
    const QString documents = home->path() + "/Eigene Dateien";
    ASSERT_EQ(MyDocumentsDir, documents);
    // Without this precondition the check further down, that the folder exists, would prove
    // nothing about the command.
    ASSERT_FALSE(QFileInfo::exists(documents));
    Start();
    Optionen.InstallDir = Folder("Programm") + '/';
    ASSERT_TRUE(Run("LocalDBAction"));
    ASSERT_EQ(DatabaseManager.Count(), 1);
    EXPECT_EQ(OpenInfo().DefaultDataDir, documents);
    EXPECT_TRUE(QFileInfo(documents).isDir());
    // So a new document is proposed and accepted there.
    QString path;
    // The folder was only just made and holds no Brief.txt, so the name is free as it stands and
    // comes back as the folder plus Brief.txt.
    EXPECT_EQ(FindFreeNewFileName(QStringLiteral("Brief"), OpenInfo().DefaultDataDir, QStringLiteral(".txt"), path),
              TNewNameResult::Free);
    EXPECT_EQ(path, documents + "/Brief.txt");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(DatabaseActionsTest, ConnectPrefersTheStandardFileAndTakesThePortableOneAlone)
{
    const QString both = Folder("both");
    MakeDatabase(both, "Kartov.krt", "Standard");
    MakeDatabase(both, "KartovP.krt", "Portable copy");
    const QString portable = Folder("portable");
    MakeDatabase(portable, "KartovP.krt", "Portable");
    Start();
    // The read-only command gets the folder with both files and must choose Kartov.krt; the
    // network command gets the one with KartovP.krt alone and must take that.
    for (const auto& [command, folder, file] :
         {std::tuple{"ReadOnlyDBConnectAction", both, both + "/Kartov.krt"},
          std::tuple{"NetworkDBConnectAction", portable, portable + "/KartovP.krt"}}) {
        SCOPED_TRACE(command);
        WhenModal<TDBConnectForm>([folder](TDBConnectForm& dialog) {
            dialog.DirBaum->BrowseTo(folder);
            dialog.OKButton->click();
        });
        EXPECT_TRUE(Run(command));
        // Databases are looked up by their folder with the slash at its end, which Folder() leaves
        // out. A number above zero means that one was found.
        const int32_t id = DatabaseManager.FindByDBDir(folder + '/');
        ASSERT_GT(id, 0);
        const TServerInfo info = DatabaseManager.GetServerInfo(id);
        EXPECT_EQ(info.DBFile, file);
        // Another file on a fixed disk: read-only, and no date categories are made in it.
        EXPECT_EQ(info.Kind, 3);
        // This holds for the network command too: its folder lies outside the mounted share, so
        // the place of the file decides and not the command that opened it.
        EXPECT_TRUE(info.ReadOnly);
        const TCategoryNode* root = Core().FindRootNode(id);
        ASSERT_NE(root, nullptr);
        for (const auto& child : root->Children)
            EXPECT_TRUE(child->Children.empty()) << "no year below the date categories";
    }
    EXPECT_EQ(DatabaseManager.Count(), 2);

    // Cancel changes nothing.
    WhenModal<TDBConnectForm>([](TDBConnectForm& dialog) { dialog.AbbruchButton->click(); });
    // Cancelling is no error, so the command still reports true; the unchanged count shows that
    // nothing was opened.
    EXPECT_TRUE(Run("ReadOnlyDBConnectAction"));
    EXPECT_EQ(DatabaseManager.Count(), 2);
}

TEST_F(DatabaseActionsTest, ANetworkDatabaseOnAShareIsWritableWithThisYearsDates)
{
    Optionen.InstallDir = Folder("Programm") + '/';
    Start();
    const QString docs = share + "/docs";
    QDir().mkpath(docs);
    WhenModal<TCreateDBForm>([this, docs](TCreateDBForm& dialog) {
        // The answers are given in the order of the clicks below, first the database folder and
        // then the documents folder. The lambda is mutable because takeFirst shortens its own copy
        // of the list.
        QStringList answers{share, docs};
        dialog.ChooseFolder = [answers](const QString&, const QString&, const QString&, const QString&,
                                        const QString&) mutable { return answers.takeFirst(); };
        dialog.DBOrdnerWaehlenButton->click();
        dialog.DokOrdnerWaehlenButton->click();
        dialog.DBNameEdit->setText(QStringLiteral("Team"));
        dialog.OKButton->click();
    });
    EXPECT_TRUE(Run("CreateDBAction"));
    ASSERT_TRUE(QFile::exists(share + "/Kartov.krt"));
    ASSERT_EQ(DatabaseManager.Count(), 1);
    const TServerInfo info = OpenInfo();
    // The mount table lists the share as cifs, and that makes this a writable network database,
    // unlike the read-only file of kind 3 on a fixed disk.
    EXPECT_EQ(info.Kind, 1);
    EXPECT_FALSE(info.ReadOnly);
    EXPECT_EQ(info.Description, QStringLiteral("Team"));
    EXPECT_EQ(info.DefaultDataDir, docs);
    EXPECT_EQ(info.Computer, QStringLiteral("files"));
    const TCategoryNode* root = Core().FindRootNode(info.ServerID);
    ASSERT_NE(root, nullptr);
    // A single category below the root, and in it just the current year, which is made at opening
    // because the database is writable.
    ASSERT_EQ(root->Children.size(), 1u);
    EXPECT_EQ(Captions(root->Children.front().get()), QStringList{QString::number(QDate::currentDate().year())});
}

TEST_F(DatabaseActionsTest, PropertiesCompactYearRefreshAndDisconnect)
{
    Optionen.InstallDir = Folder("Programm") + '/';
    Start();
    ASSERT_TRUE(Run("LocalDBAction"));
    const int32_t id = OpenInfo().ServerID;
    Focus(Core().FindRootNode(id));

    // The folder chooser has to be replaced before the button is clicked, or the click would open
    // a real one inside the modal dialog.
    WhenModal<TDBAendernForm>([this](TDBAendernForm& dialog) {
        EXPECT_EQ(dialog.OrdnerNameLabel->text(), Optionen.InstallDir);
        dialog.DBNameEdit->setText(QStringLiteral("Household"));
        dialog.ChooseFolder = [this](const QString&, const QString&, const QString&, const QString&,
                                     const QString&) { return Folder("papers"); };
        dialog.DokOrdnerWaehlenButton->click();
        dialog.OKButton->click();
    });
    EXPECT_TRUE(Run("DBEigenschaftenAction"));
    EXPECT_EQ(DatabaseManager.GetServerInfo(id).Description, QStringLiteral("Household"));
    EXPECT_EQ(DatabaseManager.GetServerInfo(id).DefaultDataDir, Folder("papers"));
    // The new name must arrive in two places, the manager's record and the root node in the tree.
    EXPECT_EQ(Core().FindRootNode(id)->Entry.Description, QStringLiteral("Household"));

    EXPECT_TRUE(Run("DBKomprimierenAction"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(DatabaseManager.Count(), 1);

    // The year command is there on the date category.
    TCategoryNode* dates = Core().FindRootNode(id)->Children.front().get();
    ASSERT_EQ(dates->Entry.DateCode, QStringLiteral("datep"));
    Focus(dates);
    // The visibility of the year command depends on the focused node and is read here without
    // running the action, so the update has to be asked for.
    form->Actions().UpdateAll();
    EXPECT_TRUE(form->Actions().Action("JahrGenerierenAction")->isVisible());
    WhenModal<TDatumCreateForm>([](TDatumCreateForm& dialog) {
        dialog.JahrEdit->setText(QStringLiteral("2030"));
        dialog.OKButton->click();
    });
    EXPECT_TRUE(Run("JahrGenerierenAction"));
    EXPECT_EQ(DatabaseManager.Count(), 1);
    // Fetched again from the root, since the command may have rebuilt the tree and the earlier
    // pointer may no longer point to a living node.
    dates = Core().FindRootNode(id)->Children.front().get();
    EXPECT_TRUE(Captions(dates).contains(QStringLiteral("2030")));
    EXPECT_EQ(form->Baum1->FocusedNode(), Core().FindRootNode(id));

    // Refresh reopens under the same number.
    EXPECT_TRUE(Run("ServerRefreshAction"));
    EXPECT_EQ(DatabaseManager.Count(), 1);
    // The number has to survive the refresh: the test goes on using id to find the root node.
    EXPECT_EQ(OpenInfo().ServerID, id);
    ASSERT_NE(Core().FindRootNode(id), nullptr);

    // Closing works on the database of the focused node, so the focus is set again after the
    // refresh.
    Focus(Core().FindRootNode(id));
    EXPECT_TRUE(Run("ServerAbmeldenAction"));
    EXPECT_EQ(DatabaseManager.Count(), 0);
    EXPECT_EQ(Core().RootCount(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DatabaseActionsTest, WithoutTheEngineTheNoticeLinksTheLocalNotesAndNothingOpens)
{
    // Set before Start(), so the window finds no engine from its very beginning.
    SetEngineProbe([] { return false; });
    Optionen.InstallDir = Folder("Programm") + '/';
    Start();
    UrlCatcher catcher;
    // Both schemes are caught, so no click starts a real program, and a link to a web page would
    // be recorded as well and fail the comparison with the local file.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    WhenModal<TDAOFehltInfoForm>([](TDAOFehltInfoForm& notice) {
        QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        // sendEvent delivers the click before it returns, so the link has been followed by the
        // time OK closes the notice.
        QApplication::sendEvent(notice.MSDirectLinkLabel, &click);
        notice.OKButton->click();
    });
    EXPECT_TRUE(Run("LocalDBAction"));
    // Taken back before the assertions, which may leave the test early; the catcher is a local
    // object and must not stay registered after its end.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_FALSE(QFile::exists(Optionen.InstallDir + "Kartov.krt"));
    EXPECT_EQ(DatabaseManager.Count(), 0);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), AppDir + "README.md");
}

TEST_F(DatabaseActionsTest, AMediumOpensItsStandardDatabaseReadOnlyAndClosesItWhenRemoved)
{
    // Both file names lie in the root of the medium, so the test also shows that Kartov.krt is
    // preferred and that one medium opens one database.
    MakeDatabase(medium, "Kartov.krt", "On the CD");
    MakeDatabase(medium, "KartovP.krt", "Portable on the CD");
    const QString sub = medium + "/backup";
    const QString subFile = MakeDatabase(sub, "KartovP.krt", "Backup");
    Start();

    MountMedium(true);
    // No wait is needed: the recheck inside MountMedium has opened the database by the time it
    // returns.
    ASSERT_EQ(DatabaseManager.Count(), 1);
    EXPECT_EQ(OpenInfo().DBFile, medium + "/Kartov.krt");
    EXPECT_EQ(OpenInfo().Kind, 4);
    EXPECT_TRUE(OpenInfo().ReadOnly);
    EXPECT_EQ(Core().RootCount(), 1);

    // A database in a sub-folder of the medium, opened by hand, stays when the medium goes.
    TServerInfo info;
    // Fills the server info from the file, as needed for connecting without a dialog. This file is
    // not in the root of the medium, which is the difference the removal below turns on.
    ASSERT_TRUE(BuildServerInfo(subFile, info));
    form->ConnectDatabase(info);
    ASSERT_EQ(DatabaseManager.Count(), 2);
    MountMedium(false);
    ASSERT_EQ(DatabaseManager.Count(), 1);
    EXPECT_EQ(OpenInfo().DBFile, subFile);
    EXPECT_EQ(Core().RootCount(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DatabaseActionsTest, AMediumWaitsWhileTheWindowIsBusy)
{
    MakeDatabase(medium, "KartovP.krt", "Export CD");
    Start();
    form->StatusBusy = true;
    MountMedium(true);
    EXPECT_EQ(DatabaseManager.Count(), 0);
    // While the window is busy the medium is put on a waiting list instead of being opened or
    // dropped.
    EXPECT_EQ(form->PendingMediaCount(), 1);
    form->StatusBusy = false;
    // Nothing is called to fetch the waiting medium: the window must take it up by itself from its
    // event loop once it is no longer busy.
    Wait(400);
    EXPECT_EQ(form->PendingMediaCount(), 0);
    ASSERT_EQ(DatabaseManager.Count(), 1);
    EXPECT_EQ(OpenInfo().DBFile, medium + "/KartovP.krt");

    // Put in and taken out again while busy: nothing to do afterwards.
    MountMedium(false);
    EXPECT_EQ(DatabaseManager.Count(), 0);
    form->StatusBusy = true;
    MountMedium(true);
    // Taking the medium out must also settle its place on the waiting list. Otherwise the wait
    // below would end with a database opened from a medium that is gone, or with an entry left
    // over.
    MountMedium(false);
    form->StatusBusy = false;
    Wait(400);
    EXPECT_EQ(DatabaseManager.Count(), 0);
    EXPECT_EQ(form->PendingMediaCount(), 0);
}

TEST_F(DatabaseActionsTest, ACopyOfTheOpenWritableDatabaseOnAMediumIsRefused)
{
    Optionen.InstallDir = Folder("Programm") + '/';
    Start();
    ASSERT_TRUE(Run("LocalDBAction"));
    const TServerInfo standard = OpenInfo();
    // The copy has the same content as the open database under another path, so a comparison of
    // paths alone would not recognise it.
    ASSERT_TRUE(QFile::copy(standard.DBFile, medium + "/Kartov.krt"));
    MountMedium(true);
    ASSERT_EQ(DatabaseManager.Count(), 1);
    EXPECT_EQ(OpenInfo().DBFile, standard.DBFile);
    EXPECT_EQ(OpenInfo().ServerID, standard.ServerID);
    // The refusal is a message that names the file on the medium, and the database that was
    // already open keeps its path and number.
    EXPECT_EQ(messages, QStringList{FormatMessage(Message185, medium + "/Kartov.krt")});
    // The list of servers is read after the window has closed, and it must hold the writable
    // original but not the refused copy.
    form->close();
    EXPECT_EQ(ReadServers(), QStringList{standard.DBFile}); // still listed for next time
}

TEST_F(DatabaseActionsTest, AMediumsDatabaseWithObjectsOfItsOwnIsRefused)
{
    const QString file = MakeDatabase(medium, "Kartov.krt", "Tampered");
    {
        // The inner block closes this connection before the window opens the same file.
        kv::db::Connection db(file, DatabasePassword());
        // A view that the program's own schema does not create is enough to have the database
        // refused.
        db.execute(QStringLiteral("CREATE VIEW Everything AS SELECT * FROM File"));
    }
    Start();
    MountMedium(true);
    EXPECT_EQ(DatabaseManager.Count(), 0);
    // This refusal goes to the error display, unlike that of a copy, which arrives as a message.
    EXPECT_EQ(errors, QStringList{FormatMessage(Message186, file)});
}

TEST_F(DatabaseActionsTest, TheDatabaseMenuAndTheTreesPopupHoldTheCommands)
{
    Start();
    // Menus carry the name from the menu table as their object name, so they can be found by it
    // whatever their caption says.
    QMenu* menu = form->findChild<QMenu*>(QStringLiteral("DatenbankItem"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("DB"));
    QStringList names;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            names << a->objectName();
    EXPECT_EQ(names, (QStringList{"LocalDBAction", "ReadOnlyDBConnectAction", "NetworkDBConnectAction",
                                  "CreateDBAction", "ServerRefreshAction", "DBEigenschaftenAction",
                                  "DBKomprimierenAction", "JahrGenerierenAction", "ExportAction", "CDGenerierenAction",
                                  "ImportAction", "ServerAbmeldenAction", "BeendenAction"}));
    EXPECT_EQ(form->Actions().Action("LocalDBAction")->text(), QStringLiteral("Local"));
    // Compares pointers: the popup holds the very actions of the registry, so enabling or
    // disabling one shows in the menu and in the popup alike.
    for (const char* name : {"ServerRefreshAction", "DBKomprimierenAction"})
        EXPECT_TRUE(form->Baum1->BaumPopupMenu()->actions().contains(form->Actions().Action(QString::fromLatin1(name))));

    // The export and import wait for their dialogs.
    Optionen.InstallDir = Folder("Programm") + '/';
    ASSERT_TRUE(Run("LocalDBAction"));
    Focus(Core().Root(0));
    // Without a dialog to call, the export and import commands must be disabled, even with a
    // database open and focused.
    form->ExportDialog = {};
    form->ImportDialog = {};
    form->Actions().UpdateAll();
    for (const char* name : {"ExportAction", "CDGenerierenAction", "ImportAction"})
        EXPECT_FALSE(form->Actions().Action(QString::fromLatin1(name))->isEnabled()) << name;
    QStringList exports;
    // Writes one call as text: description, title, the CD flag and the marked part. Creating a CD
    // gives 1 for the flag and nothing after the last bar.
    form->ExportDialog = [&exports](const TServerInfo& info, const QString& title, bool cd, const QString& marked) {
        exports << QStringLiteral("%1|%2|%3|%4").arg(info.Description, title).arg(cd).arg(marked);
    };
    form->Actions().UpdateAll();
    EXPECT_TRUE(form->Actions().Action("CDGenerierenAction")->isEnabled());
    // Only the export dialog was set, and it enables the commands that use it; the import goes on
    // waiting for its own.
    EXPECT_FALSE(form->Actions().Action("ImportAction")->isEnabled());
    EXPECT_TRUE(Run("CDGenerierenAction"));
    // The dialog's title is the command's caption in the window's language.
    EXPECT_EQ(exports, QStringList{Message70 + u'|' + form->Actions().Action("CDGenerierenAction")->text() + "|1|"});
    EXPECT_EQ(form->Actions().Action("CDGenerierenAction")->text(), QStringLiteral("Create CD"));

    // Busy: the two open commands wait too.
    form->StatusBusy = true;
    // Setting StatusBusy does not touch the actions by itself here, so their state is brought up
    // to date before it is read.
    form->Actions().UpdateAll();
    EXPECT_FALSE(form->Actions().Action("LocalDBAction")->isEnabled());
    EXPECT_FALSE(form->Actions().Action("ReadOnlyDBConnectAction")->isEnabled());
    form->StatusBusy = false;
}

} // namespace

#include "DatabaseActionsTests.moc"
