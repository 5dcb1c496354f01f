// The assistants opened by the main window: a folder dropped on the tree reaches the category
// assistant after the timer's tick, the actions hand over their categories, and the tree and
// the explorer marks follow what the assistant filed.
#include "DropWindowFixture.h"

#include "common/Messages.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/StdAblageAssistentFenster.h"
#include "dialogs/VerzeichnisWizardFenster.h"
#include "dialogs/ZuordnungsWizardFenster.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "platform/Environment.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

namespace {

using kvtest::DropWindowTest;

class AssistantLaunchTest : public DropWindowTest {
protected:
    void SetUp() override
    {
        DropWindowTest::SetUp();
        fotos = docs + "/Fotos";
        // Three pictures on two levels; the tests below count on this number and on titel.jpg
        // lying in the folder itself.
        MakeFiles({"Fotos/titel.jpg", "Fotos/2004/a.jpg", "Fotos/2005/b.jpg"});
        form->AssistantMessage = [this](const QString& text) { messages << text; };
        // The hook takes the place of showing the assistant. It notes the category path and the
        // folder as one string, using FullText() because an elided label may display a shortened
        // path, and clicks Start unless the test wants a cancelled run.
        form->ShowVerzeichnisWizard = [this](TVerzeichnisWizardForm& w) {
            shown << w.ParentEntryLabel->text() + u'|' + w.OrdnerLabel->FullText();
            if (startIt)
                w.StartButton->click();
        };
        QObject::connect(form.get(), &TMainForm::ResetExplorerMarks, [this] { ++marks; });
    }
    // Calls DoDrop directly, without mouse positions. The mime data dies when this returns, before
    // the assistant opens at the tick, so the window has to take what it needs from it during the
    // call.
    void DropFolder(const QString& folder, TCategoryNode* target)
    {
        std::unique_ptr<QMimeData> mime(FileMime({folder}));
        const TMimeDropSource source(mime.get());
        form->DoDrop(TDragSource::External, &source, TMainForm::TDropKeys{}, target, nullptr);
    }
    // Runs the event loop until the pending folder drop has been handed on (or ms passed).
    void WaitForTick(int ms = 2000)
    {
        // The time limit keeps a drop that is stuck from hanging the test run. Running out of time
        // reports nothing here; the checks after the call show it.
        QElapsedTimer t;
        t.start();
        while (form->FolderDropPending() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Settle();
    }
    TCategoryNode* ChildOf(TCategoryNode* parent, const QString& caption)
    {
        for (const auto& c : parent->Children)
            if (c->Entry.Description == caption)
                return c.get();
        return nullptr;
    }

    QString fotos;
    QStringList shown;
    bool startIt = true;
    int marks = 0; // ResetExplorerMarks signals
};

TEST_F(AssistantLaunchTest, AFolderDroppedOnACategoryIsFiledAfterTheTick)
{
    DropFolder(fotos, Node("Privat"));
    EXPECT_TRUE(shown.isEmpty()) << "the drop returns before the assistant opens";
    EXPECT_TRUE(form->FolderDropPending());
    WaitForTick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), DatabaseManager.GetEntryPath(serverID, Id("Privat")) + u'|' + fotos);

    // The categories are read again and the new one is focused.
    TCategoryNode* created = ChildOf(Node("Privat"), "Fotos");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(tree().FocusedNode(), created);
    EXPECT_NE(ChildOf(created, "2004"), nullptr);
    // A category holds the files lying directly in its folder: titel.jpg is here, while the
    // pictures of 2004 and 2005 are not.
    EXPECT_EQ(FilesOf(created->Entry.EntID), std::set<QString>{fotos + "/titel.jpg"});
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AssistantLaunchTest, AFolderDroppedOnTheRootGoesToTheTopLevel)
{
    // This takes the way through the mouse position, in contrast to DropFolder. The temporary that
    // owns the mime data lives until the end of the whole statement and so outlasts the drop.
    DragAndDrop(std::unique_ptr<QMimeData>(FileMime({fotos})).get(), Middle(Root()));
    EXPECT_TRUE(messages.isEmpty()) << "no root message for a folder";
    WaitForTick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(Message100 + u'|'));
    EXPECT_NE(ChildOf(Root(), "Fotos"), nullptr);
}

