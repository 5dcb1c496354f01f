// DecodeText per encoding, text frames and comment frames.
#include "TagTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TDecodeCase {
    const char* Name;
    uint8_t Encoding;
    TBytes Data;
    // Offset of the field in Data. Counts are measured from here, not from the front: start 2 in
    // "xxSong" gives a count of 4.
    uint32_t Start;
    // 0 reads up to a terminator or the end of the data. Another value limits the bytes read and
    // may reach past the data: start 1 with 100 in "Song" still gives "ong".
    uint32_t CountIn;
    bool LineBreaks;
    // 0 for decoded text, 2 when no byte is left at Start, 5 for an unknown encoding, 8 for text
    // that is refused.
    uint8_t Result;
    // UTF-8 whatever the encoding of the field, and empty in each row whose Result is not 0.
    std::string Text;
    // Bytes used up, with byte-order mark and terminator: "Hi" in UTF-16 takes 2 + 4 + 2 = 8. A
    // caller can add it to Start to reach what follows the field. Compared only in rows where
    // CountIn is 0.
    uint32_t CountOut;
};

TEST(Id3v2Text, DecodeText)
{
    using namespace std::string_literals;
    // A line feed is refused unless LineBreaks is set, a tab even then. In UTF-16 a limit includes
    // the mark, so 4 bytes leave room for one letter, and a single odd byte at the end is ignored
    // and not counted. A limit that cuts a UTF-8 sequence makes the text invalid instead of
    // shortening it. The surrogate pair $D83C $DFB5 is $10000 + ($3C << 10) + $3B5 = $1F3B5, the
    // character the four-byte UTF-8 row spells F0 9F 8E B5.
    const TDecodeCase cases[] = {
        // ISO-8859-1
        {"latin1 to the end", 0, Bytes("Song"), 0, 0, false, 0, "Song", 4},
        {"latin1 zero terminator ends the field", 0, Bytes("Song\0rest"s), 0, 0, false, 0, "Song", 5},
        {"latin1 from a start", 0, Bytes("xxSong"), 2, 0, false, 0, "Song", 4},
        {"latin1 count limits", 0, Bytes("Songbook"), 0, 4, false, 0, "Song", 4},
        {"latin1 count beyond the data", 0, Bytes("Song"), 1, 100, false, 0, "ong", 100},
        {"latin1 high bytes", 0, Bytes("caf\xE9"), 0, 0, false, 0, "caf\xC3\xA9", 4},
        {"latin1 $FF last", 0, Bytes("ab\xFF"), 0, 0, false, 0, "ab\xC3\xBF", 3},
        {"latin1 line feed ends it", 0, Bytes("Song\nmore"), 0, 0, false, 8, "", 0},
        {"latin1 line breaks allowed", 0, Bytes("a\r\nb"), 0, 0, true, 0, "a\r\nb", 4},
        {"latin1 line break last", 0, Bytes("ab\n"), 0, 0, true, 0, "ab\n", 3},
        {"latin1 tab", 0, Bytes("a\tb"), 0, 0, true, 8, "", 0},
        {"start at the end", 0, Bytes("ab"), 2, 0, false, 2, "", 0},
        {"start beyond the end", 3, Bytes("ab"), 9, 0, false, 2, "", 0},
        {"empty data", 1, {}, 0, 0, false, 2, "", 0},
        // UTF-8
        {"utf8 ascii", 3, Bytes("Band\0"s), 0, 0, false, 0, "Band", 5},
        {"utf8 two-byte Latin-1", 3, Bytes("caf\xC3\xA9!"), 0, 0, false, 0, "caf\xC3\xA9!", 6},
        {"utf8 lead $C2", 3, Bytes("\xC2\xA9"), 0, 0, false, 0, "\xC2\xA9", 2},
        {"utf8 y umlaut last", 3, Bytes("\xC3\xBF"), 0, 0, false, 0, "\xC3\xBF", 2},
        {"utf8 lead $C4", 3, Bytes("ab\xC4\x80"), 0, 0, false, 0, "ab\xC4\x80", 4},
        {"utf8 three-byte lead", 3, Bytes("a\xE2\x82\xAC"), 0, 0, false, 0, "a\xE2\x82\xAC", 4},
        {"utf8 Cyrillic", 3, Bytes("\xD0\x9F\xD0\xB5\0x"s), 0, 0, false, 0, "\xD0\x9F\xD0\xB5", 5},
        {"utf8 four-byte lead", 3, Bytes("\xF0\x9F\x8E\xB5"), 0, 0, false, 0, "\xF0\x9F\x8E\xB5", 4},
        {"utf8 broken sequence", 3, Bytes("a\xE2\x28\xA1"), 0, 0, false, 8, "", 0},
        {"utf8 overlong form", 3, Bytes("a\xE0\x80\xAF"), 0, 0, false, 8, "", 0},
        {"utf8 surrogate", 3, Bytes("a\xED\xA0\x80"), 0, 0, false, 8, "", 0},
        {"utf8 lead $F5", 3, Bytes("a\xF5\x80\x80\x80"), 0, 0, false, 8, "", 0},
        {"utf8 four-byte cut", 3, Bytes("a\xF0\x9F\x8E"), 0, 0, false, 8, "", 0},
        {"utf8 bare continuation byte", 3, Bytes("a\xA9"), 0, 0, false, 0, "a)", 2},
        {"utf8 cut sequence", 3, Bytes("ab\xC3"), 0, 0, false, 8, "", 0},
        {"utf8 sequence cut by the count", 3, Bytes("a\xC3\xA9"), 0, 2, false, 8, "", 2},
        // UTF-16 with byte-order mark
        {"utf16 little endian", 1, {0xFF, 0xFE, 'H', 0, 'i', 0, 0, 0, 'x', 0}, 0, 0, false, 0, "Hi", 8},
        {"utf16 big endian", 1, {0xFE, 0xFF, 0, 'H', 0, 'i'}, 0, 0, false, 0, "Hi", 6},
        {"utf16 empty", 1, {0xFF, 0xFE, 0, 0}, 0, 0, false, 0, "", 4},
        {"utf16 bom only", 1, {0xFF, 0xFE}, 0, 0, false, 0, "", 2},
        {"utf16 missing bom", 1, {'H', 0, 'i', 0}, 0, 0, false, 8, "", 0},
        {"utf16 one byte", 1, {0xFF}, 0, 0, false, 8, "", 0},
        {"utf16 odd last byte", 1, {0xFF, 0xFE, 'a', 0, 'b'}, 0, 0, false, 0, "a", 4},
        {"utf16 outside Latin-1", 1, {0xFF, 0xFE, 'a', 0, 0xAC, 0x20}, 0, 0, false, 0, "a\xE2\x82\xAC", 6},
        {"utf16 line feed allowed", 1, {0xFF, 0xFE, 'a', 0, '\n', 0, 'b', 0}, 0, 0, true, 0, "a\nb", 8},
        {"utf16 line feed", 1, {0xFF, 0xFE, 'a', 0, '\n', 0, 'b', 0}, 0, 0, false, 8, "", 0},
        {"utf16 tab", 1, {0xFF, 0xFE, 'a', 0, '\t', 0}, 0, 0, true, 8, "", 0},
        {"utf16 Latin-1 high", 1, {0xFF, 0xFE, 0xE9, 0, 0xFF, 0}, 0, 0, false, 0, "\xC3\xA9\xC3\xBF", 6},
        {"utf16 surrogate pair", 1, {0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF}, 0, 0, false, 0, "\xF0\x9F\x8E\xB5", 6},
        {"utf16 high surrogate alone", 1, {0xFF, 0xFE, 0x3C, 0xD8, 'a', 0}, 0, 0, false, 8, "", 0},
        {"utf16 high surrogate last", 1, {0xFF, 0xFE, 'a', 0, 0x3C, 0xD8}, 0, 0, false, 8, "", 0},
        {"utf16 low surrogate alone", 1, {0xFF, 0xFE, 0xB5, 0xDF}, 0, 0, false, 8, "", 0},
        {"utf16 count limits", 1, {0xFF, 0xFE, 'a', 0, 'b', 0}, 0, 4, false, 0, "a", 4},
        // UTF-16 without mark
        {"utf16be", 2, {0, 'O', 0, 'k', 0, 0, 0, 'z'}, 0, 0, false, 0, "Ok", 6},
        {"utf16be at a start", 2, {9, 0, 'O'}, 1, 0, false, 0, "O", 2},
        {"utf16le of this reader", 9, {'O', 0, 'k', 0}, 0, 0, false, 0, "Ok", 4},
        {"utf16le outside Latin-1", 9, {'O', 0, 0x00, 0x01}, 0, 0, false, 0, "O\xC4\x80", 4},
        // Others
        {"unknown encoding", 4, Bytes("abc"), 0, 0, false, 5, "", 0},
        {"unknown encoding 255", 255, Bytes("abc"), 0, 0, false, 5, "", 0},
    };
    for (const TDecodeCase& c : cases) {
        // Starts as "old" to prove that a failed call empties the text. The count is copied
        // because DecodeText takes it in and gives it back through the same variable.
        std::string text = "old";
        uint32_t count = c.CountIn;
        EXPECT_EQ(Tid3v2tag::DecodeText(c.Data, c.Start, count, c.Encoding, text, c.LineBreaks), c.Result) << c.Name;
        EXPECT_EQ(text, c.Text) << c.Name;
        // Count changes only when it came in as 0 and the field decoded.
        EXPECT_EQ(count, c.CountIn != 0 ? c.CountIn : c.CountOut) << c.Name;
    }
}

