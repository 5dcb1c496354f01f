// Each document action end to end through the window: the clipboard, removing and deleting,
// another file, renaming, moving and unassigning, with real databases and files.
#include "DocumentWindowFixture.h"

#include "common/Messages.h"
#include "database/KRTDM.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <cerrno>

namespace kvtest {
namespace {

// The second document loses its file after it was catalogued but stays listed and selected. Two
// rows are therefore chosen, and the action has to drop the one without a file instead of offering
// a dead path.
TEST_F(DocumentWindowTest, CopyPutsTheExistingFilesOnTheClipboard)
{
    TFileInfos docs = Catalogue({"a.txt", "b.txt"});
    QFile::remove(docs[1].FullPath);
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0, 1}));
    ASSERT_TRUE(Run("DoksKopierenAction"));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(docs[0].FullPath)});
    // File managers of the GNOME family read this format: the verb "copy" on the first line, then
    // the encoded URLs. The comparison is exact, so a second URL, a trailing newline or an
    // unencoded path would fail it.
    EXPECT_EQ(mime->data("x-special/gnome-copied-files"), "copy\n" + QUrl::fromLocalFile(docs[0].FullPath).toEncoded());
}

TEST_F(DocumentWindowTest, RemoveTakesRecordsAndRowsButLeavesTheFiles)
{
    const TFileInfos docs = Catalogue({"a.txt", "b.txt", "c.txt"});
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0, 2}));
    // A declined question must leave the three rows alone. Run still returns true here, so its
    // result tells that the action ran through, not that anything was removed.
    answer = QMessageBox::No;
    ASSERT_TRUE(Run("DokEntfernenAction"));
    EXPECT_EQ(questions, QStringList{Message31});
    EXPECT_EQ(ListedPaths().size(), 3);

    answer = QMessageBox::Yes;
    int marks = 0;
    // Connected after the declined run, so the count covers the confirmed one alone: two documents
    // removed together give one signal, not two.
    QObject::connect(form.get(), &TMainForm::ResetExplorerMarks, [&] { ++marks; });
    ASSERT_TRUE(Run("DokEntfernenAction"));
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(ListedPaths(), QStringList{docs[1].FullPath});
    // FileIdOf yields -1 for a path that has no record. Rows 0 and 2 were selected, so a.txt and
    // c.txt lose theirs while b.txt between them keeps its ID.
    EXPECT_EQ(FileIdOf(docs[0].FullPath), -1);
    EXPECT_EQ(FileIdOf(docs[2].FullPath), -1);
    EXPECT_EQ(FileIdOf(docs[1].FullPath), docs[1].FileID);
    EXPECT_TRUE(QFileInfo::exists(docs[0].FullPath));
    EXPECT_EQ(form->FileStatusPanel0->text(), QStringLiteral("1 %1").arg(Message27));
}

TEST_F(DocumentWindowTest, DeleteSendsTheFilesToThePrivateTrash)
{
    const TFileInfos docs = Catalogue({"a.txt", "b.txt"});
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0}));
    ASSERT_TRUE(Run("DokLoeschenAction"));
    EXPECT_EQ(questions, QStringList{Message32});
    EXPECT_FALSE(QFileInfo::exists(docs[0].FullPath));
    // The file keeps its plain name in the trash, and neither a row nor a message is left behind
    // for it.
    EXPECT_TRUE(QFileInfo::exists(Trash() + "a.txt"));
    EXPECT_EQ(ListedPaths(), QStringList{docs[1].FullPath});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DocumentWindowTest, FilesTheTrashRefusesStayListedAndAreNamedInOneMessage)
{
    const TFileInfos docs = Catalogue({"a.txt", "b.txt"});
    List(docs);
    // A plain file where the trash folder would be: no trash can be made.
    ASSERT_TRUE(WriteTextFile(home->dataHome() + "/Trash", "not a folder"));
    SKIP_WITHOUT_FOCUS(Select({0, 1}));
    // The refusal does not show in the result of Run, which is true as after a success; it has to
    // be read from the rows, the records and the messages.
    ASSERT_TRUE(Run("DokLoeschenAction"));
    EXPECT_EQ(ListedPaths().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(docs[0].FullPath));
    // The record may go only together with its file. A document whose file could not be trashed
    // must stay catalogued under the same ID, or the file would be left without its categories.
    EXPECT_EQ(FileIdOf(docs[0].FullPath), docs[0].FileID);
    // Two refused files share one message: the fixed text first, then both paths. The size is
    // asserted because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(form->TrashRefusedMessage));
    EXPECT_TRUE(messages[0].contains(docs[0].FullPath));
    EXPECT_TRUE(messages[0].contains(docs[1].FullPath));
}

