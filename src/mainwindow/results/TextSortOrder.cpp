#include "mainwindow/results/TextSortOrder.h"

#include "common/SideBySide.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kUnits = 4;                 // units per number
constexpr uint32_t kGoesOn = kUnits + 1;     // the rank of a text that goes on past the number
constexpr size_t kTextsPerShare = 8192;      // below this one thread orders them
constexpr size_t kBucketsPerShare = 4;       // buckets are handed out to threads as they finish
static_assert(kMostSideBySide * kBucketsPerShare <= 256, "a bucket number is a byte");
constexpr size_t kSamplesPerBucket = 32;
constexpr size_t kMostByInsertion = 16;      // ranges this small are ordered by insertion
constexpr size_t kMostByComparison = 64;     // ranges this small are ordered by comparing heads
constexpr size_t kPrefetchAhead = 8;         // texts read ahead while taking the heads

// One text at one offset: its next four units (0 past the end) and how many of them it has,
// kGoesOn when it has more. Texts that agree before the offset are ordered first by (Head,
// Rank): where the heads are equal the one ending first is the shorter one, a prefix of the
// other. Lists are indexed by 32 bits: the result list counts its rows in int.
struct TItem {
    uint64_t Head;
    uint32_t Index;
    uint32_t Rank;
};

TItem ItemAt(std::u16string_view text, uint32_t index, size_t offset)
{
    uint64_t head = 0;
    const size_t left = text.size() > offset ? text.size() - offset : 0;
    if (left >= kUnits) {
        const char16_t* p = text.data() + offset;
        head = (uint64_t(p[0]) << 48) | (uint64_t(p[1]) << 32) | (uint64_t(p[2]) << 16) | uint64_t(p[3]);
    } else {
        for (size_t k = 0; k < kUnits; ++k)
            head = (head << 16) | (k < left ? text[offset + k] : 0u);
    }
    return {head, index, uint32_t(std::min<size_t>(left, kGoesOn))};
}

// a before b as QString::compare orders them, four units compared at a time.
bool TextBefore(std::u16string_view a, std::u16string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; k + kUnits <= common; k += kUnits) {
            uint64_t x, y;
            std::memcpy(&x, a.data() + k, sizeof x);
            std::memcpy(&y, b.data() + k, sizeof y);
            if (x != y) {
                k += size_t(std::countr_zero(x ^ y)) / 16;
                return a[k] < b[k];
            }
        }
    }
    for (; k < common; ++k) {
        if (a[k] != b[k])
            return a[k] < b[k];
    }
    return a.size() < b.size();
}

class TSorter {
public:
    TSorter(const std::vector<std::u16string_view>& texts, bool ascending) : m_texts(texts), m_ascending(ascending) {}

    // Orders items[begin, end), whose texts agree before offset and which stand in the order
    // of their indexes; their heads and ranks at offset are set when headsSet. scratch is
    // this thread's own. Equal keys keep that order, so every sort here can break ties by
    // the index instead of being stable, and the ranges it hands on keep standing so.
    void Sort(std::vector<TItem>& items, std::vector<TItem>& scratch, size_t begin, size_t end, size_t offset,
              bool headsSet) const
    {
        struct TRange {
            size_t Begin, End, Offset;
        };
        std::vector<TRange> todo{{begin, end, offset}};
        while (!todo.empty()) {
            const TRange r = todo.back();
            todo.pop_back();
            TItem* const first = items.data() + r.Begin;
            const size_t n = r.End - r.Begin;
            if (!headsSet)
                TakeHeads(first, n, r.Offset);
            headsSet = false;
            if (n <= kMostByInsertion) {
                InsertionSort(first, n, r.Offset + kUnits);
                continue;
            }
            uint64_t headBits = 0; // the bits in which some heads differ from the first
            for (size_t i = 1; i < n; ++i)
                headBits |= first[i].Head ^ first[0].Head;
            if (headBits != 0 && n <= kMostByComparison)
                std::sort(first, first + n, [this](const TItem& a, const TItem& b) { return HeadBefore(a, b); });
            else if (headBits != 0)
                RadixSort(first, n, scratch, headBits);
            for (size_t g = 0; g < n;) {
                size_t h = g + 1;
                while (h < n && first[h].Head == first[g].Head)
                    ++h;
                if (h - g > 1)
                    OrderEqualHeads(first, g, h, scratch, [&](size_t from, size_t to) {
                        todo.push_back({r.Begin + from, r.Begin + to, r.Offset + kUnits});
                    });
                g = h;
            }
        }
    }

