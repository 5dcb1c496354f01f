// New documents over a real database and real files: from a template of the New menu, a scan,
// the play list and a copy; named, refused, written and filed.
#include "PropertiesWindowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace {

using kvtest::PropertiesWindowTest;
using kvtest::ReadTextFile;
using kvtest::WriteTextFile;

// Starts new documents the way a user does, through the tree's popup menu, so the filling of that
// menu is tested along with what follows.
class NewDocumentWindowTest : public PropertiesWindowTest {
protected:
    // Chooses the template of that caption from the tree's New menu, the focus on category.
    void NewFromMenu(const QString& caption, const QString& category)
    {
        // The focus comes first, since the new document is to be filed under the focused category.
        // Opening the popup then fills the New menu.
        Focus(category);
        form->BaumPopupMenuPopup();
        for (QAction* line : form->BaumNeuesDokumentItem->actions()) {
            if (line->text() == caption) {
                line->trigger();
                return;
            }
        }
        // Records the failure without ending the test that called it.
        ADD_FAILURE() << "no template " << caption.toStdString();
    }
};

TEST_F(NewDocumentWindowTest, ATemplateDocumentIsWrittenAndFiledUnderTheMarkedCategoryAndItsDay)
{
    // Written before the menu is opened, because the entries are gathered when it pops up.
    ASSERT_TRUE(WriteTextFile(Templates() + "/Brief.txt", "Sehr geehrte"));
    NewFromMenu("Brief", "Privat");
    ASSERT_TRUE(form->PendingDocument);
    EXPECT_EQ(form->PendingDocument->Mode, 0);
    // The document has no record yet and carries -2 until it is filed; a stored one has an id from
    // 0 upwards, as checked at the end.
    EXPECT_EQ(form->CurrentDocument.FileID, -2);
    EXPECT_EQ(form->PlugInPageControl->currentWidget(), form->DokEigenschaftenSheet);
    EXPECT_EQ(Marked(), std::set<QString>{"Privat"});
    EXPECT_EQ(form->DokOrdnerLabel->text(), docs + u'/');
    EXPECT_EQ(form->DokFileNameEdit->text(), QStringLiteral("Brief.txt"));
    // The whole description is selected, so typing replaces the proposal.
    EXPECT_EQ(form->DescEdit->selectedText(), QStringLiteral("Brief"));
    EXPECT_TRUE(form->DokFileNameEdit->isEnabled());
    // The caption of the action depends on the pending document and is brought up to date by this
    // call.
    form->Actions().UpdateAll();
    EXPECT_EQ(form->Actions().Action("DokEigenschaftenUebernehmenAction")->text(), Message71);

    // The file name follows the description.
    form->DescEdit->setFocus();
    form->DescEdit->selectAll();
    form->DescEdit->insert(QStringLiteral("Rechnung März"));
    EXPECT_EQ(form->DokFileNameEdit->text(), QStringLiteral("Rechnung März.txt"));
    form->DokEigenschaftenSBMemo->setPlainText(QStringLiteral("Strom"));
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    const QString path = docs + QStringLiteral("/Rechnung März.txt");
    EXPECT_EQ(ReadTextFile(path), QByteArray("Sehr geehrte"));
    EXPECT_TRUE(FilesOf(Id("Privat")).count(path));
    // Besides the marked category the document is also filed under a day.
    EXPECT_EQ(DaysOf(path).size(), 1);
    const TDokEigenschaften stored = StoredProps(path);
    EXPECT_EQ(stored.FileInfo.Description, QStringLiteral("Rechnung März"));
    // Entered as "Strom", the phrase comes back from the database in lower case.
    EXPECT_EQ(OpenStringsToList(stored.Phrases), QStringList{"strom"});
    EXPECT_EQ(questions, QStringList{Message77});
    EXPECT_FALSE(form->PendingDocument);
    // The stored record is the current document now.
    EXPECT_EQ(form->CurrentDocument.FullPath, path);
    EXPECT_GE(form->CurrentDocument.FileID, 0);
    // Once stored, the name belongs to a file on disk and can no longer be edited here.
    EXPECT_FALSE(form->DokFileNameEdit->isEnabled());
}