TEST_F(DocumentWindowTest, SeveralDatabasesAndReadOnlyOnesAreRefused)
{
    // Catalogued first: the manager asks every open database to assign, and a read-only one
    // refuses the write.
    TFileInfos listed = Catalogue({"a.txt"});
    // A second database file on the fixed disk opens read-only.
    const QString other = home->path() + "/Other.krt";
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(other, QStringLiteral("Andere"), docs, false, DatabasePassword());
    ASSERT_TRUE(form->OpenDatabaseFile(other));
    int32_t otherID = -1;
    // Opening the file reports success but not the ID, so the new database is found as the root
    // whose ServerID differs from the fixture's. If none does, otherID stays -1 and the test
    // stops.
    for (int i = 0; i < tree().Core().RootCount(); ++i)
        if (tree().Core().Root(i)->Entry.ServerID != serverID)
            otherID = tree().Core().Root(i)->Entry.ServerID;
    ASSERT_NE(otherID, -1);
    ASSERT_TRUE(DatabaseManager.GetServerInfo(otherID).ReadOnly);

    // This row starts as a copy of the a.txt entry and gets the other database's ID and a path of
    // its own. Nothing is assigned in the read-only database for it; for the refusals it is enough
    // that the row carries that ServerID.
    TFileInfo foreign = listed[0];
    foreign.ServerID = otherID;
    foreign.FullPath = MakeFiles({"b.txt"}).first();
    List({listed[0], foreign});
    // A usable target folder is set, so a refused move cannot be put down to a missing one.
    moveTarget = home->path();
    SKIP_WITHOUT_FOCUS(Select({0, 1}));
    // One row from each database is selected. The three actions refuse such a mixture with
    // Message173, before the read-only state of one of them becomes the reported reason.
    for (const char* action : {"DokEntfernenAction", "DokLoeschenAction", "DoksVerschiebenAction"}) {
        SCOPED_TRACE(action);
        messages.clear();
        ASSERT_TRUE(Run(action));
        EXPECT_EQ(messages, QStringList{Message173});
    }
    EXPECT_EQ(ListedPaths().size(), 2);
    // With the read-only row alone the reason changes to Message171. The messages are cleared once
    // for both runs, hence two entries, and the rename is refused before its dialog opens.
    Select({1});
    messages.clear();
    Run("DokEntfernenAction");
    Run("DokUmbenennenAction");
    EXPECT_EQ(messages, (QStringList{Message171, Message171}));
    EXPECT_TRUE(renameAsked.isEmpty());

    // Unassigning over both: each database frees its own documents, the read-only one none.
    tree().Core().SetMarked(Node(QStringLiteral("Projekte")), true);
    Select({0, 1});
    ASSERT_TRUE(Run("ZuordnungAufhebenAction"));
    EXPECT_TRUE(FilesOf(Id(QStringLiteral("Projekte"))).empty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DocumentWindowTest, ChangeFileKeepsIdsCategoriesAndPhrases)
{
    const TFileInfos docs = Catalogue({"a.txt", "b.txt"});
    TDokEigenschaften props;
    // FileInfo tells which document is meant, so it is set before the call. The last argument of
    // AccessDokEigenschaften gives the direction: false reads into props, true writes it back.
    // Reading first keeps the other properties unchanged when the phrases are written.
    props.FileInfo = docs[0];
    DatabaseManager.AccessDokEigenschaften(props, false);
    props.Phrases = {QStringLiteral("rechnung")};
    DatabaseManager.AccessDokEigenschaften(props, true);
    const QString other = MakeFiles({"neu.txt"}).first();
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0}));

    changeTo = docs[1].FullPath; // already catalogued
    ASSERT_TRUE(Run("ChangeFileAction"));
    // An entry of changeAsked is the title, a bar and the start folder. section(u'/', 0, -2) drops
    // the last part of a path: "/x/y/a.txt" gives "/x/y", without a slash at the end.
    EXPECT_EQ(changeAsked, QStringList{Message164 + u'|' + docs[0].FullPath.section(u'/', 0, -2)});
    EXPECT_EQ(messages, QStringList{Message165});
    EXPECT_EQ(FileIdOf(docs[0].FullPath), docs[0].FileID);

    changeTo = other;
    ASSERT_TRUE(Run("ChangeFileAction"));
    // The existing record is pointed at the new path instead of being deleted and made anew. Its
    // ID stays the same, and with it the category and the phrases checked below.
    EXPECT_EQ(FileIdOf(other), docs[0].FileID);
    EXPECT_EQ(FileIdOf(docs[0].FullPath), -1);
    EXPECT_TRUE(QFileInfo::exists(docs[0].FullPath)); // no file moves
    EXPECT_EQ(ListedPaths()[0], other);
    EXPECT_EQ(FilesOf(Id(QStringLiteral("Projekte"))).count(other), 1u);
    // A fresh object looked up by the new path, so the phrases compared come from the database and
    // not from props above.
    TDokEigenschaften after;
    after.FileInfo = DatabaseManager.GetFileInfoByPath(serverID, other);
    DatabaseManager.AccessDokEigenschaften(after, false);
    EXPECT_EQ(OpenStringsToList(after.Phrases), QStringList{"rechnung"});
}