TEST(Id3v2Text, TextFrames)
{
    using namespace std::string_literals;
    TTagBuilder b;
    // Each frame stands for one outcome in the table below. In TPE3 the two values have marks of
    // opposite byte order, so the mark is read anew for each value. TPE4 holds A, an empty value,
    // B and empty ones at the end: the inner one stays, giving "A//B", the last ones are dropped.
    // The second value of TEXT has no mark and is left out without spoiling the first. TENC is
    // flagged as encrypted.
    b.Text("TIT2", "Title\0"s)
        .Text("TPE2", "Band A\0Band B\0"s, 3)
        .Frame("TPE3", {1, 0xFF, 0xFE, 'A', 0, 0, 0, 0xFE, 0xFF, 0, 'B', 0, 0})
        .Text("TPE4", "A\0\0B\0\0\0"s)
        .Frame("TEXT", {1, 0xFF, 0xFE, 'A', 0, 0, 0, 'x', 0})
        .Text("TPE1", "Artist\n")
        .Frame("TALB", {1, 0xFF, 0xFE, 0, 0})
        .Frame("TYER", {})
        .Text("TCON", "(13)")
        .Text("TCON", "second")
        .Frame("TRCK", {7, '1'})
        .Frame("TENC", {}, 0x40, 0, {1})
        .Text("TXXX", "user");
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, b.Build()), 0);
    struct TCase {
        const char* ID;
        uint8_t Result;
        std::string Text;
    };
    // Result 1 is for a proper text frame ID the tag lacks, as TOPE. Result 3 is for an ID that is
    // no plain text frame: TXXX and COMM, a wrong length or lower case, even though this tag does
    // hold a TXXX. Of the two TCON frames the first one answers.
    const TCase cases[] = {
        {"TIT2", 0, "Title"}, {"TPE2", 0, "Band A/Band B"}, {"TPE3", 0, "A/B"}, {"TPE4", 0, "A//B"},
        {"TEXT", 0, "A"}, {"TPE1", 8, ""}, {"TALB", 0, ""},  {"TYER", 2, ""},   {"TCON", 0, "(13)"},
        {"TRCK", 5, ""},         {"TENC", 9, ""}, {"TXXX", 3, ""},  {"COMM", 3, ""},   {"TIT", 3, ""},
        {"TIT22", 3, ""},        {"TOPE", 1, ""}, {"tit2", 3, ""},
    };
    for (const TCase& c : cases) {
        std::string text = "old";
        EXPECT_EQ(tag.GetTextFrame(c.ID, text), c.Result) << c.ID;
        EXPECT_EQ(text, c.Text) << c.ID;
    }
}

