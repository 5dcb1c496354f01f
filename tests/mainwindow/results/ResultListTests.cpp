// The result list as a widget, offscreen: the documents actions collect with rows hidden by
// the filter, selecting all, opening by double click, the preview request, reordering by
// drop, node look-ups and updates, the column menu, header sorting, the incremental search
// and the entry count; and the list in the started main window.
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/TranslateForm.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a record from the values a test cares about; DirID and FileDate are the same for every
// row, so they never tell rows apart. Tests pass -1.0 as sizeKB for a document whose file is
// missing. Node is left unset, because the list hands it out.
TFileInfo Doc(int32_t server, int32_t file, const QString& path, const QString& desc, double sizeKB = 1.0)
{
    TFileInfo f;
    f.ServerID = server;
    f.FileID = file;
    f.DirID = 3;
    f.FullPath = path;
    f.Description = desc;
    f.SizeKB = sizeKB;
    f.FileDate = 45000.0;
    return f;
}

// Reduces records to their descriptions, keeping the order, so one comparison checks both which
// documents came back and in what sequence. This works because each test gives its rows different
// descriptions.
QStringList DescriptionsOf(const TFileInfos& files)
{
    QStringList out;
    for (const TFileInfo& f : files)
        out << f.Description;
    return out;
}

// Documents() also returns rows the filter hides, so this shows the full model order even while a
// filter is on.
QStringList ListOrder(const TResultList& list)
{
    return DescriptionsOf(list.Documents());
}

// Delivers the event synchronously: the widget's handlers have run when this returns, and a test
// can check the result at once. pos is in the coordinates of w, so for item views and headers w
// has to be the viewport.
void SendMouse(QWidget* w, QEvent::Type type, const QPoint& pos)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Sends the four events of a real double click in their usual order, aimed at the middle of the
// description cell. The row must be shown and laid out, because a hidden row has no rectangle to
// aim at.
void DoubleClick(TResultList& list, int row)
{
    const QPoint p = list.visualRect(list.model()->index(row, 3)).center();
    QWidget* vp = list.viewport();
    SendMouse(vp, QEvent::MouseButtonPress, p);
    SendMouse(vp, QEvent::MouseButtonRelease, p);
    SendMouse(vp, QEvent::MouseButtonDblClick, p);
    SendMouse(vp, QEvent::MouseButtonRelease, p);
}

// Gives each test a fresh, visible list whose outside effects (opening, asking, reporting,
// playing) are replaced by hooks that only record. Nothing reaches the desktop and no dialog
// blocks the run.
class ResultListTest : public ::testing::Test {
protected:
    // Optionen is global and some tests change it, so its value is kept here and put back in
    // TearDown.
    TOptionen savedOptions;
    std::unique_ptr<TResultList> list;
    QStringList opened;
    QStringList questions;
    QStringList messages;
    std::vector<std::pair<int32_t, QString>> playLists;
    // The hooks read answer and openSucceeds when they are called, so a test can change either one
    // between two opens.
    bool answer = true;
    bool openSucceeds = true;

    void SetUp() override
    {
        savedOptions = Optionen;
        // Default settings come before the list is made, so neither the user's settings nor those
        // of an earlier test can shape it.
        Optionen = TOptionen{};
        list = std::make_unique<TResultList>();
        // An empty icon for every path keeps the rows independent of the icons installed on the
        // machine.
        list->Model().SetIconProvider([](const QString&) { return QIcon(); });
        list->OpenUrl = [this](const QUrl& url) {
            // Stored as a local path, so tests can compare it directly with the path they put in
            // the record.
            opened << url.toLocalFile();
            return openSucceeds;
        };
        list->AskOpenProgram = [this](QWidget*, const QString& text) {
            questions << text;
            return answer;
        };
        list->ShowMessage = [this](QWidget*, const QString& text) { messages << text; };
        list->OpenPlayList = [this](int32_t server, const QString& path) { playLists.emplace_back(server, path); };
        list->resize(700, 400);
        // The list must be shown at a fixed size, because the tests take click and drop points
        // from visualRect, which needs a laid-out view.
        list->show();
    }
    void TearDown() override
    {
        // The hooks capture this and write to members declared after list, which would be
        // destroyed before it. Resetting the list here makes it go while those members still
        // exist.
        list.reset();
        Optionen = savedOptions;
    }

