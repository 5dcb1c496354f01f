// The properties page over a real database: showing a filed document, the change mode with its
// marks, and read-only databases.
#include "PropertiesWindowFixture.h"

#include <QDate>
#include <QKeyEvent>
#include <QTabWidget>

namespace {

using kvtest::PropertiesWindowTest;

// Follows one document through the whole cycle: shown, changed by typing, taken over and read back
// from the database, with the user's own category marks put aside and returned.
TEST_F(PropertiesWindowTest, AFiledDocumentShowsItsPropertiesAndTakesOverChangedOnes)
{
    const TFileInfo doc = Filed("Angebot.txt", {"Privat"}, "Angebot Haus");
    // A mark that has nothing to do with the document. It must disappear while the change mode
    // borrows the tree and be back afterwards.
    Mark({"Projekte"});
    Show(doc);
    EXPECT_EQ(form->DescEdit->text(), QStringLiteral("Angebot Haus"));
    EXPECT_TRUE(form->MainLayout.VorschauHeaderPanel->text().endsWith(QStringLiteral("[Angebot Haus]")));
    EXPECT_EQ(form->DokOrdnerLabel->text(), docs + u'/');
    EXPECT_EQ(form->DokEigenschaftenEntryList->count(), 2) << EntryLines().join(", ").toStdString(); // and its day
    // Accepts either the full path as an entry or exactly one line that mentions the category, so
    // the test does not depend on how the path is written.
    EXPECT_TRUE(EntryLines().contains(QStringLiteral("Meine Datenbank\\Privat")) ||
                EntryLines().filter(QStringLiteral("Privat")).size() == 1);
    EXPECT_FALSE(form->DokFileNameEdit->isEnabled()); // only a new document is named here
    EXPECT_TRUE(form->DescEdit->isEnabled());
    Settle();
    // The states of the actions are computed on demand, so they are refreshed before being read.
    // Outside the change mode only starting it is possible; cancelling and taking over are not.
    form->Actions().UpdateAll();
    EXPECT_TRUE(form->Actions().Action("DocAendernAction")->isEnabled());
    EXPECT_FALSE(form->Actions().Action("DocCancelAction")->isEnabled());
    EXPECT_FALSE(form->Actions().Action("DokEigenschaftenUebernehmenAction")->isEnabled());
    EXPECT_EQ(form->Actions().Action("DokEigenschaftenUebernehmenAction")->text(), Message73);

    // Typing in the description starts the change mode: the marks become the assignments.
    Type(form->DescEdit, QStringLiteral(" neu "));
    // Typing alone must have created the pending document; no action was executed for it.
    ASSERT_TRUE(form->PendingDocument);
    EXPECT_EQ(form->PendingDocument->Mode, 1);
    ASSERT_EQ(DaysOf(doc.FullPath).size(), 1);
    // The whole set is compared, so a leftover Projekte mark would fail too. Taken over, such a
    // mark would file the document under a category the user never chose for it.
    EXPECT_EQ(Marked(), (std::set<QString>{"Privat", DaysOf(doc.FullPath).first()}));

    // Swaps one category for another and leaves the day alone, which is why the day must still be
    // there after the take over.
    Mark({"Privat"}, false);
    Mark({"Briefe"});
    // Covers what has to be tidied up: a leading blank, an empty line and a repeat in other
    // letters. Four lines shrink to two phrases, "grün" and "rot", the same in the store and in
    // the memo.
    form->DokEigenschaftenSBMemo->setPlainText(QStringLiteral(" rot\nGrün\n\nROT\n"));
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_FALSE(form->PendingDocument);
    EXPECT_EQ(Marked(), std::set<QString>{"Projekte"}); // the marks from before the change
    EXPECT_TRUE(FilesOf(Id("Briefe")).count(doc.FullPath));
    EXPECT_FALSE(FilesOf(Id("Privat")).count(doc.FullPath));
    EXPECT_EQ(DaysOf(doc.FullPath).size(), 1);
    const TDokEigenschaften stored = StoredProps(doc.FullPath);
    // " neu " was typed behind "Angebot Haus"; the blank at the end is dropped and the one in
    // between stays.
    EXPECT_EQ(stored.FileInfo.Description, QStringLiteral("Angebot Haus neu"));
    EXPECT_EQ(OpenStringsToList(stored.Phrases), (QStringList{"grün", "rot"})); // the store keeps phrases in lower case
    EXPECT_EQ(form->DokEigenschaftenSBMemo->toPlainText(), QStringLiteral("grün\nrot"));
    EXPECT_EQ(form->DescEdit->text(), QStringLiteral("Angebot Haus neu"));
    // The preview's header names it by the new description at once.
    EXPECT_TRUE(form->MainLayout.VorschauHeaderPanel->text().endsWith(QStringLiteral("[Angebot Haus neu]")))
        << form->MainLayout.VorschauHeaderPanel->text().toStdString();
}

TEST_F(PropertiesWindowTest, CancellingTheChangeModeRestoresTheMarksExactly)
{
    const TFileInfo doc = Filed("Plan.txt", {"Alt"});
    // Three marks, none of them the document's own category, so restoring only some of them or
    // leaving Alt marked would be noticed.
    Mark({"Uralt", "Privat", "Briefe"});
    Show(doc);
    ASSERT_TRUE(Execute("DocAendernAction"));
    EXPECT_TRUE(tree().Core().IsMarked(Node("Alt")));
    EXPECT_FALSE(tree().Core().IsMarked(Node("Privat")));
    // While a document is pending, the tree knows which database it belongs to; -1 after
    // cancelling means there is none.
    EXPECT_EQ(tree().PendingServerID(), serverID);
    // A change made inside the mode, which cancelling must take out of the tree without it ever
    // reaching the database.
    Mark({"Archiv"});
    ASSERT_TRUE(Execute("DocCancelAction"));
    EXPECT_FALSE(form->PendingDocument);
    EXPECT_EQ(tree().PendingServerID(), -1);
    EXPECT_EQ(Marked(), (std::set<QString>{"Uralt", "Privat", "Briefe"}));
    EXPECT_TRUE(FilesOf(Id("Alt")).count(doc.FullPath)); // nothing was written
    EXPECT_FALSE(FilesOf(Id("Archiv")).count(doc.FullPath));
}

TEST_F(PropertiesWindowTest, EnterInTheDescriptionTakesOverWhileTheButtonIsEnabled)
{
    const TFileInfo doc = Filed("Eingabe.txt", {"Privat"}, "vorher");
    Show(doc);
    // Enter before any change must do nothing: it neither starts the change mode nor takes
    // anything over.
    QKeyEvent idle(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form->DescEdit, &idle); // nothing pending: the button is disabled
    EXPECT_FALSE(form->PendingDocument);
    Type(form->DescEdit, QStringLiteral(" nachher"));
    ASSERT_TRUE(form->PendingDocument);
    // Enter depends on the button's state, and that state is refreshed here rather than left to
    // the next idle moment.
    form->Actions().UpdateAll();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form->DescEdit, &enter);
    EXPECT_FALSE(form->PendingDocument);
    EXPECT_EQ(StoredProps(doc.FullPath).FileInfo.Description, QStringLiteral("vorher nachher"));
}

