#pragma once
// The one source of a song's title, artist, album, year, genre and comment: the ID3v1 tag when
// it is clean, else the ID3v2 tag at the start of the file. Texts are Latin-1 bytes.

#include "ByteSource.h"

#include <string>

struct TSongInfo {
    std::string Title, Artist, Album, Year, Genre, Comment;
};

// False, and "?" in every output, when neither tag was read cleanly.
bool GetMP3Info(const std::string& fileName, std::string& title, std::string& artist, std::string& album,
                std::string& year, std::string& genre, std::string& comment);
bool GetMP3InfoFromSource(TByteSource& source, TSongInfo& info);