    // Five rows a..e; the filter keeps the ".txt" ones, hiding b and d.
    void FillWithHiddenRows()
    {
        list->SetDocuments({Doc(1, 1, "/p/a.txt", "a"), Doc(1, 2, "/p/b.jpg", "b"), Doc(1, 3, "/p/c.txt", "c"),
                            Doc(1, 4, "/p/d.jpg", "d"), Doc(1, 5, "/p/e.txt", "e")});
    }
    // Replaces the selection with the given model rows, added one at a time in the order given.
    // Row numbers count hidden rows too, so a test can select a row that the filter hides.
    void SelectRows(std::initializer_list<int> rows)
    {
        list->selectionModel()->clearSelection();
        for (int r : rows)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// ---- Collecting documents ----

TEST_F(ResultListTest, SelectedDocumentsSkipHiddenRowsAndGoOnAfterThem)
{
    FillWithHiddenRows();
    SelectRows({0, 1, 2, 3, 4}); // selected before the filter hides b and d
    list->ApplyExtensionFilter({"txt"});
    EXPECT_TRUE(list->isRowHidden(1, QModelIndex()));
    EXPECT_TRUE(list->isRowHidden(3, QModelIndex()));

    // The first argument chooses between the selected rows (true) and all shown rows (false); the
    // second, 0, asks for no particular preview kind. Both calls give a, c and e here, because b
    // and d are hidden although they were selected.
    EXPECT_EQ(DescriptionsOf(list->SelectedDocuments(true, 0)), (QStringList{"a", "c", "e"}));
    EXPECT_EQ(DescriptionsOf(list->SelectedDocuments(false, 0)), (QStringList{"a", "c", "e"}));
    EXPECT_EQ(list->SelectedCount(), 3);

    // In list order, whatever order the selection was made in; each with its node.
    SelectRows({4, 0});
    // The selection was made as 4, then 0, yet row 0 comes first in the result.
    const TFileInfos files = list->SelectedDocuments(true, 0);
    EXPECT_EQ(DescriptionsOf(files), (QStringList{"a", "e"}));
    // The node leads back to the row: files[1] is "e", which sits in row 4.
    EXPECT_EQ(list->IndexOfNode(files[1].Node).row(), 4);

    list->ClearFilter();
    EXPECT_FALSE(list->isRowHidden(1, QModelIndex()));
    EXPECT_EQ(list->SelectedDocuments(false, 0).size(), 5);
}

TEST_F(ResultListTest, SelectedDocumentsOfAPreviewKindTakeOnlyExistingFiles)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("here.jpg");
    ASSERT_TRUE(kvtest::WriteTextFile(picture, "x"));
    // One document for each case: an existing picture, a picture that is missing, and an existing
    // file of another kind.
    list->SetDocuments({Doc(1, 1, picture, "here"), Doc(1, 2, dir.filePath("gone.jpg"), "gone", -1.0),
                        Doc(1, 3, dir.filePath("text.txt"), "text")});
    // The text file has to exist, so that only its kind can keep it out of the result below.
    ASSERT_TRUE(kvtest::WriteTextFile(dir.filePath("text.txt"), "x"));
    EXPECT_EQ(DescriptionsOf(list->SelectedDocuments(false, 1)), QStringList{"here"});
    // Kind 0 checks neither kind nor existence, so the missing picture counts as well.
    EXPECT_EQ(list->SelectedDocuments(false, 0).size(), 3);
    EXPECT_TRUE(list->SelectedDocuments(true, 1).isEmpty()); // nothing is selected
}

TEST_F(ResultListTest, SelectAllTakesOnlyTheShownRows)
{
    FillWithHiddenRows();
    list->ApplyExtensionFilter({"txt"});
    list->SelectAll();
    // Rows 0, 2 and 4 are the ".txt" ones, so a row must be selected exactly when its number is
    // even.
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(list->selectionModel()->isRowSelected(r, QModelIndex()), r % 2 == 0) << r;
    // The view's own select-all (Ctrl+A in the list) does the same.
    list->selectionModel()->clearSelection();
    list->selectAll();
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
}

// ---- Opening ----

TEST_F(ResultListTest, DoubleClickOpensAPlainDocumentWithoutAsking)
{
    QTemporaryDir dir;
    const QString note = dir.filePath("note.txt");
    ASSERT_TRUE(kvtest::WriteTextFile(note, "hello"));
    list->SetDocuments({Doc(1, 1, note, "note")});
    DoubleClick(*list, 0);
    // Comparing the whole list also proves that the two presses of a double click open the
    // document only once.
    EXPECT_EQ(opened, QStringList{note});
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ResultListTest, DoubleClickOnAProgramAsksFirst)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("run.sh");
    ASSERT_TRUE(kvtest::WriteTextFile(script, "#!/bin/sh\necho hi\n"));
    // The script counts as a program through its execute permission; the launcher below is given
    // none and has to be recognised another way.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    const QString launcher = dir.filePath("tool.desktop");
    ASSERT_TRUE(kvtest::WriteTextFile(launcher, "[Desktop Entry]\nType=Application\nExec=true\n"));
    list->SetDocuments({Doc(1, 1, script, "script"), Doc(1, 2, launcher, "launcher")});

