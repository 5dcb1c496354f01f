#pragma once
// Byte tests for UTF-8 text that is mostly ASCII: such text reads as Latin-1 and folds as
// ASCII, without a conversion.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kv::db {

// Whether no byte has its high bit set; eight bytes at a time, without a branch per byte.
inline bool IsAsciiBytes(const unsigned char* s, size_t n)
{
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, s + i, sizeof word);
        seen |= word;
    }
    for (; i < n; ++i)
        seen |= s[i];
    return (seen & 0x8080808080808080ULL) == 0;
}

// A-Z to a-z; every other byte, ASCII or not, stays.
inline unsigned char FoldAsciiByte(unsigned char c)
{
    return static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
}

} // namespace kv::db
