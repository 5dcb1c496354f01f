// A working day with the whole window, in a fresh home over real files: the first start with
// the demo database, the installation and the standard database, categories, a folder of 200
// files through the category assistant and single files dropped on the tree, a document's
// description and phrases, searches, the preview of a picture and a web page, renaming and
// moving a document, an export imported into a second database, compacting, and the next
// start that brings back the databases, the columns, the colours and the language. Every step
// goes through the window's actions and answers its dialogs; every check reads what the window
// shows.
#include "CategoryTreeFakeStore.h" // readable QStrings in failures
#include "FixtureMounts.h"
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "UserDriver.h"

#include "common/EnvironmentProbes.h"
#include "common/Messages.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "dialogs/CreateDBFenster.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/ExportFenster.h"
#include "dialogs/FileRenameFenster.h"
#include "dialogs/FolderTree.h"
#include "dialogs/ImportFenster.h"
#include "dialogs/RadioGroup.h"
#include "dialogs/SelectDirectoryFenster.h"
#include "dialogs/VerzeichnisWizardFenster.h"
#include "dialogs/WieZuordnenFenster.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/preview/PreviewPane.h"
#include "mainwindow/results/ResultList.h"
#include "mainwindow/tree/CategoryTree.h"
#include "support/windows/InstallFenster.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

using kvtest::ShownChildren;
using kvtest::ShownPath;
using kvtest::WaitUntil;
using kvtest::WhenModal;

constexpr int kFilenameColumn = 2; // the result list's "Filename"
constexpr int kDescriptionColumn = 3;
constexpr int kRechnungen = 120;   // the folder's three parts: 120 + 79 + 1 = 200 files
constexpr int kFotos = 79;

void SendKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

QStringList Sorted(QStringList l)
{
    l.sort(Qt::CaseInsensitive);
    return l;
}

// The folder chooser that comes up when a button asks for a folder: the user walks to folder.
void ChooseInFolderChooser(const QString& folder)
{
    WhenModal<TSelDirForm>(
        [folder](TSelDirForm& chooser) {
            chooser.DirBaum->BrowseTo(folder);
            EXPECT_TRUE(WaitUntil([&] { return QDir(chooser.SelectedPath()) == QDir(folder); }))
                << chooser.SelectedPath().toStdString();
            chooser.OKButton->click();
        },
        "the folder chooser");
}

class WorkdayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        // The team's share, where the second database goes, is mounted from a file server.
        share = home->path() + "/share";
        QDir().mkpath(share);
        mounts = std::make_unique<kvtest::FixtureMounts>(QList<kvtest::FixtureMount>{{share, "cifs", "//files/team"}});
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        SetEngineProbe([] { return true; });
        // What reaches the error display is shown to the user: the day must not see one.
        SetErrorSink([this](QWidget*, const QString&, const QString& text) { errors << text; });
        SetInstallDialogRunner({}); // the installation window comes up as a user sees it
        docs = home->path() + "/Dokumente";
        QDir().mkpath(docs);
        watch = std::make_unique<kvtest::UnexpectedDialogWatch>();
    }
    void TearDown() override
    {
        watch.reset();
        form.reset();
        DatabaseManager.CloseAll();
        SetErrorSink({});
        SetInstallDialogRunner([](TInstallForm&) { return int(QDialog::Rejected); });
        SetEngineProbe({});
        units.reset();
        mounts.reset();
        home.reset();
    }

    TMainForm& Start()
    {
        form = std::make_unique<TMainForm>();
        form->resize(1200, 900);
        form->show();
        EXPECT_TRUE(kvtest::WaitForWindowStartup(*form));
        kvtest::Settle();
        return *form;
    }
    // The program ends and is started again: the settings are written and read anew.
    void Restart()
    {
        form->close();
        form.reset();
        DatabaseManager.CloseAll();
        units.reset();
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        Start();
    }

    TCategoryTree& Tree() { return *form->Baum1; }
    TResultList& List() { return *form->FileList1; }
    QAbstractItemModel& TreeModel() { return *Tree().model(); }
    QModelIndex At(const QStringList& captions) { return ShownPath(Tree(), captions); }
    QStringList Children(const QStringList& captions) { return Sorted(ShownChildren(TreeModel(), At(captions))); }
    QStringList Roots() { return Sorted(ShownChildren(TreeModel())); }
    void Focus(const QStringList& captions)
    {
        const QModelIndex i = At(captions);
        ASSERT_TRUE(i.isValid()) << captions.join('\\').toStdString();
        Tree().setFocus();
        Tree().setCurrentIndex(i);
    }
    // The check box of a category, clicked.
    void Mark(const QStringList& captions, bool on)
    {
        const QModelIndex i = At(captions);
        ASSERT_TRUE(i.isValid()) << captions.join('\\').toStdString();
        TreeModel().setData(i, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(i.data(Qt::CheckStateRole).toInt(), on ? Qt::Checked : Qt::Unchecked);
    }
    bool Run(const char* action) { return form->Actions().Execute(QString::fromLatin1(action)); }
    QAction* Action(const char* name) { return form->Actions().Action(QString::fromLatin1(name)); }

    // The file names of the rows the result list draws (its column shows the whole path), in
    // their order.
    QStringList Rows()
    {
        QStringList rows;
        const QAbstractItemModel& model = *List().model();
        for (int r = 0; r < model.rowCount(); ++r)
            if (!List().isRowHidden(r, QModelIndex()))
                rows << QFileInfo(model.index(r, kFilenameColumn).data().toString()).fileName();
        return rows;
    }
    QString CountText() const { return form->FileStatusPanel0->text(); }
    static QString Entries(int n) { return QStringLiteral("%1 %2").arg(n).arg(Message27); }
    QString Status() const { return form->MainLayout.StatusPanel0->text(); }
    QString ResultHeader() const { return form->MainLayout.ErgebnisHeaderPanel->text(); }
    // The list after the quick search of a category (Enter on its node).
    QStringList QuickSearch(const QStringList& captions)
    {
        Focus(captions);
        SendKey(&Tree(), Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([this] { return !form->StatusBusy; }));
        return Sorted(Rows());
    }
    // Selects the list's row of a file name and gives the list the focus.
    void SelectRow(const QString& name)
    {
        const int row = Rows().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        form->activateWindow();
        List().setFocus();
        ASSERT_TRUE(WaitUntil([this] { return List().hasFocus(); }));
        List().setCurrentIndex(List().model()->index(row, kFilenameColumn));
        ASSERT_TRUE(WaitUntil([this, name] {
            return !form->ViewerTimer->isActive() && QFileInfo(form->CurrentDocument.FullPath).fileName() == name;
        }));
        kvtest::Settle();
    }
    QString File(const QString& relative, const QByteArray& content)
    {
        const QString path = docs + '/' + relative;
        EXPECT_TRUE(kvtest::WriteTextFile(path, content));
        return path;
    }
    QString Picture(const QString& relative, QColor colour)
    {
        const QString path = docs + '/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void ExpectNothingWrong()
    {
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        errors.clear();
        EXPECT_FALSE(form->StatusBusy);
        EXPECT_EQ(Status(), TMainForm::StatusText(0));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

public:
    // ---- the steps of the day ----
    void FirstStartShowsTheDemo();
    void SettingUpTheWindow();
    void InstallingCreatesTheStandardDatabase();
    void MakingCategories();
    void FilingAFolderThroughTheAssistant();
    void DroppingSingleFiles();
    void DescribingADocument();
    void Searching();
    void Previewing();
    void RenamingAndMoving();
    void ExportingAndImporting();
    void Compacting();
    void TheNextStartBringsItAllBack();

protected:
    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<kvtest::FixtureMounts> mounts;
    std::unique_ptr<ProgramUnits> units;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<kvtest::UnexpectedDialogWatch> watch;
    QStringList errors;
    QString docs;
    QString share;
    QString demo;     // the demo database's caption
    QString standard; // the standard database's caption
    QString language; // the language chosen at the first start
    QString exportFolder;
};

void WorkdayTest::FirstStartShowsTheDemo()
{
    Start();
    ASSERT_EQ(Roots().size(), 1);
    demo = Roots().first();
    EXPECT_EQ(demo, QStringLiteral("Kartovia Demo"));
    EXPECT_EQ(Children({demo}), (QStringList{"Dokumente", "Fotos", "Kartovia", "Musik"}));
    EXPECT_EQ(CountText(), Entries(0));
    // The demo's documents can be looked at at once.
    EXPECT_FALSE(QuickSearch({demo, "Fotos"}).isEmpty());
    ExpectNothingWrong();
}

void WorkdayTest::SettingUpTheWindow()
{
    // The other language of the two the day knows best.
    language = Optionen.Language == QLatin1String("DEU") ? QStringLiteral("ENG") : QStringLiteral("DEU");
    QAction* chosen = nullptr;
    for (QAction* a : form->SprachAktionen)
        if (a->data().toString() == language && !chosen)
            chosen = a;
    ASSERT_NE(chosen, nullptr);
    chosen->trigger();
    EXPECT_TRUE(chosen->isChecked());
    EXPECT_EQ(Optionen.Language, language);
    EXPECT_EQ(CountText(), Entries(int(Rows().size()))); // the count in the new language

    // The column of file names is switched on in the header's menu.
    QMenu* columns = List().Spaltenmenu();
    columns->popup(List().header()->mapToGlobal(QPoint(10, 5)));
    ASSERT_TRUE(WaitUntil([columns] { return columns->isVisible(); }));
    QAction* filename = nullptr;
    for (QAction* a : columns->actions())
        if (a->data().toString() == List().Model().ColumnTitle(kFilenameColumn))
            filename = a;
    ASSERT_NE(filename, nullptr);
    ASSERT_FALSE(filename->isChecked()) << "the designed columns show the description alone";
    filename->trigger();
    columns->hide();
    EXPECT_FALSE(List().header()->isSectionHidden(kFilenameColumn));

    // The result header gets a colour of its own through its pop-up menu.
    QWidget* panel = form->MainLayout.ErgebnisHeaderPanel;
    WhenModal<QColorDialog>(
        [](QColorDialog& dialog) {
            dialog.setCurrentColor(QColor(0x33, 0x66, 0x99));
            dialog.accept();
        },
        "the colour dialog");
    emit panel->customContextMenuRequested(QPoint(5, 5));
    ASSERT_TRUE(form->MainLayout.ToolBarPopupMenu->isVisible());
    form->MainLayout.ToolbarFarbeEinstellenItem->trigger();
    form->MainLayout.ToolBarPopupMenu->hide();
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0x33, 0x66, 0x99));
    ExpectNothingWrong();
}