    // Each row is first declined and then accepted, so both outcomes are checked for both sorts of
    // program.
    for (int row : {0, 1}) {
        questions.clear();
        opened.clear();
        answer = false;
        DoubleClick(*list, row);
        ASSERT_EQ(questions.size(), 1) << row;
        EXPECT_TRUE(questions[0].contains(list->Documents()[row].FullPath));
        EXPECT_TRUE(opened.isEmpty()) << "declined, yet opened";

        answer = true;
        // Opens the focused row. The double click above made this row the current one, so it needs
        // no setCurrentIndex.
        list->FileList1DblClick();
        EXPECT_EQ(opened, QStringList{list->Documents()[row].FullPath});
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ResultListTest, AFailedOpenIsReported)
{
    QTemporaryDir dir;
    const QString note = dir.filePath("note.txt");
    ASSERT_TRUE(kvtest::WriteTextFile(note, "x"));
    // Row 0 names a file that was never written; row 1 names one that exists. They fail at
    // different stages: the first before the open hook, the second inside it.
    list->SetDocuments({Doc(1, 1, dir.filePath("deleted.txt"), "gone", -1.0), Doc(1, 2, note, "note")});

    list->setCurrentIndex(list->model()->index(0, 0));
    list->FileList1DblClick();
    EXPECT_TRUE(opened.isEmpty()); // a missing file is not handed to the desktop
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("deleted.txt"));

    // The file exists, so this time the hook is called and records the path, but it returns false.
    // That adds the second message.
    openSucceeds = false;
    list->setCurrentIndex(list->model()->index(1, 0));
    list->FileList1DblClick();
    EXPECT_EQ(opened, QStringList{note});
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(ResultListTest, PlayListFilesGoToThePlayListAndNoFocusOpensNothing)
{
    // The upper-case ending shows that play lists are recognised whatever the case. No file is
    // created at this path, and still no message is expected.
    list->SetDocuments({Doc(4, 1, "/music/Party.KPL", "party"), Doc(1, 2, "/p/a.txt", "a")});
    list->FileList1DblClick(); // no focused row yet
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    list->setCurrentIndex(list->model()->index(0, 0));
    list->FileList1DblClick();
    ASSERT_EQ(playLists.size(), 1u);
    // The server number travels with the path, so the play list knows which database the file
    // belongs to.
    EXPECT_EQ(playLists[0].first, 4);
    EXPECT_EQ(playLists[0].second, QStringLiteral("/music/Party.KPL"));
    EXPECT_TRUE(opened.isEmpty());

    // Without the play list a play-list file opens nothing at all.
    list->OpenPlayList = nullptr;
    list->FileList1DblClick();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// ---- Preview ----

TEST_F(ResultListTest, FocusOnAnotherRowRequestsItsPreview)
{
    list->SetDocuments({Doc(1, 1, "/p/a.txt", "a"), Doc(2, 7, "/p/b.txt", "b")});
    std::vector<TFileInfo> requests;
    // Connected after the list is filled, so only focus changes made below are counted.
    QObject::connect(list.get(), &TResultList::previewRequested, [&](const TFileInfo& f) { requests.push_back(f); });

    list->setCurrentIndex(list->model()->index(1, 3));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].ServerID, 2);
    EXPECT_EQ(requests[0].FileID, 7);
    // The request carries the node of its row, so the receiver can find the row again later.
    EXPECT_EQ(requests[0].Node, list->Model().NodeAt(1));

