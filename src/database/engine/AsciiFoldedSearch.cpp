/*
 * Finds a lowered needle in text, ignoring the case of ASCII letters. The constructor spreads the
 * needle's first and last byte and their case bits over blocks, which FoundIn compares with
 * sixteen start positions at a time; MatchesAt then confirms each candidate in full.
 */
#include "database/engine/AsciiFoldedSearch.h"

#include "database/engine/AsciiBytes.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv::db {

namespace {
// OR-ing 0x20 turns 'K' (0x4B) into 'k' (0x6B). Other bytes get 0, or '[' (0x5B) would pass for
// '{' (0x7B).
unsigned char CaseBit(unsigned char lowered)
{
    return lowered >= 'a' && lowered <= 'z' ? 0x20 : 0;
}

inline bool MatchesAt(const unsigned char* at, const std::string& lowered)
{
    for (size_t j = 0; j < lowered.size(); ++j) {
        if (FoldAsciiByte(at[j]) != static_cast<unsigned char>(lowered[j]))
            return false;
    }
    return true;
}
} // namespace

// The needle must not be empty, since front and back need a byte, and must be lowered already: an
// 'A' in it would match nothing.
AsciiFoldedNeedle::AsciiFoldedNeedle(std::string lowered) : m_bytes(std::move(lowered))
{
    const auto first = static_cast<unsigned char>(m_bytes.front());
    const auto last = static_cast<unsigned char>(m_bytes.back());
    std::memset(m_first, first, sizeof m_first);
    std::memset(m_last, last, sizeof m_last);
    std::memset(m_firstCaseBit, CaseBit(first), sizeof m_firstCaseBit);
    std::memset(m_lastCaseBit, CaseBit(last), sizeof m_lastCaseBit);
}

bool AsciiFoldedNeedle::FoundIn(const unsigned char* text, size_t n) const
{
    const size_t m = m_bytes.size();
    if (n < m)
        return false;
    const size_t starts = n - m + 1;
    const unsigned char first = m_first[0];
    const unsigned char last = m_last[0];
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen start positions at once: those whose first and last byte fit are checked in
    // full. The last block may overlap the one before it, so no load reads past the text.
    if (starts >= 16) {
        // These aligned loads need the member arrays on 16-byte boundaries.
        const __m128i firstV = _mm_load_si128(reinterpret_cast<const __m128i*>(m_first));
        const __m128i lastV = _mm_load_si128(reinterpret_cast<const __m128i*>(m_last));
        const __m128i firstBit = _mm_load_si128(reinterpret_cast<const __m128i*>(m_firstCaseBit));
        const __m128i lastBit = _mm_load_si128(reinterpret_cast<const __m128i*>(m_lastCaseBit));
        for (;;) {
            // With n = 20 and m = 3 there are 18 starts: the blocks begin at 0 and 2, and the last
            // tail load ends at byte 19.
            const size_t at = i + 16 <= starts ? i : starts - 16;
            const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m - 1));
            const __m128i fit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(heads, firstBit), firstV),
                                              _mm_cmpeq_epi8(_mm_or_si128(tails, lastBit), lastV));
            // Each set bit is a candidate start; mask & (mask - 1) drops the lowest one after its
            // check.
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(fit)); mask != 0; mask &= mask - 1) {
                if (MatchesAt(text + at + static_cast<size_t>(__builtin_ctz(mask)), m_bytes))
                    return true;
            }
            if (at + 16 == starts)
                return false;
            i += 16;
        }
    }
#endif
    // Reached with i = 0, for fewer than 16 starts or without SSE2.
    for (; i < starts; ++i) {
        if (FoldAsciiByte(text[i]) == first && FoldAsciiByte(text[i + m - 1]) == last && MatchesAt(text + i, m_bytes))
            return true;
    }
    return false;
}

} // namespace kv::db