// The pending change belongs to the first document while the second is already requested. Taking
// over now must not write the typed text to either of them.
TEST_F(PropertiesWindowTest, ADocumentNamedJustBeforeTheTakeOverEndsTheChangeMode)
{
    const TFileInfo first = Filed("Erstes.txt", {"Privat"}, "erstes");
    const TFileInfo second = Filed("Zweites.txt", {"Archiv"}, "zweites");
    Show(first);
    Type(form->DescEdit, QStringLiteral(" geändert"));
    ASSERT_TRUE(form->PendingDocument);
    form->RequestPreview(second); // its timer has not run yet
    // The handler is called directly and without waiting, to hit the moment between the request
    // and its timer.
    form->DokEigenschaftenUebernehmenActionExecute();
    EXPECT_FALSE(form->PendingDocument);
    // The typed " geändert" is dropped: the first document keeps its old description, and the
    // second gets neither the text nor the first one's categories.
    EXPECT_EQ(StoredProps(first.FullPath).FileInfo.Description, QStringLiteral("erstes"));
    EXPECT_EQ(StoredProps(second.FullPath).FileInfo.Description, QStringLiteral("zweites"));
    EXPECT_TRUE(FilesOf(Id("Archiv")).count(second.FullPath));
    EXPECT_EQ(form->DescEdit->text(), QStringLiteral("zweites"));
}