    // A preview belongs to a row, not a cell: moving along the same row must not load it again.
    list->setCurrentIndex(list->model()->index(1, 2)); // same row, other column
    EXPECT_EQ(requests.size(), 1u);
    list->setCurrentIndex(list->model()->index(0, 3));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].FileID, 1);
}

// ---- Reordering ----

TEST_F(ResultListTest, DropMovesTheSelectedShownRowsBesideTheTarget)
{
    FillWithHiddenRows();
    // Selects a and c; the drop below goes behind e.
    SelectRows({0, 2});
    const QRect last = list->visualRect(list->model()->index(4, 3));
    list->DropSelectedAt(QPoint(last.center().x(), last.bottom() - 1)); // lower half: after
    // The moved rows come out reversed: placing a and then c directly behind e gives e, c, a.
    EXPECT_EQ(ListOrder(*list), (QStringList{"b", "d", "e", "c", "a"}));
    // The moved rows stay selected.
    EXPECT_EQ(DescriptionsOf(list->SelectedDocuments(true, 0)), (QStringList{"c", "a"}));

    const QRect second = list->visualRect(list->model()->index(1, 3));
    // Now c and a are selected and the target is d in row 1. Placing c and then a directly before
    // d keeps their order: b, c, a, d, e.
    list->DropSelectedAt(QPoint(second.center().x(), second.top() + 1)); // upper half: before
    EXPECT_EQ(ListOrder(*list), (QStringList{"b", "c", "a", "d", "e"}));

    // Below the last row there is no row: nothing moves.
    const QRect end = list->visualRect(list->model()->index(4, 3));
    list->DropSelectedAt(QPoint(end.center().x(), end.bottom() + 40));
    EXPECT_EQ(ListOrder(*list), (QStringList{"b", "c", "a", "d", "e"}));

    // A selected row the filter hides stays where it is.
    list->ApplyExtensionFilter({"txt"});
    // In the current order b, c, a, d, e, row 0 is the hidden b and row 4 is the shown e. Only e
    // moves before c, which gives b, e, c, a, d.
    SelectRows({0, 4});
    const QRect first = list->visualRect(list->model()->index(1, 3));
    list->DropSelectedAt(QPoint(first.center().x(), first.top() + 1));
    EXPECT_EQ(ListOrder(*list), (QStringList{"b", "e", "c", "a", "d"}));
}

