// The export and import dialogs over real databases and folders: the dated folder names, the
// logo check, the states of the export's buttons, a complete run, the refusals, the cleanup of
// a cancelled run, and an import into a second database.
#include "FolderListing.h"
#include "TestEnvironment.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/ServerInfo.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"
#include "dialogs/DatedFolderName.h"
#include "dialogs/ExportFenster.h"
#include "dialogs/ImportFenster.h"
#include "dialogs/RadioGroup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DatedFolderNameTest, PatternsPrefixesAndTakenNames)
{
    const QDate day(2004, 3, 15);
    struct Case {
        const char* pattern;
        // The pattern gives only order and padding: M yields 3 and MM yields 03. Separators become
        // underscores, the year has four digits even for yy, a month name turns into its number,
        // and quoted text is dropped. An empty pattern falls back to year, month, day.
        const char* text;
    } cases[] = {{"M/d/yy", "3_15_2004"},       {"dd.MM.yyyy", "15_03_2004"}, {"yyyy-MM-dd", "2004_03_15"},
                 {"d. MMMM yyyy", "15_03_2004"}, {"dd/MM/yy", "15_03_2004"},   {"'Day' d.M.yy", "15_3_2004"},
                 {"", "2004_03_15"}};
    for (const Case& c : cases)
        EXPECT_EQ(FolderDateText(day, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text)) << c.pattern;

    QSet<QString> taken;
    // Stands in for the disk and reads the set by reference, so a name added to it later counts as
    // taken in the next call.
    const auto exists = [&](const QString& p) { return taken.contains(p); };
    EXPECT_EQ(DatedFolderName("/exp", "CD_", day, "M/d/yy", exists), QStringLiteral("/exp/CD_3_15_2004_1"));
    taken << "/exp/CD_3_15_2004_1";
    // The trailing slash is not doubled, so the name collides with the taken one and the counter
    // moves from 1 to 2.
    EXPECT_EQ(DatedFolderName("/exp/", "CD_", day, "M/d/yy", exists), QStringLiteral("/exp/CD_3_15_2004_2"));
    EXPECT_EQ(DatedFolderName("/exp", "", day, "M/d/yy", exists), QStringLiteral("/exp/3_15_2004_1"));
    EXPECT_EQ(DatedFolderName("/docs", "Imp_", day, "M/d/yy", exists), QStringLiteral("/docs/Imp_3_15_2004_1"));
    // Without a base folder the bare name comes back, with no leading slash that would place it in
    // the file system's root.
    EXPECT_EQ(DatedFolderName("", "", day, "M/d/yy", exists), QStringLiteral("3_15_2004_1"));
}

TEST(LogoRefusalTest, SizesComeFromTheHeader)
{
    QTemporaryDir dir;
    struct Case {
        int w, h;
        // True when the logo is accepted. The limits of 200 by 30 are inclusive, and each is
        // exceeded by one pixel on its own to show that both are checked.
        bool taken;
    } cases[] = {{200, 30, true}, {201, 30, false}, {200, 31, false}, {16, 16, true}};
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("logo%1x%2.bmp").arg(c.w).arg(c.h));
        QImage image(c.w, c.h, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before being saved.
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(file));
        // An empty string means the logo is accepted; otherwise the string is the reason to show,
        // and for a size it names the limit.
        const QString refusal = LogoRefusal(file);
        EXPECT_EQ(refusal.isEmpty(), c.taken) << c.w << "x" << c.h;
        if (!c.taken) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("200"))) << refusal.toStdString();
        }
    }
    // A file that cannot be read as a picture and one that does not exist are refused with a text
    // as well.
    ASSERT_TRUE(kvtest::WriteTextFile(dir.filePath("broken.bmp"), "no picture"));
    EXPECT_FALSE(LogoRefusal(dir.filePath("broken.bmp")).isEmpty());
    EXPECT_FALSE(LogoRefusal(dir.filePath("missing.bmp")).isEmpty());
}

