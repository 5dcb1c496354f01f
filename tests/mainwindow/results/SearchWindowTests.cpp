// Searches through the window over real database files with real documents, from the tree's
// marks through the request and the database manager into the window's result list and its
// filter: marked categories in both modes, with and without sub-categories, phrases, documents
// without category, missing documents, the quick search from the tree, the result filter and a
// cancelled search.
#include "CategoryTreeFakeStore.h" // readable QStrings in failures
#include "TestEnvironment.h"

#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/Messages.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/SysIcons.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/ServerInfo.h"
#include "dialogs/FilterFenster.h"
#include "dialogs/FilterFrameUnit.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <map>
#include <memory>
#include <vector>

namespace {

// A writable module whose pump points can act during a running search.
class PumpingModule : public TKRTDaten_Access {
public:
    using TKRTDaten_Access::TKRTDaten_Access;
    // Empty by default, and an empty hook is skipped, so the module then only does what its base
    // class does.
    std::function<void()> OnPump;

protected:
    // The hook runs before the base class's pump point, so a command it issues is already given
    // when the base's turn comes. The base call must stay, or the search would lose its regular
    // pump point.
    void PumpPoint() override
    {
        if (OnPump)
            OnPump();
        TKRTDaten_Access::PumpPoint();
    }
};

// Fixture that gives each test a private home, two freshly built databases and a started window.
// The raw pointers it hands out belong to the window, so they are only good until TearDown resets
// the form.
class SearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home comes first because the databases, the documents and the program folder are
        // created beneath it.
        home = std::make_unique<kvtest::ScopedHome>();
        // The options are global, so they go back to their defaults before each test; the language
        // and install folder set below must follow this line or they would be wiped.
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        SetEngineProbe([] { return true; });
        DAOStatus = 2;
        Optionen.Language = "DEU"; // the designed texts
        // Has to be the same folder that BuildArchive puts its database into, home plus
        // "Programm", and has to exist before that file is created.
        const QString program = home->path() + "/Programm/";
        QDir().mkpath(program);
        Optionen.InstallDir = program;
        // Ends in a slash because File joins folder and name by plain concatenation.
        docs = home->path() + "/Dokumente/";
        BuildArchive();
        BuildOffice();
        // Comes before the window is constructed: the startup that follows is expected to leave
        // exactly these two databases in the manager.
        WriteServers({archiveFile, officeFile});
        form = std::make_unique<TMainForm>();
        form->show();
        ASSERT_TRUE(WaitForStartup());
        list = form->FileList1;
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(form->ResultSink(), list); // the searches fill the window's own list
        ASSERT_EQ(DatabaseManager.Count(), 2);
        // The roots are looked up only after startup is done, since the tree has to be filled by
        // then. Without both of them the tests have nothing to mark.
        archive = FindRoot("Archiv");
        office = FindRoot("Büro");
        ASSERT_TRUE(archive && office);
    }
    // GoogleTest calls this even when SetUp failed half way, so each step must cope with members
    // that were never set. The window goes first because it works on the manager's databases, and
    // these are closed before the home folder with their files disappears. The error sink and the
    // engine probe are global and are cleared so that nothing leaks into the next test.
    void TearDown() override
    {
        form.reset();
        DatabaseManager.CloseAll();
        SetErrorSink({});
        units.reset();
        home.reset();
        SetEngineProbe({});
    }

    // Runs the event loop in slices of up to 50 ms until the window reports its startup finished,
    // for about ten seconds at most. The final state is returned, so a timeout shows up as false
    // in the caller's assertion.
    bool WaitForStartup()
    {
        QElapsedTimer t;
        t.start();
        while (!form->StartupDone() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return form->StartupDone();
    }

    // The name may hold a subfolder, which must already exist. The description matters to the
    // tests: FindRoot finds the database's root in the tree by it.
    QString MakeDatabase(const QString& name, const QString& description)
    {
        const QString file = home->path() + "/" + name;
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, description, docs, false, DatabasePassword());
        return file;
    }
    // A module of its own, outside DatabaseManager, used just to fill a file. Callers keep it in a
    // local scope so that it is gone before the window or the manager opens the same file.
    static std::unique_ptr<TKRTDaten_Access> Open(const QString& file)
    {
        TServerInfo info;
        info.DBFile = file;
        info.ServerID = 1;
        return std::make_unique<TKRTDaten_Access>(info, DatabasePassword());
    }
    // A real file, catalogued (and filed under its day), assigned to the categories, with phrases.
    QString File(TKRTDaten_Access& m, const QString& name, QList<int32_t> categories,
                 const QStringList& phrases = {}, bool keepDay = true)
    {
        // Writes the file to disk first, then stores its record, then adds categories and phrases,
        // which need the record. The returned path lets a test delete the file or compare it
        // later.
        const QString path = docs + name;
        EXPECT_TRUE(kvtest::WriteTextFile(path, "inhalt"));
        TFileInfo info;
        FillFileInfo(m.ServerInfo.ServerID, -1, -1, path, QString(), nullptr, info);
        // Until here the record carries -1 as its file ID; the assignments and phrases below refer
        // to the ID that storing returns.
        info.FileID = m.StoreFile(info, false);
        // Must run before the categories are assigned, as it removes every assignment and would
        // take them away too. With no categories given, the document ends up without any.
        if (!keepDay)
            m.RemoveAllAssignments(info.FileID);
        for (int32_t entID : categories)
            m.AssignFile(info, entID);
        if (!phrases.isEmpty()) {
            // The flag true writes the properties; with false the same call reads them.
            TDokEigenschaften props;
            props.FileInfo = info;
            props.Phrases = phrases;
            m.AccessDokEigenschaften(props, true);
        }
        return path;
    }

    // Archiv, the writable standard database: Fotos > Urlaub > Strand, Musik.
    void BuildArchive()
    {
        archiveFile = MakeDatabase("Programm/Kartov.krt", "Archiv");
        auto m = Open(archiveFile);
        // Parent 0 makes a top-level category; the returned ID is the parent for the next level,
        // which builds the chain Fotos, Urlaub, Strand.
        fotos = m->AddEntry(0, "Fotos", QString()).EntID;
        urlaub = m->AddEntry(fotos, "Urlaub", QString()).EntID;
        strand = m->AddEntry(urlaub, "Strand", QString()).EntID;
        musik = m->AddEntry(0, "Musik", QString()).EntID;
        File(*m, "strand.jpg", {strand}, {"Sonne"});
        // The upper-case extension is deliberate test data: a filter for "jpg" has to let this
        // file through as well.
        File(*m, "urlaub.JPG", {urlaub});
        // Filed in two categories, so it is the one document an AND search for Urlaub and Musik
        // can find, and an OR search has to list it just once.
        File(*m, "konzert.mp3", {urlaub, musik});
        missing = File(*m, "weg.png", {fotos});
        // No categories and no day, which makes it the only document the search for uncategorised
        // ones may return.
        File(*m, "notiz.txt", {}, {"einkauf"}, false);
        // Only the file goes; its record stays in the database, which is what makes it a missing
        // document, drawn red in the results.
        ASSERT_TRUE(QFile::remove(missing)); // deleted after filing
    }
    // Büro, another database file (opened read-only): Rechnungen.
    void BuildOffice()
    {
        officeFile = MakeDatabase("Buero.krt", "Büro");
        auto m = Open(officeFile);
        rechnungen = m->AddEntry(0, "Rechnungen", QString()).EntID;
        // The phrase differs from the "Sonne" of strand.jpg in case only, so one phrase search can
        // show both that case is ignored and that both databases are searched.
        File(*m, "rechnung.pdf", {rechnungen}, {"sonne"});
    }

    // Compares the description exactly and returns null when no root has it; callers assert on the
    // result before using it.
    TCategoryNode* FindRoot(const QString& description)
    {
        TCategoryTreeCore& core = form->Baum1->Core();
        for (int i = 0; i < core.RootCount(); ++i)
            if (core.Root(i)->Entry.Description == description)
                return core.Root(i);
        return nullptr;
    }
    // Entry IDs come from separate database files, so an ID alone does not name a category; the
    // root says which database is meant.
    TCategoryNode* Node(TCategoryNode* root, int32_t entID)
    {
        return form->Baum1->Core().FindCategoryNode(root->Entry.EntID, 2, entID);
    }
    // Replaces all marks, those in other databases included. A test that wants marks in two
    // databases has to add the second with SetMarked afterwards.
    void Mark(TCategoryNode* root, QList<int32_t> entIDs)
    {
        form->Baum1->Core().ClearMarks();
        for (int32_t id : entIDs)
            form->Baum1->Core().SetMarked(Node(root, id), true);
    }
    void Focus(TCategoryNode* node) { form->Baum1->setCurrentIndex(form->Baum1->IndexOf(node)); }
    bool Run(const char* action) { return form->Actions().Execute(QLatin1String(action)); }
    QAction* Action(const char* name) { return form->Actions().Action(QLatin1String(name)); }
    QString Header() const { return form->MainLayout.ErgebnisHeaderPanel->text(); }
    // The file names of the rows the list shows, sorted. The view hides exactly the rows the
    // model marks hidden, and the actions take exactly those.
    QStringList VisibleNames() const
    {
        // Checks three accounts of the same rows against each other: what the view hides, what the
        // model marks hidden and what the actions would take. The checks are EXPECTs because
        // ASSERT macros only work in functions returning void.
        const TResultListModel& model = list->Model();
        QStringList shown;
        for (int r = 0; r < model.Count(); ++r) {
            EXPECT_EQ(list->isRowHidden(r, QModelIndex()), model.IsRowHidden(r)) << "row " << r;
            if (!model.IsRowHidden(r))
                shown << QFileInfo(model.Record(r).FullPath).fileName();
        }
        QStringList taken;
        for (const TFileInfo& d : list->SelectedDocuments(false, 0))
            taken << QFileInfo(d.FullPath).fileName();
        EXPECT_EQ(taken, shown); // in list order
        // Sorting waits until after the comparison above, which depends on list order; the sorted
        // names then let tests ignore the order of the search.
        shown.sort();
        return shown;
    }
    // The file names of the rows drawn red, sorted.
    QStringList RedNames() const
    {
        const TResultListModel& model = list->Model();
        QStringList red;
        for (int r = 0; r < model.Count(); ++r) {
            // A row without a colour of its own may yield an invalid variant, hence the check
            // before converting. Only the main column is read here.
            const QVariant color = model.data(model.index(r, model.MainColumn()), Qt::ForegroundRole);
            if (color.isValid() && color.value<QColor>() == QColor(Qt::red))
                red << QFileInfo(model.Record(r).FullPath).fileName();
        }
        red.sort();
        return red;
    }
    // The count in the list's status line, and that it is the model's count of shown rows.
    int ShownCount() const
    {
        EXPECT_EQ(form->FileStatusPanel0->text(), list->ResultCountText());
        return list->Model().VisibleCount();
    }
    // Counts hidden rows too, unlike ShownCount; the difference tells a filtered list from a
    // shortened one.
    int RowCount() const { return int(list->Documents().size()); }
    void ShowPhrases(const QString& text)
    {
        // The action toggles the pane, so it runs only when the pane is hidden. Run on an open
        // pane it would close it, and the phrases would be ignored.
        if (form->MainLayout.SuchBegriffeMemo->isHidden()) {
            ASSERT_TRUE(Run("SBEinAusBlendenAction"));
        }
        form->MainLayout.SuchBegriffeMemo->setPlainText(text);
    }

    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    std::unique_ptr<TMainForm> form;
    TResultList* list = nullptr;
    QString docs, archiveFile, officeFile, missing;
    int32_t fotos = 0, urlaub = 0, strand = 0, musik = 0, rechnungen = 0;
    TCategoryNode* archive = nullptr;
    TCategoryNode* office = nullptr;
};