TEST_F(AssistantLaunchTest, RefusalsComeAtTheTickOnly)
{
    const auto network = std::make_unique<QTemporaryDir>();
    const QString share = network->path() + "/share";
    ASSERT_TRUE(kvtest::WriteTextFile(share + "/x.txt", "x"));

    DropFolder(fotos, Node("datep"));
    EXPECT_TRUE(messages.isEmpty()) << "not during the drop";
    WaitForTick();
    EXPECT_EQ(messages, QStringList{Message161});

    messages.clear();
    {
        // The share lies on a network mount of another computer than the local database.
        struct Mounts : kv::Environment {
            QString file;
            QString mountInfoPath() const override { return file; }
        } mounts;
        mounts.file = network->path() + "/mountinfo";
        // Two mounts: the root on a local ext4 disk and the share on nfs4 from srv. The canonical
        // path is used because the temporary folder may be reached through a symbolic link, and a
        // mount table lists resolved paths.
        ASSERT_TRUE(kvtest::WriteTextFile(mounts.file, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                       "2 1 0:50 / " +
                                                           QFile::encodeName(QDir(share).canonicalPath()) +
                                                           " rw - nfs4 srv:/export rw\n"));
        // The drop is judged at the tick, so the replaced environment must stay in force until
        // WaitForTick returns. It is taken back before mounts goes out of scope, since the pointer
        // would dangle otherwise.
        kv::Environment::setCurrent(&mounts);
        DropFolder(share, Node("Privat"));
        WaitForTick();
        kv::Environment::setCurrent(nullptr);
    }
    EXPECT_EQ(messages, QStringList{Message58});

    messages.clear();
    Optionen.ReadOnlyTree = true;
    DropFolder(fotos, Node("Privat"));
    WaitForTick();
    EXPECT_FALSE(form->Actions().Execute(QStringLiteral("VerzeichnisWizardAction")));
    Optionen.ReadOnlyTree = false;
    EXPECT_TRUE(messages.isEmpty()) << "a locked tree says nothing";
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(marks, 0);
}

TEST_F(AssistantLaunchTest, TheTickWaitsWhileBusyAndForgetsAVanishedTarget)
{
    form->SetStatus(6, Qt::WaitCursor);
    DropFolder(fotos, Node("Privat"));
    QElapsedTimer t;
    t.start();
    // A fixed span of 400 ms rather than WaitForTick, which would wait its full two seconds here:
    // the drop is meant to stay pending while the window is busy.
    while (t.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(form->FolderDropPending());
    form->SetStatus(0, Qt::ArrowCursor);
    WaitForTick();
    EXPECT_EQ(shown.size(), 1);

    // The target category is deleted before the tick: nothing opens.
    shown.clear();
    DropFolder(fotos, Node("Briefe"));
    const int32_t briefe = Id("Briefe");
    // Deleting touches the database; reading the parent again takes the node out of the tree as
    // well. The pending drop must notice that its target is gone instead of using the old node.
    DatabaseManager.DeleteEntry(serverID, briefe);
    tree().ReloadSubtree(serverID, Id("Archiv"), true);
    ASSERT_EQ(Node("Briefe"), nullptr);
    WaitForTick();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AssistantLaunchTest, TheCancelledCategoryAssistantLeavesTheTree)
{
    // With startIt off the hook returns without a click on Start, which stands for cancelling:
    // nothing is filed and the marks signal does not come.
    startIt = false;
    tree().setCurrentIndex(tree().IndexOf(Node("Projekte")));
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("VerzeichnisWizardAction")));
    ASSERT_EQ(shown.size(), 1);
    // The action starts at the database's default folder.
    EXPECT_TRUE(shown.first().endsWith(u'|' + DatabaseManager.GetServerInfo(serverID).DefaultDataDir));
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(CountRows("SELECT count(*) FROM File"), 0);
}