void WorkdayTest::InstallingCreatesTheStandardDatabase()
{
    // A program not installed offers its installation before it makes the standard database.
    const QString program = home->path() + "/build/kartovia";
    ASSERT_TRUE(kvtest::WriteTextFile(program, "#!/bin/sh\n"));
    const QString folder = home->path() + "/Programme/Kartovia";
    QString installStatus;
    WhenModal<TInstallForm>(
        [&](TInstallForm& dialog) {
            dialog.ProgramFile = program; // a small stand-in for the program file
            dialog.OrdnerEdit->setText(folder);
            dialog.StartButton->click();
            installStatus = dialog.StatusLabel->text();
            EXPECT_FALSE(dialog.StartButton->isEnabled());
            dialog.SchliessenButton->click();
        },
        "the installation");
    ASSERT_TRUE(Run("LocalDBAction"));
    EXPECT_FALSE(installStatus.isEmpty());
    EXPECT_TRUE(QFile::exists(folder + "/Kartov.krt"));
    standard = Message70;
    EXPECT_EQ(Roots(), Sorted({demo, standard}));
    // The new database is focused and holds the date categories.
    EXPECT_EQ(Tree().currentIndex(), At({standard}));
    EXPECT_EQ(Children({standard}).size(), 1);
    ExpectNothingWrong();
}

