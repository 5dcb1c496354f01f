// The explorer panes in the started window over a real database and real folders: files
// dragged from the list are filed and turn blue, folders and selections reach the drop,
// pastes and renames never replace, type-ahead, status panels, opening and the double view.
#include "../drop/DropWindowFixture.h"

#include "common/CopiedFiles.h"
#include "common/Messages.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/ExportFenster.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "dialogs/VerzeichnisWizardFenster.h"
#include "platform/Environment.h"
#include "mainwindow/explorer/CatalogueMarkModel.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/ExplorerViews.h"

#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>

#include "mainwindow/results/ResultList.h"

namespace {

using kvtest::DropWindowTest;

// The message table marks its numbers with "%d", which QString::arg does not fill in. The text is
// copied first because replace changes the string it is called on.
QString WithCountText(const QString& text, int n)
{
    return QString(text).replace(QLatin1String("%d"), QString::number(n));
}

// Hooks that would open dialogs or start programs are replaced by recorders, so no test waits for
// a user. The tests then check both what the window did and what it would have said.
class ExplorerWindowTest : public DropWindowTest {
protected:
    void SetUp() override
    {
        // The base class builds the window, and the hooks below reach through form. If that
        // failed, the early return keeps them from being set on a window that is not there.
        DropWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        views().ShowMessage = [this](QWidget*, const QString& text) { shown << text; };
        // Answering false plays a user who declines, so a program is asked about but not started.
        views().AskOpenProgram = [this](QWidget*, const QString& text) {
            asked << text;
            return false;
        };
        // Returning true reports the file as opened, though nothing is launched.
        views().OpenUrl = [this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
        // A dropped folder goes to the category assistant; it is recorded, not run.
        form->ShowVerzeichnisWizard = [this](TVerzeichnisWizardForm& w) { wizards << w.OrdnerLabel->FullText(); };
        form->AssistantMessage = [this](const QString& text) { messages << text; };
    }

    TExplorerViews& views() { return *form->Explorer; }
    TExplorerView& list() { return *views().WinExplorerListe; }

    // Runs the event loop in slices of up to 20 ms until the condition holds or the time is up.
    // The condition is asked once more at the end, so one that came true with the last events
    // still counts. It is evaluated many times and must bear repetition.
    static bool WaitFor(const std::function<bool()>& done, int ms = 8000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // The list shows folder with all its entries.
    void ShowInList(const QString& folder)
    {
        // The folder is read in the background and the callback tells when it is complete. Without
        // that wait, Row could be asked for items the model does not have yet.
        bool loaded = false;
        views().ShowFolder(folder, [&] { loaded = true; });
        ASSERT_TRUE(WaitFor([&] { return loaded; }));
        Settle();
    }
    // Does for a tree what ShowInList does for the list; the path may name a file as well as a
    // folder.
    void BrowseTree(TExplorerView& view, const QString& path)
    {
        bool loaded = false;
        views().BrowseTree(view, path, QAbstractItemView::EnsureVisible, [&] { loaded = true; });
        ASSERT_TRUE(WaitFor([&] { return loaded; }));
        Settle();
    }
    QModelIndex Row(TExplorerView& view, const QString& path) { return view.IndexOfPath(path); }
    // Asks the model for the colour, not the screen. A row without a colour of its own gives a
    // default brush, which is black, so "not blue" also covers rows that have no mark.
    QColor TextColour(TExplorerView& view, const QString& path)
    {
        return Row(view, path).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    // The drag of a view's selection, as the view itself starts it.
    static QMimeData* ViewDrag(const QString& view, const QStringList& paths)
    {
        // The internal data names the view the drag comes from, and the file URLs are added to it.
        // The caller owns the returned object.
        QMimeData* mime = MakeInternalDragData(view);
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime->setUrls(urls);
        return mime;
    }
    // Pixels of the blue mark inside a row of the list's viewport.
    int BluePixels(const QImage& image, const QRect& row)
    {
        // A pixel counts when blue is strong and both red and green are weak: (0, 0, 255) counts,
        // black and white do not. The loop stops at the image's right edge, since a row may be
        // wider than the viewport.
        int n = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right() && x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > 180 && c.red() < 90 && c.green() < 90;
            }
        return n;
    }
    // Selects whole rows and makes the last path the current item.
    void Select(TExplorerView& view, const QStringList& paths)
    {
        view.selectionModel()->clearSelection();
        for (const QString& p : paths)
            view.selectionModel()->select(Row(view, p), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current item without touching the selection; otherwise the rows just
        // selected could be replaced by this one.
        if (!paths.isEmpty())
            view.selectionModel()->setCurrentIndex(Row(view, paths.last()), QItemSelectionModel::NoUpdate);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QStringList wizards; // the folders the category assistant was shown
    // What the views would have put on screen, in order; tests of a smooth transfer expect it to
    // stay empty.
    QStringList shown;
    // The questions put before a program is started.
    QStringList asked;
    // Local paths handed over for opening.
    QStringList opened;
};

// The file is checked in three places: the database, the model's colour and the painted pixels.
// "fremd.txt" is the counter-example, being filed only in a database that is not the default.
TEST_F(ExplorerWindowTest, AFileDroppedFromTheListIsFiledAndTurnsBlue)
{
    const QStringList paths = MakeFiles({"brief.txt", "rechnung.txt", "fremd.txt"});
    // A second database files only "fremd.txt"; the marks follow the default database alone.
    const QString second = home->path() + "/Zweite.krt";
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(second, QStringLiteral("Zweite"), docs, false, DatabasePassword());
    {
        // The block closes this access to the second database before the window opens the same
        // file.
        TServerInfo info;
        info.DBFile = second;
        // A number of its own keeps the second database apart from the default one; the category
        // below has to carry the same.
        info.ServerID = 7;
        TKRTDaten_Access module(info, DatabasePassword());
        TEntryInfo category = module.AddEntry(0, QStringLiteral("Fremd"), QString());
        category.ServerID = 7;
        category.Kind = 2;
        module.AssignFilesToEntry(DroppedFileRecord(paths[2]), category);
    }
    ASSERT_TRUE(form->OpenDatabaseFile(second));
    // Both databases show a root in the tree, yet the default stays the first. This is what makes
    // the check of "fremd.txt" mean something.
    ASSERT_EQ(tree().Core().RootCount(), 2);
    ASSERT_EQ(DatabaseManager.DefaultServerID(), serverID);
    form->ResetExplorerMarks();

    ShowInList(docs);
    list().selectionModel()->clearSelection();
    EXPECT_NE(TextColour(list(), paths[0]), QColor(0, 0, 255));
    // The mark cache answers -1 for a file that is not filed and a positive id for one that is.
    EXPECT_EQ(list().Marks()->CachedId(paths[0]), -1);

    Select(list(), {paths[0]});
    // Qt's drag and drop events only point to their data, so the test keeps it alive across the
    // drag and the drop.
    std::unique_ptr<QMimeData> mime(ViewDrag(QStringLiteral("WinExplorerListe"), {paths[0]}));
    const auto over = DragTo(mime.get(), Middle(Node("Privat")));
    ASSERT_TRUE(over.Accepted);
    // Filing leaves the file where it is, so the drag shows a copy.
    EXPECT_EQ(over.Action, Qt::CopyAction);
    DropAt(mime.get(), Middle(Node("Privat")));
    EXPECT_EQ(FilesOf(Id("Privat")), (std::set<QString>{paths[0]}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();

    // A selected row may be painted in other colours, so the selection goes before the colours are
    // compared.
    list().selectionModel()->clearSelection();
    Settle();
    EXPECT_EQ(TextColour(list(), paths[0]), QColor(0, 0, 255));
    EXPECT_GT(list().Marks()->CachedId(paths[0]), 0);
    EXPECT_NE(TextColour(list(), paths[1]), QColor(0, 0, 255));
    EXPECT_NE(TextColour(list(), paths[2]), QColor(0, 0, 255)) << "filed only in the second database";
    EXPECT_EQ(list().Marks()->CachedId(paths[2]), -1);
    // The records of the list carry the cached id of the default database.
    Select(list(), {paths[0], paths[2]});
    // With true only the selected rows are turned into records; the next test shows false giving
    // the whole folder.
    const TFileInfos records = form->SelectedDocuments(&list(), true, 0);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].FileID, list().Marks()->CachedId(paths[0]));
    EXPECT_EQ(records[1].FileID, -1);
    list().selectionModel()->clearSelection();
    Settle();

    // The model may name the right colour and the row still be painted differently, so the
    // viewport's picture is checked too.
    const QImage image = list().viewport()->grab().toImage();
    const QRect filed = list().visualRect(Row(list(), paths[0]));
    const QRect foreign = list().visualRect(Row(list(), paths[2]));
    ASSERT_TRUE(filed.isValid() && foreign.isValid());
    // visualRect covers one cell only, so the strip is stretched over the viewport's full width at
    // the row's height. A few blue pixels are not enough to pass, but the unfiled row may have
    // none at all.
    EXPECT_GT(BluePixels(image, QRect(0, filed.top(), image.width(), filed.height())), 5);
    EXPECT_EQ(BluePixels(image, QRect(0, foreign.top(), image.width(), foreign.height())), 0);
}

// Follows one folder of 120 files through the drop, the document records and Reveal. It is large
// enough that a file near its end has to be scrolled to.
TEST_F(ExplorerWindowTest, FoldersSelectionsAndRevealReachTheWindow)
{
    // The numbers are padded to three digits, so sorting by name keeps the order of creation:
    // paths[90] is "datei090.txt".
    QStringList names;
    for (int i = 0; i < 120; ++i)
        names << QStringLiteral("Ordner/datei%1.txt").arg(i, 3, 10, QLatin1Char('0'));
    const QStringList paths = MakeFiles(names);
    const QString folder = docs + "/Ordner";

    // A folder dragged from the folder tree is the drop's folder and assigns nothing.
    TExplorerView& baum = *views().WinExplorerBaum;
    BrowseTree(baum, folder);
    EXPECT_EQ(baum.FocusedPath(), folder);
    // A folder in the tree is a drop's folder; further down, the list with two files selected
    // gives an empty one. This separates the assistant's case from plain filing.
    EXPECT_EQ(form->DroppedFolder(&baum, nullptr), folder);
    std::unique_ptr<QMimeData> mime(ViewDrag(QStringLiteral("WinExplorerBaum"), {folder}));
    ASSERT_TRUE(DragTo(mime.get(), Middle(Node("Privat"))).Accepted);
    DropAt(mime.get(), Middle(Node("Privat")));
    // Dropping a folder must not file its contents on its own; that is left to the assistant.
    EXPECT_EQ(CountRows("SELECT count(*) FROM File"), 0);
    // The assistant is waited for, as it need not have appeared by the time the drop event
    // returns.
    ASSERT_TRUE(WaitFor([&] { return !wizards.isEmpty(); })) << "the category assistant gets the folder";
    EXPECT_TRUE(wizards[0].contains(QStringLiteral("Ordner"))) << wizards[0].toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // The list's selection, and every file of the focused item's folder.
    ShowInList(folder);
    Select(list(), {paths[3], paths[7]});
    EXPECT_TRUE(form->DroppedFolder(&list(), nullptr).isEmpty());
    const TFileInfos selected = form->SelectedDocuments(&list(), true, 0);
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0].FullPath, paths[3]);
    EXPECT_EQ(selected[1].FullPath, paths[7]);
    // Records made from the disk carry no database number, and for files that are not filed no
    // file id either.
    EXPECT_EQ(selected[0].ServerID, -1);
    EXPECT_EQ(selected[0].FileID, -1); // InDatabaseId: not filed
    // With false the selection of two is passed over and all 120 files of the folder come back.
    EXPECT_EQ(form->SelectedDocuments(&list(), false, 0).size(), 120);
    // The category tree is no source of documents, so it gives an empty list.
    EXPECT_TRUE(form->SelectedDocuments(form->Baum1, true, 0).isEmpty());
    EXPECT_TRUE(form->IsExplorerView(&list()));
    EXPECT_FALSE(form->IsExplorerView(form->FileList1));

    // Reveal: the list browses elsewhere and back, the file alone selected in the middle.
    ShowInList(docs);
    // The list stands in another folder, so Reveal has to load this one before it can select the
    // file, and reports through the callback when it has.
    bool revealed = false;
    views().Reveal(paths[90], [&] { revealed = true; });
    ASSERT_TRUE(WaitFor([&] { return revealed; }));
    Settle();
    EXPECT_EQ(list().ShownFolder(), folder);
    EXPECT_EQ(list().FocusedPath(), paths[90]);
    // The two files selected earlier must not come back along with the revealed one.
    EXPECT_EQ(list().SelectedPaths(), QStringList{paths[90]});
    const QRect row = list().visualRect(list().currentIndex());
    // The row may be off the middle by its own height: in a viewport 400 high with rows of 20, a
    // centre from 180 to 220 passes.
    EXPECT_NEAR(row.center().y(), list().viewport()->height() / 2, row.height());
}

// The drag data names only the source list and holds no file URLs, so the drop has to take the
// files from the selection of FileList1.
TEST_F(ExplorerWindowTest, TheResultListDropsItsSelectionOntoACategory)
{
    const QStringList paths = MakeFiles({"eins.txt", "zwei.txt", "drei.txt"});
    TFileInfos rows;
    for (const QString& p : paths)
        rows << DroppedFileRecord(p);
    form->FileList1->SetDocuments(rows);
    QItemSelectionModel* selection = form->FileList1->selectionModel();
    // The first and third rows are selected and the one between is left out, so filing the whole
    // span would show up in the set below.
    selection->select(form->FileList1->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(form->FileList1->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    std::unique_ptr<QMimeData> mime(MakeInternalDragData(QStringLiteral("FileList1")));
    DragAndDrop(mime.get(), Middle(Node("Archiv")));
    EXPECT_EQ(FilesOf(Id("Archiv")), (std::set<QString>{paths[0], paths[2]}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(ExplorerWindowTest, AnExportTakesTheHiddenExplorerTreeToItsNewFolder)
{
    // Enough folders that the export's new one lies below the tree's visible part.
    QStringList names;
    // Two-digit numbers give "Ordner00" to "Ordner79".
    for (int i = 0; i < 80; ++i)
        names << QStringLiteral("Ordner%1/x.txt").arg(i, 2, 10, QLatin1Char('0'));
    MakeFiles(names);
    TExplorerView& baum = *views().WinExplorerBaum;
    BrowseTree(baum, docs);
    // The children are read only in the background after the expansion, so the row count is waited
    // for; before that the tree would be too short to need scrolling.
    baum.expand(Row(baum, docs));
    ASSERT_TRUE(WaitFor([&] { return baum.model()->rowCount(Row(baum, docs)) == 80; })) << "the tree has read them";
    // The explorer is hidden beforehand, so its being visible later can only come from the export.
    form->SetExplorerVisible(false);
    Settle();
    ASSERT_FALSE(form->IsExplorerVisible());

    // "zz" sorts behind all the "Ordner" folders, which puts the new branch at the very end.
    // Neither of its two levels exists yet.
    const QString folder = docs + "/zz Ausgabe/Kunden";
    QString status;
    // Takes the place of the modal dialog: it fills in the folder, presses the start button and
    // keeps the status text while the dialog still exists. It runs inside Execute below, so the
    // locals it refers to are alive.
    form->ShowExportDialog = [&](TExportForm& dialog) {
        dialog.ExportOrdnerEdit->setText(folder);
        dialog.StartButton->click();
        status = dialog.StatusLabel->text();
        return 0;
    };
    form->DatabaseMessage = [this](const QString& text) { messages << text; };
    // The export starts from the category that is current in the tree, so one is chosen before the
    // action runs.
    tree().setCurrentIndex(tree().IndexOf(Node("Projekte")));
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("ExportAction")));
    ASSERT_EQ(status, Message18) << messages.join(u'|').toStdString();
    ASSERT_TRUE(QFile::exists(folder + "/KartovP.krt"));

    EXPECT_TRUE(form->IsExplorerVisible());
    // The tree can focus the folder only after its model has read both new levels.
    ASSERT_TRUE(WaitFor([&] { return baum.FocusedPath() == folder; })) << baum.FocusedPath().toStdString();
    Settle();
    // The current item lies inside "zz Ausgabe", which must be open for the row to be seen at all.
    EXPECT_TRUE(baum.isExpanded(baum.currentIndex().parent()));
    const QRect row = baum.visualRect(baum.currentIndex());
    EXPECT_TRUE(baum.viewport()->rect().contains(row.center())) << row.y() << " of " << baum.viewport()->height();
}

// The width the shown rows of a column need.
int RowsWidth(const QAbstractItemView& view, int column) { return view.sizeHintForColumn(column); }

// The same folder is shown in a narrow and then a wide pane. In the narrow one the columns must
// not push past the room, in the wide one no text may be cut.
TEST_F(ExplorerWindowTest, ColumnsWidenToTheirTextsWhileThePaneHasRoom)
{
    MakeFiles({"Folien/vortrag-mit-einem-langen-namen-fuer-die-tagung.pptx", "Folien/notiz.txt"});
    const QString folder = docs + "/Folien";
    constexpr int kType = 2;
    // A narrow pane first (the widths never shrink back), then a wide one.
    for (int width : {900, 2400}) {
        form->resize(width, 900);
        Settle();
        ShowInList(docs); // another folder first: the list reads Folien anew
        ShowInList(folder);
        QHeaderView* h = list().header();
        const int room = list().viewport()->width();
        // The header may fill the pane or reach the sum on the right, whichever is larger. With a
        // default section of 100 that sum is 560, so a pane of only 400 does not fail the check.
        EXPECT_LE(h->length(), std::max(room, 260 + 3 * h->defaultSectionSize())) << "widened past the pane";
        if (width == 2400) {
            // A wide pane: nothing cut.
            for (int c = 0; c < h->count(); ++c)
                EXPECT_GE(h->sectionSize(c), std::max(h->sectionSizeHint(c), RowsWidth(list(), c))) << "column " << c;
            // The type column must really have grown; otherwise the loop above could pass with
            // widths that were sufficient from the start.
            EXPECT_GT(h->sectionSize(kType), h->defaultSectionSize());
        }
    }
}

// Sends real drag events to a tree and checks three things together: the action shown to the user,
// the files on disk and the messages.
TEST_F(ExplorerWindowTest, DropsBetweenViewsMoveOrCopyAndNeverReplace)
{
    // Each file's content is its own relative name, so Read tells which file ended up at a path.
    const QStringList sources = MakeFiles({"Von/a.txt", "Von/b.txt", "Von/Unter/c.txt"});
    MakeFiles({"Nach/b.txt"});
    // The two trees belong to the double view, which must be open before their rows have positions
    // to drop on.
    form->WinExpDoppelAnsichtActionExecute();
    TExplorerView& target = *views().DWinTree2;
    BrowseTree(target, docs + "/Nach");
    const QPoint onFolder = target.visualRect(Row(target, docs + "/Nach")).center();
    // Enter, move and drop go to the viewport in the order Qt itself sends them. The action is
    // read from the move event, before the drop is sent, and is therefore what the user would have
    // seen at the pointer.
    const auto dropOn = [&](TExplorerView& view, const QPoint& at, const QStringList& files, Qt::KeyboardModifiers mods) {
        std::unique_ptr<QMimeData> mime(ViewDrag(QStringLiteral("DWinTree1"), files));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Both actions are offered, so the choice between them is left to the view and the
        // modifier keys.
        QDragEnterEvent enter(at, actions, mime.get(), Qt::LeftButton, mods);
        QCoreApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(at, actions, mime.get(), Qt::LeftButton, mods);
        QCoreApplication::sendEvent(view.viewport(), &move);
        // A move that was not accepted counts as IgnoreAction, whatever the event proposes. Inside
        // the lambda this name hides the fixture's list of messages.
        const Qt::DropAction shown = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), actions, mime.get(), Qt::LeftButton, mods);
        QCoreApplication::sendEvent(view.viewport(), &drop);
        return shown;
    };
    // Within one file system a plain drop moves; Ctrl copies.
    EXPECT_EQ(dropOn(target, onFolder, {sources[0]}, Qt::NoModifier), Qt::MoveAction);
    EXPECT_FALSE(QFile::exists(sources[0]));
    EXPECT_EQ(Read(docs + "/Nach/a.txt"), "Von/a.txt");
    // Ctrl overrides the move that the shared file system would give, and a folder takes its
    // contents along.
    EXPECT_EQ(dropOn(target, onFolder, {docs + "/Von/Unter"}, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(Read(docs + "/Nach/Unter/c.txt"), "Von/Unter/c.txt");
    EXPECT_TRUE(QFile::exists(sources[2]));
    EXPECT_TRUE(shown.isEmpty());

    // A name that is there and a folder into itself: both skipped, named in one message.
    // The copy's rows reach the model from its watcher when they will: the row to drop on
    // is looked for again until the tree stands still with it in sight.
    const auto inSight = [&](const QString& path, QPoint& at) {
        // Scrolling and measuring are repeated until the point lies in the viewport and the tree
        // itself names this folder for it. The point is handed back through at and is used for the
        // drop straight away.
        return WaitFor([&] {
            target.scrollTo(Row(target, path));
            at = target.visualRect(Row(target, path)).center();
            return target.viewport()->rect().contains(at) && target.DropFolderAt(at) == path;
        });
    };
    Settle();
    BrowseTree(target, docs + "/Von/Unter");
    QPoint onUnter;
    ASSERT_TRUE(inSight(docs + "/Von/Unter", onUnter));
    // Von is dropped onto its own subfolder, which must leave it where it is.
    dropOn(target, onUnter, {docs + "/Von"}, Qt::NoModifier);
    QPoint onNach;
    ASSERT_TRUE(inSight(docs + "/Nach", onNach));
    dropOn(target, onNach, {sources[1]}, Qt::NoModifier);
    // One message for each refused drop, and none from the drops before. ASSERT is used because
    // the next lines index the list.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(docs + "/Von"));
    EXPECT_TRUE(shown[1].contains(sources[1]));
    // Each b.txt still holds its own name: neither was replaced, and the refused move did not
    // remove its source.
    EXPECT_EQ(Read(docs + "/Nach/b.txt"), "Nach/b.txt");
    EXPECT_EQ(Read(sources[1]), "Von/b.txt");
    EXPECT_TRUE(QFileInfo(docs + "/Von/Unter").isDir());
}

// Runs copy, cut, a repeated paste and a rename against one target folder. The focused node is a
// file, so the paste has to work out that file's folder.
TEST_F(ExplorerWindowTest, PasteOntoAFileNodeLandsInItsFolderAndNeverReplaces)
{
    const QStringList sources = MakeFiles({"Quelle/kopie.txt", "Quelle/schnitt.txt"});
    const QStringList existing = MakeFiles({"Ziel/vorhanden.txt"});
    form->WinExpDoppelAnsichtActionExecute();
    TExplorerView& tree1 = *views().DWinTree1;
    BrowseTree(tree1, existing[0]);
    EXPECT_EQ(tree1.FocusedPath(), existing[0]);
    // No menu is really opened here, so the view a menu command acts on is set by hand.
    views().SetPopupView(&tree1);

    // The second argument tells a cut (true) from a copy (false).
    QGuiApplication::clipboard()->setMimeData(CopiedFilesMimeData({sources[0]}, false));
    form->WinExpEinfuegenItemClick();
    EXPECT_EQ(Read(docs + "/Ziel/kopie.txt"), "Quelle/kopie.txt");
    EXPECT_TRUE(QFile::exists(sources[0]));

    QGuiApplication::clipboard()->setMimeData(CopiedFilesMimeData({sources[1]}, true));
    // Fading follows from the change of the clipboard and is waited for. The file copied earlier
    // is no longer on the clipboard and must not be faded.
    EXPECT_TRUE(WaitFor([&] { return views().IsGhosted(sources[1]); })) << "cut items are drawn faded";
    EXPECT_FALSE(views().IsGhosted(sources[0]));
    form->WinExpEinfuegenItemClick();
    // The cut files are gone from their old place after the paste, so leaving them on the
    // clipboard would offer paths that no longer exist.
    EXPECT_TRUE(WaitFor([&] { return !views().IsGhosted(sources[1]); })) << "the clipboard is emptied once they have moved";
    EXPECT_EQ(Read(docs + "/Ziel/schnitt.txt"), "Quelle/schnitt.txt");
    EXPECT_FALSE(QFile::exists(sources[1]));
    EXPECT_TRUE(shown.isEmpty());

    // The same name again: reported, and the file there keeps its content.
    ASSERT_TRUE(kvtest::WriteTextFile(sources[0], "anders"));
    QGuiApplication::clipboard()->setMimeData(CopiedFilesMimeData({sources[0]}, false));
    form->WinExpEinfuegenItemClick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(sources[0]));
    EXPECT_EQ(Read(docs + "/Ziel/kopie.txt"), "Quelle/kopie.txt");

    // A rename onto a name that is there is refused as well.
    ShowInList(docs + "/Ziel");
    const QModelIndex kopie = Row(list(), docs + "/Ziel/kopie.txt");
    // The model itself refuses by returning false, so an edit in the view cannot overwrite a file
    // either.
    EXPECT_FALSE(list().model()->setData(kopie, QStringLiteral("vorhanden.txt")));
    EXPECT_EQ(Read(existing[0]), "Ziel/vorhanden.txt");
    EXPECT_EQ(Read(docs + "/Ziel/kopie.txt"), "Quelle/kopie.txt");
}

// The selection decides what the first key replaces. For files it stops at the last dot, so the
// extension survives typing; for a folder it covers the whole name, dots included.
TEST_F(ExplorerWindowTest, ANewItemOpensItsNameWithOnlyTheBaseNameSelected)
{
    const QStringList made = MakeFiles({"Neu/Neues Textdokument.txt", "Neu/archiv.tar.gz"});
    QDir().mkpath(docs + "/Neu/Neuer Ordner.2026");
    struct Case {
        TExplorerView* view;
        QString path;
        QString selected;
    } cases[] = {
        {views().WinExplorerListe, made[0], QStringLiteral("Neues Textdokument")},
        {views().WinExplorerListe, made[1], QStringLiteral("archiv.tar")},
        {views().WinExplorerBaum, docs + "/Neu/Neuer Ordner.2026", QStringLiteral("Neuer Ordner.2026")},
    };
    for (const Case& c : cases) {
        bool open = false;
        // The item may not be in the model yet, so the callback tells when its editor is open.
        views().EditNewItem(*c.view, c.path, [&] { open = true; });
        ASSERT_TRUE(WaitFor([&] { return open; })) << c.path.toStdString();
        // For the index being edited, indexWidget returns the open editor, and a null here means
        // that no editing has begun.
        auto* editor = qobject_cast<QLineEdit*>(c.view->indexWidget(c.view->currentIndex()));
        ASSERT_NE(editor, nullptr) << c.path.toStdString();
        EXPECT_EQ(editor->selectedText(), c.selected);
        EXPECT_EQ(editor->selectionStart(), 0);
        EXPECT_EQ(c.view->FocusedPath(), c.path);
        // Escape closes the editor without renaming, so the next case starts with no editor open.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &escape);
        Settle();
    }
}

// Works through the New menu by triggering its actions: a template twice, then a folder, then a
// link. The clashes of names must be settled by numbering, without a message.
TEST_F(ExplorerWindowTest, TheNewMenuMakesTemplatesFoldersAndLinksUnderFreeNames)
{
    const QString templates = kv::Environment::current().templatesDir();
    // The template's file name without its extension becomes the caption, and its content is what
    // the new file must hold.
    ASSERT_TRUE(kvtest::WriteTextFile(templates + "/Textdokument.txt", "Vorlage"));
    MakeFiles({"Neu/vorhanden.txt"});
    const QString folder = docs + "/Neu";
    ShowInList(folder);
    views().SetPopupView(&list());
    // The popup handler runs before each lookup, so the action comes from the menu as it is filled
    // at that moment. A caption that is not there gives null, which the callers check before they
    // trigger.
    const auto item = [&](const QString& caption) -> QAction* {
        form->WinExplorerPopupMenuPopup();
        for (QAction* a : views().WinExpNeuItem->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    };
    EXPECT_TRUE(views().WinExpNeuItem->menuAction()->isEnabled());

    // A template: a copy under its caption, the editor on the base name; again: "(2)".
    for (const char* expected : {"Textdokument.txt", "Textdokument (2).txt"}) {
        QAction* text = item(QStringLiteral("Textdokument"));
        ASSERT_NE(text, nullptr);
        text->trigger();
        const QString made = folder + "/" + QString::fromLatin1(expected);
        EXPECT_EQ(Read(made), "Vorlage");
        // Two things are awaited: the new file has the focus and its editor is open. The focus
        // alone could come first.
        ASSERT_TRUE(WaitFor([&] { return list().FocusedPath() == made && list().indexWidget(list().currentIndex()); }));
        auto* editor = qobject_cast<QLineEdit*>(list().indexWidget(list().currentIndex()));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->selectedText(), QFileInfo(made).completeBaseName());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &escape);
        Settle();
    }

    // The folder and link items, captioned from the message table.
    QAction* newFolder = item(Message40.trimmed() + u' ' + Message41);
    ASSERT_NE(newFolder, nullptr);
    newFolder->trigger();
    EXPECT_TRUE(QFileInfo(folder + "/" + Message44).isDir());
    // Stands in for the file dialog and checks that it would start in the folder shown.
    form->ChooseLinkTarget = [&](const QString& dir) {
        EXPECT_EQ(dir, folder);
        return folder + "/vorhanden.txt";
    };
    QAction* newLink = item(Message40.trimmed() + u' ' + Message42);
    ASSERT_NE(newLink, nullptr);
    newLink->trigger();
    // The link is named after its target. That lies in the same folder and already has the name,
    // so the link becomes "vorhanden (2).txt" and the target is not overwritten.
    EXPECT_EQ(QFileInfo(folder + "/vorhanden (2).txt").symLinkTarget(), folder + "/vorhanden.txt");
    EXPECT_EQ(Read(folder + "/vorhanden.txt"), "Neu/vorhanden.txt");
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
}

// The same searches run in the list and in both trees of the double view, then in the folder tree.
// Apfel and Äpfel stand side by side to show that an umlaut is not taken for its plain letter.
TEST_F(ExplorerWindowTest, TypeAheadFindsNamesInEveryView)
{
    MakeFiles({"Suche/Apfel.txt", "Suche/birne.txt", "Suche/Banane.txt", "Suche/Äpfel.txt"});
    QDir().mkpath(docs + "/Suche/Bäume");
    form->WinExpDoppelAnsichtActionExecute();
    // The list follows the folder tree, so it is given its folder after the tree's move.
    BrowseTree(*views().WinExplorerBaum, docs + "/Suche/Bäume");
    ASSERT_TRUE(WaitFor([&] { return list().ShownFolder() == docs + "/Suche/Bäume"; }));
    ShowInList(docs + "/Suche");
    for (TExplorerView* tree : {views().DWinTree1, views().DWinTree2})
        BrowseTree(*tree, docs + "/Suche/Apfel.txt");

    // Each search starts afresh: the keys of one are typed after a pause.
    const auto search = [](TExplorerView& view, const QString& text) {
        // Keys that follow each other within the keyboard input interval count as one typed name.
        // Without this pause "BIR" and the next search would run together.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() <= QApplication::keyboardInputInterval())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view.keyboardSearch(text);
        return QFileInfo(view.FocusedPath()).fileName();
    };
    for (TExplorerView* view : {views().WinExplorerListe, views().DWinTree1, views().DWinTree2}) {
        EXPECT_EQ(search(*view, QStringLiteral("BIR")), "birne.txt") << view->objectName().toStdString();
        EXPECT_EQ(search(*view, QString::fromUtf8("äp")), QString::fromUtf8("Äpfel.txt")) << view->objectName().toStdString();
        EXPECT_EQ(search(*view, QStringLiteral("ban")), "Banane.txt") << view->objectName().toStdString();
    }
    // The folder tree is searched for folders, upwards to the parent as well as down to a child.
    EXPECT_EQ(search(*views().WinExplorerBaum, QStringLiteral("such")), "Suche");
    EXPECT_EQ(search(*views().WinExplorerBaum, QString::fromUtf8("BÄU")), QString::fromUtf8("Bäume"));

    // The focused item inside a branch collapsed since: a search for nothing ends.
    TExplorerView& tree = *views().DWinTree1;
    // The focused file now lies in a closed branch and has no visible row, so a search that walks
    // the visible rows has no natural place to stop at.
    tree.collapse(Row(tree, docs + "/Suche"));
    // With no match the focus stays where it was, even inside the closed branch.
    EXPECT_EQ(search(tree, QStringLiteral("kein solcher Name")), "Banane.txt");
    EXPECT_EQ(search(tree, QStringLiteral("such")), "Suche");
}

// Keys are sent to the tree and its focus is compared with the folder of the list, which trails
// behind by a delay.
TEST_F(ExplorerWindowTest, TheListFollowsTheFolderTreesKeysAfterItsDelay)
{
    MakeFiles({"Alpha/a.txt", "Beta/b1.txt", "Beta/b2.txt", "Gamma/g.txt"});
    TExplorerView& baum = *views().WinExplorerBaum;
    BrowseTree(baum, docs + "/Alpha");
    // The list must have caught up with Alpha first, or an update still due could be taken for the
    // answer to a key.
    ASSERT_TRUE(WaitFor([&] { return list().ShownFolder() == docs + "/Alpha"; }));
    Settle();
    // Sends the press straight to the tree; the text is needed only for keys that type a letter.
    const auto press = [&](int key, const QString& text = QString()) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&baum, &down);
    };

    // An arrow key: the tree moves at once, the list once the delay has passed.
    press(Qt::Key_Down);
    ASSERT_EQ(baum.FocusedPath(), docs + "/Beta");
    // No events are processed between the key and this line, so the delay cannot have run out yet
    // and the list must still show Alpha.
    EXPECT_EQ(list().ShownFolder(), docs + "/Alpha") << "before the tree's change delay";
    ASSERT_TRUE(WaitFor([&] { return list().ShownFolder() == docs + "/Beta"; }));
    // The folder is shown before its rows are all read, so the row count is awaited before the
    // status text is compared.
    ASSERT_TRUE(WaitFor([&] { return list().model()->rowCount(list().rootIndex()) == 2; }));
    EXPECT_EQ(form->WinExpStatusPanel1->text(), WithCountText(Message50, 2));

    // Quick moves in a row show only the last folder.
    QSet<QString> roots;
    // Notes each folder the list reports, not just the last. The connection refers to a local set
    // and is cut again once the keys have been dealt with.
    const QMetaObject::Connection noting =
        QObject::connect(&views(), &TExplorerViews::ListChanged, [&] { roots.insert(list().ShownFolder()); });
    // From Beta the keys lead to Gamma, back to Beta and on to Alpha. They come without a pause
    // for events, so only the end of the path should reach the list.
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_EQ(baum.FocusedPath(), docs + "/Alpha");
    ASSERT_TRUE(WaitFor([&] { return list().ShownFolder() == docs + "/Alpha"; }));
    Settle();
    QObject::disconnect(noting);
    EXPECT_FALSE(roots.contains(docs + "/Gamma")) << "passed over, never shown";

    // Typing a name moves there as well.
    QElapsedTimer pause;
    // A pause separates this letter from any search typed before.
    pause.start();
    while (pause.elapsed() <= QApplication::keyboardInputInterval())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    press(Qt::Key_G, QStringLiteral("g"));
    ASSERT_EQ(baum.FocusedPath(), docs + "/Gamma");
    EXPECT_TRUE(WaitFor([&] { return list().ShownFolder() == docs + "/Gamma"; }));
}

// Covers the counts in the status panels, opening by double click, which pane lies in front, and
// the change of language.
TEST_F(ExplorerWindowTest, StatusPanelsCountAndADoubleClickOnAProgramAsks)
{
    const QStringList paths = MakeFiles({"Liste/a.txt", "Liste/b.txt", "Liste/start.sh"});
    // The owner's execute right makes the script a program to be asked about; the text files
    // without it are opened at once.
    QFile::setPermissions(paths[2], QFile::permissions(paths[2]) | QFileDevice::ExeOwner);
    ShowInList(docs + "/Liste");
    EXPECT_EQ(form->WinExpStatusPanel1->text(), WithCountText(Message50, 3));
    Select(list(), {paths[0], paths[1]});
    EXPECT_EQ(form->WinExpStatusPanel0->text(), WithCountText(Message49, 2));

    // The double click goes straight to the viewport, whose coordinates visualRect uses.
    const auto doubleClick = [&](const QString& path) {
        const QPoint at = list().visualRect(Row(list(), path)).center();
        QMouseEvent press(QEvent::MouseButtonDblClick, at, list().viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list().viewport(), &press);
    };
    doubleClick(paths[0]);
    EXPECT_EQ(opened, QStringList{paths[0]});
    EXPECT_TRUE(asked.isEmpty());
    doubleClick(paths[2]);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(paths[2]));
    // The recorder declined, so the script must not have joined the text file in the list of
    // opened ones.
    EXPECT_EQ(opened.size(), 1) << "refused: not started";