// A database with two categories and three documents, open in the manager as number 1.
class ExportImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = Optionen;
        Optionen = TOptionen{};
        Optionen.Language = QStringLiteral("ENG");
        // A fixed answer keeps the tests independent of what is installed on the machine. TearDown
        // clears the probe again because it is global.
        SetEngineProbe([] { return true; });
        DAOStatus = 2;
        // Symbolic links in the temporary path are resolved at once, since later checks compare
        // paths as text.
        root = QDir(tmp.path()).canonicalPath();
        QDir().mkpath(root + "/docs");
        Optionen.ExportPath = root + "/exports";
        Optionen.EMail = QStringLiteral("me@example.org");
        ExeName = root + "/bin/kartovia";
        // ExeName has to point to a real file here, because the complete CD export expects a
        // program among its results.
        ASSERT_TRUE(kvtest::WriteTextFile(ExeName, "program"));
        source = OpenDatabase(root + "/src.krt", 1);
        TKRTDaten* module = DatabaseManager.GetDatabase(1);
        projects = module->AddEntry(0, QStringLiteral("Projekte"), QString());
        const TEntryInfo other = module->AddEntry(0, QStringLiteral("Andere"), QString());
        for (int i = 0; i < 3; ++i) {
            const QString path = root + QStringLiteral("/docs/doc%1.txt").arg(i);
            ASSERT_TRUE(kvtest::WriteTextFile(path, QByteArray("document ") + QByteArray::number(i)));
            TFileInfo file;
            file.ServerID = 1;
            file.FileID = -1;
            file.FullPath = path;
            // The id returned by the database replaces the -1, so documents carries ids that the
            // export can use. doc0 and doc1 go to Projekte, doc2 to Andere.
            file.FileID = module->AssignFile(file, i == 2 ? other.EntID : projects.EntID);
            documents << file;
        }
    }
    void TearDown() override
    {
        // The databases are closed before the fixture's temporary folder is destroyed, so its
        // files are no longer open when they are deleted.
        DatabaseManager.CloseAll();
        SetEngineProbe({});
        Optionen = saved;
    }

    // Creates the file, reads its description and registers it under the given number. The result
    // is the manager's own record, not the local one. The checks are EXPECT because ASSERT only
    // works in functions returning void.
    TServerInfo OpenDatabase(const QString& file, int32_t number)
    {
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Quelle %1").arg(number), root + "/docs",
                                                         false, DatabasePassword());
        TServerInfo info;
        EXPECT_TRUE(BuildServerInfo(file, info));
        info.ServerID = number;
        info.Kind = 3 == number ? 3 : 0;
        EXPECT_EQ(DatabaseManager.AddDatabase(info), number);
        return DatabaseManager.GetServerInfo(number);
    }

    // The tree with Projekte marked and every document listed.
    void Collect(TExportEntries& tree, TExportDocuments& list) const
    {
        // Both categories were added at the top, so each node gets level 1. Marking goes by id,
        // and only Projekte matches.
        for (const TEntryInfo& e : DatabaseManager.GetAllEntries(1)) {
            TExportEntry node;
            node.Info = e;
            node.Level = 1;
            node.Marked = e.EntID == projects.EntID;
            tree << node;
        }
        // The list ignores the marks, so doc2 is in it although its category Andere is not marked.
        for (const TFileInfo& f : documents) {
            TExportDocument d;
            d.Info = f;
            list << d;
        }
    }

    // The tree node of a database's root, where an import lands at the top level.
    static TEntryInfo RootNodeOf(int32_t serverID)
    {
        TEntryInfo node;
        node.Kind = 1;
        node.ServerID = serverID;
        node.EntID = serverID;
        return node;
    }

    // Connects the form to the fixture: it takes its data from Collect, and its messages land in a
    // list instead of a box that would block. The callbacks hold the fixture's pointer, so a form
    // must not outlive its test.
    std::unique_ptr<TExportForm> OpenExport(bool cd)
    {
        auto form = std::make_unique<TExportForm>(nullptr, source, cd ? "Create CD" : "Export", cd, QString());
        form->CollectExportData = [this](TExportEntries& t, TExportDocuments& l) { Collect(t, l); };
        form->ShowMessage = [this](QWidget*, const QString& text) { messages << text; };
        return form;
    }

    // Subfolders are left out and the names are sorted, so the result can be compared with a fixed
    // list.
    QStringList FilesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir tmp;
    QString root;
    TServerInfo source;
    TEntryInfo projects;
    TFileInfos documents;
    QStringList messages;
    TOptionen saved;
};