TEST_F(DocumentWindowTest, RenameFollowsTheFileAndReplacesAStaleRecord)
{
    const TFileInfos docs = Catalogue({"a.txt", "stale.txt"});
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0}));

    // Only the letter case; the preview's document follows its file.
    form->RequestPreview(docs[0]);
    newName = QStringLiteral("A.txt");
    ASSERT_TRUE(Run("DokUmbenennenAction"));
    EXPECT_EQ(form->CurrentDocument.FullPath, docs[0].FullPath.section(u'/', 0, -2) + "/A.txt");
    EXPECT_TRUE(form->ViewerTimer->isActive());
    // The dialog is given the folder with its closing slash and the present name, recorded here
    // with a bar between them.
    EXPECT_EQ(renameAsked, QStringList{docs[0].FullPath.section(u'/', 0, -2) + "/|a.txt"});
    const QString renamed = docs[0].FullPath.section(u'/', 0, -2) + "/A.txt";
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_EQ(FileIdOf(renamed), docs[0].FileID);
    EXPECT_EQ(ListedPaths()[0], renamed);
    EXPECT_EQ(FilesOf(Id(QStringLiteral("Projekte"))).count(renamed), 1u);

    // A record whose file is gone holds the new name: it goes, the renamed one takes it.
    QFile::remove(docs[1].FullPath);
    newName = QStringLiteral("stale.txt");
    Select({0});
    ASSERT_TRUE(Run("DokUmbenennenAction"));
    EXPECT_EQ(FileIdOf(docs[1].FullPath), docs[0].FileID);
    // Two rows become one: the stale row leaves with its record, and the renamed document now
    // shows that path under its own ID.
    EXPECT_EQ(ListedPaths(), QStringList{docs[1].FullPath});

    // The file vanished after the question: the system's text, nothing changes.
    Select({0});
    QFile::remove(docs[1].FullPath);
    // The file must be there when the action starts, so that the run gets as far as the question.
    // The dialog handler below then removes it, which places the failure between the answer and
    // the rename.
    ASSERT_TRUE(WriteTextFile(docs[1].FullPath, "back"));
    newName = QStringLiteral("x.txt");
    form->RenameDialog = [&](const QString& folder, const QString&) {
        QFile::remove(docs[1].FullPath);
        // The folder already ends in a slash, so the name is simply appended.
        return folder + newName;
    };
    ASSERT_TRUE(Run("DokUmbenennenAction"));
    // The messages were not cleared in this test, so the single entry also shows that both earlier
    // renames went through silently.
    EXPECT_EQ(messages, QStringList{qt_error_string(ENOENT)});
    EXPECT_EQ(FileIdOf(docs[1].FullPath), docs[0].FileID);
}

// Fixture for the moves: it creates a target folder below the test's home and presets it in
// moveTarget, so a test can run the move action without choosing a folder first.
class DocumentMoveTest : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        // The base must be set up first, since home is used on the next line.
        DocumentWindowTest::SetUp();
        moveTarget = home->path() + "/Ziel";
        QDir().mkpath(moveTarget);
    }
    // Built from the current moveTarget, so a test that assigns another folder also changes what
    // this returns.
    QString Target(const QString& name) const { return moveTarget + u'/' + name; }
};

