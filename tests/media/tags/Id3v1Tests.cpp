// The ID3v1 reader and the song information over both tags.
#include "TagTestSupport.h"
#include "media/tags/MP3Interface.h"
#include "media/tags/id3.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The code comes back as the result, 0 or a value of Id3v1Code, while the decoded fields stay in
// the caller's tag.
uint16_t LoadV1(Tid3tag& tag, const TBytes& bytes)
{
    TMemoryByteSource source(bytes.data(), bytes.size());
    return tag.LoadFromSource(source);
}

TEST(Id3v1, Fields)
{
    struct TCase {
        const char* Name;
        TBytes Bytes;
        uint16_t Code;
        std::string Title, Comment;
        bool V11;
        uint8_t Track, Genre;
    };
    const TBytes audio(500, 0x55);
    // Builds a title whose padding is mixed. Bytes 3 to 32 are the title field, behind the three
    // of "TAG"; they become X, space, zero, Y and then spaces with one $FF at byte 20. The
    // expected "X \0Y" shows that the trim takes spaces and $FF in any order from the end, yet
    // stops at the Y and leaves the inner space and zero alone.
    TBytes spaced = Id3v1Trailer({"", "A", "", "", "", 3});
    std::fill(spaced.begin() + 3, spaced.begin() + 33, ' ');
    spaced[3] = 'X';
    spaced[5] = 0;
    spaced[6] = 'Y';
    spaced[20] = static_cast<char>(0xFF);
    TBytes v10 = Id3v1Trailer({"T", "", "", "", std::string(30, 'c'), 0});
    // The trailer takes genre before track, while the expected columns give track before genre:
    // {..., 9, 5} expects 5, 9. A comment of 28 characters leaves room for the zero and the track
    // number of v1.1; one of 30 fills the field, so no track is read. Genre 148 and 254 warn but
    // the fields are still filled, and 255 means no genre and does not warn. Without a tag the
    // genre is 255, not 0, which would be Blues.
    const TCase cases[] = {
        {"v1", audio + Id3v1Trailer({"Title", "Artist", "Album", "1999", "Comment", 0}), 0, "Title", "Comment", false, 0, 0},
        {"v1.1 track", audio + Id3v1Trailer({"T", "", "", "", std::string(28, 'c'), 9, 5}), 0, "T", std::string(28, 'c'), true, 5, 9},
        {"30-byte comment is v1", audio + v10, 0, "T", std::string(30, 'c'), false, 0, 0},
        {"trims keep inner zeros", spaced, 0, "X \0Y"s, "", false, 0, 3},
        {"exactly 128 bytes", Id3v1Trailer({"Only", "", "", "", "", 255}), 0, "Only", "", false, 0, 255},
        {"genre 147", Id3v1Trailer({"G", "", "", "", "", 147}), 0, "G", "", false, 0, 147},
        {"genre 148 warns", Id3v1Trailer({"G", "", "", "", "", 148}), Id3v1Code::WarnGenre, "G", "", false, 0, 148},
        {"genre 254 warns", Id3v1Trailer({"G", "", "", "", "", 254}), Id3v1Code::WarnGenre, "G", "", false, 0, 254},
        {"no TAG", audio + TBytes(128, 'x'), Id3v1Code::NoTag, "", "", false, 0, 255},
        {"127 bytes", TBytes(127, 'T'), Id3v1Code::NoTag, "", "", false, 0, 255},
        {"empty", {}, Id3v1Code::NoTag, "", "", false, 0, 255},
    };
    for (const TCase& c : cases) {
        // A new tag for each case, so the NoTag rows check the starting values and not what an
        // earlier row left.
        Tid3tag tag;
        EXPECT_EQ(LoadV1(tag, c.Bytes), c.Code) << c.Name;
        EXPECT_EQ(tag.Title, c.Title) << c.Name;
        EXPECT_EQ(tag.Comment, c.Comment) << c.Name;
        EXPECT_EQ(tag.IsV11, c.V11) << c.Name;
        EXPECT_EQ(tag.Track, c.Track) << c.Name;
        EXPECT_EQ(tag.Genre, c.Genre) << c.Name;
    }
    Tid3tag tag;
    ASSERT_EQ(LoadV1(tag, Id3v1Trailer({"Title", "Artist   ", "Album\xFF\xFF", "1999", "", 0})), 0);
    EXPECT_EQ(tag.Artist, "Artist");
    EXPECT_EQ(tag.Album, "Album");
    EXPECT_EQ(tag.Year, "1999");
}

