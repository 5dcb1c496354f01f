// Date categories: found by their exact code, made once with their missing ancestors, and whole
// years made in one step.
#include "EntryStoreFixture.h"

#include "common/Typen.h"

using namespace kvdbtest;

namespace {

class EntryStoreDateTest : public EntryStoreTest {
protected:
    // Ent_ParentID, Ent_Description and Ent_DateCode of one row, "NULL" for NULL.
    QString RowOf(int32_t id)
    {
        return Column(db->Db(), QStringLiteral("SELECT ifnull(Ent_ParentID, 'NULL') || ',' || Ent_Description || ',' || "
                                               "ifnull(Ent_DateCode, 'NULL') FROM Entries WHERE Ent_ID = %1")
                                    .arg(id))
            .value(0);
    }
};

TEST_F(EntryStoreDateTest, DayCodeMakesRootYearMonthAndDayOnce)
{
    db->ExecSQL(QStringLiteral("DELETE FROM Entries"));

    const int32_t day = db->FindOrCreateDateEntry(QStringLiteral("20040315"));
    ASSERT_EQ(EntryCount(), 4);
    const int32_t root = Scalar(QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode = 'datep'"));
    const int32_t year = Scalar(QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode = '2004'"));
    const int32_t month = Scalar(QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode = '200403'"));
    EXPECT_EQ(RowOf(root), QStringLiteral("NULL,datep,datep"));
    EXPECT_EQ(RowOf(year), QStringLiteral("%1,2004,2004").arg(root));
    EXPECT_EQ(RowOf(month), QStringLiteral("%1,200403,200403").arg(year));
    EXPECT_EQ(RowOf(day), QStringLiteral("%1,20040315,20040315").arg(month));
    // Made in that order, each under the one before.
    EXPECT_LT(root, year);
    EXPECT_LT(year, month);
    EXPECT_LT(month, day);

    EXPECT_EQ(db->FindOrCreateDateEntry(QStringLiteral("20040315")), day);
    EXPECT_EQ(db->FindOrCreateDateEntry(QStringLiteral("2004")), year);
    EXPECT_EQ(EntryCount(), 4);

    // A second day of the same month adds the day alone.
    const int32_t next = db->FindOrCreateDateEntry(QStringLiteral("20040316"));
    EXPECT_EQ(RowOf(next), QStringLiteral("%1,20040316,20040316").arg(month));
    EXPECT_EQ(EntryCount(), 5);
}

TEST_F(EntryStoreDateTest, CodesMatchExactlyAndOtherTextsStandAtTheTop)
{
    // "DATEP" is no root: it becomes a top-level category of its own, and "datep" still finds
    // the root the upgrade made.
    const int32_t upper = db->FindOrCreateDateEntry(QStringLiteral("DATEP"));
    EXPECT_NE(upper, dateRoot);
    EXPECT_EQ(RowOf(upper), QStringLiteral("NULL,DATEP,DATEP"));
    EXPECT_EQ(db->FindOrCreateDateEntry(QStringLiteral("datep")), dateRoot);
    EXPECT_EQ(db->FindOrCreateDateEntry(QStringLiteral("DATEP")), upper);

    // An ordinary category whose description looks like a code is not a date category.
    Add(0, QStringLiteral("2004"));
    const int32_t year = db->FindOrCreateDateEntry(QStringLiteral("2004"));
    EXPECT_EQ(RowOf(year), QStringLiteral("%1,2004,2004").arg(dateRoot));

    const int before = EntryCount();
    EXPECT_THROW(db->FindOrCreateDateEntry(QString()), EFehler);
    EXPECT_THROW(db->FindOrCreateDateEntry(QStringLiteral("200403151")), EFehler); // longer than a code
    EXPECT_EQ(EntryCount(), before);
}

TEST_F(EntryStoreDateTest, YearEntriesForEveryDayOnce)
{
    const struct {
        int year;
        int days;
    } cases[] = {{2004, 366}, {2003, 365}, {1900, 365}, {2000, 366}};
    for (const auto& c : cases) {
        const int before = EntryCount();
        db->CreateYearEntries(c.year);
        const QString y = QString::number(c.year);
        EXPECT_EQ(EntryCount() - before, 1 + 12 + c.days) << c.year;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_DateCode LIKE '%1____'").arg(y)), c.days);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_DateCode LIKE '%1__'").arg(y)), 12);
        // Every day lies under its month, every month under its year.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Entries d JOIN Entries m ON d.Ent_ParentID = m.Ent_ID "
                                        "WHERE length(d.Ent_DateCode) = 8 AND d.Ent_DateCode LIKE '%1%' "
                                        "AND m.Ent_DateCode = substr(d.Ent_DateCode, 1, 6)")
                             .arg(y)),
                  c.days);

        db->CreateYearEntries(c.year);
        EXPECT_EQ(EntryCount() - before, 1 + 12 + c.days) << c.year << " run again";
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_DateCode = '20040229'")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_DateCode = '19000229'")), 0);
}

TEST_F(EntryStoreDateTest, YearEntriesKeepExistingDaysAndRefuseYearsOutsideTheCalendar)
{
    const int32_t day = db->FindOrCreateDateEntry(QStringLiteral("20040315"));
    db->CreateYearEntries(2004);
    EXPECT_EQ(db->FindOrCreateDateEntry(QStringLiteral("20040315")), day);
    EXPECT_EQ(EntryCount(), 1 + 1 + 12 + 366);

    const int before = EntryCount();
    for (const int year : {0, -1, 10000})
        EXPECT_THROW(db->CreateYearEntries(year), EFehler) << year;
    EXPECT_EQ(EntryCount(), before);
}

TEST_F(EntryStoreDateTest, AFailureInsideAYearLeavesNoDayOfIt)
{
    db->Db().execute(QStringLiteral("CREATE TRIGGER fail_day BEFORE INSERT ON Entries WHEN NEW.Ent_DateCode = '20040410' "
                                    "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    const QStringList before = Snapshot();
    EXPECT_ANY_THROW(db->CreateYearEntries(2004));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(db->Db().transactionDepth(), 0);
}

} // namespace