TEST_F(DocumentMoveTest, MovesFollowTheFilesAndAskBeforeReplacing)
{
    const TFileInfos docs = Catalogue({"a.txt", "b.txt", "c.txt"});
    // b.txt exists at the target and is kept; c.txt replaces a catalogued file there.
    ASSERT_TRUE(WriteTextFile(Target("b.txt"), "kept"));
    ASSERT_TRUE(WriteTextFile(Target("c.txt"), "replaced"));
    TFileInfo there;
    FillFileInfo(serverID, -1, -1, Target("c.txt"), QString(), nullptr, there);
    // This assignment catalogues the file at the target, so FileIdOf finds an ID for it below. The
    // move of c.txt then meets a record as well as a file, and both have to give way.
    DatabaseManager.AssignOneFile(there, {Node(QStringLiteral("Privat"))->Entry});
    const int32_t replacedID = FileIdOf(Target("c.txt"));
    List(docs);
    // Answers by file name instead of with one fixed reply: No for b.txt, Yes for c.txt. a.txt has
    // no namesake at the target, so it must not appear in replaceAsked.
    form->ReplaceQuestion = [&](const QString& existing, const QString& moving) {
        replaceAsked << QFileInfo(existing).fileName();
        EXPECT_EQ(QFileInfo(moving).path(), docs[0].FullPath.section(u'/', 0, -2));
        return existing.endsWith("c.txt") ? int(QMessageBox::Yes) : int(QMessageBox::No);
    };
    SKIP_WITHOUT_FOCUS(Select({0, 1, 2}));
    ASSERT_TRUE(Run("DoksVerschiebenAction"));
    EXPECT_EQ(replaceAsked, (QStringList{"b.txt", "c.txt"}));
    EXPECT_EQ(FileIdOf(Target("a.txt")), docs[0].FileID);
    EXPECT_EQ(FileIdOf(docs[1].FullPath), docs[1].FileID); // kept where it was
    EXPECT_EQ(ReadTextFile(Target("b.txt")), "kept");
    // The moved document brings its ID along to the new path. The inequality below rules out that
    // the replaced record simply stayed in place.
    EXPECT_EQ(FileIdOf(Target("c.txt")), docs[2].FileID);
    EXPECT_NE(FileIdOf(Target("c.txt")), replacedID);
    EXPECT_EQ(ReadTextFile(Trash() + "c.txt"), "replaced"); // never overwritten
    // The rows keep their order. Two show their new paths, and the declined b.txt still shows its
    // old one.
    EXPECT_EQ(ListedPaths(), (QStringList{Target("a.txt"), docs[1].FullPath, Target("c.txt")}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DocumentMoveTest, TheSameFolderAndALinkedFolderAreSkippedWithoutAQuestion)
{
    const TFileInfos docs = Catalogue({"a.txt"});
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0}));
    // The link leads to the documents' own folder under another path. Comparing the path texts
    // would take it for a different folder, and a.txt would then meet itself there as a file to be
    // replaced.
    ASSERT_TRUE(QFile::link(docs[0].FullPath.section(u'/', 0, -2), home->path() + "/Verweis"));
    for (const QString& target : {docs[0].FullPath.section(u'/', 0, -2), home->path() + "/Verweis"}) {
        moveTarget = target;
        Select({0}); // the progress window took the focus
        ASSERT_TRUE(Run("DoksVerschiebenAction"));
    }
    EXPECT_TRUE(replaceAsked.isEmpty());
    // Files made by Catalogue contain their own name as text, so "a.txt" here means the content is
    // untouched.
    EXPECT_EQ(ReadTextFile(docs[0].FullPath), "a.txt");
    EXPECT_EQ(FileIdOf(docs[0].FullPath), docs[0].FileID);
}

