// The result list's values on its quick fill path against the way they were taken before
// (QFileInfo and QDateTime per row, texts folded at every sort, every row's hidden mark
// asked of the view): size and date as shown, the sort orders, and the rows the view hides,
// over generated files with missing ones, links, odd times and non-ASCII descriptions.
#include "ScopedTimeZone.h"
#include "common/Settings.h"
#include "mainwindow/results/ResultList.h"
#include "mainwindow/results/ResultListModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Size and date of a file as the list took them before.
void OldSizeAndDate(const QString& path, TFileInfo& rec)
{
    const QFileInfo fi(path);
    if (!path.isEmpty() && fi.exists()) {
        rec.FileDate = DateTimeFromQt(fi.lastModified());
        rec.SizeKB = static_cast<double>(fi.size()) / 1024.0;
    } else {
        rec.FileDate = -1.0;
        rec.SizeKB = -1.0;
    }
}

int64_t UtcMs(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

void SetTimes(const QString& path, int64_t ms, bool ofLink = false)
{
    struct timespec t[2];
    t[0].tv_sec = t[1].tv_sec = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    t[0].tv_nsec = t[1].tv_nsec = static_cast<long>((ms - int64_t(t[0].tv_sec) * 1000) * 1000000 + 654321);
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, ofLink ? AT_SYMLINK_NOFOLLOW : 0);
}

// A folder of documents and the paths the list is filled with.
class GeneratedDocuments {
public:
    GeneratedDocuments()
    {
        const QString root = m_dir.path() + QStringLiteral("/Dokumente äö 日本/");
        QDir().mkpath(root);
        const int64_t times[] = {
            UtcMs(2021, 3, 28, 0, 59, 59, 999), UtcMs(2021, 3, 28, 1, 0, 0), // Berlin springs forward
            UtcMs(2021, 10, 31, 0, 30, 0), UtcMs(2021, 10, 31, 1, 30, 0),    // the repeated hour
            UtcMs(2021, 11, 7, 6, 30, 0),                                    // New York falls back
            UtcMs(1969, 12, 31, 23, 59, 59, 999), UtcMs(1950, 7, 1, 12, 0, 0), UtcMs(1901, 12, 14, 0, 0, 0),
            UtcMs(2019, 12, 31, 23, 0, 0), // midnight in Berlin: the date shows no time
            UtcMs(2100, 6, 15, 12, 30, 0), UtcMs(2400, 2, 29, 23, 59, 59), UtcMs(2038, 1, 19, 3, 14, 8),
            0, -1,
        };
        const qint64 sizes[] = {0, 1, 1023, 1024, 1025, 1536, 1048583, 5368709120LL};
        const QString descriptions[] = {
            QStringLiteral("Äpfel"), QStringLiteral("äpfel"), QStringLiteral("apfel"), QStringLiteral("Zebra"),
            QStringLiteral("straße"), QStringLiteral("STRASSE"), QStringLiteral("Σίσυφος"), QStringLiteral("σίσυφος"),
            QStringLiteral("İstanbul"), QStringLiteral("ıslak"), QStringLiteral("ǅemal"), QStringLiteral("ﬁsch"),
            QStringLiteral("😀 Lächeln"), QStringLiteral("日本語"), QString(), QStringLiteral("Äpfel"),
            QStringLiteral("ｆｕｌｌ"), QStringLiteral("e\u0301cole"), QStringLiteral("école"), QStringLiteral("123"),
        };
        int n = 0;
        auto add = [&](const QString& path) {
            TFileInfo rec;
            rec.ServerID = 1 + n % 2;
            rec.FileID = n;
            rec.DirID = 1;
            rec.FullPath = path;
            rec.Description = descriptions[size_t(n) % std::size(descriptions)];
            ++n;
            m_docs << rec;
        };
        for (size_t i = 0; i < std::size(times); ++i) {
            for (size_t k = 0; k < 3; ++k) {
                const QString ext = QStringList{QStringLiteral("pdf"), QStringLiteral("TXT"), QStringLiteral("jpg")}[qsizetype(k)];
                const QString path = root + QStringLiteral("Datei %1-%2 ü.%3").arg(i).arg(k).arg(ext);
                QFile f(path);
                f.open(QIODevice::WriteOnly);
                f.resize(sizes[(i + k) % std::size(sizes)]);
                f.close();
                SetTimes(path, times[i] + int64_t(k) * 1234567);
                add(path);
            }
        }
        // A link is followed: its target's size and date; a link to nothing is a missing file.
        const QString target = m_docs[3].FullPath;
        const QString link = root + QStringLiteral("Verknüpfung.pdf");
        QFile::link(target, link);
        SetTimes(link, UtcMs(1999, 1, 1, 0, 0, 0), true);
        add(link);
        const QString dangling = root + QStringLiteral("ins Leere.pdf");
        QFile::link(root + QStringLiteral("gibt es nicht.pdf"), dangling);
        add(dangling);
        const QString folder = root + QStringLiteral("Ordner.pdf");
        QDir().mkpath(folder);
        SetTimes(folder, UtcMs(1988, 8, 8, 8, 8, 8));
        add(folder);
        add(root + QStringLiteral("fehlt.pdf"));
        add(QString());
        add(root + QStringLiteral("Datei 0-0 ü.pdf/"));             // a file named as a folder
        add(root + QStringLiteral("Datei 0-0 ü.pdf") + QChar(0));  // a name no file can have
        add(QStringLiteral("relativ.txt"));
    }