TEST_F(ExportImportTest, TheTwoExportModesStartAsTheirActionsWant)
{
    auto cd = OpenExport(true);
    // A CD must carry the program, so the box is ticked and locked. The plain export below starts
    // with it off and leaves the choice open.
    EXPECT_TRUE(cd->MitKartovCB->isChecked());
    EXPECT_FALSE(cd->MitKartovCB->isEnabled());
    EXPECT_TRUE(cd->EMailEdit->isEnabled());
    EXPECT_EQ(cd->EMailEdit->text(), QStringLiteral("me@example.org"));
    EXPECT_TRUE(QFileInfo(cd->ExportOrdnerEdit->text()).fileName().startsWith("CD_"));
    EXPECT_EQ(cd->windowTitle(), QStringLiteral("Create CD"));
    EXPECT_EQ(cd->EntryLabel->text(), Message105);
    EXPECT_FALSE(cd->ProtokollButton->isEnabled());
    EXPECT_FALSE(cd->AbbruchButton->isEnabled());
    EXPECT_EQ(cd->WelcheDateienRG->ItemIndex(), 1);

    auto plain = OpenExport(false);
    EXPECT_FALSE(plain->MitKartovCB->isChecked());
    EXPECT_TRUE(plain->MitKartovCB->isEnabled());
    EXPECT_FALSE(plain->LogoWaehlenButton->isEnabled());
    EXPECT_TRUE(plain->EMailEdit->text().isEmpty());
    EXPECT_FALSE(QFileInfo(plain->ExportOrdnerEdit->text()).fileName().startsWith("CD_"));
    EXPECT_EQ(plain->ExportDBLabel->text(), source.Description + " []") << "a local database has no computer";
}

TEST_F(ExportImportTest, ACompleteCdExportWritesTheFolderAndLeavesStartDisabled)
{
    auto form = OpenExport(true);
    QStringList shownProtocol;
    form->ShowProtocolWindow = [&](const QStringList& lines) { shownProtocol = lines; };
    // The suggested name is read before the run, so the checks look in the folder the dialog chose
    // by itself.
    const QString folder = form->ExportOrdnerEdit->text();
    form->StartButton->click();
    EXPECT_EQ(form->StatusLabel->text(), Message18) << form->ProtocolLines.join('\n').toStdString();
    // The order is by character code, which puts capitals before small letters: KartovP.krt and
    // Ref.txt come ahead of autorun.inf.
    EXPECT_EQ(FilesIn(folder), (QStringList{"KartovP.krt", "Ref.txt", "autorun.inf", "doc0.txt", "doc1.txt", "doc2.txt",
                                            QString::fromLatin1(ExeFileName)}));
    EXPECT_EQ(kvtest::ReadTextFile(folder + "/doc1.txt"), QByteArray("document 1"));
    // The address travels from Optionen through the edit field into the file, and the line ends
    // with CR and LF whatever the platform.
    EXPECT_EQ(kvtest::ReadTextFile(folder + "/Ref.txt"), QByteArray("RefEMail=me@example.org\r\n"));
    EXPECT_FALSE(form->StartButton->isEnabled()) << "one dialog writes one export";
    EXPECT_TRUE(form->ProtokollButton->isEnabled());
    EXPECT_TRUE(form->SchliessenButton->isEnabled());
    form->ProtokollButton->click();
    EXPECT_EQ(shownProtocol, form->ProtocolLines);
    EXPECT_TRUE(shownProtocol.contains("OK - " + folder + "/doc0.txt")) << shownProtocol.join('\n').toStdString();
}

TEST_F(ExportImportTest, AFolderHoldingAFileIsRefusedAndOneOfOnlyFoldersIsTaken)
{
    const QString full = root + "/full";
    ASSERT_TRUE(kvtest::WriteTextFile(full + "/something.txt", "x"));
    auto form = OpenExport(false);
    form->ExportOrdnerEdit->setText(full);
    form->StartButton->click();
    // The refusal arrives as a message and Start stays enabled, so the same dialog can go on with
    // another folder below.
    EXPECT_EQ(messages, QStringList{Message10});
    EXPECT_TRUE(form->StartButton->isEnabled());
    EXPECT_EQ(FilesIn(full), QStringList{"something.txt"});

    const QString folders = root + "/folders";
    // Only files directly in the folder count against it; a subfolder alone does not make it
    // occupied.
    ASSERT_TRUE(QDir().mkpath(folders + "/sub"));
    form->ExportOrdnerEdit->setText(folders);
    form->StartButton->click();
    EXPECT_EQ(form->StatusLabel->text(), Message18);
    EXPECT_TRUE(FilesIn(folders).contains("KartovP.krt"));
}