TEST_F(SearchWindowTest, MarkedCategoriesInBothModesWithAndWithoutSubCategories)
{
    // Urlaub with its sub-category holds strand.jpg, urlaub.JPG and konzert.mp3, Musik only
    // konzert.mp3. OR therefore gives three names and AND one. With the funnel off, strand.jpg
    // drops out because it is filed in Strand, below the marked category.
    const struct {
        const char* what;
        QList<int32_t> marks;
        bool andMode;
        bool funnel;
        QStringList found;
    } cases[] = {
        {"OR with sub-categories", {urlaub, musik}, false, true, {"konzert.mp3", "strand.jpg", "urlaub.JPG"}},
        {"AND with sub-categories", {urlaub, musik}, true, true, {"konzert.mp3"}},
        {"OR of the marked categories alone", {urlaub, musik}, false, false, {"konzert.mp3", "urlaub.JPG"}},
        {"a branch with its missing document", {fotos}, false, true,
         {"konzert.mp3", "strand.jpg", "urlaub.JPG", "weg.png"}},
        {"the marked category alone", {fotos}, false, false, {"weg.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark(archive, c.marks);
        // Both switches keep their state from one case to the next and the actions flip them, so
        // each runs only when the state differs from the wanted one.
        if (Action("KatUndOderAction")->isChecked() != c.andMode) {
            ASSERT_TRUE(Run("KatUndOderAction"));
        }
        if (Action("TrichterAction")->isChecked() != c.funnel) {
            ASSERT_TRUE(Run("TrichterAction"));
        }
        EXPECT_EQ(Action("KatUndOderAction")->property("imageIndex").toInt(), c.andMode ? 40 : 41);
        EXPECT_EQ(Action("TrichterAction")->property("imageIndex").toInt(), c.funnel ? 47 : 46);
        ASSERT_TRUE(Run("SuchenAction"));
        EXPECT_EQ(VisibleNames(), c.found);
        EXPECT_EQ(ShownCount(), c.found.size());
        EXPECT_EQ(RedNames(), c.found.contains("weg.png") ? QStringList{"weg.png"} : QStringList{});
        EXPECT_EQ(Header(), QStringLiteral("Suchergebnis [%1]").arg(Message48));
        EXPECT_FALSE(form->StatusBusy);
        EXPECT_FALSE(form->LastSearchCancelled());
        EXPECT_TRUE(form->IsResultInRightPane());
    }
}

TEST_F(SearchWindowTest, AndSearchOverTwoDatabasesStopsBeforeSearching)
{
    QStringList errors;
    SetErrorSink([&errors](QWidget*, const QString&, const QString& text) { errors << text; });
    Mark(archive, {fotos});
    ASSERT_TRUE(Run("SuchenAction"));
    const QStringList before = VisibleNames();
    const QString header = Header();
    // Added directly because Mark would clear the mark in the first database, and the refusal
    // needs marks in both.
    form->Baum1->Core().SetMarked(Node(office, rechnungen), true);
    Run("KatUndOderAction");
    // The refused search reports false and exactly one error, and leaves the earlier rows and
    // title standing, which were saved above for this comparison.
    EXPECT_FALSE(Run("SuchenAction"));
    EXPECT_EQ(errors, QStringList{Message182});
    EXPECT_EQ(VisibleNames(), before);
    EXPECT_EQ(Header(), header);
}

TEST_F(SearchWindowTest, PhrasesAloneAndWithCategories)
{
    form->Baum1->Core().ClearMarks();
    form->Actions().UpdateAll();
    EXPECT_FALSE(Action("SuchenAction")->isEnabled()); // nothing marked, no phrase
    // The blank line does not count, and the two spellings differ only in case, so one phrase
    // remains.
    ShowPhrases("SONNE\n\nsonne\n");
    EXPECT_EQ(form->PhraseCount(), 1);
    form->Actions().UpdateAll();
    EXPECT_TRUE(Action("SuchenAction")->isEnabled());
    ASSERT_TRUE(Run("SuchenAction"));
    EXPECT_EQ(VisibleNames(), (QStringList{"rechnung.pdf", "strand.jpg"})); // every database
    EXPECT_EQ(Header(), QStringLiteral("Suchergebnis [%1]").arg(Message60));

    // A phrase that only this database's names hold, inside the marked branch.
    ShowPhrases("urlaub");
    // konzert.mp3 and strand.jpg also lie in the branch, under the category Urlaub, but are not
    // found: a category's name does not count as a match, the file's name does.
    Mark(archive, {fotos});
    ASSERT_TRUE(Run("SuchenAction"));
    EXPECT_EQ(VisibleNames(), QStringList{"urlaub.JPG"});
    EXPECT_EQ(Header(), QStringLiteral("Suchergebnis [%1 %2 %3]").arg(Message48, Message59, Message60));

    // A hidden pane's phrases are ignored.
    ASSERT_TRUE(Run("SBEinAusBlendenAction"));
    EXPECT_FALSE(Action("SBEinAusBlendenAction")->isChecked());
    EXPECT_EQ(form->PhraseCount(), 0);
    ASSERT_TRUE(Run("SuchenAction"));
    // The mark on Fotos is still set, so the search now runs on the category alone and finds its
    // four documents.
    EXPECT_EQ(VisibleNames().size(), 4);
}

TEST_F(SearchWindowTest, PhrasePaneOpensFromTheActionAndClosesFromItsButton)
{
    const TMainLayout& L = form->MainLayout;
    EXPECT_TRUE(L.SuchBegriffeMemo->isHidden()); // hidden as the window is designed
    EXPECT_TRUE(L.SuchbegriffeHeaderPanel->isHidden());
    ASSERT_TRUE(Run("SBEinAusBlendenAction"));
    // isVisible is true only when the parents are shown as well, so it says more than a cleared
    // hidden flag; it works because SetUp shows the window.
    EXPECT_TRUE(L.SuchBegriffeMemo->isVisible());
    EXPECT_TRUE(L.SuchbegriffeHeaderPanel->isVisible());
    EXPECT_TRUE(Action("SBEinAusBlendenAction")->isChecked());
    auto* close = L.SuchbegriffeHeaderPanel->findChild<QToolButton*>("SBSchliessenButton");
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_TRUE(L.SuchBegriffeMemo->isHidden());
    EXPECT_FALSE(Action("SBEinAusBlendenAction")->isChecked());
}

TEST_F(SearchWindowTest, DocumentsWithoutCategoryAndMissingDocuments)
{
    ASSERT_TRUE(Run("SucheNZGAction"));
    EXPECT_EQ(VisibleNames(), QStringList{"notiz.txt"});
    EXPECT_EQ(Header(), QStringLiteral("Suchergebnis []"));

    // The database of the focused node lists its missing documents.
    Focus(Node(archive, strand));
    // The focus is on Strand while the missing file is filed under Fotos: the whole database is
    // searched, not the focused branch.
    ASSERT_TRUE(Run("BrokenLinksAction"));
    const TFileInfos rows = list->Documents();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].FullPath, missing);
    // Drawn red in every column.
    const TResultListModel& model = list->Model();
    for (int col = 0; col < model.columnCount(); ++col)
        EXPECT_EQ(model.data(model.index(0, col), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << "column " << col;
    EXPECT_EQ(Header(), QStringLiteral("Suchergebnis [%1]").arg(Message163));
}

TEST_F(SearchWindowTest, WithoutAnIconThemeTheListShowsTheStylesFileIcon)
{
    // A desktop without any icon theme: the theme knows no file type at all.
    QTemporaryDir noThemes;
    // Theme paths and names are global to the application, so they are saved here and put back at
    // the end for later tests.
    const QStringList paths = QIcon::themeSearchPaths();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    const QString theme = QIcon::themeName();
    const QString fallbackTheme = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({noThemes.path()});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("kvnone"));
    QIcon::setFallbackThemeName(QStringLiteral("kvnone"));
    // Icons looked up earlier under the real theme would otherwise still be served. The second
    // clearing at the end keeps the icons of this test from staying on.
    ClearSysIconCache();
    ASSERT_TRUE(QIcon::fromTheme(QStringLiteral("text-x-generic")).isNull());

    Focus(archive);
    emit form->Baum1->quickSearchRequested();
    const TResultListModel& model = list->Model();
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QIcon icon = model.data(model.index(row, model.MainColumn()), Qt::DecorationRole).value<QIcon>();
        EXPECT_FALSE(icon.pixmap(QSize(16, 16)).isNull()) << "row " << row;
    }

    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackSearchPaths(fallbackPaths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallbackTheme);
    ClearSysIconCache();
}