    // The records as the search fills them now, and as they were filled before.
    TFileInfos Filled() const
    {
        TFileInfos out;
        for (const TFileInfo& d : m_docs) {
            TFileInfo rec;
            FillFileInfo(d.ServerID, d.DirID, d.FileID, d.FullPath, d.Description, nullptr, rec);
            out << rec;
        }
        return out;
    }
    TFileInfos FilledBefore() const
    {
        TFileInfos out = m_docs;
        for (TFileInfo& rec : out)
            OldSizeAndDate(rec.FullPath, rec);
        return out;
    }

private:
    QTemporaryDir m_dir;
    TFileInfos m_docs;
};

class SizeAndDateOn {
public:
    SizeAndDateOn() : m_saved(Optionen.MitGroesseUndZeit) { Optionen.MitGroesseUndZeit = true; }
    ~SizeAndDateOn() { Optionen.MitGroesseUndZeit = m_saved; }

private:
    bool m_saved;
};

// The order the list sorted into before: the text columns by their texts folded at each sort,
// the others by CompareFileInfos; stable, ascending or descending.
std::vector<int> OrderBefore(const TFileInfos& docs, int column, Qt::SortOrder order)
{
    std::vector<int> rows(size_t(docs.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const TFileInfo& x = docs[a];
        const TFileInfo& y = docs[b];
        int c = 0;
        if (column == 2 || column == 3) {
            const QString& p = column == 2 ? x.FullPath : x.Description;
            const QString& q = column == 2 ? y.FullPath : y.Description;
            c = QString::compare(p.toCaseFolded(), q.toCaseFolded(), Qt::CaseSensitive);
        } else {
            c = CompareFileInfos(x, y, column);
        }
        return ascending ? c < 0 : c > 0;
    });
    return rows;
}

std::vector<int> FileIDs(const TResultListModel& model)
{
    std::vector<int> ids;
    for (int r = 0; r < model.Count(); ++r)
        ids.push_back(model.Record(r).FileID);
    return ids;
}

class ResultListValues : public ::testing::TestWithParam<const char*> {};

TEST_P(ResultListValues, SizeAndDateAsShownAreThoseOfBefore)
{
    const kvtest::ScopedTimeZone zone(GetParam());
    const SizeAndDateOn on;
    const GeneratedDocuments docs;
    const TFileInfos now = docs.Filled();
    const TFileInfos before = docs.FilledBefore();
    ASSERT_EQ(now.size(), before.size());
    TResultListModel model;
    model.SetIconProvider([](const QString&) { return QIcon(); });
    model.SetDocuments(now);
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        model.SetLocale(locale);
        for (qsizetype i = 0; i < now.size(); ++i) {
            const std::string path = now[i].FullPath.toStdString();
            // Bit for bit: the value decides the sort as much as the text.
            EXPECT_EQ(now[i].SizeKB, before[i].SizeKB) << path;
            EXPECT_EQ(now[i].FileDate, before[i].FileDate) << path;
            EXPECT_EQ(model.data(model.index(int(i), 4)).toString(), ResultSizeText(before[i].SizeKB, locale)) << path;
            EXPECT_EQ(model.data(model.index(int(i), 5)).toString(), ResultDateText(before[i].FileDate, locale)) << path;
        }
    }
    // The kinds the set must hold to mean anything: missing ones and times before 1970.
    EXPECT_GE(std::count_if(now.begin(), now.end(), [](const TFileInfo& f) { return f.SizeKB < 0; }), 5);
    EXPECT_TRUE(std::any_of(now.begin(), now.end(), [](const TFileInfo& f) { return f.FileDate >= 0 && f.FileDate < 25569; }));
}

