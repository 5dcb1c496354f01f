// Reading categories back: children, every category, subtrees in their order, paths, and the
// indexes the per-category look-ups rely on.
#include "EntryStoreFixture.h"

#include "database/EntryQueries.h"

using namespace kvdbtest;

namespace {

// Checks what the category store reads back: child lists, the list of all categories, subtrees,
// paths, and the query plans behind the single look-ups. Trees are made through the store's own
// calls, and the order of creation is chosen so that id order and tree order differ. Descriptions
// reduces a result to its captions, so that content and order are compared in one step.
QStringList Descriptions(const TEntryInfos& entries)
{
    QStringList out;
    for (const TEntryInfo& e : entries)
        out << e.Description;
    return out;
}

class EntryStoreReadTest : public EntryStoreTest {};

TEST_F(EntryStoreReadTest, SubtreeListsAllChildrenBeforeEachChildsDescendants)
{
    // Made in an order in which the ids alone would give a different list.
    const int32_t c = Add(0, QStringLiteral("C"));
    const int32_t a = Add(c, QStringLiteral("A"));
    const int32_t b = Add(c, QStringLiteral("B"));
    Add(b, QStringLiteral("B1"));
    const int32_t a1 = Add(a, QStringLiteral("A1"));
    Add(a, QStringLiteral("A2"));
    Add(a1, QStringLiteral("A1a"));

    const TEntryInfos subtree = db->GetEntrySubtree(c);
    // C comes first, then its children A and B; after them everything below A (A1, A2, then A1a)
    // and only then B1. Id order would put B1 right after B, and a walk level by level would put
    // it before A1a.
    EXPECT_EQ(Descriptions(subtree), (QStringList{"C", "A", "B", "A1", "A2", "A1a", "B1"}));
    // Every category comes after its parent.
    QList<int32_t> seen;
    for (const TEntryInfo& e : subtree) {
        // The root of the subtree is left out of the check because its own parent is not part of
        // the list.
        if (e.EntID != c) {
            EXPECT_TRUE(seen.contains(e.ParentID)) << e.Description.toStdString();
        }
        seen << e.EntID;
        EXPECT_EQ(e.Kind, 2);
        EXPECT_EQ(e.ServerID, kServerID);
    }

    EXPECT_EQ(Descriptions(db->GetEntrySubtree(a1)), (QStringList{"A1", "A1a"}));
    EXPECT_TRUE(db->GetEntrySubtree(9999).isEmpty());
}

TEST_F(EntryStoreReadTest, ChildrenAndAllEntries)
{
    const int32_t fotos = Add(0, QStringLiteral("Fotos"));
    const int32_t urlaub = Add(fotos, QStringLiteral("Urlaub"));
    const int32_t musik = Add(0, QStringLiteral("Musik"));
    Add(urlaub, QStringLiteral("Strand"));

    const TEntryInfos top = db->GetChildEntries(0);
    // Three rows, because a new database already holds the date root; it has the lowest id and
    // comes first. ASSERT stops the test here, so that the at() calls below cannot run past the
    // end.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top.at(0).EntID, dateRoot);
    EXPECT_EQ(top.at(1).EntID, fotos);
    EXPECT_EQ(top.at(2).EntID, musik);
    EXPECT_EQ(top.at(1).ParentID, 0);

    const TEntryInfos below = db->GetChildEntries(fotos);
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below.at(0).EntID, urlaub);
    EXPECT_EQ(below.at(0).ParentID, fotos);
    EXPECT_TRUE(db->GetChildEntries(musik).isEmpty());

    const TEntryInfos all = db->GetAllEntries();
    // The list goes by id and not by tree: Strand lies below Urlaub but was made after Musik, so
    // it comes last.
    EXPECT_EQ(Descriptions(all), (QStringList{"datep", "Fotos", "Urlaub", "Musik", "Strand"}));
    EXPECT_EQ(all.at(0).DateCode, QStringLiteral("datep"));
    EXPECT_TRUE(all.at(1).DateCode.isEmpty());
}