TEST_F(SearchWindowTest, TheListsColumnsWidenToTheirTextsWhileThePaneHasRoom)
{
    form->resize(2400, 900);
    // Lets the resize reach the layout before any width is measured.
    QCoreApplication::processEvents();
    Focus(archive);
    emit form->Baum1->quickSearchRequested();
    // This local list of records hides the fixture's member of the same name, which is the
    // documents folder.
    TFileInfos docs = list->Documents();
    ASSERT_FALSE(docs.isEmpty());
    docs[0].Description = QStringLiteral("Einfaches Textdokument mit einer recht ausführlichen Beschreibung");
    list->SetDocuments(docs);
    QHeaderView* h = list->header();
    // A precondition of the test: were the columns to fill the pane, a column could rightly be
    // narrower than its text.
    ASSERT_LT(h->length(), list->viewport()->width()) << "room is left over";
    // QTreeView declares sizeHintForColumn protected while QAbstractItemView has it public;
    // through the base reference the call is allowed and still reaches the tree's own version.
    const QAbstractItemView& rows = *list;
    for (int c = 0; c < h->count(); ++c) {
        if (!h->isSectionHidden(c)) {
            EXPECT_GE(h->sectionSize(c), rows.sizeHintForColumn(c)) << "column " << c;
        }
    }
}

