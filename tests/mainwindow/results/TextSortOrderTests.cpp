// The quick text order against a stable sort with QString::compare, over texts with long
// shared beginnings, embedded zero units, surrogate pairs, empty texts and duplicates.
#include "mainwindow/results/TextSortOrder.h"

#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Gives the expected result as indices into texts, starting from 0, 1, 2 and so on, so that it can
// be compared with QuickOrder element by element.
std::vector<size_t> OrderByQString(const std::vector<QString>& texts, bool ascending)
{
    std::vector<size_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort must be stable, because equal texts have to keep rising indices in both directions.
    // For {"b", "a", "b"} this gives 1, 0, 2 ascending and 0, 2, 1 descending; simply reversing
    // the ascending list would swap the two "b".
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = QString::compare(texts[a], texts[b], Qt::CaseSensitive);
        // Both branches are false for equal texts, as std::stable_sort requires of its comparison.
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

std::vector<size_t> QuickOrder(const std::vector<QString>& texts, bool ascending)
{
    std::vector<std::u16string_view> views;
    // The views point into the buffers of texts, so texts must stay alive and unchanged until the
    // order has been computed. The returned indices no longer depend on them.
    for (const QString& t : texts)
        views.emplace_back(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
    return StableTextOrder(views, ascending);
}

// Texts built from few units, so that beginnings, lengths and whole texts repeat often.
std::vector<QString> RandomTexts(quint32 seed, int count)
{
    // Each unit is drawn on its own, so the surrogate halves occur unpaired as well as in pairs.
    // The last unit lies above the surrogates: compared by code units, the pair d83d de00 comes
    // before ff46, although its code point is the higher one.
    const char16_t units[] = {u'\0', u'a', u'b', u'z', u'\u00e4', u'\u65e5', u'\xd83d', u'\xde00', u'\xff46'};
    const QString shared = QStringLiteral("/home/user/Dokumente/Ordner/");
    QRandomGenerator rnd(seed);
    std::vector<QString> texts;
    for (int i = 0; i < count; ++i) {
        // About one text in three gets the 28 shared units. With 0 to 13 drawn units after them a
        // text has at most 41, and one without either part is empty.
        QString t = rnd.bounded(3) == 0 ? shared : QString();
        const int length = int(rnd.bounded(14));
        for (int k = 0; k < length; ++k)
            t += QChar(units[rnd.bounded(int(std::size(units)))]);
        texts.push_back(t);
    }
    return texts;
}

TEST(TextSortOrder, OrdersAsQStringCompareAndKeepsEqualTextsInPlace)
{
    for (quint32 seed = 1; seed <= 40; ++seed) {
        // The list grows with the seed, from 26 texts to 1001.
        const std::vector<QString> texts = RandomTexts(seed, 1 + int(seed) * 25);
        for (bool ascending : {true, false})
            ASSERT_EQ(QuickOrder(texts, ascending), OrderByQString(texts, ascending)) << "seed " << seed << (ascending ? " up" : " down");
    }
}

// Lists large enough to be ordered in buckets side by side: few distinct beginnings (one
// bucket then holds most texts), many, and texts that all begin alike.
TEST(TextSortOrder, LargeListsOrderedSideBySide)
{
    for (quint32 seed : {101u, 102u}) {
        std::vector<QString> texts = RandomTexts(seed, 40000);
        for (bool ascending : {true, false})
            ASSERT_EQ(QuickOrder(texts, ascending), OrderByQString(texts, ascending)) << "seed " << seed << (ascending ? " up" : " down");
    }
    QRandomGenerator rnd(7);
    std::vector<QString> numbered, alike;
    for (int i = 0; i < 30000; ++i) {
        numbered.push_back(QString::number(rnd.bounded(100000)) + QStringLiteral(" of the ") + QString::number(i % 13));
        // Only 50 different texts fill 30000 places, so nearly the whole result depends on equal
        // texts keeping their order.
        alike.push_back(QStringLiteral("same") + QString::number(rnd.bounded(50)));
    }
    for (bool ascending : {true, false}) {
        ASSERT_EQ(QuickOrder(numbered, ascending), OrderByQString(numbered, ascending)) << (ascending ? "up" : "down");
        ASSERT_EQ(QuickOrder(alike, ascending), OrderByQString(alike, ascending)) << (ascending ? "up" : "down");
    }
}

TEST(TextSortOrder, TextsThatDifferOnlyInTrailingZeroUnits)
{
    // Ascending, the expected order is 5, 6, 1, 7, 2, 0, 4, 3: a text comes before any longer one
    // that begins with it, even if only zero units follow. The two "ab" stay as 1, 7 in both
    // directions.
    const std::vector<QString> texts = {QStringLiteral("ab") + QChar(0) + QChar(0), QStringLiteral("ab"),
                                        QStringLiteral("ab") + QChar(0), QStringLiteral("abcd") + QChar(0),
                                        QStringLiteral("abcd"), QString(), QString(QChar(0)), QStringLiteral("ab")};
    for (bool ascending : {true, false})
        EXPECT_EQ(QuickOrder(texts, ascending), OrderByQString(texts, ascending)) << (ascending ? "up" : "down");
    EXPECT_TRUE(QuickOrder({}, true).empty());
}

} // namespace