TEST_F(AssistantLaunchTest, FileTypeAssistantGetsTheMarkedCategories)
{
    TCategoryNode* privat = Node("Privat");
    TCategoryNode* briefe = Node("Briefe");
    tree().Core().SetMarked(privat, true);
    tree().Core().SetMarked(briefe, true);
    // Projekte has the focus but no mark. It must not be among the targets, since marks go before
    // focus.
    tree().setCurrentIndex(tree().IndexOf(Node("Projekte")));
    QList<int32_t> targets;
    QString folder;
    form->ShowZuordnungsWizard = [&](TZuordnungsWizardForm& w) {
        for (const TEntryInfo& e : w.TargetEntries)
            targets << e.EntID;
        folder = w.OrdnerLabel->FullText();
        w.StartButton->click();
    };
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("ZuordnungsWizardAction")));
    // Compared as sets, because the order of the targets does not matter here. value() gives 0
    // where an entry is missing, so a short list fails the comparison instead of stopping the
    // program.
    EXPECT_EQ(Set(QStringList{QString::number(targets.value(0)), QString::number(targets.value(1))}),
              Set(QStringList{QString::number(Id("Privat")), QString::number(Id("Briefe"))}));
    EXPECT_EQ(folder, DatabaseManager.GetServerInfo(serverID).DefaultDataDir);
    EXPECT_EQ(FilesOf(Id("Privat")).size(), 3u);
    EXPECT_EQ(FilesOf(Id("Briefe")).size(), 3u);
    EXPECT_EQ(marks, 1);

    // Without marks: the focused category alone.
    tree().Core().ClearMarks();
    targets.clear();
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("ZuordnungsWizardAction")));
    EXPECT_EQ(targets, QList<int32_t>{Id("Projekte")});
}

TEST_F(AssistantLaunchTest, DefaultFolderAssistantReloadsTheDateCategories)
{
    int runs = 0;
    form->ShowStdAblageAssistent = [&](TStdAblageAssistentForm& w) {
        ++runs;
        w.exec(); // its own timers start and close it
    };
    form->SetStatus(6, Qt::WaitCursor);
    // While a status is set, Execute answers false and the hook is not reached, as runs still
    // being 0 confirms.
    EXPECT_FALSE(form->Actions().Execute(QStringLiteral("StdAblageAssistentAction"))) << "never while busy";
    form->SetStatus(0, Qt::ArrowCursor);
    EXPECT_EQ(runs, 0);

    ASSERT_NE(Node("datep"), nullptr);
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("StdAblageAssistentAction")));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CountRows("SELECT count(*) FROM File"), 3);
    // The day category of the new documents shows in the tree read again.
    const QStringList days = DaysOf(fotos + "/titel.jpg");
    ASSERT_EQ(days.size(), 1);
    EXPECT_NE(Node(days.first()), nullptr);
    EXPECT_EQ(marks, 1);
}

} // namespace

namespace {

TEST_F(AssistantLaunchTest, ADatabaseWithoutDateRootShowsTheNewOne)
{
    // The date root is gone: the run makes it again, and the top level is read again to show it.
    Db().execute(QStringLiteral("DELETE FROM Entries WHERE Ent_DateCode IS NOT NULL AND Ent_DateCode <> ''"));
    // Parent 0 stands for the top level, so the tree forgets the date root that was deleted behind
    // its back.
    tree().ReloadSubtree(serverID, 0, true);
    ASSERT_EQ(Node("datep"), nullptr);
    form->ShowStdAblageAssistent = [](TStdAblageAssistentForm& w) { w.exec(); };
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("StdAblageAssistentAction")));
    ASSERT_EQ(CountRows("SELECT count(*) FROM Entries WHERE Ent_DateCode = 'datep'"), 1);
    EXPECT_NE(Node("datep"), nullptr);
}

TEST_F(AssistantLaunchTest, ADatabaseClosedWhileTheAssistantWasOpenIsLeftAlone)
{
    form->ShowVerzeichnisWizard = [this](TVerzeichnisWizardForm& w) {
        w.StartButton->click();
        // The database goes while the hook is still running, that is before the window gets to its
        // follow-up work. That work must find the database gone and neither report an error nor
        // send the marks signal.
        DatabaseManager.RemoveDatabase(serverID);
    };
    DropFolder(fotos, Node("Privat"));
    WaitForTick();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(marks, 0);
}

} // namespace

namespace {

TEST_F(AssistantLaunchTest, FileTypeAssistantRefusesALoneRoot)
{
    bool opened = false;
    form->ShowZuordnungsWizard = [&](TZuordnungsWizardForm&) { opened = true; };
    tree().setCurrentIndex(tree().IndexOf(Root()));
    try {
        // The handler is called directly so that its EAbbruch can be caught and its text compared.
        // Should it return normally, the next line records the failure.
        form->ZuordnungsWizardActionExecute();
        ADD_FAILURE() << "a lone root was taken";
    } catch (const EAbbruch& e) {
        EXPECT_EQ(e.message(), Message142);
    }
    EXPECT_FALSE(opened);
    // With a marked category the root is no obstacle.
    tree().Core().SetMarked(Node("Privat"), true);
    // The root still has the focus; the mark alone decides.
    form->ZuordnungsWizardActionExecute();
    EXPECT_TRUE(opened);
}

} // namespace
