// How the merge groups a subtree by path: per level, captions without regard to case for every
// letter and date codes exactly; the first category met with a path stays.
#include "database/EntryMerge.h"

#include <gtest/gtest.h>

namespace {

// Tests GroupEntriesByPath and CompareEntryPathKeys on category lists held in memory, so no
// database is opened. E builds one row of such a list, which starts with the root and links
// children to parents by id; Merges turns the resulting groups into short texts that a table of
// cases can state. The order of the list matters: it decides which category of a group stays, and
// whether a parent is already known when its child is met.
TEntryInfo E(int32_t id, int32_t parent, const QString& description, const QString& dateCode = QString())
{
    TEntryInfo e;
    e.Kind = 2;
    e.EntID = id;
    e.ParentID = parent;
    e.Description = description;
    e.DateCode = dateCode;
    return e;
}

// "kept:other,other" per group with more than one category, in path order.
QStringList Merges(const QList<TEntryMixHelp>& groups)
{
    QStringList out;
    for (const TEntryMixHelp& g : groups) {
        // Count includes the category that stays, so "4:5,6" comes from a group with Count 3. The
        // check also covers groups of one, which are left out of the text.
        EXPECT_EQ(g.Count, 1 + g.OtherIDs.size());
        if (g.OtherIDs.isEmpty())
            continue;
        QStringList others;
        for (const int32_t id : g.OtherIDs)
            others << QString::number(id);
        out << QStringLiteral("%1:%2").arg(g.EntID).arg(others.join(QLatin1Char(',')));
    }
    return out;
}

TEST(EntryStoreGroupingTest, GroupsByCaptionsPerLevel)
{
    // A path is built from the folded levels above it. In the case of deeper duplicates, 2 and 3
    // share the path A, so 4 (below 2) and 5 and 6 (below 3) all have the path A, C; 4 comes first
    // in the list and stays, which gives "4:5,6".
    const struct {
        const char* name;
        TEntryInfos subtree;
        QStringList merges;
    } cases[] = {
        {"case of every letter folds",
         {E(1, 0, "T"), E(2, 1, "Ärger"), E(3, 1, "äRGER"), E(4, 1, "ÄRGER")},
         {"2:3,4"}},
        {"Greek and Cyrillic fold too",
         {E(1, 0, "T"), E(2, 1, "ΣΟΦΙΑ"), E(3, 1, "σοφια"), E(4, 1, "Москва"), E(5, 1, "МОСКВА")},
         {"2:3", "4:5"}},
        {"a backslash in a caption is no level",
         {E(1, 0, "T"), E(2, 1, "X\\Y"), E(3, 1, "X"), E(4, 3, "Y")},
         {}},
        {"same caption under different parents stays apart",
         {E(1, 0, "T"), E(2, 1, "A"), E(3, 1, "B"), E(4, 2, "C"), E(5, 3, "C")},
         {}},
        {"deeper duplicates group under duplicated parents",
         {E(1, 0, "T"), E(2, 1, "A"), E(3, 1, "a"), E(4, 2, "C"), E(5, 3, "c"), E(6, 3, "C")},
         {"2:3", "4:5,6"}},
        {"a date category is not an ordinary one of the same caption",
         {E(1, 0, "T"), E(2, 1, "2004", "2004"), E(3, 1, "2004"), E(4, 1, "2004")},
         {"3:4"}},
        {"the caption of a date category comes from its code",
         {E(1, 0, "T"), E(2, 1, "alt", "2004"), E(3, 1, "2004")},
         {}},
        {"the root itself is never grouped",
         {E(1, 0, "T"), E(2, 1, "T")},
         {}},
        {"a category whose parent is not before it belongs to no group",
         {E(1, 0, "T"), E(2, 1, "A"), E(3, 99, "A")},
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Merges(GroupEntriesByPath(c.subtree)), c.merges) << c.name;
    EXPECT_TRUE(GroupEntriesByPath({}).isEmpty());
}

TEST(EntryStoreGroupingTest, GroupsComeInPathOrderParentsFirst)
{
    const TEntryInfos subtree = {E(1, 0, "T"), E(2, 1, "b"), E(3, 1, "A"), E(4, 2, "z"), E(5, 3, "y")};
    QList<int32_t> kept;
    for (const TEntryMixHelp& g : GroupEntriesByPath(subtree))
        kept << g.EntID;
    // Captions are folded before sorting, so A (3) comes before b (2) although b is first in the
    // list. Each parent is followed directly by its child: A is 3, A/y is 5, b is 2, b/z is 4.
    EXPECT_EQ(kept, (QList<int32_t>{3, 5, 2, 4}));
}

TEST(EntryStoreGroupingTest, PathKeysCompareLevelByLevel)
{
    const TEntryPathKey ab = {{"a", ""}, {"b", ""}};
    const TEntryPathKey AB = {{"A", ""}, {"B", ""}};
    const TEntryPathKey a = {{"a", ""}};
    const TEntryPathKey aDated = {{"a", "2004"}};
    EXPECT_EQ(CompareEntryPathKeys(ab, AB), 0);
    // A key that is the beginning of a longer one sorts before it; this is what puts parents ahead
    // of their children.
    EXPECT_LT(CompareEntryPathKeys(a, ab), 0);
    EXPECT_GT(CompareEntryPathKeys(ab, a), 0);
    // Only the difference is fixed here, not which of the two sorts first.
    EXPECT_NE(CompareEntryPathKeys(a, aDated), 0);
    // The joined texts would be equal; the levels are not.
    EXPECT_NE(CompareEntryPathKeys({{"a\\b", ""}}, ab), 0);
}

} // namespace