TEST_F(PropertiesWindowTest, PhrasesTypedOutsideTheChangeModeStartIt)
{
    const TFileInfo doc = Filed("Memo.txt", {"Privat"});
    Show(doc);
    form->DokEigenschaftenSBMemo->setFocus();
    // Inserted through the cursor, so the memo reports a change of its text as it does for typing.
    // The description is not touched, which leaves the memo as the only cause of the change mode.
    form->DokEigenschaftenSBMemo->textCursor().insertText(QStringLiteral("Steuer"));
    ASSERT_TRUE(form->PendingDocument);
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_EQ(OpenStringsToList(StoredProps(doc.FullPath).Phrases), QStringList{"steuer"});
    // Only phrases were changed, so the assignment must survive being written again from the
    // marks.
    EXPECT_TRUE(FilesOf(Id("Privat")).count(doc.FullPath));
}

TEST_F(PropertiesWindowTest, ACategoryMadeSinceLoadingStaysAssigned)
{
    // A category made and assigned behind the tree's back (as a new day category is).
    const TFileInfo doc = Filed("Heute.txt", {"Privat"});
    // Written through the database manager alone, so the tree has no node for it, as the check
    // below confirms.
    const TEntryInfo fresh = DatabaseManager.AddEntry(serverID, 0, QStringLiteral("Neu seit dem Laden"));
    DatabaseManager.AssignOneFile(doc, {fresh});
    ASSERT_FALSE(Node("Neu seit dem Laden"));
    Show(doc);
    ASSERT_TRUE(Execute("DocAendernAction"));
    ASSERT_TRUE(Node("Neu seit dem Laden")) << "the tree is reloaded for it";
    // On taking over, the marks become the assignments. A category without a node could not be
    // marked, and the document would silently lose it.
    EXPECT_TRUE(tree().Core().IsMarked(Node("Neu seit dem Laden")));
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_TRUE(FilesOf(fresh.EntID).count(doc.FullPath));
    EXPECT_TRUE(FilesOf(Id("Privat")).count(doc.FullPath));
    EXPECT_EQ(DaysOf(doc.FullPath).size(), 1);
}

