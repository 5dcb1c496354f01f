// The catalogued marks over a small model of paths: looked up once per path and reset,
// failures shown once per reset after the paint, and no look-up while work is running.
#include "mainwindow/explorer/CatalogueMarkModel.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The look-up reads its members through this, so a test can set failing at any time and see in
// lookups how often the model really asked.
class MarkModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* path : {"/d/filed.txt", "/d/other.txt", "/d/third.txt"}) {
            // mid(3) cuts off "/d/" for the shown text; the look-up gets the full path from
            // FilePathRole.
            auto* item = new QStandardItem(QString::fromLatin1(path).mid(3));
            item->setData(QString::fromLatin1(path), QFileSystemModel::FilePathRole);
            source.appendRow(item);
        }
        marks.setSourceModel(&source);
        marks.SetLookup([this](const QString& path) {
            ++lookups;
            if (failing)
                throw std::runtime_error("database gone");
            // A positive id means filed, -1 not filed.
            return path == QLatin1String("/d/filed.txt") ? 42 : -1;
        });
        marks.SetLookupFailed([this](const QString& message) { failures << message; });
    }
    QVariant Foreground(int row) { return marks.data(marks.index(row, 0), Qt::ForegroundRole); }

    QStandardItemModel source;
    TCatalogueMarkModel marks;
    int lookups = 0;
    bool failing = false;
    QStringList failures;
};

TEST_F(MarkModelTest, FiledPathsAreBlueAndLookedUpOnceUntilReset)
{
    // CachedId doesn't look anything up. 0 means the path has not been asked for yet, unlike -1,
    // which is a kept answer.
    EXPECT_EQ(marks.CachedId("/d/filed.txt"), 0);
    EXPECT_EQ(Foreground(0).value<QBrush>().color(), QColor(0, 0, 255));
    EXPECT_FALSE(Foreground(1).isValid());
    for (int i = 0; i < 5; ++i) {
        Foreground(0);
        Foreground(1);
    }
    // Twelve requests for two rows made two look-ups. The path that is not filed is kept as well,
    // or it would be asked for at every paint.
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(marks.CachedId("/d/filed.txt"), 42);
    EXPECT_EQ(marks.CachedId("/d/other.txt"), -1);
    EXPECT_EQ(marks.InDatabaseId(marks.index(2, 0)), -1);
    EXPECT_EQ(lookups, 3);

    // Every kept id goes, not only those of rows on screen.
    marks.Reset();
    EXPECT_EQ(marks.CacheSize(), 0);
    Foreground(0);
    // Only row 0 was drawn after the reset, so one look-up is added to the three before.
    EXPECT_EQ(lookups, 4);

    // Uncoloured views keep the ids but draw as the source does.
    marks.SetColoured(false);
    EXPECT_FALSE(Foreground(0).isValid());
    EXPECT_EQ(marks.CachedId("/d/filed.txt"), 42);
}

TEST_F(MarkModelTest, AFailingLookupIsReportedOncePerResetAfterThePaint)
{
    failing = true;
    EXPECT_FALSE(Foreground(0).isValid());
    EXPECT_FALSE(Foreground(1).isValid());
    EXPECT_TRUE(failures.isEmpty()) << "never inside data()";
    // The message waits in the event loop, so it arrives when the events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(failures, QStringList{"database gone"});
    // A failed path is kept as -1, so it is not tried again before the next reset.
    EXPECT_EQ(marks.CachedId("/d/filed.txt"), -1);
    Foreground(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(failures.size(), 1);

    marks.Reset();
    Foreground(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(failures.size(), 2);
    failing = false;
    marks.Reset();
    EXPECT_EQ(Foreground(0).value<QBrush>().color(), QColor(0, 0, 255));
}

TEST_F(MarkModelTest, NoLookupWhilePausedAndNothingKept)
{
    bool paused = true;
    // The flag is captured by reference, so changing it below takes effect without setting the
    // function again.
    marks.SetLookupsPaused([&] { return paused; });
    EXPECT_FALSE(Foreground(0).isValid());
    EXPECT_EQ(lookups, 0);
    // If -1 were kept during the pause, the row would stay uncoloured afterwards.
    EXPECT_EQ(marks.CacheSize(), 0);
    EXPECT_EQ(marks.InDatabaseId(marks.index(0, 0), true), 42) << "a caller outside the work asks anyway";
    EXPECT_EQ(lookups, 1);
    paused = false;
    EXPECT_TRUE(Foreground(0).isValid());
    // The id fetched by InDatabaseId was kept, so the paint needs no second look-up.
    EXPECT_EQ(lookups, 1);
}

} // namespace
