// The result list's rules and model without a view: the FileColumns setting, the column
// compare, sorting and moving, cell texts, icons and colours, the extension filter and the
// incremental search.
#include "mainwindow/results/ResultListModel.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds file records in memory and checks the result list's rules on them. The free functions for
// column visibility, comparing, cell texts and search are called directly, while the model is
// filled with SetDocuments and then sorted, moved, filtered or searched. Several groups are tables
// of cases in which each case's name becomes the test's name. Rows are recognised by description
// or FileID, since sorting and moving change their numbers. Columns go by index: 0 database, 1
// file id, 2 path, 3 description, 4 size, 5 date, 6 directory id.
TFileInfo Doc(int32_t server, int32_t file, const QString& path, const QString& desc, double sizeKB = 1.0,
              TDateTime date = 45000.0)
{
    TFileInfo f;
    f.ServerID = server;
    f.FileID = file;
    f.DirID = 1;
    f.FullPath = path;
    f.Description = desc;
    f.SizeKB = sizeKB;
    f.FileDate = date;
    return f;
}

// Goes through the rows in their present order. Count includes hidden rows, so these appear here
// too.
QStringList Descriptions(const TResultListModel& m)
{
    QStringList out;
    for (int r = 0; r < m.Count(); ++r)
        out << m.Record(r).Description;
    return out;
}

// The same walk without the hidden rows, so that one comparison checks both the filter and the
// order.
QStringList VisibleDescriptions(const TResultListModel& m)
{
    QStringList out;
    for (int r = 0; r < m.Count(); ++r) {
        if (!m.IsRowHidden(r))
            out << m.Record(r).Description;
    }
    return out;
}

// ---- FileColumns ----

struct ColumnsCase {
    const char* name;
    // Column indexes separated by semicolons; an empty text means that the designed columns stay.
    const char* setting;
    // When false, columns 4 and 5 are hidden even if the setting lists them.
    bool withSizeAndTime;
    const char* shown;   // FileColumnsText of the result
    // The column that carries the icons.
    int mainColumn;
};

class FileColumnsRule : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(FileColumnsRule, ShowsTheListedColumns)
{
    const ColumnsCase& c = GetParam();
    const TFileColumnsState s = ApplyFileColumnsRule(DesignedFileColumns(), QString::fromUtf8(c.setting),
                                                     c.withSizeAndTime);
    EXPECT_EQ(FileColumnsTextOf(s.Visible), QString::fromUtf8(c.shown));
    EXPECT_EQ(s.MainColumn, c.mainColumn);
}