TEST_F(NewDocumentWindowTest, AnEditedFileNameNoLongerFollowsAndTakenNamesGetNumbers)
{
    ASSERT_TRUE(WriteTextFile(Templates() + "/Notiz.md", ""));
    // Each file made here holds its own name as its content, which later shows whether it was
    // overwritten.
    MakeFiles({"Einkauf.md", "Einkauf_2.md"});
    NewFromMenu("Notiz", "Briefe");
    form->DokFileNameEdit->setFocus();
    form->DokFileNameEdit->selectAll();
    // Replaces the whole name including the extension. From here on the name is the user's, and
    // the change of the description below must not touch it.
    form->DokFileNameEdit->insert(QStringLiteral("Einkauf"));
    Type(form->DescEdit, QStringLiteral(" Liste"));
    EXPECT_EQ(form->DokFileNameEdit->text(), QStringLiteral("Einkauf"));
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    // Einkauf gets its missing .md from the template. Einkauf.md and Einkauf_2.md are taken, so
    // the number 3 is used.
    EXPECT_TRUE(QFileInfo::exists(docs + "/Einkauf_3.md"));
    EXPECT_TRUE(FilesOf(Id("Briefe")).count(docs + "/Einkauf_3.md"));
    EXPECT_EQ(ReadTextFile(docs + "/Einkauf.md"), QByteArray("Einkauf.md")); // untouched
}

TEST_F(NewDocumentWindowTest, RefusedNamesAndFoldersLeaveThePendingDocumentAndWriteNothing)
{
    ASSERT_TRUE(WriteTextFile(Templates() + "/Brief.txt", "x"));
    NewFromMenu("Brief", "Privat");
    // Runs one attempt and expects exactly one message and a document that is still pending, so
    // the next attempt can go on from there. The action itself counts as executed, since a refusal
    // is no error.
    const auto refused = [&](const QString& folder, const QString& name, const QString& message) {
        messages.clear();
        form->DokOrdnerLabel->setText(folder);
        form->DokFileNameEdit->setText(name);
        ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
        EXPECT_EQ(messages, QStringList{message}) << name.toStdString();
        EXPECT_TRUE(form->PendingDocument);
    };
    const QString gone = home->path() + QStringLiteral("/Weg/");
    refused(gone, "Brief.txt", Message75);
    // An empty folder must be refused and not read as the current one.
    refused(QString(), "Brief.txt", Message75);
    // Accepted as it stands, this name would lead out of docs into the folder above, which is
    // checked at the end.
    refused(docs + u'/', "../Brief.txt", Message168);
    refused(docs + u'/', "..", Message168);
    // Blanks alone count as no name, hence a different message from that for a bad one.
    refused(docs + u'/', "   ", Message167);
    refused(docs + u'/', QString(130, QChar(0xE4)), Message170); // 260 bytes in 130 characters
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(QFileInfo::exists(home->path() + "/Brief.txt"));

    // No category marked.
    Mark({"Privat"}, false);
    messages.clear();
    // Folder and name are put back to valid values, so the missing category is the only reason
    // left to refuse.
    form->DokOrdnerLabel->setText(docs + u'/');
    form->DokFileNameEdit->setText("Brief.txt");
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_EQ(messages, QStringList{Message55});
}

