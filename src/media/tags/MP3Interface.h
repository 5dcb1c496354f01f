#pragma once
// The one source of a song's title, artist, album, year, genre and comment: the ID3v1 tag when
// it is clean, else the ID3v2 tag at the start of the file, else an ID3v1 tag whose genre byte
// alone is unknown. Texts are UTF-8.

#include "ByteSource.h"

#include <string>
#include <vector>

struct TSongInfo {
    std::string Title, Artist, Album, Year, Genre, Comment;
};

// False, and "?" in every output, when neither tag was read.
bool GetMP3Info(const std::string& fileName, std::string& title, std::string& artist, std::string& album,
                std::string& year, std::string& genre, std::string& comment);
bool GetMP3InfoFromSource(TByteSource& source, TSongInfo& info);

// The genre values of a "TCON" frame as the tag tools show them: numbers ("17", "(17)", also
// several and with a refinement after them, "(17)Eurodisco") named from the ID3v1 genre table,
// free text as it stands, joined by "/".
std::string GenreText(const std::vector<std::string>& values);
// The year of a "TDRC" time stamp: its leading digits, at most four.
std::string YearOfTimeStamp(const std::string& stamp);