// In these cases the icons go to column 3 if it is shown, otherwise to 2, otherwise to 1, and stay
// at 3 when no column is left. In the setting with bad items, the 2 after a blank and the +5 are
// read, while x, 9, -1, the empty item and the 4 with a blank behind it are skipped, which leaves
// 2;5.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileColumnsRule,
    ::testing::Values(
        ColumnsCase{"DefaultShowsOnlyTheDescriptionWithIcons", "3", true, "3", 3},
        ColumnsCase{"IdColumnsOnlyMoveTheIconsToColumn1", "6;1", true, "1;6", 1},
        ColumnsCase{"FilenameCarriesIconsWithoutDescription", "0;2;4", true, "0;2;4", 2},
        ColumnsCase{"EmptyKeepsTheDesignedColumns", "", true, "0;2;3;4;5", 3},
        ColumnsCase{"EmptyWithoutSizeStillHidesSizeAndDate", "", false, "0;2;3", 3},
        ColumnsCase{"LeadingBlanksReadBadItemsSkipped", " 2;x;9;-1;;4 ;+5", true, "2;5", 2},
        ColumnsCase{"WithoutSizeTheSizeAndDateStayHidden", "2;4;5", false, "2", 2},
        ColumnsCase{"NothingLeftKeepsTheMainColumn", "4;5", false, "", 3},
        ColumnsCase{"OrderOfItemsDoesNotMatter", "5;0;3", true, "0;3;5", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileColumnsText, JoinsVisibleIndexesInCollectionOrder)
{
    TColumnVisibility v{};
    EXPECT_EQ(FileColumnsTextOf(v), QString());
    // Set out of order on purpose: the text lists the indexes in ascending order whatever the
    // order of setting them.
    v[4] = v[2] = v[3] = true;
    EXPECT_EQ(FileColumnsTextOf(v), QStringLiteral("2;3;4"));
    // What the text gives back is the same set again.
    TFileColumnsState s = ApplyFileColumnsRule(DesignedFileColumns(), FileColumnsTextOf(v), true);
    // This way back works for a set with at least one column. An empty set gives an empty text,
    // and the rule reads that as keeping the designed columns.
    EXPECT_EQ(s.Visible, v);
}

TEST(ResultColumnsTable, TagsPositionsAndMenuRules)
{
    const auto& cols = ResultColumns();
    std::vector<int> tags, positions;
    for (const TResultColumn& c : cols) {
        tags.push_back(c.Tag);
        positions.push_back(c.Position);
    }
    // Index, tag and position are three separate numberings: the size column has index 4, tag 1
    // and position 5. Mixing them up would pick another column, so the checks below pass the tag
    // and not the index.
    EXPECT_EQ(tags, (std::vector<int>{3, 4, 5, 6, 1, 2, 7}));
    EXPECT_EQ(positions, (std::vector<int>{0, 2, 4, 3, 5, 6, 1}));
    EXPECT_TRUE(cols[4].RightAligned);
    EXPECT_TRUE(IsMenuHiddenTag(cols[1].Tag));
    EXPECT_TRUE(IsMenuHiddenTag(cols[6].Tag));
    EXPECT_TRUE(IsSizeOrDateTag(cols[4].Tag));
    EXPECT_TRUE(IsSizeOrDateTag(cols[5].Tag));
    EXPECT_FALSE(IsSizeOrDateTag(cols[0].Tag));
}

// ---- Compare ----

struct CompareCase {
    const char* name;
    int column;
    TFileInfo a;
    TFileInfo b;
    // Only the sign of the result counts: -1, 0 or 1 for a before, equal to or after b.
    int sign;
};

class CompareRule : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareRule, OrdersByTheColumnsField)
{
    const CompareCase& c = GetParam();
    const int got = CompareFileInfos(c.a, c.b, c.column);
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
    // Exchanging the records must turn the sign round, otherwise a sort using this compare would
    // have no defined order.
    const int back = CompareFileInfos(c.b, c.a, c.column);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
}