TEST_F(ExportImportTest, ACancelledRunDeletesExactlyTheFilesItMade)
{
    auto form = OpenExport(false);
    const QString folder = root + "/cancelled";
    // The file lies in a subfolder, so the folder is still accepted, and the cleanup afterwards
    // must leave it alone.
    ASSERT_TRUE(kvtest::WriteTextFile(folder + "/sub/kept.txt", "sub"));
    form->ExportOrdnerEdit->setText(folder);
    // The status text contains a number, so only the part of Message111 before the %d can be used
    // to recognise it.
    const QString copying = Message111.left(Message111.indexOf(QLatin1String("%d")));
    // The run happens inside the click on Start, so a handler for its status signal is the place
    // where the test can act in the middle of it.
    QObject::connect(form.get(), &TExportForm::StatusChanged, [&](const QString& text) {
        // The flag keeps the handler from acting again if the same status is reported once more
        // after the cancel.
        if (text.startsWith(copying) && !form->AbortFlag) {
            // Someone else writes into the folder during the run.
            kvtest::WriteTextFile(folder + "/theirs.txt", "theirs");
            EXPECT_FALSE(form->SchliessenButton->isEnabled());
            // The form has not been shown until now, and only a visible window can prove that
            // close() was refused.
            form->show();
            form->close();
            EXPECT_TRUE(form->isVisible()) << "a running export cannot be closed";
            form->AbbruchButton->click();
        }
    });
    form->StartButton->click();
    EXPECT_EQ(form->StatusLabel->text(), Message15);
    ASSERT_GE(form->ProtocolLines.size(), 2);
    EXPECT_EQ(form->ProtocolLines.mid(form->ProtocolLines.size() - 2), (QStringList{Message15, Message16}));
    // The file written by someone else is still there while the export's own are gone, so the
    // cleanup goes by what the run made and does not empty the folder.
    EXPECT_EQ(FilesIn(folder), QStringList{"theirs.txt"});
    EXPECT_EQ(kvtest::ReadTextFile(folder + "/sub/kept.txt"), QByteArray("sub"));
    EXPECT_TRUE(form->StartButton->isEnabled()) << "a failed run can be started again";
}

TEST_F(ExportImportTest, EmptyAndRelativeFoldersAreNeverResolvedAgainstTheWorkingFolder)
{
    const QString work = root + "/work";
    ASSERT_TRUE(kvtest::WriteTextFile(work + "/keep.txt", "keep"));
    const QString savedCwd = QDir::currentPath();
    // The working folder becomes one with known contents, so a path wrongly resolved against it
    // would leave a trace there.
    QDir::setCurrent(work);
    for (const char* text : {"", "relative/folder"}) {
        auto form = OpenExport(false);
        form->ExportOrdnerEdit->setText(QString::fromUtf8(text));
        form->StartButton->click();
        EXPECT_EQ(form->StatusLabel->text(), QStringLiteral("Das Verzeichnis kann nicht erstellt werden")) << text;
        // Message16 closes the protocol of the cancelled run above, after its files were deleted.
        // Its absence shows that no cleanup started here.
        EXPECT_FALSE(form->ProtocolLines.contains(Message16)) << "nothing was deleted";
    }
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder goes away.
    QDir::setCurrent(savedCwd);
    // Folders are listed along with files, so a newly made "relative" would be noticed too.
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"keep.txt"});
}

