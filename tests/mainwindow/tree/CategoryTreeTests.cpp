// The category tree as a widget, offscreen, over an in-memory store: databases and their
// categories, the category commands, marks, keys, colours and the failed load.
#include "CategoryTreeFakeStore.h"
#include "common/Messages.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/tree/CategoryTree.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The model must mirror the core row by row, parents included.
void ExpectModelMirrorsCore(const TCategoryTreeModel& model, const TCategoryNode* node, const QModelIndex& index)
{
    // The count is compared first, so that the loop can't index past Children. A failed ASSERT
    // leaves only this call of the helper, not the calling test.
    ASSERT_EQ(model.rowCount(index), int(node->Children.size()));
    for (int r = 0; r < model.rowCount(index); ++r) {
        const QModelIndex child = model.index(r, 0, index);
        // Compares node addresses, not captions, so two categories with the same name can't hide a
        // mix-up.
        ASSERT_EQ(TCategoryTreeModel::NodeOf(child), node->Children[size_t(r)].get());
        // The model works out parent() apart from index(), so the way back up is checked for each
        // row as well.
        EXPECT_EQ(model.parent(child), index);
        ExpectModelMirrorsCore(model, node->Children[size_t(r)].get(), child);
    }
}

// Delivers press and release directly, so their effect is there on return, apart from what a
// handler queues. The text matters for type-ahead, which goes by the characters and not by the key
// code.
void SendKey(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Gives each test a shown tree over two filled databases and records what the tree reports to the
// outside: status changes, actions, messages and icon requests. The store is declared before the
// tree, which uses it, and so outlives it.
class CategoryTreeTest : public ::testing::Test {
protected:
    FakeCategoryStore store;
    std::unique_ptr<TCategoryTree> tree;
    std::vector<int> statuses;
    QStringList executed;
    QStringList shownMessages;
    std::vector<int> iconIndexes;
    TStatusEvent savedStatus;

    void SetUp() override
    {
        // StatusEvent is global and the replacement captures this fixture, so the old handler must
        // be back before the fixture goes away.
        savedStatus = StatusEvent;
        StatusEvent = [this](uint8_t state, Qt::CursorShape) { statuses.push_back(state); };
        // Errors land in the same list as the texts from ShowMessage, so a test sees a message
        // whichever way it came.
        SetErrorSink([this](QWidget*, const QString&, const QString& text) { shownMessages << text; });

        store.AddDatabase(1, QStringLiteral("Lokal"));
        // Database 1 holds Musik with Klassik below it, and Fotos with Urlaub and then Meer below
        // that. Waise names parent 77, which no row has, to test orphans.
        store.AddRow(1, 1, 0, QStringLiteral("Musik"));
        store.AddRow(1, 2, 1, QStringLiteral("Klassik"));
        store.AddRow(1, 3, 0, QStringLiteral("Fotos"));
        store.AddRow(1, 4, 3, QStringLiteral("Urlaub"));
        store.AddRow(1, 5, 4, QStringLiteral("Meer"));
        store.AddRow(1, 6, 77, QStringLiteral("Waise"));
        // A read-only database of another kind. Its entry 1 shares its number with Musik, so a
        // lookup that ignored the database would find the wrong node.
        store.AddDatabase(2, QStringLiteral("CD"), 4, true);
        store.AddRow(2, 1, 0, QStringLiteral("Archiv"));

        tree = std::make_unique<TCategoryTree>(store);
        // Notes which image number the model asks for and returns an empty icon, so the tests need
        // no image files.
        tree->Model().SetIconProvider([this](int i) {
            iconIndexes.push_back(i);
            return QIcon();
        });
        tree->ShowMessage = [this](QWidget*, const QString& text) { shownMessages << text; };
        // Records each name first, then runs the two commands the tree asks for by name. Tests
        // that need an action refused replace this handler.
        tree->ExecuteAction = [this](const QString& name) {
            executed << name;
            if (name == QLatin1String("KatAendernAction"))
                tree->KatAendernActionExecute();
            else if (name == QLatin1String("KatNeuAction"))
                tree->KatNeuActionExecute();
        };
        tree->resize(300, 600);
        // The tree has to be visible, because Qt reports a child such as the caption editor as
        // visible only when its parents are.
        tree->show();
        tree->AddDatabaseRoot(store.GetServerInfo(1), -1);
        tree->AddDatabaseRoot(store.GetServerInfo(2), -1);
    }

    void TearDown() override
    {
        // The tree goes first, while the handlers it may still call are in place; only then are
        // the global ones that capture this fixture removed.
        tree.reset();
        StatusEvent = savedStatus;
        SetErrorSink({});
    }

    TCategoryNode* Node(int32_t serverID, int32_t entID) { return tree->Core().FindCategoryNode(serverID, 2, entID); }
    TCategoryNode* Root(int32_t serverID) { return tree->Core().FindRootNode(serverID); }
    QModelIndex Index(TCategoryNode* n) { return tree->IndexOf(n); }
    void Focus(TCategoryNode* n) { tree->setCurrentIndex(Index(n)); }
    QVariant Data(TCategoryNode* n, int role) { return tree->Model().data(Index(n), role); }

    // An item view creates its editor as a child of the viewport. The result is null when none
    // exists.
    QLineEdit* Editor() { return tree->viewport()->findChild<QLineEdit*>(); }
    bool Editing()
    {
        // A closed editor can linger hidden until the event loop deletes it, so finding one is not
        // enough.
        QLineEdit* e = Editor();
        return e && e->isVisible();
    }
};

TEST_F(CategoryTreeTest, EveryOpenDatabaseAppearsExpandedWithItsCategories)
{
    EXPECT_EQ(tree->objectName(), QStringLiteral("Baum1"));
    EXPECT_TRUE(tree->isHeaderHidden());
    ASSERT_EQ(tree->Model().rowCount(), 2);
    // Lokal was added first and still comes second, so the order of adding doesn't decide the
    // order of the roots.
    EXPECT_EQ(tree->Model().index(0, 0).data().toString(), QStringLiteral("CD"));
    EXPECT_EQ(tree->Model().index(1, 0).data().toString(), QStringLiteral("Lokal"));
    EXPECT_TRUE(tree->isExpanded(Index(Root(1))));
    EXPECT_TRUE(tree->isExpanded(Index(Root(2))));
    ExpectModelMirrorsCore(tree->Model(), tree->Core().Top(), QModelIndex());
    // The orphan sits directly below its database.
    EXPECT_EQ(Node(1, 6)->Parent, Root(1));
    EXPECT_EQ(Data(Node(1, 5), Qt::DisplayRole).toString(), QStringLiteral("Meer"));

    // Roots: bold, blue, an icon by kind, no check box.
    EXPECT_TRUE(qvariant_cast<QFont>(Data(Root(1), Qt::FontRole)).bold());
    EXPECT_EQ(qvariant_cast<QColor>(Data(Root(1), Qt::ForegroundRole)), QColor(0, 0, 255));
    EXPECT_FALSE(Data(Root(1), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(tree->Model().flags(Index(Root(1))) & Qt::ItemIsUserCheckable);
    // Drops the icon requests made while the tree was built or painted, so that just the next two
    // calls count.
    iconIndexes.clear();
    Data(Root(1), Qt::DecorationRole);
    Data(Root(2), Qt::DecorationRole);
    // Kind 0 of Lokal gives image 25 and kind 4 of CD gives 23, in the order of the two calls
    // above.
    EXPECT_EQ(iconIndexes, (std::vector<int>{25, 23}));
    // Categories: a plain check box, no icon, normal font.
    EXPECT_EQ(Data(Node(1, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(tree->Model().flags(Index(Node(1, 1))) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(Data(Node(1, 1), Qt::DecorationRole).isValid());
    // An invalid value leaves the font to the view, which is how an unmarked category looks
    // normal.
    EXPECT_FALSE(Data(Node(1, 1), Qt::FontRole).isValid());
}

TEST_F(CategoryTreeTest, FailedLoadKeepsARootMarkedFailedThatCanStillBeClosed)
{
    store.AddDatabase(3, QStringLiteral("Defekt"));
    // The failure must be set before the root is added, since adding it is what loads the
    // categories.
    store.FailingLoads.insert(3);
    tree->AddDatabaseRoot(store.GetServerInfo(3), -1);

    // The user sees the text of the store's exception, once. The exception itself must not leave
    // AddDatabaseRoot, or the test would end here.
    EXPECT_EQ(shownMessages, QStringList{QStringLiteral("database 3 cannot be read")});
    TCategoryNode* root = Root(3);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->LoadFailed);
    iconIndexes.clear();
    Data(root, Qt::DecorationRole);
    EXPECT_EQ(iconIndexes, std::vector<int>{CategoryTreeLoadFailedImage});
    Focus(root);
    // The failed root still counts as a database node, and the focus still leads to its server
    // info, so commands on the database can work with it.
    EXPECT_EQ(tree->NodeKind(), 1);
    TServerInfo info;
    EXPECT_TRUE(tree->FocusedServerInfo(nullptr, info));
    EXPECT_EQ(info.ServerID, 3);

    tree->DeleteDatabaseRoot(3);
    EXPECT_EQ(Root(3), nullptr);
    // Just the failed root is gone; the two from SetUp remain.
    EXPECT_EQ(tree->Model().rowCount(), 2);
}

TEST_F(CategoryTreeTest, NewCategoryIsStoredFocusedAndOpenedForItsName)
{
    // The focus decides where the new category goes. A root stands for parent 0 in the stored row.
    Focus(Root(1));
    tree->KatNeuActionExecute();

    // The highest number in database 1 is 6, so the store hands out 7.
    const TCategoryNode* added = Node(1, 7);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent, Root(1));
    EXPECT_EQ(store.Row(1, 7)->ParentID, 0);
    EXPECT_EQ(store.Row(1, 7)->Description, Message8);
    EXPECT_EQ(tree->FocusedNode(), added);
    // The rename is asked for through ExecuteAction, not called directly, so the window can have
    // its say. The handler from SetUp then opens the editor.
    EXPECT_EQ(executed, QStringList{QStringLiteral("KatAendernAction")});
    EXPECT_TRUE(Editing());
    EXPECT_TRUE(tree->RenameRequested());

    // Below a category, the category is the parent.
    SendKey(Editor(), Qt::Key_Escape);
    // Leaving the editor with Escape has to end the request as well; the category stays stored
    // under its default name.
    EXPECT_FALSE(tree->RenameRequested());
    Focus(Node(1, 4));
    tree->KatNeuActionExecute();
    // Row 7 was kept after Escape, so the next number is 8.
    EXPECT_EQ(store.Row(1, 8)->ParentID, 4);
    EXPECT_EQ(Node(1, 8)->Parent, Node(1, 4));
    ExpectModelMirrorsCore(tree->Model(), tree->Core().Top(), QModelIndex());
}

TEST_F(CategoryTreeTest, RenameStoresTheTextWithoutBackslashesAndKeepsTheFocusAfterResorting)
{
    Focus(Node(1, 1)); // Musik, after Fotos
    tree->KatAendernActionExecute();
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Musik"));
    // Removes the loads from SetUp, so the log shows just what the rename does.
    store.Log.clear();
    editor->setText(QStringLiteral("\\Alte\\ Musik\\"));
    SendKey(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits through a queued call

    EXPECT_EQ(store.Row(1, 1)->Description, QStringLiteral("Alte Musik"));
    // The row is read again before it is written. Writing also stores the parent number, so the
    // entry has to carry the current one.
    EXPECT_EQ(store.Log, (QStringList{QStringLiteral("AccessEntry 1 1 read"), QStringLiteral("AccessEntry 1 1 write")}));
    EXPECT_EQ(Data(Node(1, 1), Qt::DisplayRole).toString(), QStringLiteral("Alte Musik"));
    EXPECT_EQ(Node(1, 1)->Row, 0); // now before Fotos
    // Musik moved from row 1 to row 0, so a focus kept by row number would now be on Fotos.
    EXPECT_EQ(tree->FocusedNode(), Node(1, 1));
    EXPECT_FALSE(tree->RenameRequested());
    ExpectModelMirrorsCore(tree->Model(), tree->Core().Top(), QModelIndex());
}

TEST_F(CategoryTreeTest, CaptionsAreNeverEditedWithoutARenameRequest)
{
    // Qt opens an editor only for items with this flag, so withholding it blocks every way into
    // editing, including the direct edit() call below.
    EXPECT_FALSE(tree->Model().flags(Index(Node(1, 1))) & Qt::ItemIsEditable);
    Focus(Node(1, 1));
    tree->edit(Index(Node(1, 1)));
    EXPECT_FALSE(Editing());
    // A late text without a request changes nothing.
    tree->Baum1NewText(Node(1, 1), QStringLiteral("X"));
    // The store is checked because a text taken over without a request would be written there.
    EXPECT_EQ(store.Row(1, 1)->Description, QStringLiteral("Musik"));

    Focus(Root(1)); // roots are no categories
    tree->KatAendernActionExecute();
    EXPECT_FALSE(Editing());
    EXPECT_FALSE(tree->RenameRequested());
}

TEST_F(CategoryTreeTest, DeleteAsksAndOnlyYesDeletesTheSubtree)
{
    struct Case {
        QMessageBox::StandardButton Answer;
        bool Deleted;
    };
    // The cases share one fixture and each needs Fotos, so Yes has to come last: it removes the
    // node for good.
    for (const Case c : {Case{QMessageBox::No, false}, Case{QMessageBox::Cancel, false}, Case{QMessageBox::Yes, true}}) {
        QString caption, text;
        tree->AskQuestion = [&](QWidget*, const QString& cap, const QString& t) {
            caption = cap;
            text = t;
            return c.Answer;
        };
        // Each round checks its own status changes, so those of the round before must go.
        statuses.clear();
        Focus(Node(1, 3));
        tree->KatLoeschenActionExecute();
        EXPECT_EQ(caption, MsgDlgWarning);
        // Message28 holds a %s where the caption of the category goes.
        EXPECT_EQ(text, QString(Message28).replace(QLatin1String("%s"), QLatin1String("Fotos")));
        // Compares "the node is gone" with what the answer should bring, so one line covers both
        // the refused and the confirmed case.
        EXPECT_EQ(Node(1, 3) == nullptr, c.Deleted);
        EXPECT_EQ(Node(1, 5) == nullptr, c.Deleted); // its subtree with it
        EXPECT_EQ(store.Row(1, 5) == nullptr, c.Deleted);
        // The status goes to 2 for the deletion and back to 0 after it. A refused question must
        // not touch it at all.
        EXPECT_EQ(statuses, (c.Deleted ? std::vector<int>{2, 0} : std::vector<int>{}));
    }
    ExpectModelMirrorsCore(tree->Model(), tree->Core().Top(), QModelIndex());
}

TEST_F(CategoryTreeTest, FailedDeleteReturnsTheStatusAndKeepsTheNode)
{
    tree->AskQuestion = [](QWidget*, const QString&, const QString&) { return QMessageBox::Yes; };
    store.FailDeletes = true;
    Focus(Node(1, 1));
    // The exception has to reach the caller, yet the status must still return to 0 on the way out.
    EXPECT_THROW(tree->KatLoeschenActionExecute(), EFehler);
    EXPECT_EQ(statuses, (std::vector<int>{2, 0}));
    // The store threw before it erased anything, so a tree that dropped the node would no longer
    // match the data.
    EXPECT_NE(Node(1, 1), nullptr);
}

TEST_F(CategoryTreeTest, MarkSubtreeChecksEveryDescendantButNotTheNode)
{
    // Starts from a closed branch, so the check on Urlaub below shows that marking also opens the
    // nodes it passes through.
    tree->collapse(Index(Node(1, 3)));
    Focus(Node(1, 3));
    tree->AlleChildsMarkierenActionExecute();
    EXPECT_FALSE(tree->Core().IsMarked(Node(1, 3)));
    EXPECT_TRUE(tree->Core().IsMarked(Node(1, 4)));
    EXPECT_TRUE(tree->Core().IsMarked(Node(1, 5)));
    EXPECT_TRUE(tree->isExpanded(Index(Node(1, 4))));
    // Urlaub and Meer are the two descendants; the focused Fotos is not counted.
    EXPECT_EQ(tree->Core().CountMarked(), 2);
    // A marked category stands out by its font, while an unmarked one has none of its own.
    const QFont f = qvariant_cast<QFont>(Data(Node(1, 4), Qt::FontRole));
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.underline());
}

TEST_F(CategoryTreeTest, ACheckBoxChangesOnlyItsOwnNode)
{
    tree->expandAll();
    // Goes through setData with the check state, the way a view passes on a click on the box.
    // Urlaub has a parent and a child here, so spreading in either direction would show.
    ASSERT_TRUE(tree->Model().setData(Index(Node(1, 4)), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(tree->Core().IsMarked(Node(1, 4)));
    EXPECT_FALSE(tree->Core().IsMarked(Node(1, 3)));
    EXPECT_FALSE(tree->Core().IsMarked(Node(1, 5)));
    // A root has no check box, so the model must refuse the value and say so by returning false.
    EXPECT_FALSE(tree->Model().setData(Index(Root(1)), Qt::Checked, Qt::CheckStateRole));
}

TEST_F(CategoryTreeTest, CollapseClearsTheMarksBelowUnlessADocumentIsPending)
{
    int sizes = 0;
    QObject::connect(tree.get(), &TCategoryTree::sizeTreePaneRequested, [&] { ++sizes; });
    tree->expandAll();
    tree->Core().SetMarked(Node(1, 5), true);
    // Musik lies in another branch than Meer and shows whether a collapse reaches too far.
    tree->Core().SetMarked(Node(1, 1), true);

    // With a document pending for database 1, the marks have to outlast a collapse.
    tree->SetPendingServerID(1);
    tree->collapse(Index(Node(1, 3)));
    EXPECT_TRUE(tree->Core().IsMarked(Node(1, 5)));

    tree->SetPendingServerID(-1);
    // The branch must be opened again first, because collapsing one that is already closed would
    // do nothing.
    tree->expand(Index(Node(1, 3)));
    tree->collapse(Index(Node(1, 3)));
    EXPECT_FALSE(tree->Core().IsMarked(Node(1, 5)));
    EXPECT_TRUE(tree->Core().IsMarked(Node(1, 1))); // another branch
    // Collapse, expand and collapse again account for three requests; more are allowed, as other
    // steps may ask too.
    EXPECT_GE(sizes, 3);

    tree->BaumCollapseActionExecute();
    // This also clears the mark on Musik, which the collapse of Fotos had left alone.
    EXPECT_EQ(tree->Core().CountMarked(), 0);
    EXPECT_FALSE(tree->isExpanded(Index(Root(1))));
}

TEST_F(CategoryTreeTest, SpaceRunsTheNewCategoryActionAndEnterTheQuickSearch)
{
    int quick = 0;
    QObject::connect(tree.get(), &TCategoryTree::quickSearchRequested, [&] { ++quick; });
    Focus(Node(1, 1));
    SendKey(tree.get(), Qt::Key_Return);
    EXPECT_EQ(quick, 1);

    // With the window's rule refusing the action nothing happens: Space goes only through it.
    tree->ExecuteAction = [this](const QString& name) { executed << name; };
    SendKey(tree.get(), Qt::Key_Space);
    // The list holds one name, so Enter ran no action earlier and Space ran exactly one.
    EXPECT_EQ(executed, QStringList{QStringLiteral("KatNeuAction")});
    EXPECT_FALSE(tree->Core().IsMarked(Node(1, 1))); // no check box toggled either
    // The handler just records the name, so an AddEntry in the log would mean the tree went past
    // it.
    EXPECT_FALSE(store.Log.join(QLatin1Char(' ')).contains(QLatin1String("AddEntry")));

    // Calling an empty std::function throws, so the tree must cope with having no handler at all.
    tree->ExecuteAction = nullptr; // the default runs nothing
    SendKey(tree.get(), Qt::Key_Space);
    // These are the six rows of database 1 from SetUp.
    EXPECT_EQ(store.Databases.at(1).Rows.size(), 6);
}

TEST_F(CategoryTreeTest, DoubleClickOnASelectedNodeStartsTheQuickSearch)
{
    int quick = 0;
    QObject::connect(tree.get(), &TCategoryTree::quickSearchRequested, [&] { ++quick; });
    // The lambda reads this point by reference, so setting it before a call moves the next double
    // click.
    QPoint at;
    auto doubleClick = [&] {
        QMouseEvent e(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        // Item views take mouse events on their viewport, and the position is relative to it.
        QApplication::sendEvent(tree->viewport(), &e);
    };
    Focus(Node(1, 1));
    at = QPoint(5, tree->viewport()->height() - 5); // below the last row
    doubleClick();
    EXPECT_EQ(quick, 0);
    at = tree->visualRect(Index(Node(1, 1))).center();
    // The point stays on Musik while the selection moves to Fotos, so the click hits a node that
    // isn't selected.
    Focus(Node(1, 3));
    doubleClick(); // a node that is not selected
    EXPECT_EQ(quick, 0);
    Focus(Node(1, 1));
    // Same point as before, but Musik is selected again, so the selection alone makes the
    // difference.
    doubleClick();
    EXPECT_EQ(quick, 1);
}

TEST_F(CategoryTreeTest, TypingFindsACategoryInACollapsedBranch)
{
    tree->collapse(Index(Node(1, 3)));
    Focus(Root(1));
    // Both Musik and Meer begin with m. The second key settles it, and only if the two letters are
    // joined into one search text.
    SendKey(tree.get(), Qt::Key_M, QStringLiteral("m"));
    SendKey(tree.get(), Qt::Key_E, QStringLiteral("e"));
    EXPECT_EQ(tree->FocusedNode(), Node(1, 5)); // Meer, below Fotos > Urlaub
    // Finding the node is not enough: the closed branches above it have to open, or the focus
    // would sit on a hidden row.
    EXPECT_TRUE(tree->isExpanded(Index(Node(1, 4))));
}

TEST_F(CategoryTreeTest, OtherDatabasesTurnGreyWhileADocumentIsPending)
{
    tree->SetPendingServerID(2);
    EXPECT_EQ(qvariant_cast<QColor>(Data(Node(1, 1), Qt::ForegroundRole)), QColor(192, 192, 192));
    // Grey takes precedence over the blue of a root, while the root of the pending database keeps
    // its blue.
    EXPECT_EQ(qvariant_cast<QColor>(Data(Root(1), Qt::ForegroundRole)), QColor(192, 192, 192));
    EXPECT_EQ(qvariant_cast<QColor>(Data(Root(2), Qt::ForegroundRole)), QColor(0, 0, 255));
    // Categories of the pending database get no colour of their own, so the view's default
    // applies.
    EXPECT_FALSE(Data(Node(2, 1), Qt::ForegroundRole).isValid());
    tree->SetPendingServerID(-1);
    EXPECT_FALSE(Data(Node(1, 1), Qt::ForegroundRole).isValid());
}

TEST_F(CategoryTreeTest, SortRestoresTheOrderAndReloadFollowsTheDatabase)
{
    // Writing to the entry directly skips the sorting, so the node still stands first under its
    // new caption. After the sort the order is Musik, Waise, zzz.
    Node(1, 3)->Entry.Description = QStringLiteral("zzz"); // changed behind the order's back
    tree->BaumSortActionExecute();
    EXPECT_EQ(tree->Model().index(0, 0, Index(Root(1))).data().toString(), QStringLiteral("Musik"));
    ExpectModelMirrorsCore(tree->Model(), tree->Core().Top(), QModelIndex());

    // The row is added to the store alone; the tree learns of it through the reload.
    store.AddRow(1, 9, 1, QStringLiteral("Jazz"));
    // Closed beforehand, so the expanded state checked below must come from the reload.
    tree->collapse(Index(Node(1, 1)));
    tree->ReloadSubtree(1, 1, true);
    EXPECT_TRUE(tree->isExpanded(Index(Node(1, 1))));
    // Jazz comes before Klassik, so the reloaded children are sorted and not in order of their
    // numbers, 2 and 9.
    EXPECT_EQ(tree->Model().index(0, 0, Index(Node(1, 1))).data().toString(), QStringLiteral("Jazz"));
    ExpectModelMirrorsCore(tree->Model(), tree->Core().Top(), QModelIndex());
}

TEST_F(CategoryTreeTest, SelectCategoryNodeShowsItAndThePopupMenuIsTheWindowsToFill)
{
    // With everything closed, selecting Meer has to open Lokal, Fotos and Urlaub to make its row
    // visible.
    tree->BaumCollapseActionExecute();
    tree->SelectCategoryNode(1, 2, 5);
    EXPECT_EQ(tree->FocusedNode(), Node(1, 5));
    EXPECT_TRUE(tree->isExpanded(Index(Root(1))));
    EXPECT_TRUE(tree->isExpanded(Index(Node(1, 4))));
    // The menu is there although no window has filled it; the tree just provides the named object.
    ASSERT_NE(tree->BaumPopupMenu(), nullptr);
    EXPECT_EQ(tree->BaumPopupMenu()->objectName(), QStringLiteral("BaumPopupMenu"));
    EXPECT_GE(tree->LastVisibleBottom(), 0);
}

} // namespace
