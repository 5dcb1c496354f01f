// The ID3v1 reader and the song information over the memory source.
#include "media/tags/ByteSource.h"
#include "media/tags/MP3Interface.h"
#include "media/tags/Utf8.h"
#include "media/tags/id3.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryByteSource source(data, size);
    Tid3tag tag;
    const uint16_t code = tag.LoadFromSource(source);
    if (code != 0 && code != Id3v1Code::WarnGenre && code != Id3v1Code::NoTag)
        __builtin_trap();
    if (tag.Title.size() > 30 || tag.Artist.size() > 30 || tag.Album.size() > 30 || tag.Year.size() > 4
        || tag.Comment.size() > (tag.IsV11 ? 28u : 30u) || (!tag.IsV11 && tag.Track != 0))
        __builtin_trap();
    TSongInfo info;
    const bool found = GetMP3InfoFromSource(source, info);
    if (code == 0 && (!found || info.Title != Latin1ToUtf8(tag.Title) || info.Comment != Latin1ToUtf8(tag.Comment)))
        __builtin_trap();
    // Only the genre of a tag with an unknown genre byte is lost.
    if (code == Id3v1Code::WarnGenre && !found)
        __builtin_trap();
    if (!found && (info.Title != "?" || info.Artist != "?" || info.Album != "?" || info.Year != "?"
                   || info.Genre != "?" || info.Comment != "?"))
        __builtin_trap();
    return 0;
}