void WorkdayTest::MakingCategories()
{
    const auto make = [this](const QStringList& parent, const QString& caption) {
        Focus(parent);
        ASSERT_TRUE(Run("KatNeuAction"));
        // The editor of the category before may still wait for its deletion.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : Tree().viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << "the new category opens for its name";
        EXPECT_EQ(editor->text(), Message8);
        editor->selectAll();
        editor->insert(caption);
        SendKey(editor, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return At(parent + QStringList{caption}).isValid(); }));
    };
    const QString dates = Children({standard}).first();
    ASSERT_NO_FATAL_FAILURE(make({standard}, "Projekte"));
    ASSERT_NO_FATAL_FAILURE(make({standard}, "Privat"));
    ASSERT_NO_FATAL_FAILURE(make({standard, "Projekte"}, "Angebote"));
    ASSERT_NO_FATAL_FAILURE(make({standard, "Projekte"}, "Kunden"));
    EXPECT_EQ(Children({standard}), Sorted({dates, "Privat", "Projekte"}));
    EXPECT_EQ(Children({standard, "Projekte"}), (QStringList{"Angebote", "Kunden"}));
    ExpectNothingWrong();
}

void WorkdayTest::FilingAFolderThroughTheAssistant()
{
    const QString folder = docs + "/Ablage";
    for (int i = 1; i <= kRechnungen; ++i)
        File(QStringLiteral("Ablage/Rechnungen/rechnung%1.txt").arg(i, 3, 10, QLatin1Char('0')),
             QStringLiteral("Rechnung Nummer %1").arg(i).toUtf8());
    for (int i = 1; i <= kFotos; ++i)
        Picture(QStringLiteral("Ablage/Fotos/foto%1.jpg").arg(i, 3, 10, QLatin1Char('0')),
                QColor::fromHsv((i * 37) % 360, 200, 200));
    File("Ablage/index.htm", "<html><body><h1>Willkommen</h1><p>im Archiv</p></body></html>");

    QString counts;
    QString finished;
    WhenModal<TVerzeichnisWizardForm>(
        [&](TVerzeichnisWizardForm& assistant) {
            EXPECT_EQ(QDir(assistant.OrdnerLabel->FullText()), QDir(folder));
            assistant.UnterordnerCB->setChecked(true);
            assistant.NurKatCB->setChecked(false);
            assistant.StartButton->click();
            counts = assistant.DirCountLabel->text() + '|' + assistant.CompleteFileCountLabel->text();
            finished = assistant.StatusLabel->text();
            assistant.SchliessenButton->click();
        },
        "the category assistant");
    ASSERT_TRUE(kvtest::DragFilesOnto(Tree(), At({standard, "Privat"}), {folder}));
    ASSERT_TRUE(WaitUntil([this] { return !form->FolderDropPending() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(WaitUntil([this] { return At({standard, "Privat", "Ablage"}).isValid(); }));
    EXPECT_EQ(counts, QStringLiteral("3|200"));
    EXPECT_TRUE(finished.startsWith(Message124)) << finished.toStdString();

    // The new category is focused, with a sub-category for each sub-folder.
    EXPECT_EQ(Tree().currentIndex(), At({standard, "Privat", "Ablage"}));
    EXPECT_EQ(Children({standard, "Privat", "Ablage"}), (QStringList{"Fotos", "Rechnungen"}));
    EXPECT_EQ(QuickSearch({standard, "Privat", "Ablage", "Rechnungen"}).size(), kRechnungen);
    EXPECT_EQ(CountText(), Entries(kRechnungen));
    EXPECT_EQ(QuickSearch({standard, "Privat", "Ablage", "Fotos"}).size(), kFotos);
    EXPECT_EQ(CountText(), Entries(kFotos));
    ExpectNothingWrong();
}

void WorkdayTest::DroppingSingleFiles()
{
    const QString mueller = File("Angebote/angebot-mueller.txt", "Angebot an Müller");
    const QString schmidt = File("Angebote/angebot-schmidt.txt", "Angebot an Schmidt");
    const QString vertrag = File("Angebote/vertrag-mueller.txt", "Vertrag mit Müller");
    ASSERT_TRUE(kvtest::DragFilesOnto(Tree(), At({standard, "Projekte", "Angebote"}), {mueller, schmidt}));
    ExpectNothingWrong();
    EXPECT_EQ(QuickSearch({standard, "Projekte", "Angebote"}),
              (QStringList{"angebot-mueller.txt", "angebot-schmidt.txt"}));

    // With another category marked, the drop asks where the documents go: to both.
    Mark({standard, "Projekte", "Kunden"}, true);
    QString asked;
    WhenModal<TWieZuordnenForm>(
        [&](TWieZuordnenForm& question) {
            asked = question.DBLabel->text();
            question.VAR3RG->click();
            question.OKButton->click();
        },
        "the assignment question");
    ASSERT_TRUE(kvtest::DragFilesOnto(Tree(), At({standard, "Projekte", "Angebote"}), {vertrag}));
    ASSERT_TRUE(WaitUntil([] { return !QApplication::activeModalWidget(); }));
    EXPECT_FALSE(asked.isEmpty());
    Mark({standard, "Projekte", "Kunden"}, false);
    EXPECT_EQ(QuickSearch({standard, "Projekte", "Kunden"}), QStringList{"vertrag-mueller.txt"});
    EXPECT_EQ(QuickSearch({standard, "Projekte", "Angebote"}),
              (QStringList{"angebot-mueller.txt", "angebot-schmidt.txt", "vertrag-mueller.txt"}));
    EXPECT_EQ(CountText(), Entries(3));
    ExpectNothingWrong();
}

void WorkdayTest::DescribingADocument()
{
    QuickSearch({standard, "Projekte", "Angebote"});
    ASSERT_NO_FATAL_FAILURE(SelectRow("angebot-schmidt.txt"));
    form->PlugInPageControl->setCurrentWidget(form->DokEigenschaftenSheet);
    kvtest::Settle();
    ASSERT_TRUE(form->DescEdit->isEnabled());
    form->DescEdit->setFocus();
    form->DescEdit->selectAll();
    form->DescEdit->insert(QStringLiteral("Angebot Schmidt, Dach"));
    form->DokEigenschaftenSBMemo->setFocus();
    form->DokEigenschaftenSBMemo->selectAll();
    form->DokEigenschaftenSBMemo->insertPlainText(QStringLiteral("Ziegel\nDach\n"));
    ASSERT_TRUE(Run("DokEigenschaftenUebernehmenAction"));
    kvtest::Settle();
    EXPECT_EQ(form->DokEigenschaftenSBMemo->toPlainText(), QStringLiteral("dach\nziegel"));
    EXPECT_EQ(form->DescEdit->text(), QStringLiteral("Angebot Schmidt, Dach"));
    // The list's row shows the new description; the document keeps its category.
    const int row = Rows().indexOf("angebot-schmidt.txt");
    ASSERT_GE(row, 0);
    EXPECT_EQ(List().model()->index(row, kDescriptionColumn).data().toString(), QStringLiteral("Angebot Schmidt, Dach"));
    EXPECT_EQ(QuickSearch({standard, "Projekte", "Angebote"}).size(), 3);
    ExpectNothingWrong();
}

void WorkdayTest::Searching()
{
    // The two categories marked, combined by AND: only the document in both.
    Mark({standard, "Projekte", "Angebote"}, true);
    Mark({standard, "Projekte", "Kunden"}, true);
    if (!Action("KatUndOderAction")->isChecked()) {
        ASSERT_TRUE(Run("KatUndOderAction"));
    }
    EXPECT_TRUE(Action("KatUndOderAction")->isChecked());
    ASSERT_TRUE(Run("SuchenAction"));
    EXPECT_EQ(Rows(), QStringList{"vertrag-mueller.txt"});
    EXPECT_EQ(CountText(), Entries(1));
    EXPECT_TRUE(ResultHeader().contains(Message48)) << ResultHeader().toStdString();
    // By OR the same marks give all three.
    ASSERT_TRUE(Run("KatUndOderAction"));
    ASSERT_TRUE(Run("SuchenAction"));
    EXPECT_EQ(Rows().size(), 3);
    Mark({standard, "Projekte", "Angebote"}, false);
    Mark({standard, "Projekte", "Kunden"}, false);

    // A phrase alone, typed into the phrase pane.
    if (form->MainLayout.SuchBegriffeMemo->isHidden()) {
        ASSERT_TRUE(Run("SBEinAusBlendenAction"));
    }
    EXPECT_TRUE(form->MainLayout.SuchBegriffeMemo->isVisible());
    form->MainLayout.SuchBegriffeMemo->setFocus();
    form->MainLayout.SuchBegriffeMemo->insertPlainText(QStringLiteral("ZIEGEL"));
    ASSERT_TRUE(Run("SuchenAction"));
    EXPECT_EQ(Rows(), QStringList{"angebot-schmidt.txt"});
    EXPECT_EQ(CountText(), Entries(1));
    EXPECT_TRUE(ResultHeader().contains(Message60)) << ResultHeader().toStdString();
    form->MainLayout.SuchBegriffeMemo->clear();
    ASSERT_TRUE(Run("SBEinAusBlendenAction"));
    ExpectNothingWrong();
}

void WorkdayTest::Previewing()
{
    if (!form->IsPreviewVisible()) {
        ASSERT_TRUE(Run("VorschauAction"));
    }
    ASSERT_TRUE(form->IsPreviewVisible());
    form->PlugInPageControl->setCurrentWidget(form->DokInhaltSheet);
    TPreviewPane& pane = *form->ViewerPane;

    QuickSearch({standard, "Privat", "Ablage", "Fotos"});
    ASSERT_NO_FATAL_FAILURE(SelectRow("foto007.jpg"));
    ASSERT_TRUE(WaitUntil([&] { return form->PreviewShown; }));
    EXPECT_EQ(pane.ViewerPageControl->currentWidget(), pane.GrafikSheet);
    EXPECT_EQ(pane.PictureSize(), QSize(16, 12));
    const QColor shown = pane.Picture().pixelColor(8, 6);
    const QColor saved = QColor::fromHsv((7 * 37) % 360, 200, 200).toRgb();
    EXPECT_LT(std::abs(shown.red() - saved.red()) + std::abs(shown.green() - saved.green()) +
                  std::abs(shown.blue() - saved.blue()),
              30) // a JPEG keeps its colour only nearly
        << shown.name().toStdString() << " for " << saved.name().toStdString();

    // The quick search takes the sub-categories too.
    EXPECT_EQ(QuickSearch({standard, "Privat", "Ablage"}).size(), 200);
    ASSERT_NO_FATAL_FAILURE(SelectRow("index.htm"));
    ASSERT_TRUE(WaitUntil([&] { return form->PreviewShown; }));
    EXPECT_EQ(pane.ViewerPageControl->currentWidget(), pane.HTMLViewerSheet);
    EXPECT_TRUE(pane.ViewerBrowserAlt->toPlainText().contains("Willkommen"));
    ExpectNothingWrong();
}

void WorkdayTest::RenamingAndMoving()
{
    QuickSearch({standard, "Projekte", "Angebote"});
    ASSERT_NO_FATAL_FAILURE(SelectRow("angebot-mueller.txt"));
    WhenModal<TFileRenameForm>(
        [](TFileRenameForm& dialog) {
            dialog.NameEdit->setText(QStringLiteral("angebot-mueller-2027.txt"));
            dialog.OKButton->click();
        },
        "the rename dialog");
    ASSERT_TRUE(Run("DokUmbenennenAction"));
    EXPECT_TRUE(Rows().contains("angebot-mueller-2027.txt")) << Rows().join(", ").toStdString();
    EXPECT_FALSE(Rows().contains("angebot-mueller.txt"));
    EXPECT_TRUE(QFile::exists(docs + "/Angebote/angebot-mueller-2027.txt"));
    EXPECT_FALSE(QFile::exists(docs + "/Angebote/angebot-mueller.txt"));
    ExpectNothingWrong();

    const QString target = docs + "/Erledigt";
    QDir().mkpath(target);
    ASSERT_NO_FATAL_FAILURE(SelectRow("angebot-mueller-2027.txt"));
    ChooseInFolderChooser(target);
    ASSERT_TRUE(Run("DoksVerschiebenAction"));
    ASSERT_TRUE(WaitUntil([] { return !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(QFile::exists(target + "/angebot-mueller-2027.txt"));
    EXPECT_FALSE(QFile::exists(docs + "/Angebote/angebot-mueller-2027.txt"));
    // The document keeps its place in its category and its row names the new folder.
    EXPECT_EQ(QuickSearch({standard, "Projekte", "Angebote"}),
              (QStringList{"angebot-mueller-2027.txt", "angebot-schmidt.txt", "vertrag-mueller.txt"}));
    ASSERT_NO_FATAL_FAILURE(SelectRow("angebot-mueller-2027.txt"));
    EXPECT_EQ(QFileInfo(form->CurrentDocument.FullPath).absolutePath(), target);
    ExpectNothingWrong();
}

void WorkdayTest::ExportingAndImporting()
{
    // The customer categories' documents in the list; the focused branch is what is exported.
    Mark({standard, "Projekte", "Angebote"}, true);
    Mark({standard, "Projekte", "Kunden"}, true);
    ASSERT_TRUE(Run("SuchenAction"));
    ASSERT_EQ(Rows().size(), 3);
    Focus({standard, "Projekte"});
    exportFolder = home->path() + "/Export/Kunden";
    QString exported;
    WhenModal<TExportForm>(
        [&](TExportForm& dialog) {
            EXPECT_EQ(dialog.EntryLabel->text(), Message105); // the branch's three marked categories
            EXPECT_EQ(dialog.WelcheDateienRG->ItemIndex(), 1); // all documents
            dialog.ExportOrdnerEdit->setText(exportFolder);
            dialog.StartButton->click();
            exported = dialog.StatusLabel->text();
            dialog.SchliessenButton->click();
        },
        "the export dialog");
    ASSERT_TRUE(Run("ExportAction"));
    EXPECT_EQ(exported, Message18);
    // The export stands on its own: its database and a copy of each document beside it.
    EXPECT_EQ(QDir(exportFolder).entryList(QDir::Files).size(), 4) << QDir(exportFolder).entryList().join(", ").toStdString();
    EXPECT_TRUE(QFile::exists(exportFolder + "/KartovP.krt"));
    // The export marked the branch; the marks go with the tree's command.
    for (const char* c : {"Angebote", "Kunden"})
        EXPECT_EQ(At({standard, "Projekte", c}).data(Qt::CheckStateRole).toInt(), Qt::Checked) << c;
    ASSERT_TRUE(Run("BaumDeSelectAction"));
    EXPECT_EQ(At({standard, "Projekte"}).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ExpectNothingWrong();

    // A second database, for the team on the share, with a folder there for its documents.
    const QString second = share + "/Kunden";
    const QString secondDocs = share + "/Dokumente";
    QDir().mkpath(second);
    QDir().mkpath(secondDocs);
    WhenModal<TCreateDBForm>(
        [&](TCreateDBForm& dialog) {
            ChooseInFolderChooser(second);
            dialog.DBOrdnerWaehlenButton->click();
            ChooseInFolderChooser(secondDocs);
            dialog.DokOrdnerWaehlenButton->click();
            dialog.DBNameEdit->setText(QStringLiteral("Kundenarchiv"));
            dialog.OKButton->click();
        },
        "the new database dialog");
    ASSERT_TRUE(Run("CreateDBAction"));
    EXPECT_TRUE(QFile::exists(second + "/Kartov.krt"));
    EXPECT_EQ(Roots(), Sorted({demo, standard, "Kundenarchiv"}));
    ExpectNothingWrong();

    // The export comes into it at its top level.
    Focus({"Kundenarchiv"});
    QString imported;
    WhenModal<TImportForm>(
        [&](TImportForm& dialog) {
            ChooseInFolderChooser(exportFolder);
            dialog.ImportOrdnerWaehlenButton->click();
            EXPECT_EQ(QDir(dialog.ImportFolder()), QDir(exportFolder));
            // The documents come along into the database's own document folder on the share.
            dialog.CopyDocsCB->setChecked(true);
            EXPECT_TRUE(dialog.DocCopyOrdnerEdit->text().startsWith(secondDocs)) << dialog.DocCopyOrdnerEdit->text().toStdString();
            dialog.StartButton->click();
            imported = dialog.StatusLabel->text();
            dialog.SchliessenButton->click();
        },
        "the import dialog");
    ASSERT_TRUE(Run("ImportAction"));
    EXPECT_EQ(imported, Message45);
    EXPECT_TRUE(At({"Kundenarchiv", "Projekte", "Angebote"}).isValid()) << Children({"Kundenarchiv"}).join(", ").toStdString();
    EXPECT_EQ(QuickSearch({"Kundenarchiv", "Projekte", "Kunden"}), QStringList{"vertrag-mueller.txt"});
    // The list's row shows the copy on the share.
    const int row = Rows().indexOf("vertrag-mueller.txt");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(List().model()->index(row, kFilenameColumn).data().toString().startsWith(share + "/Dokumente/"))
        << List().model()->index(row, kFilenameColumn).data().toString().toStdString();
    EXPECT_EQ(QuickSearch({"Kundenarchiv", "Projekte", "Angebote"}).size(), 3);

    // The description and the phrases came along: the phrase finds the document in both.
    ASSERT_TRUE(Run("SBEinAusBlendenAction"));
    form->MainLayout.SuchBegriffeMemo->setFocus();
    form->MainLayout.SuchBegriffeMemo->insertPlainText(QStringLiteral("dach"));
    ASSERT_TRUE(Run("SuchenAction"));
    EXPECT_EQ(Rows(), (QStringList{"angebot-schmidt.txt", "angebot-schmidt.txt"}));
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(List().model()->index(r, kDescriptionColumn).data().toString(), QStringLiteral("Angebot Schmidt, Dach")) << r;
    form->MainLayout.SuchBegriffeMemo->clear();
    ASSERT_TRUE(Run("SBEinAusBlendenAction"));
    ExpectNothingWrong();
}

void WorkdayTest::Compacting()
{
    Focus({standard});
    ASSERT_TRUE(Run("DBKomprimierenAction"));
    // Still open, still whole.
    EXPECT_EQ(Roots(), Sorted({demo, standard, "Kundenarchiv"}));
    EXPECT_EQ(QuickSearch({standard, "Privat", "Ablage", "Rechnungen"}).size(), kRechnungen);
    ExpectNothingWrong();
}

void WorkdayTest::TheNextStartBringsItAllBack()
{
    const QString localCaption = Action("LocalDBAction")->text();
    const QColor colour = form->MainLayout.ErgebnisHeaderPanel->palette().color(QPalette::Window);
    Restart();
    EXPECT_EQ(Roots(), Sorted({demo, standard, "Kundenarchiv"}));
    EXPECT_EQ(Children({standard, "Projekte"}), (QStringList{"Angebote", "Kunden"}));
    EXPECT_EQ(Optionen.Language, language);
    EXPECT_EQ(Action("LocalDBAction")->text(), localCaption);
    EXPECT_FALSE(List().header()->isSectionHidden(kFilenameColumn));
    EXPECT_EQ(form->MainLayout.ErgebnisHeaderPanel->palette().color(QPalette::Window), colour);
    EXPECT_EQ(QuickSearch({"Kundenarchiv", "Projekte", "Angebote"}).size(), 3);
    EXPECT_EQ(CountText(), Entries(3));
    ExpectNothingWrong();
}

TEST_F(WorkdayTest, FromTheFirstStartToTheNextMorning)
{
    struct TStep {
        const char* name;
        void (WorkdayTest::*run)();
    };
    const TStep steps[] = {
        {"first start", &WorkdayTest::FirstStartShowsTheDemo},
        {"language, columns and colours", &WorkdayTest::SettingUpTheWindow},
        {"installation and standard database", &WorkdayTest::InstallingCreatesTheStandardDatabase},
        {"categories", &WorkdayTest::MakingCategories},
        {"a folder through the assistant", &WorkdayTest::FilingAFolderThroughTheAssistant},
        {"single files", &WorkdayTest::DroppingSingleFiles},
        {"description and phrases", &WorkdayTest::DescribingADocument},
        {"searches", &WorkdayTest::Searching},
        {"preview", &WorkdayTest::Previewing},
        {"rename and move", &WorkdayTest::RenamingAndMoving},
        {"export and import", &WorkdayTest::ExportingAndImporting},
        {"compact", &WorkdayTest::Compacting},
        {"the next start", &WorkdayTest::TheNextStartBringsItAllBack},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE((this->*step.run)()) << step.name;
    }
}

} // namespace