TEST_F(SearchWindowTest, QuickSearchFromTheTree)
{
    Focus(Node(archive, urlaub));
    emit form->Baum1->quickSearchRequested(); // Enter or a double click
    EXPECT_EQ(VisibleNames(), (QStringList{"konzert.mp3", "strand.jpg", "urlaub.JPG"}));
    EXPECT_EQ(Header(), QStringLiteral("Suchergebnis [Fotos\\Urlaub]"));

    // On a database root: every category of it, titled with its description.
    Focus(archive);
    emit form->Baum1->quickSearchRequested();
    // notiz.txt is absent because it has no category, and konzert.mp3 appears once despite its
    // two.
    EXPECT_EQ(VisibleNames(), (QStringList{"konzert.mp3", "strand.jpg", "urlaub.JPG", "weg.png"}));
    EXPECT_EQ(Header(), QStringLiteral("Suchergebnis [Archiv]"));
}

TEST_F(SearchWindowTest, FilterNarrowsTheListUntilItIsRemoved)
{
    Mark(archive, {fotos});
    ASSERT_TRUE(Run("SuchenAction"));
    ASSERT_EQ(VisibleNames().size(), 4);

    // The dialog hook captures both variables by reference, so changing them between runs changes
    // what the simulated user types and which button is pressed.
    int answer = QDialog::Accepted;
    QString typed = "jpg";
    form->ShowFilterDialog = [&](TFilterForm& dialog) {
        dialog.FilterFrame->FilterEdit->setText(typed);
        return answer;
    };
    ASSERT_TRUE(Run("FilterAction"));
    EXPECT_EQ(form->FilterExtensions, QStringList{"jpg"});
    EXPECT_EQ(VisibleNames(), (QStringList{"strand.jpg", "urlaub.JPG"}));
    EXPECT_EQ(ShownCount(), 2);
    EXPECT_EQ(RowCount(), 4); // hidden, not dropped
    EXPECT_FALSE(form->MainLayout.FilterPanel->isHidden());
    TFilterForm* dialog = form->FilterForm;

    // The filter holds for the next search, and the dialog is the same one.
    Mark(archive, {urlaub, musik});
    ASSERT_TRUE(Run("SuchenAction"));
    // This search finds three documents, konzert.mp3 among them, and the filter still in force
    // hides that one.
    EXPECT_EQ(VisibleNames(), (QStringList{"strand.jpg", "urlaub.JPG"}));
    answer = QDialog::Rejected; // cancel changes nothing
    typed = "mp3";
    ASSERT_TRUE(Run("FilterAction"));
    EXPECT_EQ(form->FilterForm, dialog);
    EXPECT_EQ(form->FilterExtensions, QStringList{"jpg"});

    form->MainLayout.FilterPanel->findChild<QToolButton*>("FilterAufhebenButton")->click();
    EXPECT_FALSE(form->FilterExtensions.has_value());
    // All three rows are back without a new search, since the filter had only hidden them.
    EXPECT_EQ(VisibleNames().size(), 3);
    EXPECT_TRUE(form->MainLayout.FilterPanel->isHidden());

    // "Filter aufheben" in the dialog removes it as well.
    answer = QDialog::Accepted;
    // The text typed is still "mp3"; this time the dialog is accepted, so it takes effect.
    ASSERT_TRUE(Run("FilterAction"));
    EXPECT_EQ(VisibleNames(), QStringList{"konzert.mp3"});
    answer = TFilterForm::ResultNo;
    ASSERT_TRUE(Run("FilterAction"));
    EXPECT_FALSE(form->FilterExtensions.has_value());
    EXPECT_EQ(VisibleNames().size(), 3);
}

