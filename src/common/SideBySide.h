#pragma once
// Work over a range of items split into shares, each share on a thread of its own, the first
// on the calling thread. Small ranges stay on one thread: starting others would cost more.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

inline constexpr unsigned kMostSideBySide = 4;

// The number of shares for n items when each share should hold at least perShare items.
inline size_t SharesFor(size_t n, size_t perShare)
{
    const size_t cores = std::max(1u, std::min(kMostSideBySide, std::thread::hardware_concurrency()));
    return std::min(cores, std::max<size_t>(1, n / std::max<size_t>(1, perShare)));
}

// Calls work(begin, end) for each share of [0, n); returns when all are done. Each call must
// touch only its own items.
template <typename TWork>
void SideBySide(size_t n, size_t perShare, TWork work)
{
    const size_t shares = SharesFor(n, perShare);
    const size_t share = shares ? (n + shares - 1) / shares : n;
    std::vector<std::jthread> helpers;
    for (size_t s = 1; s < shares; ++s) {
        const size_t begin = std::min(n, s * share), end = std::min(n, (s + 1) * share);
        helpers.emplace_back([&work, begin, end] { work(begin, end); });
    }
    work(size_t(0), std::min(n, share));
}