TEST_F(ExportImportTest, AClosedDatabaseIsRefusedBeforeAnythingIsWritten)
{
    auto form = OpenExport(false);
    const QString folder = form->ExportOrdnerEdit->text();
    // Removed only after the form was opened, so Start must look the database up again instead of
    // relying on what it was given.
    DatabaseManager.RemoveDatabase(1);
    form->StartButton->click();
    EXPECT_EQ(messages, QStringList{FormatMessage(Message36, source.DBFile)});
    // The database is checked before the folder is created, so a refusal leaves nothing behind.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ExportImportTest, AnExportImportsIntoTheRootOfASecondDatabase)
{
    auto exporter = OpenExport(false);
    const QString exported = exporter->ExportOrdnerEdit->text();
    exporter->StartButton->click();
    ASSERT_EQ(exporter->StatusLabel->text(), Message18);

    const TServerInfo target = OpenDatabase(root + "/target.krt", 2);
    const TEntryInfo rootNode = RootNodeOf(2);
    TImportForm form(nullptr, target, rootNode);
    QStringList shown;
    form.ShowMessage = [&](QWidget*, const QString& text) { shown << text; };
    int done = 0;
    form.ImportDone = [&](const TServerInfo& info, const TEntryInfo& entry) {
        ++done;
        EXPECT_EQ(info.ServerID, 2);
        EXPECT_EQ(entry.Kind, 1);
    };
    EXPECT_EQ(form.ParentEntryLabel->text(), Message100);
    EXPECT_TRUE(form.DocCopyOrdnerEdit->text().contains("/Imp_"));
    EXPECT_FALSE(form.DocCopyOrdnerEdit->isEnabled());

    // A folder without an export says so, and Start refuses it.
    form.SetImportFolder(root + "/docs");
    EXPECT_EQ(form.ImportPathStatusLabel->text(), Message35);
    form.StartButton->click();
    EXPECT_EQ(shown, QStringList{Message11});

    form.SetImportFolder(exported);
    EXPECT_EQ(form.ImportPathStatusLabel->text(), FormatMessage(Message99, "Export"));

    // Copying into a folder that holds a file, or one that cannot be made, is refused.
    form.CopyDocsCB->click();
    ASSERT_TRUE(kvtest::WriteTextFile(root + "/busy/file.txt", "x"));
    for (const QString& copyTo : {root + "/busy", QStringLiteral("relative"), QString()}) {
        shown.clear();
        form.DocCopyOrdnerEdit->setText(copyTo);
        form.StartButton->click();
        EXPECT_EQ(shown, QStringList{copyTo.startsWith('/') ? Message102 : Message104}) << copyTo.toStdString();
    }

    const QString copyFolder = root + "/copies";
    form.DocCopyOrdnerEdit->setText(copyFolder);
    form.StartButton->click();
    EXPECT_EQ(form.StatusLabel->text(), Message45);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(form.StartButton->isEnabled()) << "one dialog imports once";
    EXPECT_TRUE(FilesIn(copyFolder).contains("doc0.txt"));
    QStringList captions;
    for (const TEntryInfo& e : DatabaseManager.GetAllEntries(2))
        captions << e.Description;
    EXPECT_TRUE(captions.contains("Projekte")) << captions.join(',').toStdString();
    // The imported documents are catalogued in the copy folder.
    EXPECT_GT(DatabaseManager.FindFileIDByPath(2, copyFolder + "/doc0.txt"), 0);
}

// Every check and radio button of a shown dialog has its full height, and the status label
// the height its wrapped text needs.
void ExpectNothingSqueezed(QWidget& dialog, QLabel* status, const char* which)
{
    QCoreApplication::processEvents();
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        if ((qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) && b->isVisible()) {
            EXPECT_GE(b->height(), b->minimumSizeHint().height()) << which << ": " << b->text().toStdString();
        }
    }
    EXPECT_GE(status->height(), status->heightForWidth(status->width())) << which;
}

TEST_F(ExportImportTest, AStatusWrappingAfterARunGrowsTheDialogInsteadOfSqueezingItsRows)
{
    // A result text of several lines, as the longer languages give.
    const QString saved18 = Message18;
    const QString saved45 = Message45;
    const QString longText = QStringLiteral("Der Vorgang wurde abgeschlossen und alle Daten stehen bereit. ").repeated(5);
    Message18 = longText;
    Message45 = longText;

    QString exported;
    for (bool cd : {false, true}) {
        auto form = OpenExport(cd);
        form->show();
        QCoreApplication::processEvents();
        ExpectNothingSqueezed(*form, form->StatusLabel, cd ? "cd before" : "export before");
        if (!cd)
            exported = form->ExportOrdnerEdit->text();
        form->StartButton->click();
        ASSERT_EQ(form->StatusLabel->text(), longText);
        ExpectNothingSqueezed(*form, form->StatusLabel, cd ? "cd" : "export");
    }

    const TServerInfo target = OpenDatabase(root + "/target.krt", 2);
    const TEntryInfo rootNode = RootNodeOf(2);
    TImportForm form(nullptr, target, rootNode);
    form.show();
    QCoreApplication::processEvents();
    form.SetImportFolder(exported);
    form.StartButton->click();
    ASSERT_EQ(form.StatusLabel->text(), longText);
    ExpectNothingSqueezed(form, form.StatusLabel, "import");

    Message18 = saved18;
    Message45 = saved45;
}