// Numbers must not be compared as text: file 9 comes before 10 and 9.5 KB before 10.25 KB, where
// text would put the 1 first. A missing size is -1 and so comes before a real size of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareRule,
    ::testing::Values(
        // Database 2 may be called "Alpha", database 10 "Zeta": the number decides.
        CompareCase{"DatabaseByNumberNotName", 0, Doc(10, 1, "/a", "a"), Doc(2, 1, "/a", "a"), 1},
        CompareCase{"FileIdAsNumber", 1, Doc(1, 9, "/a", "a"), Doc(1, 10, "/a", "a"), -1},
        CompareCase{"PathIgnoresCase", 2, Doc(1, 1, "/Docs/A.txt", "x"), Doc(1, 2, "/docs/a.TXT", "y"), 0},
        CompareCase{"PathAsText", 2, Doc(1, 1, "/b", "x"), Doc(1, 2, "/a", "x"), 1},
        CompareCase{"DescriptionIgnoresUnicodeCase", 3, Doc(1, 1, "/a", "Äpfel"), Doc(1, 2, "/b", "äPFEL"), 0},
        CompareCase{"DescriptionAsText", 3, Doc(1, 1, "/a", "apfel"), Doc(1, 2, "/b", "Birne"), -1},
        CompareCase{"SizeAsNumber", 4, Doc(1, 1, "/a", "a", 9.5), Doc(1, 2, "/b", "b", 10.25), -1},
        CompareCase{"MissingSizeFirst", 4, Doc(1, 1, "/a", "a", -1.0), Doc(1, 2, "/b", "b", 0.0), -1},
        CompareCase{"DateAsNumber", 5, Doc(1, 1, "/a", "a", 1, 45000.75), Doc(1, 2, "/b", "b", 1, 45000.5), 1},
        CompareCase{"DirIdColumnIsAlwaysEqual", 6, Doc(1, 1, "/a", "a"), Doc(2, 2, "/b", "b"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Sorting and moving ----

TEST(ResultListModelSort, BothDirectionsAreStableAndNodesFollowTheirRows)
{
    TResultListModel m;
    m.SetDocuments({Doc(1, 1, "/x1", "b"), Doc(1, 2, "/x2", "a"), Doc(2, 3, "/x3", "B"), Doc(1, 4, "/x4", "c")});
    // The node is taken before the first sort and must keep leading to the same record, wherever
    // its row goes.
    void* nodeOfC = m.NodeAt(3);

    m.SortRows(3, Qt::AscendingOrder);
    EXPECT_EQ(Descriptions(m), (QStringList{"a", "b", "B", "c"})); // b and B keep their order
    EXPECT_EQ(m.RowOf(nodeOfC), 3);

    m.SortRows(3, Qt::DescendingOrder);
    // Descending is not the ascending list reversed, which would give c, B, b, a. Records that
    // compare equal keep the order they had.
    EXPECT_EQ(Descriptions(m), (QStringList{"c", "b", "B", "a"}));
    EXPECT_EQ(m.RowOf(nodeOfC), 0);
    EXPECT_EQ(m.Record(m.RowOf(nodeOfC)).FileID, 4);

    m.SortRows(0, Qt::DescendingOrder);
    EXPECT_EQ(m.Record(0).ServerID, 2);
}

// What a view holds on to (its current cell, its selection) stays on the same records.
TEST(ResultListModelSort, PersistentIndexesFollowTheirRows)
{
    TResultListModel m;
    m.SetDocuments({Doc(1, 1, "/x1", "d", 4.0), Doc(1, 2, "/x2", "a", 3.0), Doc(1, 3, "/x3", "c", 1.0), Doc(1, 4, "/x4", "b", 2.0)});
    // The two indexes lie in different columns, so the checks also show that a sort changes the
    // row of an index and leaves its column alone.
    const QPersistentModelIndex ofC(m.index(2, 3)), ofD(m.index(0, 1));
    // The cases run one after the other on the same model, so each sort starts from the order the
    // previous one left. By size the order is c, b, a, d, which puts c in row 0 and d in row 3.
    const struct {
        int Column;
        Qt::SortOrder Order;
        int RowOfC, RowOfD;
    } cases[] = {{3, Qt::AscendingOrder, 2, 3}, {3, Qt::DescendingOrder, 1, 0}, {4, Qt::AscendingOrder, 0, 3}};
    for (const auto& c : cases) {
        m.SortRows(c.Column, c.Order);
        EXPECT_EQ(ofC.row(), c.RowOfC) << c.Column;
        EXPECT_EQ(ofC.column(), 3);
        EXPECT_EQ(ofD.row(), c.RowOfD) << c.Column;
        EXPECT_EQ(ofD.column(), 1);
        EXPECT_EQ(m.Record(ofC.row()).FileID, 3);
    }
}

TEST(ResultListModelSort, TextColumnsSortAsTheCompareOrdersThem)
{
    // Texts where a shortcut in sorting could differ from the full compare: umlauts composed and
    // decomposed, ß beside SS, the dotted capital I, letters with a title-case form, letters
    // beyond 16 bits, digits and an empty text.
    const QStringList texts{"Zebra", "äpfel", "SS", "ß", "Äpfel", "apfel", "İstanbul", "istanbul", "ǅ", "ǆ",
                            "Ω", "ω", "b", "B", "a\u0308", "", "10", "9", "\U00010400x", "\U00010428a"};
    TFileInfos docs;
    for (const QString& t : texts)
        docs << Doc(1, int(docs.size()), QStringLiteral("/p/") + t, t);
    for (int column : {2, 3}) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            TResultListModel m;
            m.SetDocuments(docs);
            m.SortRows(column, order);
            TFileInfos expected = docs;
            // The expected order comes from a stable sort with CompareFileInfos itself. SortRows
            // has to agree with it in both directions, including the order of records that compare
            // equal.
            std::stable_sort(expected.begin(), expected.end(), [&](const TFileInfo& a, const TFileInfo& b) {
                const int c = CompareFileInfos(a, b, column);
                return order == Qt::AscendingOrder ? c < 0 : c > 0;
            });
            // Compared by FileID, which is the text's place in the list and therefore unique, even
            // where two texts count as equal.
            for (int r = 0; r < m.Count(); ++r)
                EXPECT_EQ(m.Record(r).FileID, expected[r].FileID) << column << " " << r;
        }
    }
}

TEST(ResultListModelSort, HiddenMarksTravelWithTheirRows)
{
    TResultListModel m;
    m.SetDocuments({Doc(1, 1, "/p/z.jpg", "z"), Doc(1, 2, "/p/a.txt", "a"), Doc(1, 3, "/p/m.jpg", "m")});
    m.ApplyExtensionFilter({"jpg"});
    // The filter hides a.txt in row 1 and the sort moves it to row 0. If the hidden mark stayed
    // with the row number, m.jpg would vanish instead.
    m.SortRows(3, Qt::AscendingOrder);
    EXPECT_EQ(Descriptions(m), (QStringList{"a", "m", "z"}));
    EXPECT_EQ(VisibleDescriptions(m), (QStringList{"m", "z"}));
}

struct MoveCase {
    const char* name;
    // Row numbers in the order of selection, valid before the move.
    std::vector<int> rows;
    int target;
    // Whether the rows go behind the target or in front of it.
    bool after;
    QStringList expected;
};

class ResultListModelMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ResultListModelMove, PlacesEachRowBesideTheTarget)
{
    const MoveCase& c = GetParam();
    TResultListModel m;
    TFileInfos docs;
    for (const char* d : {"a", "b", "c", "d", "e"})
        docs << Doc(1, int(docs.size()), QStringLiteral("/f/%1").arg(d), QString::fromLatin1(d));
    m.SetDocuments(docs);
    // Rows and target refer to the order before the call, although each single move shifts the
    // others. With rows 0 and 2, c has already slipped to row 1 when its turn comes and must still
    // be the one moved.
    m.MoveRows(c.rows, c.target, c.after);
    EXPECT_EQ(Descriptions(m), c.expected);
}

