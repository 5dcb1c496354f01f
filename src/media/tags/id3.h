#pragma once
// Reads, and never writes, the 128-byte ID3v1 or ID3v1.1 tag at the end of a file.

#include "ByteSource.h"

#include <cstdint>
#include <string>

namespace Id3v1Code {
inline constexpr uint16_t Ok = 0x0000;
inline constexpr uint16_t OpenFailed = kTagOpenFailed;
inline constexpr uint16_t ReadError = kTagReadError;
inline constexpr uint16_t IOError = kTagIOError;
inline constexpr uint16_t NoTag = 0x1000;
inline constexpr uint16_t WarnGenre = 0x80; // a genre byte beyond the table, other than 255
} // namespace Id3v1Code

inline constexpr uint8_t kNoGenre = 255;
inline constexpr int kGenreCount = 148;

// The genre names 0..147: the ID3v1 list and its common extension.
extern const char* const GenreNames[kGenreCount];

class Tid3tag {
public:
    bool IsV11 = false;
    std::string FileName;
    std::string Title;
    std::string Artist;
    std::string Album;
    std::string Year;
    std::string Comment;
    uint8_t Genre = kNoGenre;
    uint8_t Track = 0;

    uint16_t LoadFromFile(const std::string& fileName);
    uint16_t LoadFromSource(TByteSource& source);

private:
    void Reset();
};
