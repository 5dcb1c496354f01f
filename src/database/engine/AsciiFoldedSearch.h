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
    std::string m_bytes;
    // The first and the last byte of the word, and the case bit a byte of the text gets
    // before it is compared with them (0x20 for a letter, else 0), sixteen times each, so a
    // search starts without building them.
    alignas(16) unsigned char m_first[16];
    alignas(16) unsigned char m_last[16];
    alignas(16) unsigned char m_firstCaseBit[16];
    alignas(16) unsigned char m_lastCaseBit[16];
};

} // namespace kv::db