// A frame of zeros is one empty value; a frame of more values than any tag holds stops at the cap.
TEST(Id3v2Text, ValuesOfLargeFrames)
{
    // The first zero is the encoding byte and the other 199999 are terminators. Empty values at
    // the end are dropped, but one is kept so that the frame still has a value.
    TBytes zeros(200000, 0);
    TBytes many{0};
    // The 3000 values must stay more than kMaxValues, or the cap would not be reached and the
    // expected list would be longer than the frame's. Reaching the cap is no error: the call still
    // returns 0.
    for (int i = 0; i < 3000; ++i)
        many = many + Bytes("ab") + TBytes{0};
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, TTagBuilder().Frame("TIT2", zeros).Frame("TPE1", many).Build()), 0);
    std::vector<std::string> values;
    EXPECT_EQ(tag.GetTextValues("TIT2", values), 0);
    EXPECT_EQ(values, std::vector<std::string>{""});
    // The list still holds the value from TIT2 here, so this call also shows that old values are
    // replaced, not added to.
    EXPECT_EQ(tag.GetTextValues("TPE1", values), 0);
    EXPECT_EQ(values, std::vector<std::string>(Tid3v2tag::kMaxValues, "ab"));
}

TEST(Id3v2Text, TextFramesResynchronisedAndInflated)
{
    Tid3v2tag tag;
    // A 2.4 frame unsynchronised by itself: already resynchronised at load.
    const TBytes raw = Unsynchronised(TBytes{0} + Bytes("A\xFF\xE9"));
    ASSERT_EQ(LoadBytes(tag, TTagBuilder(4).Frame("TIT2", raw, 0x02).Compressed("TPE1", TBytes{0} + Bytes("Packed")).Build()), 0);
    std::string text;
    EXPECT_EQ(tag.GetTextFrame("TIT2", text), 0);
    EXPECT_EQ(text, "A\xC3\xBF\xC3\xA9");
    EXPECT_EQ(tag.GetTextFrame("TPE1", text), 0);
    EXPECT_EQ(text, "Packed");
    // Inflating clears the flag in WorkFormatFlags only; FormatFlags keeps what the file said. The
    // cleared flag is what lets the second request below succeed, as the data is plain by then and
    // would not inflate again. Frames are numbered from 1, so 2 is TPE1.
    EXPECT_EQ(tag.Frames[2].WorkFormatFlags & FrameFlag::Compression, 0);
    EXPECT_EQ(tag.Frames[2].FormatFlags & FrameFlag::Compression, FrameFlag::Compression);
    // Asked again, the inflated frame answers the same.
    EXPECT_EQ(tag.GetTextFrame("TPE1", text), 0);
    EXPECT_EQ(text, "Packed");
}