TEST_F(SearchWindowTest, CancelledSearchShowsTheCancelAndNoPartialList)
{
    // A third database with enough documents for the search to pass its pump points.
    const QString file = MakeDatabase("Gross.krt", "Gross");
    int32_t viele = 0;
    {
        auto m = Open(file);
        viele = m->AddEntry(0, "Viele", QString()).EntID;
        // One transaction around all 250 documents, committed before the module is closed at the
        // end of the block.
        m->BeginTrans(true);
        for (int i = 0; i < 250; ++i)
            File(*m, QStringLiteral("dok%1.txt").arg(i, 3, 10, QLatin1Char('0')), {viele});
        m->CommitTrans(true);
    }
    TServerInfo info;
    ASSERT_TRUE(BuildServerInfo(file, info));
    auto module = std::make_unique<PumpingModule>(info, DatabasePassword());
    // The manager takes over ownership below, so a plain pointer is kept to set the hook later.
    PumpingModule* pumping = module.get();
    DatabaseManager.AddModule(std::move(module));
    // The search needs the module in the manager, and marking needs a root in the tree, so the
    // database is added to both.
    form->Baum1->AddDatabaseRoot(info, info.ServerID);
    TCategoryNode* big = FindRoot("Gross");
    ASSERT_NE(big, nullptr);

    // A complete search first fills the list.
    Mark(big, {viele});
    ASSERT_TRUE(Run("SuchenAction"));
    // The list must be full beforehand, or the empty list after the cancel would prove nothing.
    ASSERT_EQ(RowCount(), 250);

    // Every content the list takes during the cancelled run.
    std::vector<int> contents;
    // Notes the row count at every model reset, which would also catch a partial list shown
    // briefly and then cleared.
    QObject::connect(&list->Model(), &QAbstractItemModel::modelReset, list,
                     [&] { contents.push_back(list->Model().Count()); });
    // The cancel command during the next run: it is open while the search runs.
    bool cancelEnabled = false;
    pumping->OnPump = [&] {
        cancelEnabled = Action("SucheAbbrechenAction")->isEnabled() && DatabaseManager.Searching();
        Run("SucheAbbrechenAction");
    };
    // A cancelled search still counts as an executed action; only LastSearchCancelled tells it
    // from a complete one.
    ASSERT_TRUE(Run("SuchenAction"));
    // Without this the next search would be cancelled too.
    pumping->OnPump = {};
    // Copied because the connection stays and the last search adds its own counts to the original.
    const std::vector<int> cancelledContents = contents;
    EXPECT_TRUE(cancelEnabled);
    EXPECT_TRUE(form->LastSearchCancelled());
    // Neither the old list nor the part found so far, at no moment of the run.
    EXPECT_EQ(RowCount(), 0);
    EXPECT_FALSE(cancelledContents.empty());
    // Compared with as many zeros as there were resets, so each reset must have left the list
    // empty. The check before it rules out passing with no reset at all.
    EXPECT_EQ(cancelledContents, std::vector<int>(cancelledContents.size(), 0));
    EXPECT_EQ(ShownCount(), 0);
    EXPECT_EQ(Header(), QStringLiteral("Suchergebnis [%1]").arg(Message15));
    EXPECT_FALSE(Action("SucheAbbrechenAction")->isEnabled());
    EXPECT_FALSE(form->StatusBusy);
    EXPECT_FALSE(DatabaseManager.Searching());

    // The next search is complete again.
    ASSERT_TRUE(Run("SuchenAction"));
    EXPECT_FALSE(form->LastSearchCancelled());
    EXPECT_EQ(RowCount(), 250);
    EXPECT_EQ(ShownCount(), 250);
}

} // namespace