    // Ascending order of two items at one offset; texts with equal heads that go on are
    // compared from next on.
    bool Less(const TItem& a, const TItem& b, size_t next) const
    {
        if (a.Head != b.Head)
            return a.Head < b.Head;
        if (a.Rank != b.Rank || a.Rank != kGoesOn)
            return a.Rank < b.Rank;
        return TextBefore(m_texts[a.Index].substr(next), m_texts[b.Index].substr(next));
    }

private:
    // The texts are read in sorted order, far apart: their views are fetched early, their
    // units a little later.
    void TakeHeads(TItem* first, size_t n, size_t offset) const
    {
        for (size_t i = 0; i < n; ++i) {
            if (i + 2 * kPrefetchAhead < n)
                __builtin_prefetch(&m_texts[first[i + 2 * kPrefetchAhead].Index]);
            if (i + kPrefetchAhead < n)
                __builtin_prefetch(m_texts[first[i + kPrefetchAhead].Index].data() + offset);
            first[i] = ItemAt(m_texts[first[i].Index], first[i].Index, offset);
        }
    }

    bool HeadBefore(const TItem& a, const TItem& b) const
    {
        if (a.Head != b.Head)
            return m_ascending ? a.Head < b.Head : a.Head > b.Head;
        return a.Index < b.Index;
    }

    // Texts of one head, first[begin, end): those ending within it differ only in length (the
    // units past the shorter end are zero in both); mostly all of them go on, or one text
    // ends right at the head's end. The ones going on are handed to goOn(from, to) for the
    // next offset.
    template <typename TGoOn>
    void OrderEqualHeads(TItem* first, size_t begin, size_t end, std::vector<TItem>& scratch, TGoOn goOn) const
    {
        const bool mixed = std::any_of(first + begin + 1, first + end, [&](const TItem& item) { return item.Rank != first[begin].Rank; });
        if (mixed)
            SortByRank(first + begin, end - begin, scratch);
        // The texts going on are the last ones ascending, the first ones descending.
        size_t from = begin, to = end;
        if (m_ascending) {
            while (from < end && first[from].Rank != kGoesOn)
                ++from;
        } else {
            to = begin;
            while (to < end && first[to].Rank == kGoesOn)
                ++to;
        }
        if (to - from > 1)
            goOn(from, to);
    }

    // Stable, by counting: ranks are small.
    void SortByRank(TItem* first, size_t n, std::vector<TItem>& scratch) const
    {
        std::array<size_t, kGoesOn + 2> starts{};
        for (size_t i = 0; i < n; ++i)
            ++starts[RankDigit(first[i]) + 1];
        for (size_t d = 1; d < starts.size(); ++d)
            starts[d] += starts[d - 1];
        if (scratch.size() < n)
            scratch.resize(n);
        for (size_t i = 0; i < n; ++i)
            scratch[starts[RankDigit(first[i])]++] = first[i];
        std::copy(scratch.begin(), scratch.begin() + long(n), first);
    }

    uint32_t RankDigit(const TItem& item) const { return m_ascending ? item.Rank : kGoesOn - item.Rank; }

    // Stable.
    void InsertionSort(TItem* first, size_t n, size_t next) const
    {
        const auto before = [&](const TItem& a, const TItem& b) { return m_ascending ? Less(a, b, next) : Less(b, a, next); };
        for (size_t i = 1; i < n; ++i) {
            const TItem item = first[i];
            size_t j = i;
            for (; j > 0 && before(item, first[j - 1]); --j)
                first[j] = first[j - 1];
            first[j] = item;
        }
    }

    // Stable least-significant-digit passes over the bytes of the heads in which they differ.
    void RadixSort(TItem* first, size_t n, std::vector<TItem>& scratch, uint64_t headBits) const
    {
        std::array<unsigned, 8> shifts{};
        size_t passes = 0;
        for (unsigned shift = 0; shift < 64; shift += 8)
            if ((headBits >> shift) & 0xffu)
                shifts[passes++] = shift;
        const uint64_t flip = m_ascending ? 0 : ~uint64_t(0);
        std::array<std::array<uint32_t, 256>, 8> counts;
        for (size_t p = 0; p < passes; ++p)
            counts[p].fill(0);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t key = first[i].Head ^ flip;
            for (size_t p = 0; p < passes; ++p)
                ++counts[p][(key >> shifts[p]) & 0xffu];
        }
        if (scratch.size() < n)
            scratch.resize(n);
        TItem* from = first;
        TItem* to = scratch.data();
        for (size_t p = 0; p < passes; ++p) {
            auto& count = counts[p];
            uint32_t sum = 0;
            for (uint32_t& c : count) {
                const uint32_t k = c;
                c = sum;
                sum += k;
            }
            for (size_t i = 0; i < n; ++i)
                to[count[((from[i].Head ^ flip) >> shifts[p]) & 0xffu]++] = from[i];
            std::swap(from, to);
        }
        if (from != first)
            std::copy(from, from + n, first);
    }

    const std::vector<std::u16string_view>& m_texts;
    bool m_ascending;
};