TEST(Id3v2Text, CompressedFrameThatDoesNotInflateIsNoText)
{
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, TTagBuilder().Frame("TIT2", Bytes("\0not zlib at all"), 0x80, 0, BigEndian32(9)).Build()), 0);
    std::string text = "old";
    // The failure to inflate reaches the caller as a text error, not as an InflateResult, and the
    // old text is emptied. GetComment below answers in the same way.
    EXPECT_EQ(tag.GetTextFrame("TIT2", text), FrameResult::InvalidText);
    EXPECT_EQ(text, "");
    COMM comment;
    ASSERT_EQ(LoadBytes(tag, TTagBuilder().Frame("COMM", Bytes("\0engx\0text"), 0x80, 0, BigEndian32(9)).Build()), 0);
    EXPECT_EQ(tag.GetComment(comment, "", "None"), FrameResult::InvalidText);
    EXPECT_EQ(comment.Text, "");
}

// Lays out a COMM body: encoding byte, three letters of language, description, text. The caller
// supplies the description's terminator and, for encoding 1, a byte-order mark in both description
// and text, since the two are decoded separately.
TBytes CommBody(uint8_t encoding, std::string_view lang, const TBytes& desc, const TBytes& text)
{
    return TBytes{encoding} + Bytes(lang) + desc + text;
}

