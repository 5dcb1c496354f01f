/*
 * Fills a song's six texts from one of its two tags and never mixes them. GetMP3Info opens the
 * file and passes it to GetMP3InfoFromSource, which tries ID3v1 first and loads ID3v2 when the
 * first result is anything but Ok. ID3v1 texts are converted from Latin-1, while ID3v2 genres and
 * time stamps are reshaped by GenreText and YearOfTimeStamp.
 */
#include "MP3Interface.h"

#include "Utf8.h"
#include "id3.h"
#include "id3v2.h"

#include <algorithm>

namespace {

bool AllDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The table's name for a genre number, or nothing when the table has none.
const char* GenreName(const std::string& digits)
{
    // At most three digits reach stoi, so it can neither throw nor overflow. "017" counts as 17;
    // "148" is one past the table and gives nullptr.
    if (!AllDigits(digits) || digits.size() > 3)
        return nullptr;
    const int n = std::stoi(digits);
    return n < kGenreCount ? GenreNames[n] : nullptr;
}

void TakeV1(const Tid3tag& v1, TSongInfo& info)
{
    info.Title = Latin1ToUtf8(v1.Title);
    info.Artist = Latin1ToUtf8(v1.Artist);
    info.Album = Latin1ToUtf8(v1.Album);
    info.Year = Latin1ToUtf8(v1.Year);
    info.Comment = Latin1ToUtf8(v1.Comment);
    // For a byte outside the table, 255 included, Genre keeps the "?" the caller put there.
    if (v1.Genre < kGenreCount)
        info.Genre = GenreNames[v1.Genre];
}

} // namespace

std::string GenreText(const std::vector<std::string>& values)
{
    std::vector<std::string> genres;
    for (const std::string& value : values) {
        if (value.empty())
            continue;
        if (const char* name = GenreName(value)) {
            genres.emplace_back(name);
            continue;
        }
        // References "(n)" first, then the refinement; "((" stands for a text that begins with "(".
        std::vector<std::string> parts;
        size_t pos = 0;
        // "(17)Eurodisco": the bracket closes at 3, "17" is looked up, pos moves to 4 and
        // "Eurodisco" is left as the refinement. Brackets around anything but digits end the loop
        // and stay in the text.
        while (pos < value.size() && value[pos] == '(' && value.compare(pos, 2, "((") != 0) {
            const size_t close = value.find(')', pos);
            if (close == std::string::npos)
                break;
            const std::string ref = value.substr(pos + 1, close - pos - 1);
            if (!AllDigits(ref))
                break;
            const char* name = GenreName(ref);
            // A number without a name keeps its brackets, so "(200)" stays "(200)".
            parts.push_back(name ? std::string(name) : value.substr(pos, close + 1 - pos));
            pos = close + 1;
        }
        std::string rest = value.substr(pos);
        // One bracket of the escape goes: "((live)" becomes "(live)".
        if (rest.compare(0, 2, "((") == 0)
            rest.erase(0, 1);
        // A refinement that only repeats a name already found is left out.
        if (!rest.empty() && (parts.empty() || std::find(parts.begin(), parts.end(), rest) == parts.end()))
            parts.push_back(rest);
        genres.insert(genres.end(), parts.begin(), parts.end());
    }
    return Tid3v2tag::JoinValues(genres);
}

std::string YearOfTimeStamp(const std::string& stamp)
{
    size_t n = 0;
    // "2004-05-12" gives "2004"; a stamp that does not begin with a digit gives an empty year.
    while (n < stamp.size() && n < 4 && stamp[n] >= '0' && stamp[n] <= '9')
        ++n;
    return stamp.substr(0, n);
}

bool GetMP3InfoFromSource(TByteSource& source, TSongInfo& info)
{
    const std::string unknown = "?";
    info = {unknown, unknown, unknown, unknown, unknown, unknown};

    Tid3tag v1;
    const uint16_t v1Code = v1.LoadFromSource(source);
    if (v1Code == Id3v1Code::Ok) {
        TakeV1(v1, info);
        return true;
    }

    Tid3v2tag v2;
    if (v2.LoadFromSource(source, 0) != Id3v2Code::Ok) {
        // A genre byte beyond the table loses the genre, not the tag, when no ID3v2 tag stands in.
        if (v1Code != Id3v1Code::WarnGenre)
            return false;
        TakeV1(v1, info);
        return true;
    }
    // GetTextFrame assigns its output even when the frame is missing, so from here on the "?" does
    // not survive.
    v2.GetTextFrame("TIT2", info.Title);
    v2.GetTextFrame("TPE1", info.Artist);
    v2.GetTextFrame("TALB", info.Album);
    // Version 2.4 has no "TYER"; its writers keep the year in the recording time stamp.
    if (v2.GetTextFrame("TYER", info.Year) == FrameResult::NoFrame) {
        std::string stamp;
        v2.GetTextFrame("TDRC", stamp);
        info.Year = YearOfTimeStamp(stamp);
    }
    std::vector<std::string> genres;
    v2.GetTextValues("TCON", genres);
    info.Genre = GenreText(genres);
    std::string track;
    v2.GetTextFrame("TRCK", track);
    COMM comment;
    // "None" has four letters and so does not filter by language: the first comment with an empty
    // description is taken.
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
    // When the open fails, the reader is not called and the "?" texts are handed out.
    const bool found = file.Open(fileName) == 0 && GetMP3InfoFromSource(file, info);
    title = info.Title;
    artist = info.Artist;
    album = info.Album;
    year = info.Year;
    genre = info.Genre;
    comment = info.Comment;
    return found;
}