// An entry dropped or doubled in the table would shift those after it; the fixed positions 0, 79,
// 80 and 147 show that, and the loop finds an entry left empty.
TEST(Id3v1, GenreTable)
{
    EXPECT_STREQ(GenreNames[0], "Blues");
    EXPECT_STREQ(GenreNames[79], "Hard Rock");
    EXPECT_STREQ(GenreNames[80], "Folk");
    EXPECT_STREQ(GenreNames[147], "Synthpop");
    for (int i = 0; i < kGenreCount; ++i)
        EXPECT_NE(GenreNames[i][0], '\0') << i;
}

// Genre numbers as the tag tools name them; free text and numbers the table lacks stay.
TEST(MP3Info, GenreText)
{
    struct TCase {
        std::vector<std::string> Values;
        std::string Genre;
    };
    // Several references and values are joined by a slash: "(9)(17)" gives "Metal/Rock". A
    // refinement equal to the genre's name is not repeated, so "(17)Rock" gives "Rock" once. A
    // doubled parenthesis stands for a literal one: "((Pop) Punk" gives "(Pop) Punk". Empty values
    // are skipped, and a number too long for an integer stays text.
    const TCase cases[] = {
        {{"17"}, "Rock"},
        {{"(17)"}, "Rock"},
        {{"0"}, "Blues"},
        {{"147"}, "Synthpop"},
        {{"(147)"}, "Synthpop"},
        {{"148"}, "148"},
        {{"(200)"}, "(200)"},
        {{"017"}, "Rock"},
        {{"Rock"}, "Rock"},
        {{"Pop/Funk"}, "Pop/Funk"},
        {{"(17)Eurodisco"}, "Rock/Eurodisco"},
        {{"(17)Rock"}, "Rock"},
        {{"(9)(17)"}, "Metal/Rock"},
        {{"((Pop) Punk"}, "(Pop) Punk"},
        {{"(17)((live)"}, "Rock/(live)"},
        {{"(RX)"}, "(RX)"},
        {{"(17"}, "(17"},
        {{"17", "Jazz Fusion"}, "Rock/Jazz Fusion"},
        {{"", "13"}, "Pop"},
        {{"99999999999999999999"}, "99999999999999999999"},
        {{}, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GenreText(c.Values), c.Genre) << (c.Values.empty() ? "" : c.Values[0]);
    // Takes the leading digits, at most four: "20045" gives "2004", "199" stays as it is, and
    // "x2004" has none in front and gives "".
    EXPECT_EQ(YearOfTimeStamp("2004-05-06"), "2004");
    EXPECT_EQ(YearOfTimeStamp("199"), "199");
    EXPECT_EQ(YearOfTimeStamp("x2004"), "");
    EXPECT_EQ(YearOfTimeStamp("20045"), "2004");
}

// Want is compared even when Found is false; the six fields must then read "?".
struct TInfoCase {
    const char* Name;
    TBytes Bytes;
    bool Found;
    TSongInfo Want;
};

TEST(MP3Info, PrefersCleanId3v1AndFallsBackToId3v2)
{
    const TSongInfo unknown{"?", "?", "?", "?", "?", "?"};
    TTagBuilder v2;
    // The described comment comes first on purpose: fromV2 expects the second one, so the frame
    // without a description is chosen whatever its place or language.
    v2.Text("TIT2", "Two").Text("TPE1", "Band").Text("TALB", "Disc").Text("TYER", "2010").Text("TCON", "(17)")
        .Text("TRCK", "3").Frame("COMM", TBytes{0} + Bytes("engNote\0"s) + Bytes("described"))
        .Frame("COMM", TBytes{0} + Bytes("deu\0"s) + Bytes("plain comment"));
    const TBytes audio(300, 0x11);
    const TSongInfo fromV2{"Two", "Band", "Disc", "2010", "Rock", "plain comment"};
    // A warning from ID3v1, such as genre 200, hands the whole answer to ID3v2, title included. If
    // ID3v2 is absent, corrupt or itself warns, the ID3v1 texts are used after all and only the
    // genre becomes "?". An empty string means the tag was read but lacks the field, whereas "?"
    // means not known: genre 255 gives "?", a missing TCON gives "". TYER goes before TDRC
    // wherever it stands in the tag, even when it is empty.
    const TInfoCase cases[] = {
        {"both tags: ID3v1 wins", v2.Build() + audio + Id3v1Trailer({"One", "B1", "A1", "1999", "c1", 8}), true,
         {"One", "B1", "A1", "1999", "Jazz", "c1"}},
        {"v1.1 track not reported, comment 28", audio + Id3v1Trailer({"T", "", "", "", std::string(28, 'z'), 0, 5}), true,
         {"T", "", "", "", "Blues", std::string(28, 'z')}},
        {"ID3v1 without genre keeps ?", audio + Id3v1Trailer({"T", "", "", "", "", 255}), true, {"T", "", "", "", "?", ""}},
        {"genre 200 falls back to ID3v2", v2.Build() + audio + Id3v1Trailer({"One", "", "", "", "", 200}), true, fromV2},
        {"only ID3v2", v2.Build() + audio, true, fromV2},
        {"ID3v2 without year", TTagBuilder().Text("TIT2", "T").Text("TPE1", "A").Build(), true, {"T", "A", "", "", "", ""}},
        {"ID3v2 with a warning counts as none", TTagBuilder().Revision(1).Text("TIT2", "T").Build(), false, unknown},
        {"ID3v2 corrupt", TTagBuilder().Text("TIT2", "T").Raw(Bytes("TPE")).Build(), false, unknown},
        {"genre 200 and no ID3v2: only the genre is lost", audio + Id3v1Trailer({"One", "Art", "Alb", "1999", "c", 200, 4}),
         true, {"One", "Art", "Alb", "1999", "?", "c"}},
        {"genre 148 and a corrupt ID3v2", TTagBuilder().Raw(Bytes("T!T2\0\0\0\1\0\0x"s)).Build() + audio + Id3v1Trailer({"One", "", "", "", "", 148}),
         true, {"One", "", "", "", "?", ""}},
        {"ID3v1 Latin-1 handed on as UTF-8", audio + Id3v1Trailer({"Caf\xE9", "", "", "", "\xC5r", 255}), true,
         {"Caf\xC3\xA9", "", "", "", "?", "\xC3\x85r"}},
        {"ID3v2.4 year from TDRC", TTagBuilder(4).Text("TIT2", "T\0"s, 3).Text("TDRC", "2004-05-06T10:00\0"s, 3).Build(),
         true, {"T", "", "", "2004", "", ""}},
        {"TYER before TDRC", TTagBuilder().Text("TDRC", "2004").Text("TYER", "1999").Build(), true, {"", "", "", "1999", "", ""}},
        {"empty TYER stays empty", TTagBuilder().Frame("TYER", {0}).Text("TDRC", "2004").Build(), true, {"", "", "", "", "", ""}},
        {"ID3v2 texts outside Latin-1", TTagBuilder().Frame("TIT2", {1, 0xFF, 0xFE, 0xE5, 0x65, 0x2C, 0x67, 0, 0})
             .Text("TPE1", "\xD0\x9F\xD0\xB5\0"s, 3).Build(), true, {"\xE6\x97\xA5\xE6\x9C\xAC", "\xD0\x9F\xD0\xB5", "", "", "", ""}},
        {"several values joined", TTagBuilder(4).Text("TPE1", "A\0B\0"s, 3).Text("TCON", "17\0Jazz Fusion\0"s, 3).Build(),
         true, {"", "A/B", "", "", "Rock/Jazz Fusion", ""}},
        {"short file without tags", Bytes("short"), false, unknown},
        {"empty file", {}, false, unknown},
    };
    for (const TInfoCase& c : cases) {
        TMemoryByteSource source(c.Bytes.data(), c.Bytes.size());
        // Filled with "x" so that a field the reader leaves untouched fails the comparison, also
        // where nothing is found.
        TSongInfo info{"x", "x", "x", "x", "x", "x"};
        EXPECT_EQ(GetMP3InfoFromSource(source, info), c.Found) << c.Name;
        EXPECT_EQ(info.Title, c.Want.Title) << c.Name;
        EXPECT_EQ(info.Artist, c.Want.Artist) << c.Name;
        EXPECT_EQ(info.Album, c.Want.Album) << c.Name;
        EXPECT_EQ(info.Year, c.Want.Year) << c.Name;
        EXPECT_EQ(info.Genre, c.Want.Genre) << c.Name;
        EXPECT_EQ(info.Comment, c.Want.Comment) << c.Name;
    }
}

} // namespace