TEST_F(ResultListTest, DragsFromElsewhereAreRefused)
{
    FillWithHiddenRows();
    QMimeData data;
    // The data has the list's own format, so the format alone must not be enough. These events
    // belong to no running drag and therefore have no source widget.
    data.setData(ResultRowsMimeType, "0\n");
    const QPoint p = list->visualRect(list->model()->index(2, 3)).center();
    QDragEnterEvent enter(p, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(p), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(ListOrder(*list), (QStringList{"a", "b", "c", "d", "e"}));
}

// ---- Nodes ----

TEST_F(ResultListTest, FindAndUpdateFileNodesByTheirNumbers)
{
    // File number 5 occurs under two servers, and twice under server 2, so a look-up needs both
    // numbers and a rule for duplicates.
    list->SetDocuments({Doc(1, 5, "/p/a.txt", "a"), Doc(2, 5, "/p/b.txt", "b"), Doc(2, 5, "/p/c.txt", "c")});
    EXPECT_EQ(list->FindFileNode(2, 5).row(), 1); // the first in list order
    EXPECT_FALSE(list->FindFileNode(3, 5).isValid());

    TFileInfo changed = Doc(2, 5, "/p/renamed.txt", "Renamed", -1.0);
    int repaints = 0;
    // Counts only changes that start at row 1, by adding the comparison as 0 or 1. The view
    // repaints from this signal, so an update without it would leave old text on screen.
    QObject::connect(list->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&) { repaints += from.row() == 1; });
    // The record has no node, so the row is found by server and file number. Only the first match
    // changes: row 2 has the same numbers and keeps "c".
    EXPECT_TRUE(list->UpdateFileNode(changed));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(list->model()->index(1, 2).data().toString(), QStringLiteral("/p/renamed.txt"));
    EXPECT_EQ(list->model()->index(1, 4).data().toString(), QString()); // now missing
    EXPECT_EQ(list->model()->index(2, 3).data().toString(), QStringLiteral("c"));
    // An unknown document is reported with false and is not added.
    EXPECT_FALSE(list->UpdateFileNode(Doc(9, 9, "/x", "x")));

    TDokEigenschaften props;
    // The properties hold a whole file record, and the row is again found by its numbers.
    props.FileInfo = Doc(1, 5, "/p/a.txt", "From the properties");
    EXPECT_TRUE(list->UpdateFileNodeProps(props));
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), QStringLiteral("From the properties"));
}

TEST_F(ResultListTest, NodeRecordsCarryTheirNodeAndNoNodeGivesAZeroedRecord)
{
    list->SetDocuments({Doc(1, 5, "/p/a.txt", "a")});
    // An invalid index gives an empty record instead of failing, so callers can tell "no row" by
    // the null Node.
    const TFileInfo none = list->GetFileNodeRec(QModelIndex());
    EXPECT_EQ(none.ServerID, 0);
    EXPECT_EQ(none.FileID, 0);
    EXPECT_TRUE(none.FullPath.isEmpty());
    EXPECT_EQ(none.Node, nullptr);

    // Column 4 serves as well as any other: the record belongs to the row.
    const TFileInfo rec = list->GetFileNodeRec(list->model()->index(0, 4));
    EXPECT_EQ(rec.Description, QStringLiteral("a"));
    ASSERT_NE(rec.Node, nullptr);
    EXPECT_EQ(list->GetFileNodeRec(rec.Node).FileID, 5);

    TFileInfo other = Doc(3, 6, "/q/b.txt", "b");
    // Replaces the contents but keeps the node: the old rec.Node now leads to server 3, although
    // server and file number have both changed.
    list->SetFileNodeRec(list->IndexOfNode(rec.Node), other);
    EXPECT_EQ(list->GetFileNodeRec(rec.Node).ServerID, 3);
    list->SetFileNodeRec(QModelIndex(), other); // nothing for no node
}

// ---- Columns ----