TEST_F(EntryStoreReadTest, PathsJoinCaptionsFromTheTopDown)
{
    const int32_t fotos = Add(0, QStringLiteral("Fotos"));
    const int32_t urlaub = Add(fotos, QStringLiteral("Urlaub"));
    const int32_t strand = Add(urlaub, QStringLiteral("Strand"));
    const int32_t slash = Add(fotos, QStringLiteral("a\\b"));
    const int32_t day = db->FindOrCreateDateEntry(QStringLiteral("20040315"));
    // The day brought its year and month with it, so this call finds the month that is already
    // there.
    const int32_t month = db->FindOrCreateDateEntry(QStringLiteral("200403"));

    const struct {
        int32_t id;
        QString path;
    } cases[] = {
        {fotos, QStringLiteral("Fotos")},
        {strand, QStringLiteral("Fotos\\Urlaub\\Strand")},
        {slash, QStringLiteral("Fotos\\a\\b")},
        {dateRoot, QStringLiteral("Datum")},
        {month, QStringLiteral("Datum\\2004\\März")},
        {day, QStringLiteral("Datum\\2004\\März\\15")},
        {9999, QString()},
    };
    // Date categories show a caption made from their code: the day stored as "20040315" appears as
    // "15", its month as "März". A backslash inside a caption is not escaped, so "Fotos\a\b"
    // cannot be split back into levels with certainty. An unknown id gives an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(db->GetEntryPath(c.id), c.path) << c.id;
}

TEST_F(EntryStoreReadTest, PathAndSubtreeEndOnALoopInTheTable)
{
    // A loop only damaged data can hold; the walks must still end.
    const int32_t a = Add(0, QStringLiteral("A"));
    const int32_t b = Add(a, QStringLiteral("B"));
    // Written straight to the table, since AccessEntry refuses to move a category below its own
    // child. A now has B as its parent and B has A.
    db->ExecSQL(QStringLiteral("UPDATE Entries SET Ent_ParentID = ? WHERE Ent_ID = ?"), {b, a});

    // The walk up from B reaches A, whose parent is B again, and stops there; each caption appears
    // once.
    EXPECT_EQ(db->GetEntryPath(b), QStringLiteral("A\\B"));
    EXPECT_EQ(Descriptions(db->GetEntrySubtree(a)), (QStringList{"A", "B"}));
}

// The look-ups that run once per category or per date must never scan the table.
TEST_F(EntryStoreReadTest, PerCategoryLookUpsUseAnIndex)
{
    // The statements are the store's own constants, so changing a query there is checked here
    // without touching the test.
    const struct {
        const char* sql;
        const char* index; // what the plan must name
    } cases[] = {
        {kv::entrysql::ByDateCode, "INDEX Ind_Ent_DateCode"},
        {kv::entrysql::Children, "INDEX Ind_Ent_ParentID"},
        {kv::entrysql::TopLevel, "INDEX Ind_Ent_ParentID"},
        {kv::entrysql::ById, "INTEGER PRIMARY KEY"},
        {kv::entrysql::ParentOf, "INTEGER PRIMARY KEY"},
    };
    for (const auto& c : cases) {
        // The detail text is the last column of each plan row.
        QStringList details;
        // EXPLAIN QUERY PLAN only describes the statement and does not run it, so its parameters
        // can stay unbound.
        kv::db::Statement st(db->Db(), QStringLiteral("EXPLAIN QUERY PLAN %1").arg(QString::fromLatin1(c.sql)));
        while (st.step())
            details << st.textValue(st.columnCount() - 1);
        const QString joined = details.join(QStringLiteral(" | "));
        const bool usesIndex = joined.contains(QStringLiteral("USING INDEX")) ||
                               joined.contains(QStringLiteral("USING COVERING INDEX")) ||
                               joined.contains(QStringLiteral("USING INTEGER PRIMARY KEY"));
        EXPECT_TRUE(usesIndex) << c.sql << ": " << joined.toStdString();
        EXPECT_TRUE(joined.contains(QString::fromLatin1(c.index))) << c.sql << ": " << joined.toStdString();
        // SQLite reports a TEMP B-TREE when it has to sort the rows itself. Without one, any order
        // the query asks for comes from the index.
        EXPECT_FALSE(joined.contains(QStringLiteral("TEMP B-TREE"))) << c.sql << ": " << joined.toStdString();
    }
}

} // namespace