TEST_F(NewDocumentWindowTest, TheFolderChooserReplacesTheFolderAndCancelKeepsIt)
{
    ASSERT_TRUE(WriteTextFile(Templates() + "/Brief.txt", "x"));
    NewFromMenu("Brief", "Privat");
    QStringList asked;
    QString answer = home->path() + QStringLiteral("/Anderswo");
    // answer is captured by reference, so changing it later changes what the chooser returns.
    form->ChooseFolder = [&](const QString& initial, const QString& caption, const QString& server) {
        asked << initial << caption << server;
        return answer;
    };
    form->NeuDirWaehlenButton->click();
    // The chooser starts in the folder shown in the label and is given an empty server.
    EXPECT_EQ(asked, (QStringList{docs + u'/', Message91, QString()}));
    EXPECT_EQ(form->DokOrdnerLabel->text(), home->path() + QStringLiteral("/Anderswo/"));
    // An empty answer means that the user cancelled.
    answer.clear();
    form->NeuDirWaehlenButton->click();
    EXPECT_EQ(form->DokOrdnerLabel->text(), home->path() + QStringLiteral("/Anderswo/"));
}

TEST_F(NewDocumentWindowTest, AnotherSelectionDropsThePendingDocument)
{
    // Filed before the new document is started, so that the later selection has a stored record to
    // show.
    const TFileInfo other = Filed("Anderes.txt", {"Archiv"});
    ASSERT_TRUE(WriteTextFile(Templates() + "/Brief.txt", "x"));
    NewFromMenu("Brief", "Privat");
    ASSERT_TRUE(form->PendingDocument);
    // The tree remembers the server of the pending document, and this must fall back to -1
    // together with it, or the tree would go on treating the document as pending.
    EXPECT_EQ(tree().PendingServerID(), serverID);
    Show(other);
    EXPECT_FALSE(form->PendingDocument);
    EXPECT_EQ(tree().PendingServerID(), -1);
    EXPECT_EQ(form->CurrentDocument.FullPath, other.FullPath);
}