TEST_F(DocumentMoveTest, CancelInTheQuestionOrTheWindowEndsTheRun)
{
    const TFileInfos docs = Catalogue({"a.txt", "b.txt"});
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0, 1}));
    // The obstacle concerns the first document, so the question comes before anything has been
    // moved.
    ASSERT_TRUE(WriteTextFile(Target("a.txt"), "there"));
    replaceAnswer = QMessageBox::Cancel;
    int marks = 0;
    QObject::connect(form.get(), &TMainForm::ResetExplorerMarks, [&] { ++marks; });
    EXPECT_FALSE(Run("DoksVerschiebenAction"));
    // A cancel arrives in errors and makes Run return false, unlike a declined removal or a failed
    // move, after which Run returns true.
    EXPECT_EQ(errors, QStringList{Message15});
    EXPECT_EQ(marks, 1); // also when the run ends by a cancel
    EXPECT_TRUE(QFileInfo::exists(docs[1].FullPath)); // the run ended before b.txt

    errors.clear();
    // Without the file in the way no question is asked, so the second run can be ended only from
    // the progress window.
    QFile::remove(Target("a.txt"));
    form->MoveProgressShown = [](TAbbruchForm& progress) {
        // The zero timer puts the click off until events are next processed. It therefore reaches
        // the button while the run is under way, not inside this callback.
        QTimer::singleShot(0, progress.AbbruchButton, &QPushButton::click);
    };
    Select({0, 1});
    EXPECT_FALSE(Run("DoksVerschiebenAction"));
    EXPECT_EQ(errors, QStringList{Message15});
    EXPECT_TRUE(QFileInfo::exists(docs[0].FullPath));
    // The progress window is looked for among the form's children; a cancelled run must not leave
    // one behind.
    EXPECT_EQ(form->findChildren<TAbbruchForm*>().size(), 0); // freed
}