INSTANTIATE_TEST_SUITE_P(Zones, ResultListValues, ::testing::Values("Europe/Berlin", "America/New_York", "UTC"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

TEST(ResultListValues, SortOrdersAreThoseOfBeforeAndFollowChangedRecords)
{
    const kvtest::ScopedTimeZone zone("Europe/Berlin");
    const SizeAndDateOn on;
    const GeneratedDocuments docs;
    TFileInfos records = docs.FilledBefore();
    TResultListModel model;
    model.SetIconProvider([](const QString&) { return QIcon(); });
    model.SetDocuments(docs.Filled());
    auto expectOrder = [&](int column, Qt::SortOrder order) {
        TFileInfos current;
        for (int r = 0; r < model.Count(); ++r)
            current << model.Record(r);
        std::vector<int> want;
        for (int r : OrderBefore(current, column, order))
            want.push_back(current[r].FileID);
        model.SortRows(column, order);
        EXPECT_EQ(FileIDs(model), want) << "column " << column << (order == Qt::AscendingOrder ? " up" : " down");
    };
    // Each column both ways, twice: the second sort of a column uses the keys kept from the first.
    for (int round = 0; round < 2; ++round) {
        for (int column = 0; column < ResultColumnCount; ++column) {
            expectOrder(column, Qt::AscendingOrder);
            expectOrder(column, Qt::DescendingOrder);
        }
    }
    // A changed description sorts by its new text, not by the key kept for the old one.
    model.SortRows(3, Qt::AscendingOrder);
    TFileInfo first = model.Record(0);
    first.Description = QStringLiteral("zzz zuletzt");
    model.SetRecord(0, first);
    expectOrder(3, Qt::AscendingOrder);
    EXPECT_NE(model.Record(0).Description, QStringLiteral("zzz zuletzt"));
    // Moved rows, then a sort: the order of the new arrangement.
    model.MoveRows({0, 5, 9}, model.Count() - 1, true);
    expectOrder(2, Qt::AscendingOrder);
    expectOrder(3, Qt::DescendingOrder);
}

// The rows the view hides, asked row by row, against the filter's marks.
void ExpectViewHidesTheFilteredRows(const TResultList& list, const char* step)
{
    const TResultListModel& model = list.Model();
    int hidden = 0;
    for (int r = 0; r < model.Count(); ++r) {
        EXPECT_EQ(list.isRowHidden(r, QModelIndex()), model.IsRowHidden(r)) << step << ", row " << r;
        hidden += model.IsRowHidden(r);
    }
    EXPECT_EQ(model.VisibleCount(), model.Count() - hidden) << step;
}

TEST(ResultListValues, TheViewHidesExactlyTheRowsTheFilterRejects)
{
    const SizeAndDateOn on;
    const GeneratedDocuments docs;
    TResultList list;
    list.Model().SetIconProvider([](const QString&) { return QIcon(); });
    list.resize(600, 400);
    list.show();
    list.SetDocuments(docs.Filled());
    ExpectViewHidesTheFilteredRows(list, "no filter");

    list.ApplyExtensionFilter({QStringLiteral("pdf")});
    ExpectViewHidesTheFilteredRows(list, "pdf only");
    list.SortTree(3, Qt::AscendingOrder);
    ExpectViewHidesTheFilteredRows(list, "sorted");
    list.ApplyExtensionFilter({QStringLiteral("txt"), QStringLiteral("jpg")}); // the marks swap
    ExpectViewHidesTheFilteredRows(list, "txt and jpg");
    list.Model().MoveRows({0, 1, 2, 7}, list.Model().Count() - 2, false);
    ExpectViewHidesTheFilteredRows(list, "moved");

    // A record that changes its extension keeps its mark until the filter runs again.
    TFileInfo rec = list.Model().Record(4);
    rec.FullPath += QStringLiteral(".pdf");
    list.Model().SetRecord(4, rec);
    list.ApplyExtensionFilter({QStringLiteral("pdf")});
    ExpectViewHidesTheFilteredRows(list, "changed record");

    // New documents under the active filter, and rows removed from them.
    TFileInfos again = docs.Filled();
    std::reverse(again.begin(), again.end());
    list.SetDocuments(std::move(again));
    ExpectViewHidesTheFilteredRows(list, "new documents");
    QList<void*> gone;
    for (int r = 0; r < list.Model().Count(); r += 3)
        gone << list.Model().NodeAt(r);
    list.RemoveNodes(gone);
    ExpectViewHidesTheFilteredRows(list, "removed rows");
    list.ApplyExtensionFilter({QStringLiteral("pdf")}); // the same filter again
    ExpectViewHidesTheFilteredRows(list, "same filter");

    list.ClearFilter();
    ExpectViewHidesTheFilteredRows(list, "filter off");
    EXPECT_EQ(list.Model().VisibleCount(), list.Model().Count());
}

} // namespace
