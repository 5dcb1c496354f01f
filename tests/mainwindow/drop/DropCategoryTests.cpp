// Categories dragged inside the tree are moved, copied or merged by the keys held at the drop,
// in the database and in the tree; drags into their own subtree, onto dates or with the wrong
// keys change nothing.
#include "DropWindowFixture.h"

#include "common/Messages.h"

namespace {

using kvtest::DropWindowTest;

QStringList ChildCaptions(const TCategoryNode* node)
{
    QStringList out;
    for (const auto& c : node->Children)
        out << c->Entry.Description;
    return out;
}

TEST_F(DropWindowTest, NoKeyMovesTheCategoryWithItsBranch)
{
    const int32_t archiv = Id("Archiv");
    const auto drop = DragCategory(Node("Archiv"), Node("Privat"));
    EXPECT_TRUE(drop.Accepted);
    EXPECT_EQ(Stored(archiv).ParentID, Id("Privat"));
    const TCategoryNode* moved = Node("Archiv");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Parent, Node("Privat"));
    EXPECT_EQ(ChildCaptions(moved), QStringList{"Briefe"});
    EXPECT_EQ(tree().FocusedNode(), moved);

    // And back to the top level onto the database root.
    DragCategory(Node("Archiv"), Root());
    EXPECT_EQ(Stored(archiv).ParentID, 0);
    EXPECT_EQ(Node("Archiv")->Parent, Root());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DropWindowTest, AMoveOntoTheOwnParentSaysSo)
{
    DragCategory(Node("Alt"), Node("Projekte"));
    EXPECT_EQ(messages, QStringList{Message29});
    EXPECT_EQ(Stored(Id("Alt")).ParentID, Id("Projekte"));
}

TEST_F(DropWindowTest, CtrlCopiesTheBranchBelowTheTarget)
{
    DragCategory(Node("Archiv"), Node("Privat"), Qt::ControlModifier);
    const TCategoryNode* privat = Node("Privat");
    ASSERT_EQ(ChildCaptions(privat), QStringList{"Archiv"});
    const TCategoryNode* copy = privat->Children.front().get();
    EXPECT_EQ(ChildCaptions(copy), QStringList{"Briefe"});
    EXPECT_NE(copy->Entry.EntID, Id("Archiv")); // the first "Archiv" in tree order is the original
    EXPECT_EQ(Stored(copy->Entry.EntID).ParentID, privat->Entry.EntID);
    EXPECT_EQ(ChildCaptions(Root()).count("Archiv"), 1); // the original stays
    EXPECT_FALSE(form->StatusBusy);
    EXPECT_EQ(CountRows("SELECT count(*) FROM Entries WHERE Ent_Description = 'Briefe'"), 2);
}

TEST_F(DropWindowTest, ShiftMergesTheCategoryIntoTheTarget)
{
    const int32_t archiv = Id("Archiv");
    // A document of the merged category goes with it.
    const QString path = MakeFiles({"a.txt"}).first();
    std::unique_ptr<QMimeData> mime(FileMime({path}));
    DragAndDrop(mime.get(), Middle(Node("Archiv")));
    ASSERT_EQ(FilesOf(archiv).size(), 1u);

    DragCategory(Node("Archiv"), Node("Privat"), Qt::ShiftModifier);
    EXPECT_EQ(Node("Archiv"), nullptr);
    EXPECT_EQ(ChildCaptions(Node("Privat")), QStringList{"Briefe"});
    EXPECT_EQ(FilesOf(Id("Privat")), std::set<QString>{path});
    EXPECT_EQ(CountRows("SELECT count(*) FROM Entries WHERE Ent_Description = 'Archiv'"), 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DropWindowTest, AMergeIntoTheOwnAncestorKeepsTheTreeWhole)
{
    // The dragged node lies inside the branch that is read again.
    DragCategory(Node("Uralt"), Node("Projekte"), Qt::ShiftModifier);
    EXPECT_EQ(Node("Uralt"), nullptr);
    EXPECT_EQ(ChildCaptions(Node("Projekte")), QStringList{"Alt"});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DropWindowTest, RefusedCategoryDropsChangeNothing)
{
    tree().Core().ForEach([this](TCategoryNode* n) { // the date root exists in a writable database
        if (!n->Entry.DateCode.isEmpty())
            tree().expand(tree().IndexOf(n));
        return true;
    });
    const TCategoryNode* dates = Node("datep");
    ASSERT_NE(dates, nullptr);
    struct Case {
        const char* what;
        const char* dragged;
        TCategoryNode* target;
        Qt::KeyboardModifiers mods;
        Qt::MouseButtons buttons;
    } cases[] = {
        {"into its child", "Projekte", Node("Alt"), Qt::NoModifier, Qt::LeftButton},
        {"into its grandchild", "Projekte", Node("Uralt"), Qt::NoModifier, Qt::LeftButton},
        {"merge into its child", "Projekte", Node("Alt"), Qt::ShiftModifier, Qt::LeftButton},
        {"onto the date root", "Privat", Node("datep"), Qt::NoModifier, Qt::LeftButton},
        {"Ctrl and Shift", "Archiv", Node("Privat"), Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton},
        {"the right button", "Archiv", Node("Privat"), Qt::NoModifier, Qt::RightButton},
        {"onto itself", "Archiv", Node("Archiv"), Qt::NoModifier, Qt::LeftButton},
        {"a merge onto the root", "Alt", Root(), Qt::ShiftModifier, Qt::LeftButton},
    };
    const int entries = CountRows("SELECT count(*) FROM Entries");
    for (const Case& c : cases) {
        const int32_t parent = Stored(Id(c.dragged)).ParentID;
        tree().setCurrentIndex(tree().IndexOf(Node(c.dragged)));
        std::unique_ptr<QMimeData> mime(MakeInternalDragData(QStringLiteral("Baum1")));
        // The drop is sent even where the move was refused: the rules hold at the change.
        DropAt(mime.get(), Middle(c.target), c.mods, c.buttons);
        EXPECT_EQ(Stored(Id(c.dragged)).ParentID, parent) << c.what;
        EXPECT_EQ(CountRows("SELECT count(*) FROM Entries"), entries) << c.what;
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());

    // While dragging, the refused targets are refused already.
    tree().setCurrentIndex(tree().IndexOf(Node("Projekte")));
    std::unique_ptr<QMimeData> mime(MakeInternalDragData(QStringLiteral("Baum1")));
    EXPECT_FALSE(DragTo(mime.get(), Middle(Node("Alt"))).Accepted);
    EXPECT_FALSE(DragTo(mime.get(), Middle(Node("datep"))).Accepted);
    EXPECT_TRUE(DragTo(mime.get(), Middle(Node("Privat"))).Accepted);
    // Dropped onto itself it is taken, and nothing happens.
    EXPECT_TRUE(DragTo(mime.get(), Middle(Node("Projekte"))).Accepted);
}

TEST_F(DropWindowTest, ACategoryDragStartsOnlyWhereTheRulesAllow)
{
    ASSERT_TRUE(tree().DragAllowed);
    EXPECT_TRUE(tree().DragAllowed(Node("Privat")));
    EXPECT_FALSE(tree().DragAllowed(Root()));
    EXPECT_FALSE(tree().DragAllowed(Node("datep")));
    Optionen.ReadOnlyTree = true;
    EXPECT_FALSE(tree().DragAllowed(Node("Privat")));
}

} // namespace