TEST_F(DocumentMoveTest, AFailureMidwayShowsTheSystemTextAndKeepsWhatMoved)
{
    // The file with the star comes last on purpose: in the first run it lies behind the failing
    // b.txt and must stay where it is.
    const TFileInfos docs = Catalogue({"a.txt", "b.txt", "*.txt"});
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0, 1, 2}));
    QFile::remove(docs[1].FullPath);
    ASSERT_TRUE(Run("DoksVerschiebenAction"));
    EXPECT_EQ(messages, QStringList{qt_error_string(ENOENT)});
    // There is no rollback: a.txt was moved before the failure, and its record stays with the file
    // at the target.
    EXPECT_EQ(FileIdOf(Target("a.txt")), docs[0].FileID);
    EXPECT_TRUE(QFileInfo::exists(docs[2].FullPath)); // after the failure nothing moves

    // The star is a name like any other.
    messages.clear();
    Select({2});
    // Makes sure that row 2 is still the star file after the broken run; otherwise the selection
    // above would test another document.
    ASSERT_EQ(ListedPaths()[2], docs[2].FullPath);
    ASSERT_TRUE(Run("DoksVerschiebenAction"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(FileIdOf(Target("*.txt")), docs[2].FileID);
    // Read as a pattern, "*.txt" would also match the a.txt already lying at the target, so that
    // file has to survive the move.
    EXPECT_TRUE(QFileInfo::exists(Target("a.txt")));
}

TEST_F(DocumentWindowTest, UnassignFreesTheDocumentsFromTheMarkedCategories)
{
    const TFileInfos docs = Catalogue({"a.txt", "b.txt"});
    TFileInfo second = docs[1];
    // b.txt now belongs to two categories, Projekte and Privat, but only Projekte gets marked.
    // Unassigning must take the marked one and leave the other.
    DatabaseManager.AssignOneFile(second, {Node(QStringLiteral("Privat"))->Entry});
    List(docs);
    tree().Core().SetMarked(Node(QStringLiteral("Projekte")), true);
    SKIP_WITHOUT_FOCUS(Select({0, 1}));
    // Cancel counts as a refusal: both documents stay in Projekte. The questions are not cleared
    // in between, hence Message119 twice below.
    answer = QMessageBox::Cancel;
    ASSERT_TRUE(Run("ZuordnungAufhebenAction"));
    EXPECT_EQ(FilesOf(Id(QStringLiteral("Projekte"))).size(), 2u);
    answer = QMessageBox::Yes;
    ASSERT_TRUE(Run("ZuordnungAufhebenAction"));
    EXPECT_EQ(questions, (QStringList{Message119, Message119}));
    EXPECT_TRUE(FilesOf(Id(QStringLiteral("Projekte"))).empty());
    EXPECT_EQ(FilesOf(Id(QStringLiteral("Privat"))).count(docs[1].FullPath), 1u);
    EXPECT_EQ(FileIdOf(docs[0].FullPath), docs[0].FileID); // still catalogued
}

TEST_F(DocumentWindowTest, UnassigningReloadsThePropertiesPageOfTheShownDocument)
{
    const TFileInfos docs = Catalogue({"a.txt", "b.txt"});
    TFileInfo first = docs[0];
    DatabaseManager.AssignOneFile(first, {Node(QStringLiteral("Privat"))->Entry});
    List(docs);
    tree().Core().SetMarked(Node(QStringLiteral("Projekte")), true);
    SKIP_WITHOUT_FOCUS(Select({0, 1}));
    form->RequestPreview(docs[0]);
    // The handler of the preview timer is called directly, so the properties page is filled now
    // instead of when the timer fires.
    form->ViewerTimerTimer();
    // The last step of each listed category path.
    const auto listed = [this] {
        QStringList lines;
        for (int i = 0; i < form->DokEigenschaftenEntryList->count(); ++i)
            lines << form->DokEigenschaftenEntryList->item(i)->text().section(u'\\', -1);
        return lines;
    };
    // Checked beforehand, since the missing entry after the action proves something only if it was
    // listed before.
    ASSERT_TRUE(listed().contains("Projekte")) << listed().join(", ").toStdString();
    ASSERT_TRUE(listed().contains("Privat"));
    ASSERT_TRUE(Run("ZuordnungAufhebenAction"));
    // The page follows at once, without another document being chosen first.
    EXPECT_FALSE(listed().contains("Projekte")) << listed().join(", ").toStdString();
    EXPECT_TRUE(listed().contains("Privat"));
    EXPECT_EQ(form->CurrentDocument.FullPath, docs[0].FullPath);
}

TEST_F(DocumentWindowTest, SaveAsProposesAFreeCopyWithTheDocumentsProperties)
{
    const TFileInfos docs = Catalogue({"Bericht.doc"});
    DatabaseManager.AssignOneFile(docs[0], {Node(QStringLiteral("Privat"))->Entry});
    const QString folder = docs[0].FullPath.section(u'/', 0, -2) + u'/';
    // Takes the first name the action would propose. With that file present the number 2 goes
    // between the two message texts, giving the " (2) " expected below.
    MakeFiles({Message179 + u' ' + Message63 + " Bericht.doc"});
    // A mark that does not belong to the document, set beforehand so that the action has to clear
    // it and not merely add its own.
    tree().Core().SetMarked(Node(QStringLiteral("Archiv")), true);
    List(docs);
    SKIP_WITHOUT_FOCUS(Select({0}));
    ASSERT_TRUE(Run("DokSpeichernUnterAction"));
    ASSERT_NE(form->PendingDocument, nullptr);
    EXPECT_EQ(form->PendingDocument->Kind, 4);
    EXPECT_EQ(form->PendingDocument->SourceFile, docs[0].FullPath);
    EXPECT_EQ(form->PlugInPageControl->currentWidget(), form->DokEigenschaftenSheet);
    // The description is the proposed file name without its extension. QLineEdit::setText clears
    // the modified flag, so the flag checked next has to be set after the text.
    EXPECT_EQ(form->DescEdit->text(), Message179 + " (2) " + Message63 + " Bericht");
    EXPECT_TRUE(form->DescEdit->isModified());
    // The document's categories are marked, and only those.
    EXPECT_TRUE(tree().Core().IsMarked(Node(QStringLiteral("Projekte"))));
    EXPECT_TRUE(tree().Core().IsMarked(Node(QStringLiteral("Privat"))));
    EXPECT_FALSE(tree().Core().IsMarked(Node(QStringLiteral("Archiv"))));
    EXPECT_FALSE(QFileInfo::exists(folder + Message179 + " (2) " + Message63 + " Bericht.doc")); // not yet written
}

TEST_F(DocumentWindowTest, ThePopupMenuHoldsTheActionsInTheirOrder)
{
    QStringList names;
    for (QAction* a : form->DokPopupMenu->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // The whole list is compared, separators included as "-", so an entry that is added, moved or
    // renamed in the menu has to be changed here too.
    EXPECT_EQ(names, (QStringList{"SelectAllAction", "DoksKopierenAction", "FilterAction", "-", "DokUmbenennenAction",
                                  "DoksVerschiebenAction", "ImWinExplorerSuchenAction", "ChangeFileAction", "-",
                                  "ZuordnungAufhebenAction",
                                  "DokEntfernenAction", "DokLoeschenAction", "-", "DokSpeichernUnterAction"}));

}

} // namespace
} // namespace kvtest