TEST_F(NewDocumentWindowTest, AFailedFilingKeepsTheWrittenFileAndThePendingDocument)
{
    ASSERT_TRUE(WriteTextFile(Templates() + "/Brief.txt", "x"));
    NewFromMenu("Brief", "Privat");
    // Makes the insert of the assignment fail inside SQLite, after the file has been written, so
    // the filing breaks off halfway.
    DatabaseManager.GetDatabase(serverID)->ExecSQL(QStringLiteral(
        "CREATE TRIGGER fail_assign BEFORE INSERT ON Ent_File_Cross BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    // Unlike a refused name, a failing database makes the action itself fail.
    EXPECT_FALSE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(docs + "/Brief.txt"));
    // The record of the file must be gone along with the failed assignment, while the file on disk
    // stays for another attempt.
    EXPECT_EQ(DatabaseManager.FindFileIDByPath(serverID, docs + "/Brief.txt"), -1); // nothing half-filed
    EXPECT_TRUE(form->PendingDocument);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(NewDocumentWindowTest, ScanPlayListAndCopyAreWrittenThroughTheirHooks)
{
    // A scan that writes nothing files nothing.
    Focus("Privat");
    // An empty result means that the scan wrote nothing. The document stays pending and can be
    // tried again.
    form->WriteScannedDocument = [](const QString&) { return QString(); };
    form->StartNewDocument(2, nullptr);
    ASSERT_TRUE(form->PendingDocument);
    EXPECT_EQ(form->DescEdit->text(), Message26);
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(form->PendingDocument);
    EXPECT_TRUE(FilesOf(Id("Privat")).empty());
    // One that saves in another format files what it wrote.
    form->WriteScannedDocument = [](const QString& name) {
        // Keeps folder and base name and changes the extension, so the path returned differs from
        // the one proposed.
        const QString jpg = QFileInfo(name).path() + "/" + QFileInfo(name).completeBaseName() + ".jpg";
        return WriteTextFile(jpg, "jpeg") ? jpg : QString();
    };
    // The same pending document is used again, now with a hook that writes.
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    // What is filed is the path the hook returned, not the one passed to it.
    EXPECT_TRUE(FilesOf(Id("Privat")).count(docs + u'/' + Message26 + ".jpg"));

    // The play list: only while its window is open.
    bool open = false;
    // Reads the variable at each call, so the test can open and close the play list between two
    // steps.
    form->PlayListOpen = [&] { return open; };
    form->SavePlayList = [](const QString& name) { return WriteTextFile(name, "#playlist"); };
    Focus("Briefe");
    // The enabled state is worked out by UpdateAll, so it has to run before the check.
    form->Actions().UpdateAll();
    EXPECT_FALSE(form->Actions().Action("PlayListNeuSpeichernAction")->isEnabled());
    open = true;
    ASSERT_TRUE(Execute("PlayListNeuSpeichernAction"));
    EXPECT_TRUE(form->PlayListSavePending());
    form->Actions().UpdateAll();
    EXPECT_EQ(form->Actions().Action("DokEigenschaftenUebernehmenAction")->text(), Message72);
    open = false; // closed meanwhile: nothing is written
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    // Still pending, so that once the play list is open again the same action can finish the job.
    EXPECT_TRUE(form->PlayListSavePending());
    open = true;
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_EQ(ReadTextFile(docs + "/Play-List.kpl"), QByteArray("#playlist"));
    EXPECT_TRUE(FilesOf(Id("Briefe")).count(docs + "/Play-List.kpl"));
    EXPECT_FALSE(form->PlayListSavePending());

    // A copy of a document keeps its bytes.
    const QString source = MakeFiles({"Quelle.pdf"}).first();
    Focus("Archiv");
    form->StartNewDocument(4, nullptr, source);
    // Copy is the fixed name for this kind, and the extension comes from Quelle.pdf.
    EXPECT_EQ(form->DokFileNameEdit->text(), QStringLiteral("Copy.pdf"));
    ASSERT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
    EXPECT_EQ(ReadTextFile(docs + "/Copy.pdf"), QByteArray("Quelle.pdf"));
    EXPECT_TRUE(FilesOf(Id("Archiv")).count(docs + "/Copy.pdf"));
    // Written under exactly the proposed path: the stored record still becomes current.
    EXPECT_EQ(form->CurrentDocument.FullPath, docs + "/Copy.pdf");
    EXPECT_GE(form->CurrentDocument.FileID, 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(NewDocumentWindowTest, ANameTakenAfterItWasFoundFreeIsNeverOverwritten)
{
    ASSERT_TRUE(WriteTextFile(Templates() + "/Brief.txt", "Vorlage"));
    NewFromMenu("Brief", "Privat");
    const QString path = docs + "/Brief.txt";
    // The file appears after the document was started, as if another program had been quicker.
    ASSERT_TRUE(WriteTextFile(path, "von jemand anderem"));
    // Called directly with the path, past the search for a free name, so the writing step has to
    // notice the existing file by itself. It reports this and returns an empty path.
    EXPECT_EQ(form->WriteNewDocument(QString(), path), QString());
    EXPECT_EQ(messages, QStringList{Message76});
    EXPECT_EQ(ReadTextFile(path), QByteArray("von jemand anderem"));
    // A copy likewise.
    const QString source = MakeFiles({"Quelle.txt"}).first();
    // Starts a second document, this time a copy, because a copy gets its content from a source
    // file and must refuse the taken name too.
    form->StartNewDocument(4, nullptr, source);
    messages.clear();
    EXPECT_EQ(form->WriteNewDocument(QString(), path), QString());
    EXPECT_EQ(messages, QStringList{Message76});
    EXPECT_EQ(ReadTextFile(path), QByteArray("von jemand anderem"));
}

TEST_F(NewDocumentWindowTest, WithoutTemplatesTheNewMenuIsDisabled)
{
    Focus("Privat");
    form->BaumPopupMenuPopup();
    EXPECT_FALSE(form->BaumNeuesDokumentItem->menuAction()->isEnabled());
    ASSERT_TRUE(WriteTextFile(Templates() + "/Brief.txt", "x"));
    // Opening the popup again is enough for the new template to be found; the window need not be
    // restarted.
    form->BaumPopupMenuPopup();
    EXPECT_TRUE(form->BaumNeuesDokumentItem->menuAction()->isEnabled());
}

} // namespace
