#include "mainwindow/results/TextSortOrder.h"

#include "common/SideBySide.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kUnits = 4; // units per number
constexpr size_t kTextsPerShare = 8192; // below this one thread orders them

struct TItem {
    uint64_t Head; // the units from the current offset on, 0 past the end
    size_t Index;
};

uint64_t HeadAt(std::u16string_view text, size_t offset)
{
    uint64_t head = 0;
    for (size_t k = offset; k < offset + kUnits; ++k)
        head = (head << 16) | (k < text.size() ? text[k] : 0u);
    return head;
}

class TSorter {
public:
    TSorter(const std::vector<std::u16string_view>& texts, bool ascending) : m_texts(texts), m_ascending(ascending) {}

    // Orders items[begin, end), whose texts agree before offset.
    void Sort(std::vector<TItem>& items, size_t begin, size_t end, size_t offset) const
    {
        if (end - begin < 2)
            return;
        bool same = true;
        for (size_t i = begin; i < end; ++i) {
            items[i].Head = HeadAt(m_texts[items[i].Index], offset);
            same = same && items[i].Head == items[begin].Head;
        }
        if (!same) {
            std::stable_sort(items.begin() + long(begin), items.begin() + long(end), [this](const TItem& a, const TItem& b) {
                return m_ascending ? a.Head < b.Head : a.Head > b.Head;
            });
        }
        for (size_t g = begin; g < end;) {
            size_t h = g + 1;
            while (h < end && items[h].Head == items[g].Head)
                ++h;
            SortEqualHeads(items, g, h, offset);
            g = h;
        }
    }

private:
    // Texts of one head: those ending within these units differ only in length (the units
    // past the shorter end are zero in both); the longer ones go on at the next offset.
    void SortEqualHeads(std::vector<TItem>& items, size_t begin, size_t end, size_t offset) const
    {
        if (end - begin < 2)
            return;
        const size_t limit = offset + kUnits;
        auto rank = [&](const TItem& item) { return std::min(m_texts[item.Index].size(), limit + 1); };
        const bool anyEnds = std::any_of(items.begin() + long(begin), items.begin() + long(end),
                                         [&](const TItem& item) { return m_texts[item.Index].size() <= limit; });
        if (!anyEnds) {
            Sort(items, begin, end, limit);
            return;
        }
        std::stable_sort(items.begin() + long(begin), items.begin() + long(end), [&](const TItem& a, const TItem& b) {
            return m_ascending ? rank(a) < rank(b) : rank(a) > rank(b);
        });
        // The texts going on are the last ones ascending, the first ones descending.
        size_t from = begin, to = end;
        if (m_ascending) {
            while (from < end && rank(items[from]) <= limit)
                ++from;
        } else {
            to = begin;
            while (to < end && rank(items[to]) > limit)
                ++to;
        }
        Sort(items, from, to, limit);
    }

    const std::vector<std::u16string_view>& m_texts;
    bool m_ascending;
};

} // namespace

std::vector<size_t> StableTextOrder(const std::vector<std::u16string_view>& texts, bool ascending)
{
    const size_t n = texts.size();
    std::vector<TItem> items(n);
    SideBySide(n, kTextsPerShare, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            items[i] = {HeadAt(texts[i], 0), i};
    });
    const TSorter sorter(texts, ascending);
    const size_t shares = SharesFor(n, kTextsPerShare);
    if (shares <= 1) {
        sorter.Sort(items, 0, n, 0);
    } else {
        // Large lists go into buckets by their first units (a bucket's texts all come before
        // the next bucket's), keeping their given order inside each bucket; then the buckets
        // are ordered side by side, so their concatenation is the whole stable order.
        std::vector<uint64_t> sample;
        const size_t step = std::max<size_t>(1, n / 256);
        for (size_t i = 0; i < n; i += step)
            sample.push_back(items[i].Head);
        std::sort(sample.begin(), sample.end());
        std::vector<uint64_t> splitters; // bucket b holds heads in (splitters[b-1], splitters[b]]
        for (size_t b = 1; b < shares; ++b)
            splitters.push_back(sample[b * sample.size() / shares]);
        const auto bucketOf = [&](uint64_t head) {
            const auto b = size_t(std::lower_bound(splitters.begin(), splitters.end(), head) - splitters.begin());
            return ascending ? b : shares - 1 - b;
        };
        std::vector<size_t> starts(shares + 1, 0);
        std::vector<uint8_t> bucket(n);
        for (size_t i = 0; i < n; ++i) {
            bucket[i] = uint8_t(bucketOf(items[i].Head));
            ++starts[bucket[i] + 1];
        }
        for (size_t b = 1; b <= shares; ++b)
            starts[b] += starts[b - 1];
        std::vector<TItem> placed(n);
        std::vector<size_t> next(starts.begin(), starts.end() - 1);
        for (size_t i = 0; i < n; ++i)
            placed[next[bucket[i]]++] = items[i];
        items = std::move(placed);
        SideBySide(shares, 1, [&](size_t first, size_t last) {
            for (size_t b = first; b < last; ++b)
                sorter.Sort(items, starts[b], starts[b + 1], 0);
        });
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = items[i].Index;
    return order;
}
