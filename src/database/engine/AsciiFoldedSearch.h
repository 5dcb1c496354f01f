#pragma once
// Case-insensitive search of an ASCII word in stored bytes, without a lowered copy of them.

#include <cstddef>
#include <string>

namespace kv::db {

class AsciiFoldedNeedle {
public:
    // lowered: the word in lower case, every byte below 0x80, not empty.
    explicit AsciiFoldedNeedle(std::string lowered);

    // Whether text[0..n) holds the word with A-Z taken as a-z. An ASCII byte of UTF-8 is
    // always a character of its own, so a hit in the bytes is a hit in the characters.
    bool FoundIn(const unsigned char* text, size_t n) const;

private:
    bool MatchesAt(const unsigned char* at) const;

    std::string m_bytes;
    // A letter compares with its case bit set on both sides; any other byte as it stands.
    unsigned char m_firstCaseBit;
    unsigned char m_lastCaseBit;
};

} // namespace kv::db
