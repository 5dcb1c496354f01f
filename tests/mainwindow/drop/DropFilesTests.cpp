// Documents dropped on the category tree, pasted onto it and chosen in the open dialog are
// filed under the target category and under their day category in the real database.
#include "DropWindowFixture.h"

#include "common/Messages.h"
#include "mainwindow/actions/ActionRegistry.h"

#include <QApplication>
#include <QClipboard>

namespace {

using kvtest::DropWindowTest;

// The move and the drop are checked separately because DropAt sends its event whatever the move
// answered, so a drop that works proves nothing about the drag over the row.
TEST_F(DropWindowTest, DroppedFilesAreFiledUnderTheTargetAndTheirDay)
{
    const QStringList paths = MakeFiles({"brief.txt", "rechnung.pdf"});
    std::unique_ptr<QMimeData> mime(FileMime(paths));
    const auto over = DragTo(mime.get(), Middle(Node("Privat")));
    ASSERT_TRUE(over.Accepted);
    EXPECT_EQ(over.Action, Qt::CopyAction); // the source never removes what it dragged
    const auto drop = DropAt(mime.get(), Middle(Node("Privat")));
    EXPECT_TRUE(drop.Accepted);
    EXPECT_EQ(drop.Action, Qt::CopyAction);

    EXPECT_EQ(FilesOf(Id("Privat")), Set(paths));
    // DaysOf returns only categories whose date code has eight characters, so a size of 1 means
    // one day entry per file, and links to shorter date codes do not count.
    for (const QString& p : paths)
        EXPECT_EQ(DaysOf(p).size(), 1) << p.toStdString();
    EXPECT_TRUE(FilesOf(Id("Projekte")).empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(form->StatusBusy); // back to Ready
}

TEST_F(DropWindowTest, DragOverTakesFilesOnlyOnARow)
{
    std::unique_ptr<QMimeData> files(FileMime(MakeFiles({"a.txt"})));
    // These are viewport coordinates taken without scrolling, so they hold only while the rows
    // above stay as they are. After the collapse below, the check for the empty area uses nothing
    // but the x value.
    const QRect row = tree().visualRect(tree().IndexOf(Node("Privat")));
    EXPECT_TRUE(DragTo(files.get(), row.center()).Accepted);
    EXPECT_TRUE(DragTo(files.get(), Middle(Root())).Accepted) << "the root takes the drag; the drop refuses";
    EXPECT_FALSE(DragTo(files.get(), QPoint(row.center().x(), row.top() + 1)).Accepted) << "above the row";
    EXPECT_FALSE(DragTo(files.get(), QPoint(row.center().x(), row.bottom())).Accepted) << "below the row";
    for (const char* branch : {"datep", "Projekte", "Archiv"})
        tree().collapse(tree().IndexOf(Node(branch)));
    // The collapse must be fully processed before the geometry is read, as the next lines need
    // free space under the last row.
    Settle();
    const int belowLast = tree().LastVisibleBottom() + 4;
    ASSERT_LT(belowLast, tree().viewport()->height());
    EXPECT_FALSE(DragTo(files.get(), QPoint(row.center().x(), belowLast)).Accepted) << "no row";

    QMimeData text;
    text.setText(QStringLiteral("nur Text"));
    // Entered is checked here instead of Accepted: the drag is already refused on entering, and
    // DragTo then returns without sending a move.
    EXPECT_FALSE(DragTo(&text, row.center()).Entered);
    // A drag of another view of ours that holds no documents drops nothing here; the result
    // list and the explorer views drop their documents.
    std::unique_ptr<QMimeData> other(MakeInternalDragData(QStringLiteral("SuchBegriffeMemo")));
    EXPECT_FALSE(DragTo(other.get(), row.center()).Entered);
    for (const char* view : {"FileList1", "WinExplorerListe", "WinExplorerBaum", "DWinTree1", "DWinTree2"}) {
        std::unique_ptr<QMimeData> documents(MakeInternalDragData(QString::fromLatin1(view)));
        // Shift makes Qt propose a move, and DragTo offers copy, move and link alike. The copy
        // reported below is therefore the tree's own decision and not the event's default.
        const auto over = DragTo(documents.get(), Middle(Node("Privat")), Qt::ShiftModifier);
        EXPECT_TRUE(over.Accepted) << view;
        EXPECT_EQ(over.Action, Qt::CopyAction) << view;
    }
}

TEST_F(DropWindowTest, FilesDroppedOnTheRootAreRefusedWithTheFixedText)
{
    const QStringList paths = MakeFiles({"a.txt"});
    std::unique_ptr<QMimeData> mime(FileMime(paths));
    DragAndDrop(mime.get(), Middle(Root()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Kein Drag&Drop auf DB-Knoten!")});
    // Both tables must stay empty: a refused drop leaves neither a link to a category nor a file
    // record without one.
    EXPECT_EQ(CountRows("SELECT count(*) FROM Ent_File_Cross"), 0);
    EXPECT_EQ(CountRows("SELECT count(*) FROM File"), 0);
}

TEST_F(DropWindowTest, ASingleFolderIsNotAssigned)
{
    // The category assistant files a dropped folder; until then the drop leaves it alone.
    const QStringList paths = MakeFiles({"Ordner/x.txt", "y.txt"});
    // The first round drops the folder alone, the second the folder together with y.txt. In both
    // the File table stays empty, so one folder holds back the plain file dragged beside it too.
    for (const QStringList& drop : {QStringList{docs + "/Ordner"}, QStringList{docs + "/Ordner", paths[1]}}) {
        std::unique_ptr<QMimeData> mime(FileMime(drop));
        DragAndDrop(mime.get(), Middle(Node("Privat")));
    }
    EXPECT_EQ(CountRows("SELECT count(*) FROM File"), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(choiceAsked.isEmpty());
}

TEST_F(DropWindowTest, TwoFoldersAndTheirFilesAreNotDocuments)
{
    MakeFiles({"Eins/x.txt", "Zwei/y.txt", "z.txt"});
    std::unique_ptr<QMimeData> mime(FileMime({docs + "/Eins", docs + "/Zwei", docs + "/z.txt"}));
    DragAndDrop(mime.get(), Middle(Node("Privat")));
    // With two folders the drop does go ahead, unlike with one. The folders are skipped without
    // looking inside, so x.txt and y.txt are missing and z.txt alone is filed.
    EXPECT_EQ(FilesOf(Id("Privat")), std::set<QString>{docs + "/z.txt"});
}

TEST_F(DropWindowTest, MarkedCategoriesBringTheThreeWayChoice)
{
    // The answer selects the receiving categories: 0 none, 1 the marked ones, 2 the drop target, 3
    // both. With Projekte and Archiv marked and a drop on Privat, answer 3 reaches all three.
    struct Case {
        int choice;
        QStringList into; // categories that get the file
    } cases[] = {
        {0, {}},
        {1, {"Projekte", "Archiv"}},
        {2, {"Privat"}},
        {3, {"Projekte", "Archiv", "Privat"}},
    };
    TCategoryTreeCore& core = tree().Core();
    // The marks are set once and must survive each drop, since every round expects the question
    // again.
    core.SetMarked(Node("Projekte"), true);
    core.SetMarked(Node("Archiv"), true);
    const QStringList all{"Projekte", "Archiv", "Privat"};
    int n = 0;
    for (const Case& c : cases) {
        choice = c.choice;
        choiceAsked.clear();
        // The database is kept between rounds, so each one needs its own file, datei1.txt to
        // datei4.txt. A link left by an earlier answer could otherwise pass for the result of a
        // later one.
        const QString path = MakeFiles({QString("datei%1.txt").arg(++n)}).first();
        std::unique_ptr<QMimeData> mime(FileMime({path}));
        DragAndDrop(mime.get(), Middle(Node("Privat")));
        EXPECT_EQ(choiceAsked, QStringList{"Meine Datenbank|Privat"}) << c.choice;
        for (const QString& category : all)
            EXPECT_EQ(FilesOf(Id(category)).count(path), c.into.contains(category) ? 1u : 0u)
                << c.choice << " " << category.toStdString();
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DropWindowTest, OnlyTheTargetMarkedAsksNothing)
{
    // The fixture's choice is 0 here, which files nothing. That the file still arrives shows that
    // no answer was used, besides the empty list of questions.
    tree().Core().SetMarked(Node("Privat"), true);
    const QString path = MakeFiles({"a.txt"}).first();
    std::unique_ptr<QMimeData> mime(FileMime({path}));
    DragAndDrop(mime.get(), Middle(Node("Privat")));
    EXPECT_TRUE(choiceAsked.isEmpty());
    EXPECT_EQ(FilesOf(Id("Privat")), std::set<QString>{path});
}

TEST_F(DropWindowTest, PasteFilesTheClipboardsFilesWhileTheTreeHasTheFocus)
{
    const QStringList paths = MakeFiles({"a.txt", "b.txt"});
    // The current node is the target of the paste, as there is no mouse position to take it from.
    tree().setCurrentIndex(tree().IndexOf(Node("Archiv")));
    form->activateWindow();
    tree().setFocus();
    Settle();
    ASSERT_TRUE(tree().hasFocus());

    // The file manager's form of copied files.
    auto* copied = new QMimeData;
    // The first line holds the verb and each further line one file URL. No text/uri-list is set,
    // so the files can come from this format alone.
    copied->setData("x-special/gnome-copied-files", "copy\nfile://" + paths[0].toUtf8() + "\nfile://" + paths[1].toUtf8());
    // The clipboard takes ownership of the data, which is why it is a plain pointer here and not a
    // unique_ptr as in the drop tests.
    QApplication::clipboard()->setMimeData(copied);
    EXPECT_TRUE(form->Actions().Execute(QStringLiteral("PasteAction")));
    EXPECT_EQ(FilesOf(Id("Archiv")), Set(paths));

    // Without the focus the paste belongs elsewhere.
    const QString later = MakeFiles({"c.txt"}).first();
    QApplication::clipboard()->setMimeData(FileMime({later}));
    tree().clearFocus();
    // The handler is called directly, past the action registry, so the result depends on its own
    // handling of the missing focus.
    form->PasteActionExecute();
    EXPECT_EQ(FilesOf(Id("Archiv")).count(later), 0u);

    // A root still gives its message; a clipboard without files assigns nothing.
    tree().setFocus();
    tree().setCurrentIndex(tree().IndexOf(Root()));
    form->PasteActionExecute();
    // The list is never cleared in this test, so exactly one entry also shows that the pastes
    // before it gave no message. The clipboard still holds c.txt at this point.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Kein Drag&Drop auf DB-Knoten!")});
    auto* text = new QMimeData;
    text->setText("nichts");
    QApplication::clipboard()->setMimeData(text);
    tree().setCurrentIndex(tree().IndexOf(Node("Privat")));
    form->PasteActionExecute();
    EXPECT_TRUE(FilesOf(Id("Privat")).empty());
    EXPECT_FALSE(form->StatusBusy);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DropWindowTest, TheOpenDialogAssignsTheChosenFilesAndRemembersItsFolder)
{
    const QStringList paths = MakeFiles({"a.txt", "Unter/b.txt"});
    QStringList startedIn;
    QStringList answer{paths[0], docs + "/Unter", paths[1]};
    // The lambda captures by reference, so assigning to answer later changes what the next call of
    // the dialog returns.
    form->ZuordnenDialog = [&](const QString& title, const QString& dir) {
        EXPECT_EQ(title, Message141);
        startedIn << dir;
        return answer;
    };
    tree().setCurrentIndex(tree().IndexOf(Node("Projekte")));
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("DateienZuordnenAction")));
    EXPECT_EQ(FilesOf(Id("Projekte")), Set(paths)); // the folder is no document

    answer = {paths[1]};
    tree().setCurrentIndex(tree().IndexOf(Node("Privat")));
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("DateienZuordnenAction")));
    EXPECT_EQ(FilesOf(Id("Privat")), std::set<QString>{paths[1]});
    // This has to stop the test on failure, because the two lines below index into the list.
    ASSERT_EQ(startedIn.size(), 2);
    EXPECT_EQ(QDir::cleanPath(startedIn[0]), QDir::cleanPath(docs)); // the database's document folder
    EXPECT_EQ(startedIn[1], docs); // where the first use was left

    // Cancelled: nothing happens.
    answer = {};
    ASSERT_TRUE(form->Actions().Execute(QStringLiteral("DateienZuordnenAction")));
    // Two rows remain for a.txt and b.txt: b.txt was assigned to two categories but shares one
    // file record, and the cancelled third call added nothing.
    EXPECT_EQ(CountRows("SELECT count(*) FROM File"), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DropWindowTest, AFileThatIsGoneEndsTheDropWithAnError)
{
    const QStringList paths = MakeFiles({"a.txt"});
    // The file weg.txt is never created, while a.txt exists and comes first in the list.
    std::unique_ptr<QMimeData> mime(FileMime({paths[0], docs + "/weg.txt"}));
    const auto drop = DragAndDrop(mime.get(), Middle(Node("Privat")));
    EXPECT_FALSE(drop.Accepted);
    EXPECT_EQ(errors.size(), 1);
    // Not even a.txt has a record, so one missing file keeps the whole drop out of the database
    // and no half-finished assignment remains.
    EXPECT_EQ(CountRows("SELECT count(*) FROM File"), 0);
    EXPECT_FALSE(form->StatusBusy);
}

} // namespace