// Going after e, first a is placed (b, c, d, e, a) and then c directly behind e (b, d, e, c, a).
// With the target c itself selected, c stays while b and then d go in front of it, giving a, b, d,
// c, e. In a list of five rows, -1 and 9 name no row and change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultListModelMove,
    ::testing::Values(
        MoveCase{"BeforeKeepsSelectionOrder", {0, 2}, 4, false, {"b", "d", "a", "c", "e"}},
        // Each one goes directly after the target, so the later ones end up nearer to it.
        MoveCase{"AfterReversesSelectionOrder", {0, 2}, 4, true, {"b", "d", "e", "c", "a"}},
        MoveCase{"AfterTheLastRow", {1}, 4, true, {"a", "c", "d", "e", "b"}},
        MoveCase{"BeforeTheFirstRowFromBelow", {3, 4}, 0, false, {"d", "e", "a", "b", "c"}},
        MoveCase{"TargetInTheSelectionStays", {1, 2, 3}, 2, false, {"a", "b", "d", "c", "e"}},
        MoveCase{"OutOfRangeRowsIgnored", {-1, 9}, 2, false, {"a", "b", "c", "d", "e"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultListModelMoveNodes, NodesSurviveAMove)
{
    TResultListModel m;
    m.SetDocuments({Doc(1, 1, "/a", "a"), Doc(1, 2, "/b", "b"), Doc(1, 3, "/c", "c")});
    void* a = m.NodeAt(0);
    // Moves a behind c, so the order becomes b, c, a and the node taken at row 0 now leads to row
    // 2.
    m.MoveRows({0}, 2, true);
    EXPECT_EQ(m.RowOf(a), 2);
    EXPECT_EQ(m.Record(2).FileID, 1);
    m.Clear();
    EXPECT_EQ(m.RowOf(a), -1); // a node of an earlier list is no node any more
}

// ---- Cell texts ----

struct CellCase {
    const char* name;
    // Decides the separators of the size and the form of the date.
    const char* locale;
    int column;
    TFileInfo rec;
    const char* text;
};

class ResultCellTexts : public ::testing::TestWithParam<CellCase> {};

TEST_P(ResultCellTexts, ShowTheColumnsField)
{
    const CellCase& c = GetParam();
    // The database column takes its text from this callback, which gets the record's ServerID: 7
    // becomes DB 7.
    const auto describe = [](int32_t id) { return QStringLiteral("DB %1").arg(id); };
    EXPECT_EQ(ResultCellText(c.rec, c.column, describe, QLocale(QString::fromLatin1(c.locale))),
              QString::fromUtf8(c.text));
}

// Without a time the result is midnight, which the date column shows as a date alone.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTimeFromQt(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Sizes have one decimal, so 1234.56 is rounded to 1.234,6 KB. A size of 0 is a real value and is
// shown, while -1 stands for a missing size or date and leaves the cell empty. The id columns 1
// and 6 never have a text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultCellTexts,
    ::testing::Values(
        CellCase{"DatabaseDescription", "de_DE", 0, Doc(7, 1, "/a", "a"), "DB 7"},
        CellCase{"IdColumnsEmpty", "de_DE", 1, Doc(7, 1, "/a", "a"), ""},
        CellCase{"DirIdEmpty", "de_DE", 6, Doc(7, 1, "/a", "a"), ""},
        CellCase{"Path", "de_DE", 2, Doc(7, 1, "/home/u/a.txt", "a"), "/home/u/a.txt"},
        CellCase{"Description", "de_DE", 3, Doc(7, 1, "/a", "Brief an Oma"), "Brief an Oma"},
        CellCase{"SizeGermanSeparators", "de_DE", 4, Doc(1, 1, "/a", "a", 1234.56), "1.234,6 KB"},
        CellCase{"SizeEnglishSeparators", "en_US", 4, Doc(1, 1, "/a", "a", 1234567.0), "1,234,567.0 KB"},
        CellCase{"SizeZero", "de_DE", 4, Doc(1, 1, "/a", "a", 0.0), "0,0 KB"},
        CellCase{"SizeMissingEmpty", "de_DE", 4, Doc(1, 1, "/a", "a", -1.0), ""},
        CellCase{"DateAtMidnightWithoutTime", "de_DE", 5, Doc(1, 1, "/a", "a", 1, At(2023, 12, 24)), "24.12.23"},
        CellCase{"DateWithTime", "de_DE", 5, Doc(1, 1, "/a", "a", 1, At(2023, 12, 24, 13, 45, 10)),
                 "24.12.23 13:45:10"},
        CellCase{"DateEnglish", "en_GB", 5, Doc(1, 1, "/a", "a", 1, At(2023, 1, 2, 8, 5, 0)), "02/01/2023 08:05:00"},
        CellCase{"DateMissingEmpty", "de_DE", 5, Doc(1, 1, "/a", "a", -1.0, -1.0), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Icons and colours ----

QIcon SolidIcon(Qt::GlobalColor colour)
{
    // A single colour over the whole icon, so that one pixel is enough to tell whether the picture
    // was altered.
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
}

TEST(ResultListModelLook, MissingDocumentIsRedWithAGhostedIconInTheMainColumnOnly)
{
    TResultListModel m;
    QStringList asked;
    m.SetIconProvider([&](const QString& ext) {
        // Records each request, so that the test can count how often the model asks for an icon.
        asked << ext;
        return SolidIcon(Qt::blue);
    });
    // The size and date of -1 make the second record a missing document.
    m.SetDocuments({Doc(1, 1, "/p/here.PDF", "here", 5.0), Doc(1, 2, "/p/gone.pdf", "gone", -1.0, -1.0)});

    for (int c = 0; c < ResultColumnCount; ++c) {
        EXPECT_FALSE(m.data(m.index(0, c), Qt::ForegroundRole).isValid()) << c;
        // The red applies to the whole row, while the icon belongs to the main column alone.
        EXPECT_EQ(m.data(m.index(1, c), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << c;
        if (c != m.MainColumn()) {
            EXPECT_FALSE(m.data(m.index(0, c), Qt::DecorationRole).isValid()) << c;
        }
    }
    const QIcon normal = m.data(m.index(0, 3), Qt::DecorationRole).value<QIcon>();
    const QIcon ghost = m.data(m.index(1, 3), Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(normal.isNull());
    ASSERT_FALSE(ghost.isNull());
    const QImage n = normal.pixmap(16, 16).toImage();
    const QImage g = ghost.pixmap(16, 16).toImage();
    EXPECT_EQ(n.pixelColor(8, 8), QColor(Qt::blue));
    // The ghosted icon is drawn from the same blue one, so its middle must have changed colour.
    EXPECT_NE(g.pixelColor(8, 8), QColor(Qt::blue));
    // One icon per extension, letter case ignored.
    EXPECT_EQ(asked, QStringList{"pdf"});

    // Changing the main column takes the icon along from column 3 to column 2.
    m.SetMainColumn(2);
    EXPECT_FALSE(m.data(m.index(0, 3), Qt::DecorationRole).isValid());
    EXPECT_TRUE(m.data(m.index(0, 2), Qt::DecorationRole).isValid());
}

TEST(ResultListModelLook, SizeIsRightAligned)
{
    TResultListModel m;
    m.SetDocuments({Doc(1, 1, "/a", "a")});
    EXPECT_EQ(m.data(m.index(0, 4), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // An invalid value leaves the alignment to the view's default.
    EXPECT_FALSE(m.data(m.index(0, 3), Qt::TextAlignmentRole).isValid());
}

// ---- Filter ----

TEST(ResultListModelFilter, HidesRowsWhoseExtensionIsNotListed)
{
    TResultListModel m;
    // What counts is the text after the last dot of the file name: e.tar.jpg is a jpg, b.jpeg is
    // not, c has no extension, and the .jpg in the folder of d does not matter.
    m.SetDocuments({Doc(1, 1, "/p/a.JPG", "a"), Doc(1, 2, "/p/b.jpeg", "b"), Doc(1, 3, "/p/c", "c"),
                    Doc(1, 4, "/p.jpg/d", "d"), Doc(1, 5, "/p/e.tar.jpg", "e"), Doc(1, 6, "/p/f.txt", "f")});
    // The underscore keeps the name apart from Qt's signals macro.
    int signals_ = 0;
    QObject::connect(&m, &TResultListModel::hiddenRowsChanged, [&] { ++signals_; });

    // The listed extensions may have a leading dot and any letter case.
    m.ApplyExtensionFilter({"jpg", ".TXT"});
    EXPECT_EQ(VisibleDescriptions(m), (QStringList{"a", "e", "f"}));
    EXPECT_EQ(m.VisibleCount(), 3);
    // One signal for the whole filter run, not one for each hidden row.
    EXPECT_EQ(signals_, 1);

    // The filter stays for the next list.
    m.SetDocuments({Doc(1, 7, "/q/g.jpg", "g"), Doc(1, 8, "/q/h.png", "h")});
    EXPECT_EQ(VisibleDescriptions(m), (QStringList{"g"}));

    // The new filter replaces the extension filter and does not add to it: h.png is shown although
    // png was not listed.
    m.SetFilter([](const TFileInfo& f) { return f.FileID == 8; });
    EXPECT_EQ(VisibleDescriptions(m), (QStringList{"h"}));

    m.ClearFilter();
    EXPECT_FALSE(m.HasFilter());
    EXPECT_EQ(m.VisibleCount(), 2);
}

// ---- Incremental search ----

TEST(ResultListModelSearch, FindsTheBeginningOfAShownDescription)
{
    TResultListModel m;
    m.SetDocuments({Doc(1, 1, "/a.txt", "Brief"), Doc(1, 2, "/b.jpg", "Bild"), Doc(1, 3, "/c.txt", "Birne"),
                    Doc(1, 4, "/d.txt", "bi")});
    // Hides Bild in row 1, which would otherwise be the first match for BI.
    m.ApplyExtensionFilter({"txt"});
    EXPECT_EQ(m.FindIncremental(0, "BI"), 2);  // row 1 is hidden
    // The search begins in row 3, goes on at row 0 after the end, passes over Brief and the hidden
    // Bild, and stops at Birne in row 2.
    EXPECT_EQ(m.FindIncremental(3, "bir"), 2); // wraps round; "bi" is too short
    EXPECT_EQ(m.FindIncremental(0, "x"), -1);
    EXPECT_EQ(IncrementalSearchCompare("äp", "Äpfel"), 0);
    // The first argument is the typed text and the second the description. Typing more than the
    // description holds is no match, even though the description begins the typed text.
    EXPECT_NE(IncrementalSearchCompare("äpfel", "Äp"), 0);
}

TEST(ResultListModelContent, DocumentsCarryTheirNodesAndFindRowTakesTheFirst)
{
    TResultListModel m;
    TFileInfo withNode = Doc(1, 5, "/a", "a");
    // Any pointer that is not one of the model's nodes would do here; SetDocuments has to
    // overwrite it with its own.
    withNode.Node = &m; // a stale node of the caller is not kept
    m.SetDocuments({withNode, Doc(2, 5, "/b", "b"), Doc(2, 5, "/c", "c")});
    const TFileInfos docs = m.Documents();
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(docs[0].Node, m.NodeAt(0));
    // Both numbers have to match: row 0 also has file 5 but belongs to database 1. Rows 1 and 2
    // share the pair, and the upper one is returned.
    EXPECT_EQ(m.FindRow(2, 5), 1);
    EXPECT_EQ(m.FindRow(3, 5), -1);
}

} // namespace
