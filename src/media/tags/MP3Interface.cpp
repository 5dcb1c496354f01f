/*
 * Collects a song's texts from one byte source, trying the ID3v1 tag first. Any result but Ok,
 * even a mere genre warning, discards that tag and turns to the ID3v2 tag at offset 0.
 */
#include "MP3Interface.h"

#include "id3.h"
#include "id3v2.h"

bool GetMP3InfoFromSource(TByteSource& source, TSongInfo& info)
{
    const std::string unknown = "?";
    info = {unknown, unknown, unknown, unknown, unknown, unknown};

    Tid3tag v1;
    if (v1.LoadFromSource(source) == Id3v1Code::Ok) {
        info.Title = v1.Title;
        info.Artist = v1.Artist;
        info.Album = v1.Album;
        info.Year = v1.Year;
        info.Comment = v1.Comment;
        // Genre 255 also loads as Ok but lies beyond the table, so the "?" stays.
        if (v1.Genre < kGenreCount)
            info.Genre = GenreNames[v1.Genre];
        return true;
    }

    Tid3v2tag v2;
    if (v2.LoadFromSource(source, 0) != Id3v2Code::Ok)
        return false;
    // Each query clears its text first, so a missing frame leaves an empty string here, not "?".
    v2.GetTextFrame("TIT2", info.Title);
    v2.GetTextFrame("TPE1", info.Artist);
    v2.GetTextFrame("TALB", info.Album);
    v2.GetTextFrame("TYER", info.Year);
    v2.GetTextFrame("TCON", info.Genre);
    std::string track;
    v2.GetTextFrame("TRCK", track);
    COMM comment;
    // "None" has four letters, and GetComment compares only three-letter languages, so any
    // language matches.
    v2.GetComment(comment, "", "None");
    info.Comment = comment.Text;
    return true;
}

bool GetMP3Info(const std::string& fileName, std::string& title, std::string& artist, std::string& album,
                std::string& year, std::string& genre, std::string& comment)
{
    TSongInfo info;
    const std::string unknown = "?";
    info = {unknown, unknown, unknown, unknown, unknown, unknown};
    // One open serves both readers.
    TFileByteSource file;
    const bool found = file.Open(fileName) == 0 && GetMP3InfoFromSource(file, info);
    title = info.Title;
    artist = info.Artist;
    album = info.Album;
    year = info.Year;
    genre = info.Genre;
    comment = info.Comment;
    return found;
}