// Large lists go into buckets by sampled texts (a bucket's texts all come before the next
// bucket's), keeping their given order inside each bucket; then the buckets are ordered side
// by side, so their concatenation is the whole stable order.
void OrderInBuckets(const std::vector<std::u16string_view>& texts, const TSorter& sorter, bool ascending,
                    size_t shares, std::vector<size_t>& order)
{
    const size_t n = texts.size();
    const size_t buckets = shares * kBucketsPerShare;
    const size_t step = std::max<size_t>(1, n / (buckets * kSamplesPerBucket));
    std::vector<TItem> sample;
    for (size_t i = 0; i < n; i += step)
        sample.push_back(ItemAt(texts[i], uint32_t(i), 0));
    std::sort(sample.begin(), sample.end(), [&](const TItem& a, const TItem& b) { return sorter.Less(a, b, kUnits); });
    std::vector<TItem> splitters; // bucket b holds texts in (splitters[b-1], splitters[b]]
    for (size_t b = 1; b < buckets; ++b)
        splitters.push_back(sample[b * sample.size() / buckets]);
    const auto bucketOf = [&](const TItem& item) {
        const auto b = size_t(std::partition_point(splitters.begin(), splitters.end(),
                                                   [&](const TItem& s) { return sorter.Less(s, item, kUnits); }) -
                              splitters.begin());
        return uint8_t(ascending ? b : buckets - 1 - b);
    };
    // Each share takes the heads of its texts while they are at hand, counts them per bucket,
    // then places them from its own starts.
    std::vector<TItem> items(n);
    std::vector<uint8_t> bucket(n);
    std::vector<std::vector<size_t>> starts(shares, std::vector<size_t>(buckets, 0));
    const size_t share = (n + shares - 1) / shares;
    const auto eachShare = [&](auto work) {
        SideBySide(shares, 1, [&](size_t firstShare, size_t lastShare) {
            for (size_t s = firstShare; s < lastShare; ++s)
                work(s, s * share, std::min(n, (s + 1) * share));
        });
    };
    // The counts and starts are copied to each thread and back: counters of other threads
    // in the same cache line would slow every step.
    eachShare([&](size_t s, size_t begin, size_t end) {
        std::vector<size_t> count(buckets, 0);
        for (size_t i = begin; i < end; ++i) {
            if (i + kPrefetchAhead < end)
                __builtin_prefetch(texts[i + kPrefetchAhead].data());
            items[i] = ItemAt(texts[i], uint32_t(i), 0);
            bucket[i] = bucketOf(items[i]);
            ++count[bucket[i]];
        }
        starts[s] = std::move(count);
    });
    std::vector<size_t> bucketStart(buckets + 1, 0);
    for (size_t b = 0, sum = 0; b < buckets; ++b) {
        bucketStart[b] = sum;
        for (size_t s = 0; s < shares; ++s) {
            const size_t k = starts[s][b];
            starts[s][b] = sum;
            sum += k;
        }
        bucketStart[b + 1] = sum;
    }
    std::vector<TItem> placed(n);
    eachShare([&](size_t s, size_t begin, size_t end) {
        std::vector<size_t> next = starts[s];
        for (size_t i = begin; i < end; ++i)
            placed[next[bucket[i]]++] = items[i];
    });
    // The largest buckets first, each to the next free thread.
    std::vector<size_t> largestFirst(buckets);
    for (size_t b = 0; b < buckets; ++b)
        largestFirst[b] = b;
    std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](size_t a, size_t b) {
        return bucketStart[a + 1] - bucketStart[a] > bucketStart[b + 1] - bucketStart[b];
    });
    std::atomic<size_t> nextBucket{0};
    SideBySide(shares, 1, [&](size_t, size_t) {
        std::vector<TItem> scratch;
        for (size_t k; (k = nextBucket.fetch_add(1)) < buckets;) {
            const size_t b = largestFirst[k];
            sorter.Sort(placed, scratch, bucketStart[b], bucketStart[b + 1], 0, true);
            for (size_t i = bucketStart[b]; i < bucketStart[b + 1]; ++i)
                order[i] = placed[i].Index;
        }
    });
}

} // namespace

std::vector<size_t> StableTextOrder(const std::vector<std::u16string_view>& texts, bool ascending)
{
    const size_t n = texts.size();
    std::vector<size_t> order(n);
    const TSorter sorter(texts, ascending);
    const size_t shares = SharesFor(n, kTextsPerShare);
    if (shares > 1) {
        OrderInBuckets(texts, sorter, ascending, shares, order);
        return order;
    }
    std::vector<TItem> items(n), scratch;
    for (size_t i = 0; i < n; ++i)
        items[i] = ItemAt(texts[i], uint32_t(i), 0);
    sorter.Sort(items, scratch, 0, n, 0, true);
    for (size_t i = 0; i < n; ++i)
        order[i] = items[i].Index;
    return order;
}