TEST(Id3v2Text, Comments)
{
    using namespace std::string_literals;
    struct TCase {
        const char* Name;
        std::vector<TBytes> Frames; // COMM bodies in order
        // The description has to match exactly, case included, and an empty one asks for a comment
        // without description. "None" and "xx" accept any language, while "deu" or "eng" must be
        // equal to the frame's.
        std::string Description, Language;
        uint8_t Result;
        std::string Text, FoundDescription, FoundLanguage;
    };
    const TBytes plain = CommBody(0, "eng", Bytes("\0"s), Bytes("Line one\r\nline two"));
    const TBytes described = CommBody(0, "deu", Bytes("Note\0"s), Bytes("Hallo"));
    const TBytes utf16 = CommBody(1, "eng", {0xFF, 0xFE, 0, 0}, {0xFF, 0xFE, 'H', 0, 'i', 0});
    const TBytes utf16Desc = CommBody(1, "fra", {0xFE, 0xFF, 0, 'D', 0, 0}, {0xFE, 0xFF, 0, 'S', 0, 'a'});
    const TBytes utf8 = CommBody(3, "spa", Bytes("\0"s), Bytes("Espa\xC3\xB1ol"));
    const TBytes utf16Lines = CommBody(1, "eng", {0xFF, 0xFE, 0, 0},
                                       {0xFF, 0xFE, 'f', 0, 'i', 0, 'r', 0, 's', 0, 't', 0, '\n', 0, 's', 0, 'e', 0,
                                        'c', 0, 'o', 0, 'n', 0, 'd', 0, 0, 0});
    // Frames are tried in tag order. One that merely does not match is passed over, but one that
    // is too short, or whose description cannot be decoded, ends the search with its code,
    // although a good comment follows. Description and language are set once a frame matches and
    // before its text is decoded: the rows with no text and with a tab fail with 2 and 8, yet
    // report "eng".
    const TCase cases[] = {
        {"empty description any language", {plain}, "", "None", 0, "Line one\r\nline two", "", "eng"},
        {"language must match", {plain}, "", "deu", 1, "", "", ""},
        {"language matches", {described, plain}, "", "eng", 0, "Line one\r\nline two", "", "eng"},
        {"description exact", {plain, described}, "Note", "None", 0, "Hallo", "Note", "deu"},
        {"description case counts", {described}, "note", "None", 1, "", "", ""},
        {"first empty description wins", {described, utf16, plain}, "", "None", 0, "Hi", "", "eng"},
        {"utf16 with described frame", {utf16Desc}, "D", "fra", 0, "Sa", "D", "fra"},
        {"utf8 comment", {utf8}, "", "xx", 0, "Espa\xC3\xB1ol", "", "spa"},
        {"utf16 comment with a line break", {utf16Lines}, "", "None", 0, "first\nsecond", "", "eng"},
        {"no comment", {}, "", "None", 1, "", "", ""},
        {"empty frame ends the search", {{}, plain}, "", "None", 2, "", "", ""},
        {"short frame ends the search", {TBytes{0, 'e', 'n'}, plain}, "", "None", 2, "", "", ""},
        {"bad description ends the search", {CommBody(0, "eng", Bytes("bad\x01"), Bytes("t")), plain}, "", "None", 8, "", "", ""},
        {"unknown encoding ends the search", {CommBody(7, "eng", Bytes("\0"s), Bytes("t")), plain}, "", "None", 5, "", "", ""},
        {"no text after the description", {CommBody(0, "eng", Bytes("\0"s), {})}, "", "None", 2, "", "", "eng"},
        {"comment ending in a line feed", {CommBody(0, "eng", Bytes("\0"s), Bytes("t\n"))}, "", "None", 0, "t\n", "", "eng"},
        {"comment with a tab", {CommBody(0, "eng", Bytes("\0"s), Bytes("a\tb"))}, "", "None", 8, "", "", "eng"},
    };
    for (const TCase& c : cases) {
        TTagBuilder b;
        // Gives the tag a frame even in the row without comments, and puts another frame ahead of
        // the first COMM, so the search has to go by ID and not by position.
        b.Text("TIT2", "x");
        for (const TBytes& body : c.Frames)
            b.Frame("COMM", body);
        Tid3v2tag tag;
        // Must be 0 for the damaged COMM bodies too: loading does not look into them, and the
        // fault shows only when GetComment reads the frame.
        ASSERT_EQ(LoadBytes(tag, b.Build()), 0) << c.Name;
        COMM comment;
        // Only the text is preset, to show that a failed search empties it; description and
        // language start as a new COMM has them.
        comment.Text = "old";
        EXPECT_EQ(tag.GetComment(comment, c.Description, c.Language), c.Result) << c.Name;
        EXPECT_EQ(comment.Text, c.Text) << c.Name;
        EXPECT_EQ(comment.Description, c.FoundDescription) << c.Name;
        EXPECT_EQ(comment.Language, c.FoundLanguage) << c.Name;
    }
}

TEST(Id3v2Text, EncryptedComment)
{
    Tid3v2tag tag;
    // Flag $04 marks encryption in 2.4, where 2.3 uses $40, and the {3} is the method byte that
    // goes with it. The body itself is a well-formed comment, so the answer has to come from the
    // flag and not from a decoding error.
    ASSERT_EQ(LoadBytes(tag, TTagBuilder(4).Frame("COMM", CommBody(0, "eng", {0}, Bytes("t")), 0x04, 0, {3}).Build()), 0);
    COMM comment;
    EXPECT_EQ(tag.GetComment(comment, "", "None"), FrameResult::Encrypted);
}

} // namespace
