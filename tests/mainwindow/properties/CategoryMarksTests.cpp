// Saving and restoring the marks of the change mode, and assignments shown as marks.
#include "CategoryTreeFakeStore.h"
#include "mainwindow/properties/CategoryMarks.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <gtest/gtest.h>

namespace {

// Two databases share the EntID 10, so a mark is identified only by server and entry together. In
// the first, 13 is a day below the year 12, and 10 and 11 are ordinary categories.
class CategoryMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.AddDatabase(1, "Eins");
        store.AddRow(1, 10, 0, "Projekte");
        store.AddRow(1, 11, 10, "Alt");
        store.AddRow(1, 12, 0, "2024", "2024");
        store.AddRow(1, 13, 12, "20240410", "20240410");
        store.AddDatabase(2, "Zwei");
        store.AddRow(2, 10, 0, "Projekte");
        for (int32_t id : {1, 2}) {
            TServerInfo info = store.Databases.at(id).Info;
            core.AddDatabaseRoot(info, -1, nullptr);
        }
    }
    TCategoryNode* Node(int32_t serverID, int32_t entID) { return core.FindCategoryNode(serverID, 2, entID); }
    // Keeps the order in which the core reports the marks, so the comparisons check the order too.
    QList<QPair<int32_t, int32_t>> Marked() const
    {
        QList<QPair<int32_t, int32_t>> out;
        for (const TEntryInfo& e : core.MarkedEntries(nullptr))
            out << qMakePair(e.ServerID, e.EntID);
        return out;
    }

    FakeCategoryStore store;
    // The core is built on the store, so the store must be declared before it.
    TCategoryTreeCore core{store};
};

TEST_F(CategoryMarksTest, RestoreBringsBackExactlyTheSavedMarksOfEachDatabase)
{
    core.SetMarked(Node(1, 11), true);
    core.SetMarked(Node(2, 10), true);
    const TEntryInfos saved = SaveCategoryMarks(core);
    core.ClearMarks();
    // Marks set after saving must disappear on restoring, so these two are absent from the
    // expected list.
    core.SetMarked(Node(1, 10), true);
    core.SetMarked(Node(1, 13), true);
    RestoreCategoryMarks(core, saved);
    EXPECT_EQ(Marked(), (QList<QPair<int32_t, int32_t>>{{1, 11}, {2, 10}}));
    // A saved category that is gone by now is skipped.
    core.DeleteNode(Node(1, 11));
    RestoreCategoryMarks(core, saved);
    EXPECT_EQ(Marked(), (QList<QPair<int32_t, int32_t>>{{2, 10}}));
}

TEST_F(CategoryMarksTest, AssignmentsBecomeMarksOfTheirDatabaseOnly)
{
    // 10 is an ordinary category, 13 a day, and 99 has no node. The last argument of
    // MarkAssignedCategories decides whether the day is marked as well.
    const TEntryZuordnungen assigned{{10, {}}, {13, {}}, {99, {}}};
    QList<TCategoryNode*> reveal = MarkAssignedCategories(core, 1, assigned, false);
    EXPECT_EQ(Marked(), (QList<QPair<int32_t, int32_t>>{{1, 10}}));
    EXPECT_EQ(reveal, QList<TCategoryNode*>{Node(1, 10)});
    core.ClearMarks();
    reveal = MarkAssignedCategories(core, 1, assigned, true);
    EXPECT_EQ(Marked(), (QList<QPair<int32_t, int32_t>>{{1, 13}, {1, 10}})); // tree order: the year first
    EXPECT_EQ(reveal, QList<TCategoryNode*>{Node(1, 10)}); // a day is not revealed
    // The day 13 has a node and is therefore not reported; 99 has none and would otherwise go
    // unnoticed.
    const TEntryZuordnungen unshown = UnshownAssignments(core, 1, assigned);
    ASSERT_EQ(unshown.size(), 1);
    EXPECT_EQ(unshown.at(0).EntID, 99);
}

} // namespace