TEST_F(ResultListTest, ColumnsStartAsDesignedInTheirPlaces)
{
    QHeaderView* h = list->header();
    std::vector<int> visualOrder;
    for (int v = 0; v < ResultColumnCount; ++v)
        visualOrder.push_back(h->logicalIndex(v));
    // Lists the logical column at each visual position. Columns have been moved, so column 6
    // stands second and the description (3) stands before the file name (2).
    EXPECT_EQ(visualOrder, (std::vector<int>{0, 6, 1, 3, 2, 4, 5}));
    // Columns 1 and 6 start hidden. The text lists the shown columns by number, not by their place
    // on screen, so 2 comes before 3.
    EXPECT_EQ(list->FileColumnsText(), QStringLiteral("0;2;3;4;5"));
    EXPECT_EQ(h->sectionSize(2), 200);
    EXPECT_EQ(h->sectionSize(4), 100);
    EXPECT_EQ(list->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Größe"));
}

TEST_F(ResultListTest, ApplyFileColumnsFollowsTheSettings)
{
    // The order in the setting does not matter: "6;1" is read back as "1;6".
    Optionen.FileColumns = QStringLiteral("6;1");
    list->ApplyFileColumns();
    EXPECT_EQ(list->FileColumnsText(), QStringLiteral("1;6"));
    EXPECT_EQ(list->Model().MainColumn(), 1);

    Optionen.FileColumns = QStringLiteral("3;4;5");
    // With this off, columns 4 and 5 stay hidden even though the setting names them, so "3;4;5"
    // shows only 3.
    Optionen.MitGroesseUndZeit = false;
    list->ApplyFileColumns();
    EXPECT_EQ(list->FileColumnsText(), QStringLiteral("3"));
    EXPECT_EQ(list->Model().MainColumn(), 3);
}

TEST_F(ResultListTest, ColumnMenuListsTheTitledColumnsAndStoresTheChoice)
{
    Optionen.FileColumns = QStringLiteral("3");
    list->ApplyFileColumns();
    list->SetColumnTitles();
    // Brings the menu up to date with the settings; it has to run before the actions are read.
    list->SpaltenmenuPopup();
    const QList<QAction*> items = list->Spaltenmenu()->actions();
    QStringList captions;
    for (QAction* a : items)
        captions << a->text();
    // Columns 1 and 6 have no entry, so menu positions differ from column numbers: items 0 to 4
    // stand for columns 0, 2, 3, 4 and 5.
    EXPECT_EQ(captions, (QStringList{Message180, Message129, Message130, Message131, Message132}));
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    for (QAction* a : items)
        EXPECT_TRUE(a->isEnabled());

    // The same action pointers are used again for the second trigger, so choosing a column must
    // not delete the menu's actions.
    items[1]->trigger(); // the file name column
    EXPECT_EQ(Optionen.FileColumns, QStringLiteral("2;3"));
    EXPECT_FALSE(list->header()->isSectionHidden(2));
    items[2]->trigger(); // the description goes: the file name takes the icons
    EXPECT_EQ(Optionen.FileColumns, QStringLiteral("2"));
    EXPECT_EQ(list->Model().MainColumn(), 2);

    Optionen.MitGroesseUndZeit = false;
    // The setting takes effect when the menu is next prepared. The size and time entries remain in
    // the menu but can't be chosen.
    list->SpaltenmenuPopup();
    const QList<QAction*> without = list->Spaltenmenu()->actions();
    EXPECT_FALSE(without[3]->isEnabled());
    EXPECT_FALSE(without[4]->isEnabled());
    EXPECT_TRUE(without[0]->isEnabled());
}

TEST_F(ResultListTest, HeaderClicksSortAndFlipTheDirection)
{
    // The three columns sorted below give different orders: servers 2, 10, 1, descriptions b, a, c
    // and sizes 3, 1, 2.
    list->SetDocuments({Doc(2, 1, "/p/b.txt", "b", 3), Doc(10, 2, "/p/a.txt", "a", 1), Doc(1, 3, "/p/c.txt", "c", 2)});
    // -1 means not sorted yet, so the rows stand in the order they were set.
    EXPECT_EQ(list->SortColumn(), -1);

    list->FileList1HeaderClick(3);
    EXPECT_EQ(list->SortDirection(), Qt::AscendingOrder);
    EXPECT_EQ(ListOrder(*list), (QStringList{"a", "b", "c"}));
    list->FileList1HeaderClick(3);
    EXPECT_EQ(ListOrder(*list), (QStringList{"c", "b", "a"}));
    // Another column flips too: descending becomes ascending.
    list->FileList1HeaderClick(4);
    EXPECT_EQ(list->SortColumn(), 4);
    EXPECT_EQ(list->SortDirection(), Qt::AscendingOrder);
    // Sizes 1, 2, 3 belong to a, c, b.
    EXPECT_EQ(ListOrder(*list), (QStringList{"a", "c", "b"}));
    list->FileList1HeaderClick(0);
    EXPECT_EQ(list->SortDirection(), Qt::DescendingOrder);
    // Server numbers are compared as numbers. Compared as text, descending would give 2, 10, 1 and
    // so b, a, c.
    EXPECT_EQ(ListOrder(*list), (QStringList{"a", "b", "c"})); // database 10, 2, 1
    EXPECT_EQ(list->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    // A real click on a header section does the same.
    const int x = list->header()->sectionViewportPosition(3) + 10;
    SendMouse(list->header()->viewport(), QEvent::MouseButtonPress, QPoint(x, 5));
    SendMouse(list->header()->viewport(), QEvent::MouseButtonRelease, QPoint(x, 5));
    EXPECT_EQ(list->SortColumn(), 3);
    EXPECT_EQ(list->SortDirection(), Qt::AscendingOrder);
    EXPECT_EQ(ListOrder(*list), (QStringList{"a", "b", "c"}));
}

// ---- Incremental search and count ----

TEST_F(ResultListTest, TypingFocusesTheNextShownMatch)
{
    list->SetDocuments({Doc(1, 1, "/p/a.txt", "Bericht"), Doc(1, 2, "/p/b.jpg", "Bild"), Doc(1, 3, "/p/c.txt", "Birne"),
                        Doc(1, 4, "/p/d.txt", "Brief")});
    // Hides "Bild", the nearest following match for "b".
    list->ApplyExtensionFilter({"txt"});
    list->setCurrentIndex(list->model()->index(0, 3));
    // The focused "Bericht" matches too, but a new search starts behind the current row. Upper and
    // lower case make no difference.
    list->keyboardSearch("b");
    EXPECT_EQ(list->currentIndex().row(), 2); // moves on, past the hidden "Bild"
    // "Birne" does not begin with "br", so the longer search text leaves it for "Brief".
    list->keyboardSearch("r");
    EXPECT_EQ(list->currentIndex().row(), 3); // "br" grows the search
    EXPECT_TRUE(list->selectionModel()->isRowSelected(3, QModelIndex()));
}

TEST_F(ResultListTest, CountShowsTheShownEntries)
{
    QLabel label;
    list->SetCountLabel(&label);
    FillWithHiddenRows();
    // The count is refreshed by request, so each step calls this before reading the label.
    list->ShowResultCount();
    EXPECT_EQ(label.text(), QStringLiteral("5 %1").arg(Message27));
    list->ApplyExtensionFilter({"txt"});
    list->ShowResultCount();
    EXPECT_EQ(label.text(), QStringLiteral("3 %1").arg(Message27));
}

// ---- In the main window ----

class ResultListWindowTest : public kvtest::StartedWindowTest {};

TEST_F(ResultListWindowTest, TheListSitsInTheResultPaneWithTitlesCountAndSelectAll)
{
    TMainForm& f = Start();
    ASSERT_NE(f.FileList1, nullptr);
    EXPECT_EQ(f.FileList1->objectName(), QStringLiteral("FileList1"));
    EXPECT_EQ(f.FileList1->parentWidget(), f.MainLayout.ErgebnisSlot);
    EXPECT_EQ(f.FileList1->model()->headerData(0, Qt::Horizontal).toString(), Message180);
    EXPECT_EQ(f.FileList1->model()->headerData(5, Qt::Horizontal).toString(), Message132);
    // The window shows a count from the start, even with an empty list.
    EXPECT_EQ(f.FileStatusPanel0->text(), QStringLiteral("0 %1").arg(Message27));
    // The setting's default shows only the description.
    EXPECT_EQ(f.FileList1->FileColumnsText(), QStringLiteral("3"));

    f.FileList1->SetDocuments({Doc(1, 1, "/p/a.txt", "a"), Doc(1, 2, "/p/b.txt", "b")});
    QAction* selectAll = f.Actions().Action(QStringLiteral("SelectAllAction"));
    ASSERT_NE(selectAll, nullptr);
    EXPECT_EQ(selectAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));

    // With the focus elsewhere nothing is selected.
    f.Baum1->setFocus();
    kvtest::Settle();
    f.Actions().Execute(QStringLiteral("SelectAllAction"));
    EXPECT_EQ(f.FileList1->SelectedCount(), 0);
    EXPECT_EQ(f.CollectActionInputs().ResultSelectedCount, 0);

    f.activateWindow();
    f.FileList1->setFocus();
    kvtest::Settle();
    // Some platforms never give a window focus. The test is then skipped, but the checks above
    // have already run.
    if (!f.FileList1->hasFocus())
        GTEST_SKIP() << "the platform gives no input focus";
    f.Actions().Execute(QStringLiteral("SelectAllAction"));
    EXPECT_EQ(f.FileList1->SelectedCount(), 2);
    const TActionInputs in = f.CollectActionInputs();
    EXPECT_TRUE(in.ResultListFocused);
    EXPECT_EQ(in.ResultSelectedCount, 2);
    EXPECT_EQ(f.SelectedDocuments(f.FileList1, true, 0).size(), 2);
    // The widget passed in decides: the tree gives no documents even though two rows of the result
    // list are selected.
    EXPECT_TRUE(f.SelectedDocuments(f.Baum1, true, 0).isEmpty());
}

TEST_F(ResultListWindowTest, TheSearchesFillTheListAndTheFilterNarrowsIt)
{
    TMainForm& f = Start();
    // The searches deliver their results through this interface. The cast gives the list's address
    // as that interface, so the two pointers can be compared.
    ASSERT_EQ(f.ResultSink(), static_cast<IResultSink*>(f.FileList1));
    f.FileList1->SetDocuments({Doc(1, 1, "/p/a.jpg", "a"), Doc(1, 2, "/p/b.JPG", "b"), Doc(1, 3, "/p/c.jpeg", "c")});
    // The whole extension is compared without regard to case: "b.JPG" stays, while "c.jpeg" is
    // hidden although it starts with the same letters. That leaves 2 entries.
    f.FilterExtensions = QStringList{"jpg"};
    f.ApplyFilter();
    EXPECT_EQ(f.FileStatusPanel0->text(), QStringLiteral("2 %1").arg(Message27));
    EXPECT_TRUE(f.FileList1->isRowHidden(2, QModelIndex()));
    // Lifts the filter and refreshes the count in the same step, so the panel returns to 3.
    f.FilterAufhebenButtonClick();
    EXPECT_EQ(f.FileStatusPanel0->text(), QStringLiteral("3 %1").arg(Message27));
}

TEST_F(ResultListWindowTest, TheLanguageScriptGivesTheOpenTextsAndCaptions)
{
    TMainForm& f = Start();
    TranslateForm(&f, QStringLiteral("ENG"));
    // The %s stays in the translated text; it marks the place for the document's path.
    EXPECT_EQ(f.FileList1->OpenProgramQuestion,
              QStringLiteral("\"%s\" is a program or a program launcher. Do you really want to start it?"));
    EXPECT_EQ(f.FileList1->OpenFailedMessage, QStringLiteral("The document \"%s\" could not be opened."));
    EXPECT_EQ(f.Actions().Action(QStringLiteral("SelectAllAction"))->text(), QStringLiteral("Select all"));

    // A language switch gives the columns and the count their new texts.
    QAction* english = nullptr;
    QAction* german = nullptr;
    for (QAction* a : f.SprachAktionen) {
        // Each line keeps what it already found unless this action has the wanted name, so both
        // actions are found in one pass whatever their order.
        english = a->objectName() == QLatin1String("ENGAction") ? a : english;
        german = a->objectName() == QLatin1String("DEUAction") ? a : german;
    }
    ASSERT_NE(english, nullptr);
    ASSERT_NE(german, nullptr);
    // One handler serves every language; the action passed in chooses which. Only non-fatal checks
    // may stand between here and the switch back, since a failed ASSERT would return early and
    // leave later tests with English texts.
    f.DEUActionExecute(english);
    EXPECT_EQ(f.FileList1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Database"));
    EXPECT_EQ(f.FileList1->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Size"));
    EXPECT_EQ(f.FileStatusPanel0->text(), QStringLiteral("0 Entries"));
    f.DEUActionExecute(german); // the message table is shared with later tests
    EXPECT_EQ(f.FileList1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datenbank"));
}

} // namespace