// A take over replaces the old assignments with the marked ones. If the second half fails, the
// document must not be left without any, so everything is checked to be as before.
TEST_F(PropertiesWindowTest, AFailureAfterRemovingTheAssignmentsKeepsTheOldOnes)
{
    const TFileInfo doc = Filed("Wichtig.txt", {"Privat"}, "alt");
    Show(doc);
    Type(form->DescEdit, QStringLiteral("er"));
    ASSERT_TRUE(form->PendingDocument);
    Mark({"Briefe"});
    // The trigger makes inserting an assignment fail. ABORT undoes only the statement that failed,
    // so the old assignments survive only if the take over also undoes its own earlier steps.
    DatabaseManager.GetDatabase(serverID)->ExecSQL(QStringLiteral(
        "CREATE TRIGGER fail_assign BEFORE INSERT ON Ent_File_Cross BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    EXPECT_FALSE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(FilesOf(Id("Privat")).count(doc.FullPath));
    EXPECT_EQ(DaysOf(doc.FullPath).size(), 1);
    // The description must fall back with the assignments; a new text beside old categories would
    // be a change half done.
    EXPECT_EQ(StoredProps(doc.FullPath).FileInfo.Description, QStringLiteral("alt"));
    EXPECT_TRUE(form->PendingDocument); // the user may try again or cancel
    DatabaseManager.GetDatabase(serverID)->ExecSQL(QStringLiteral("DROP TRIGGER fail_assign"));
    // The same pending document is used again, with its marks and text kept: "alt" and the typed
    // "er" give "alter".
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_TRUE(FilesOf(Id("Briefe")).count(doc.FullPath));
    EXPECT_EQ(StoredProps(doc.FullPath).FileInfo.Description, QStringLiteral("alter"));
}

TEST_F(PropertiesWindowTest, AReadOnlyDatabaseDisablesThePageAndRefusesTheChangeMode)
{
    const TFileInfo doc = Filed("Nur lesen.txt", {"Privat"});
    TServerInfo info = DatabaseManager.GetServerInfo(serverID);
    info.Kind = 3;
    info.ReadOnly = true;
    // Connects the open database again under changed settings; the check below makes sure the flag
    // arrived before the page is judged by it.
    form->ConnectDatabase(info);
    ASSERT_TRUE(DatabaseManager.GetServerInfo(serverID).ReadOnly);
    // The record is fetched again after the reconnection instead of using the one from before it.
    Show(DatabaseManager.GetFileInfoByPath(serverID, doc.FullPath));
    EXPECT_FALSE(form->DokEigenschaftenSheet->isEnabled());
    EXPECT_FALSE(form->DokEigenschaftenTeil3Panel->isEnabled());
    // Disabled does not mean empty: the category and the day are still listed.
    EXPECT_EQ(form->DokEigenschaftenEntryList->count(), 2);
    // Called directly because a disabled page offers no way to click it. The handler itself must
    // refuse, with one message and no pending document.
    form->DocAendernActionExecute();
    EXPECT_EQ(messages, QStringList{Message171});
    EXPECT_FALSE(form->PendingDocument);
}

TEST_F(PropertiesWindowTest, ClosingThePendingDocumentsDatabaseDropsItAndRestoresTheMarks)
{
    const TFileInfo doc = Filed("Offen.txt", {"Privat"});
    Mark({"Briefe"});
    Show(doc);
    ASSERT_TRUE(Execute("DocAendernAction"));
    // Reconnecting closes the database under the pending document, which must be dropped, because
    // its change could no longer be trusted to fit what is loaded afterwards.
    form->ConnectDatabase(DatabaseManager.GetServerInfo(serverID)); // closed and opened again
    EXPECT_FALSE(form->PendingDocument);
    EXPECT_EQ(tree().PendingServerID(), -1);

    // Closed for good.
    Show(DatabaseManager.GetFileInfoByPath(serverID, doc.FullPath));
    // The change mode is entered a second time, which also shows that the first drop left nothing
    // behind that blocks it.
    ASSERT_TRUE(Execute("DocAendernAction"));
    ASSERT_TRUE(form->PendingDocument);
    form->DisconnectDatabase(serverID);
    EXPECT_FALSE(form->PendingDocument);
    // The marks put aside must go as well, or a later end of the change mode would have old ones
    // to bring back.
    EXPECT_TRUE(form->SavedCategoryMarks.isEmpty());
}

TEST_F(PropertiesWindowTest, TheFolderRowFollowsTheSetting)
{
    Optionen.ShowDefaultPath = false;
    form->ApplySettings(false);
    EXPECT_TRUE(form->DokEigenschaftenTeil2Panel->isHidden());
    Optionen.ShowDefaultPath = true;
    // Changing the option alone does nothing to the row; the settings have to be applied. isHidden
    // is asked rather than isVisible because it does not depend on the properties tab being in
    // front.
    form->ApplySettings(false);
    EXPECT_FALSE(form->DokEigenschaftenTeil2Panel->isHidden());
}

TEST_F(PropertiesWindowTest, TheEntryListLeadsToItsCategory)
{
    const TFileInfo doc = Filed("Weg.txt", {"Uralt"});
    // Starts with everything folded up, so that the expanded parent at the end must come from the
    // double click.
    tree().collapseAll();
    Show(doc);
    for (int i = 0; i < form->DokEigenschaftenEntryList->count(); ++i) {
        // The row is found by the end of its text, since the entries may carry the path before the
        // name and the day category is listed too.
        if (form->DokEigenschaftenEntryList->item(i)->text().endsWith(QStringLiteral("Uralt")))
            form->DokEigenschaftenEntryList->setCurrentRow(i);
    }
    form->DokEigenschaftenEntryListDblClick();
    EXPECT_EQ(tree().FocusedNode(), Node("Uralt"));
    // Uralt lies below Alt, so focusing it is not enough: its parent must be unfolded for the user
    // to see it.
    EXPECT_TRUE(tree().isExpanded(tree().IndexOf(Node("Alt"))));
}

} // namespace
