/*
 * Reads the last 128 bytes of a source and cuts them into fixed-position fields. Both loads clear
 * the old values first, so a failed load leaves no texts of the previous song.
 */
#include "id3.h"

#include <cstring>

namespace {

constexpr size_t kTagBytes = 128;

// A field without its trailing blanks, zeros and $FF bytes; those inside it stay.
std::string TrimmedField(const uint8_t* field, size_t length)
{
    while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == 0 || field[length - 1] == 0xFF))
        --length;
    return std::string(reinterpret_cast<const char*>(field), length);
}

} // namespace

void Tid3tag::Reset()
{
    IsV11 = false;
    Title.clear();
    Artist.clear();
    Album.clear();
    Year.clear();
    Comment.clear();
    Genre = kNoGenre;
    Track = 0;
}

uint16_t Tid3tag::LoadFromFile(const std::string& fileName)
{
    FileName = fileName;
    TFileByteSource file;
    if (file.Open(fileName) != 0) {
        Reset();
        return Id3v1Code::OpenFailed;
    }
    return LoadFromSource(file);
}

uint16_t Tid3tag::LoadFromSource(TByteSource& source)
{
    Reset();
    uint8_t tag[kTagBytes];
    try {
        const uint64_t size = source.Size();
        // Keeps the unsigned subtraction below from wrapping around on a short file.
        if (size < kTagBytes)
            return Id3v1Code::NoTag;
        source.ReadAt(size - kTagBytes, tag, kTagBytes);
    } catch (const ETagSourceError& e) {
        return e.Code;
    }
    if (std::memcmp(tag, "TAG", 3) != 0)
        return Id3v1Code::NoTag;
    Title = TrimmedField(tag + 3, 30);
    Artist = TrimmedField(tag + 33, 30);
    Album = TrimmedField(tag + 63, 30);
    Year = TrimmedField(tag + 93, 4);
    const uint8_t* comment = tag + 97;
    // A zero at comment byte 28 followed by a nonzero byte 29 marks ID3v1.1: byte 29 is the track,
    // and the comment shrinks from 30 to 28 bytes.
    if (comment[28] == 0 && comment[29] != 0) {
        IsV11 = true;
        Track = comment[29];
        Comment = TrimmedField(comment, 28);
    } else {
        Comment = TrimmedField(comment, 30);
    }
    Genre = tag[127];
    // Genres 148 to 254 give the warning, 255 does not. The fields stay filled either way.
    return Genre >= kGenreCount && Genre != kNoGenre ? Id3v1Code::WarnGenre : Id3v1Code::Ok;
}