    // Entering the folder tree brings the list in front of the result list.
    const auto inFront = [&](QWidget* pane) {
        // Of widgets with one parent, the later child is drawn over the earlier ones. The pane
        // asked about is compared with the other of the two, so the same lambda serves both
        // directions.
        const QObjectList order = pane->parentWidget()->children();
        return order.indexOf(pane) > order.indexOf(form->MainLayout.ErgebnisPanel == pane
                                                       ? static_cast<QWidget*>(form->MainLayout.WinExplorerPanel)
                                                       : form->MainLayout.ErgebnisPanel);
    };
    form->SetResultVisible(true);
    // The result list is brought in front first, so the change checked below is a real one.
    ASSERT_TRUE(inFront(form->MainLayout.ErgebnisPanel));
    // A widget gets the keyboard focus only in the active window, and it is entering the tree that
    // brings the explorer forward.
    form->activateWindow();
    views().WinExplorerBaum->setFocus();
    EXPECT_TRUE(WaitFor([&] { return inFront(form->MainLayout.WinExplorerPanel); }));

    // The column titles and the status panels follow the language at once.
    const auto switchTo = [&](const char* code) {
        for (QAction* language : form->SprachAktionen)
            if (language->data().toString() == QLatin1String(code))
                form->DEUActionExecute(language);
    };
    switchTo("DEU");
    EXPECT_EQ(list().model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Größe"));
    EXPECT_EQ(list().model()->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Geändert"));
    // The double clicks may have changed the selection, so the number is read from the list and
    // not assumed to be the two from before.
    const int selected = list().SelectedCount();
    EXPECT_EQ(form->WinExpStatusPanel0->text(), QStringLiteral("%1 Objekt(e) markiert").arg(selected));
    EXPECT_EQ(form->WinExpStatusPanel1->text(), QStringLiteral("3 Objekt(e) insgesamt:"));
    switchTo("ENG");
    EXPECT_EQ(form->WinExpStatusPanel0->text(), QStringLiteral("%1 object(s) selected").arg(selected));
    EXPECT_EQ(form->WinExpStatusPanel1->text(), QStringLiteral("3 object(s) in total:"));
}

// Opens and closes the double view and checks that the menu, the page and the category tree are
// back where they started.
TEST_F(ExplorerWindowTest, TheDoubleViewHidesTheMenuAndGivesEverythingBack)
{
    ASSERT_TRUE(form->menuBar()->isVisible());
    form->WinExpDoppelAnsichtActionExecute();
    Settle();
    EXPECT_EQ(form->MainLayout.PageControl->currentWidget(), form->DoppelExpSheet);
    EXPECT_FALSE(form->menuBar()->isVisible());
    // The category tree is not duplicated but moved into this page, so closing must put it back
    // into its slot.
    EXPECT_TRUE(form->DoppelExpSheet->isAncestorOf(form->Baum1));
    EXPECT_TRUE(views().DoubleActive());
    // Each tree gets about half the panel; the 8 pixels allow for the divider and the frames.
    EXPECT_NEAR(views().DWinTree1->width(), form->KartWinExpPanel->width() / 2, 8);

    // Set by hand, so that closing has something to clear; otherwise the last check would prove
    // nothing.
    form->ImportPageActive = true; // as the photo-import page leaves it
    form->DoppelExplorerSchliessenButton->click();
    Settle();
    EXPECT_EQ(form->MainLayout.PageControl->currentWidget(), form->MainLayout.HauptSeite);
    EXPECT_TRUE(form->menuBar()->isVisible());
    EXPECT_TRUE(form->MainLayout.Baum1Slot->isAncestorOf(form->Baum1));
    EXPECT_FALSE(form->ImportPageActive);
}

} // namespace