TEST_F(ExportImportTest, ALinkOnTheMediumIsNotFollowedByTheCopyAndTheImportGoesOn)
{
    auto exporter = OpenExport(false);
    const QString exported = PathJoin(exporter->ExportOrdnerEdit->text(), QString());
    exporter->StartButton->click();
    ASSERT_EQ(exporter->StatusLabel->text(), Message18);
    // A hostile medium: a "picture" that is a link to the user's private key, catalogued too.
    const QString home = root + "/home";
    const QByteArray key("-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n-----END OPENSSH PRIVATE KEY-----\n");
    ASSERT_TRUE(kvtest::WriteTextFile(home + "/.ssh/id_ed25519", key));
    ASSERT_TRUE(QFile::link(home + "/.ssh/id_ed25519", exported + "holiday.jpg"));
    ASSERT_TRUE(QFile::link(home + "/nowhere", exported + "dangling.jpg"));
    {
        kv::db::Connection x(exported + "KartovP.krt", DatabasePassword());
        x.execute(QStringLiteral("INSERT INTO File (File_ID, File_Name, File_Dir_ID, File_Description) "
                                 "VALUES (99, 'holiday.jpg', 1, 'Urlaub')"));
    }
    const QStringList homeBefore = kvtest::FolderListing(home);
    const QStringList mediumBefore = kvtest::FolderListing(exported);

    TImportForm form(nullptr, OpenDatabase(root + "/target.krt", 2), RootNodeOf(2));
    QStringList shown;
    form.ShowMessage = [&](QWidget*, const QString& text) { shown << text; };
    form.SetImportFolder(exported);
    form.CopyDocsCB->click();
    const QString copyFolder = root + "/copies";
    form.DocCopyOrdnerEdit->setText(copyFolder);
    form.StartButton->click();

    EXPECT_EQ(form.StatusLabel->text(), Message45) << "the import went on";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(FormatMessage(form.LinkNotCopiedText, "holiday.jpg")))
        << shown.first().toStdString();
    EXPECT_TRUE(FilesIn(copyFolder).contains("doc0.txt"));
    EXPECT_FALSE(FilesIn(copyFolder).contains("holiday.jpg"));
    for (const QString& name : QDir(copyFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile f(copyFolder + "/" + name);
        EXPECT_FALSE(QFileInfo(f.fileName()).isSymLink()) << name.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_FALSE(f.readAll().contains("PRIVATE KEY")) << name.toStdString() << " holds the key";
    }
    EXPECT_EQ(kvtest::FolderListing(home), homeBefore) << "the user's files are as they were";
    EXPECT_EQ(kvtest::FolderListing(exported), mediumBefore) << "the medium is only read";
}

TEST_F(ExportImportTest, ADamagedExportFileIsNamedInTheStatusInsteadOfBlockingTheDialog)
{
    const QString folder = root + "/damaged";
    // The name is right but the 5000 bytes are no database, so the file is found and then fails to
    // open.
    ASSERT_TRUE(kvtest::WriteTextFile(folder + "/KartovP.krt", QByteArray(5000, 'x')));
    // Set before the form is built, because the dialog examines this folder while it is being
    // constructed.
    Optionen.ImportPath = folder;
    TEntryInfo category;
    category.Kind = 2;
    category.ServerID = 1;
    category.EntID = projects.EntID;
    TImportForm form(nullptr, source, category);
    EXPECT_EQ(form.ParentEntryLabel->text(), DatabaseManager.GetEntryPath(1, projects.EntID));
    EXPECT_FALSE(form.ImportPathStatusLabel->text().isEmpty());
    // Message35 says that there is no export in the folder. Here there is one that cannot be read,
    // so the status has to say something else.
    EXPECT_NE(form.ImportPathStatusLabel->text(), Message35);
}

} // namespace
