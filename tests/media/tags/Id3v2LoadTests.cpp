// Loading: every result code and warning, padding, the flags and extra bytes of both versions,
// both extended headers, partial frame headers and 64-bit offsets.
#include "TagTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One load case. Bytes is everything the source holds, and Offset is where the tag is looked for,
// so most rows leave it at 0. Code is compared whole: a row that expects an error together with
// warnings must combine all their bits.
struct TCodeCase {
    const char* Name;
    TBytes Bytes;
    uint16_t Code;
    uint64_t Offset = 0;
};

// Gives the ten bytes of a bare tag header: three for "ID3", three for version, revision and
// flags, four for the size. The size comes as ready bytes and not as a number, so that a row can
// pass one with a high bit set, such as $80, which a synchsafe size cannot contain.
TBytes Header(uint8_t version, uint8_t revision, uint8_t flags, TBytes size)
{
    return Bytes("ID3") + TBytes{version, revision, flags} + size;
}

// Each row loads into a fresh tag, so no code or frame of an earlier row can hide a wrong result.
TEST(Id3v2Load, ResultCodesAndWarnings)
{
    // Several rows share this tag, and its length supplies the offsets at and beyond the end.
    const TBytes clean = TTagBuilder().Text("TIT2", "Song").Build();
    // Edges worth knowing: an offset equal to the size already counts as beyond the end. One byte
    // plus a ten-byte header read from offset 2 leaves 9 bytes, one too few for a header, which
    // gives NoHeader instead. Version and revision $FF mean no header at all, while 2 and 5 are
    // headers of an unsupported version. An empty frame whose header is the last thing in the tag
    // is corrupt, but the same frame followed by four bytes of padding loads.
    const TCodeCase cases[] = {
        {"five bytes", Bytes("ID3\x03\x00"), Id3v2Code::NoHeader},
        {"offset at the end", clean, Id3v2Code::OffsetBeyondEnd, clean.size()},
        {"offset beyond the end", clean, Id3v2Code::OffsetBeyondEnd, clean.size() + 100},
        {"nine bytes after the offset", TBytes{0} + Header(3, 0, 0, Synchsafe32(0)), Id3v2Code::NoHeader, 2},
        {"not ID3", Bytes("ID4") + TBytes(clean.begin() + 3, clean.end()), Id3v2Code::NoHeader},
        {"version $FF", Header(0xFF, 0, 0, Synchsafe32(0)) + TBytes(4), Id3v2Code::NoHeader},
        {"revision $FF", Header(3, 0xFF, 0, Synchsafe32(0)) + TBytes(4), Id3v2Code::NoHeader},
        {"size byte $80", Header(3, 0, 0, TBytes{0, 0, 0x80, 0}) + TBytes(4), Id3v2Code::NoHeader},
        {"version 2", Header(2, 0, 0, Synchsafe32(4)) + TBytes(4), Id3v2Code::BadVersion},
        {"version 5", Header(5, 0, 0, Synchsafe32(4)) + TBytes(4), Id3v2Code::BadVersion},
        {"clean 2.3", clean, Id3v2Code::Ok},
        {"clean 2.4", TTagBuilder(4).Text("TIT2", "Song").Build(), Id3v2Code::Ok},
        {"revision 1", TTagBuilder().Revision(1).Text("TIT2", "Song").Build(), Id3v2Code::WarnRevision},
        {"2.3 undefined flag", TTagBuilder().Flags(0x01).Text("TIT2", "S").Build(), Id3v2Code::WarnHeaderFlags},
        {"2.3 experimental flag", TTagBuilder().Flags(0x20).Text("TIT2", "S").Build(), Id3v2Code::Ok},
        {"2.4 undefined flag", TTagBuilder(4).Flags(0x08).Text("TIT2", "S").Build(), Id3v2Code::WarnHeaderFlags},
        {"2.4 footer flag", TTagBuilder(4).Flags(0x10).Text("TIT2", "S").Build(), Id3v2Code::Ok},
        {"file ends before the tag", TTagBuilder().Text("TIT2", "Song").DeclaredSize(100).Build(),
         Id3v2Code::FileTooShort},
        {"file too short keeps the warnings", TTagBuilder().Revision(2).Flags(1).Text("TIT2", "S").DeclaredSize(99).Build(),
         Id3v2Code::FileTooShort | Id3v2Code::WarnRevision | Id3v2Code::WarnHeaderFlags},
        {"frame id with a blank", TTagBuilder().Text("TI 2", "Song").Build(), Id3v2Code::BadFrameID},
        {"frame id with a byte above 127", TTagBuilder().Text("TI\xC4" "2", "Song").Build(), Id3v2Code::BadFrameID},
        {"frame larger than the rest", TTagBuilder().Frame("TIT2", Bytes("\0abc"), 0, 0, {}, 5).Build(), Id3v2Code::Corrupt},
        {"2.3 frame size $FFFFFFFF", TTagBuilder().Frame("TIT2", Bytes("\0abc"), 0, 0, {}, 0xFFFFFFFF).Padding(20).Build(),
         Id3v2Code::Corrupt},
        {"2.4 frame size beyond the rest", TTagBuilder(4).Frame("TIT2", Bytes("\0a"), 0, 0, {}, 0x0FFFFFFF).Build(),
         Id3v2Code::Corrupt},
        {"header exactly at the end", TTagBuilder().Text("TIT2", "S").Frame("TPE1", {}).Build(), Id3v2Code::Corrupt},
        {"empty frame before padding", TTagBuilder().Frame("TPE1", {}).Padding(4).Build(), Id3v2Code::Ok},
        {"empty tag", TTagBuilder().Build(), Id3v2Code::Ok},
    };
    for (const TCodeCase& c : cases) {
        Tid3v2tag tag;
        EXPECT_EQ(LoadBytes(tag, c.Bytes, c.Offset), c.Code) << c.Name;
        // The tag must remember the same code that the call returned, warnings and errors alike.
        EXPECT_EQ(tag.ResultCode, c.Code) << c.Name;
        // TagStart is set to the requested offset even when the load fails, also for an offset
        // beyond the end.
        EXPECT_EQ(tag.TagStart, c.Offset) << c.Name;
    }
}

// Both loads use the same tag object on purpose. The second must replace the frames of the first,
// so one frame is expected afterwards and not three, and the version must follow the new tag.
TEST(Id3v2Load, LowerCaseIdIsStoredInCapitalsAndNewLoadClearsFrames)
{
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, TTagBuilder().Text("tit2", "Song").Text("TPE1", "Band").Build()), 0);
    ASSERT_EQ(tag.Frames.Count(), 2);
    // The file holds "tit2". Storing it in capitals is what lets the lookup by "TIT2" below find
    // it.
    EXPECT_EQ(tag.Frames[1].ID, "TIT2");
    std::string title;
    EXPECT_EQ(tag.GetTextFrame("TIT2", title), FrameResult::Ok);
    EXPECT_EQ(title, "Song");
    ASSERT_EQ(LoadBytes(tag, TTagBuilder(4).Text("TALB", "One").Build()), 0);
    EXPECT_EQ(tag.Frames.Count(), 1);
    EXPECT_EQ(tag.Version, 4);
}

// Frame numbers start at 1, and 0 is free to mean "no frame" in what Add returns.
TEST(Id3v2Load, FrameIndexOutOfRange)
{
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, TTagBuilder().Text("TIT2", "Song").Build()), 0);
    // With one frame loaded only 1 is valid, so these are the values on both sides of the range
    // and a negative one.
    for (int index : {0, -1, 2}) {
        try {
            (void)tag.Frames[index];
            // Reached only if the access did not throw. The try block stands here in place of
            // EXPECT_THROW because the message is checked as well as the type.
            ADD_FAILURE() << index;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Array range out of bounds.");
        }
    }
    // The calls that change a frame check the number in the same way: 3 lies above the range, 0
    // below it.
    EXPECT_THROW(tag.Frames.RemoveUnsync(3), std::out_of_range);
    EXPECT_THROW(tag.Frames.DecompressFrame(0), std::out_of_range);
    // Add returns 0 for an ID it refuses, here an empty one and one of seven letters. The next
    // accepted ID gets number 2, right after the one loaded frame, which shows that the refused
    // calls added nothing. It also puts the ID in capitals, as loading does.
    EXPECT_EQ(tag.Frames.Add(""), 0);
    EXPECT_EQ(tag.Frames.Add("TOOLONG"), 0);
    EXPECT_EQ(tag.Frames.Add("priv"), 2);
    EXPECT_EQ(tag.Frames[2].ID, "PRIV");
}

// Padding is the expected PaddingSize in bytes and Frames the number of frames read before the
// padding began.
struct TPaddingCase {
    const char* Name;
    TBytes Bytes;
    uint32_t Padding;
    uint16_t Code;
    int Frames;
};

TEST(Id3v2Load, Padding)
{
    // A 2.3 extended header: the size 6 counts the two flag bytes and the four bytes of declared
    // padding, but not its own four bytes. The declared padding is 20.
    const TBytes ext23 = BigEndian32(6) + TBytes{0, 0} + BigEndian32(20);
    // Zeros, or a rest that starts with the four letters "MP3e", end the frames, and all that is
    // left counts as padding: "MP3ext 1.0 junk" gives 15. Where 2.3 declares 20 and 35 zeros are
    // found, the declared 20 is kept with a warning. Where none are found the 20 stays without a
    // warning, and a header at the very end of the tag, corrupt otherwise, is then accepted as the
    // end of the frames.
    const TPaddingCase cases[] = {
        {"all zero first header", TTagBuilder().Padding(50).Build(), 50, 0, 0},
        {"zeros after a frame", TTagBuilder().Text("TIT2", "Song").Padding(30).Build(), 30, 0, 1},
        {"MP3e marker", TTagBuilder().Text("TIT2", "S").Raw(Bytes("MP3ext 1.0 junk")).Build(), 15, 0, 1},
        {"MP3e marker only three bytes", TTagBuilder().Text("TIT2", "S").Raw(Bytes("MP3")).Build(), 0,
         Id3v2Code::Corrupt, 1},
        {"three zero bytes at the end", TTagBuilder().Text("TIT2", "S").Padding(3).Build(), 3, 0, 1},
        {"exactly ten zero bytes", TTagBuilder().Text("TIT2", "S").Padding(10).Build(), 10, 0, 1},
        {"2.3 declared padding matches", TTagBuilder().ExtendedHeader(ext23).Text("TIT2", "S").Padding(20).Build(), 20, 0, 1},
        {"2.3 declared padding differs", TTagBuilder().ExtendedHeader(ext23).Text("TIT2", "S").Padding(35).Build(), 20,
         Id3v2Code::WarnPadding, 1},
        {"2.3 declared padding, none found", TTagBuilder().ExtendedHeader(ext23).Text("TIT2", "S").Build(), 20, 0, 1},
        {"2.3 declared padding saves a header at the end",
         TTagBuilder().ExtendedHeader(ext23).Text("TIT2", "S").Frame("TPE1", {}).Build(), 20, 0, 1},
        {"2.4 no comparison", TTagBuilder(4).ExtendedHeader(Synchsafe32(6) + TBytes{1, 0}).Text("TIT2", "S").Padding(12).Build(),
         12, 0, 1},
    };
    for (const TPaddingCase& c : cases) {
        Tid3v2tag tag;
        EXPECT_EQ(LoadBytes(tag, c.Bytes), c.Code) << c.Name;
        EXPECT_EQ(tag.PaddingSize, c.Padding) << c.Name;
        // The count shows that nothing in the padding was taken for a frame and that the frame
        // before it was kept.
        EXPECT_EQ(tag.Frames.Count(), c.Frames) << c.Name;
    }
}

// Tags ending 3, 7 and 9 bytes into a frame header: the bytes are never a frame, and an
// all-zero remainder still counts as padding.
TEST(Id3v2Load, PartialFrameHeaders)
{
    // A complete ten-byte frame header: ID, size and two flag bytes. Every cut below is shorter,
    // so at least the last flag byte is absent.
    const TBytes next = Bytes("TPE1") + BigEndian32(5) + TBytes{0, 0};
    for (size_t cut : {3u, 7u, 9u}) {
        Tid3v2tag tag;
        // The cast gives the signed distance that iterator arithmetic works with, since cut is
        // unsigned.
        const TBytes partial(next.begin(), next.begin() + static_cast<long>(cut));
        EXPECT_EQ(LoadBytes(tag, TTagBuilder().Text("TIT2", "S").Raw(partial).Build()), Id3v2Code::Corrupt) << cut;
        // The frame read before the broken remainder stays available although the load reports
        // corruption.
        EXPECT_EQ(tag.Frames.Count(), 1) << cut;
        const TBytes zeros(cut, 0);
        // Loaded into the tag that has just failed, so this also shows that the earlier error does
        // not carry over.
        EXPECT_EQ(LoadBytes(tag, TTagBuilder().Text("TIT2", "S").Raw(zeros).Build()), 0) << cut;
        EXPECT_EQ(tag.PaddingSize, cut);
    }
}

// Status and Format are the flag bytes as written in the file, Extra the bytes between the frame
// header and its data. The Want fields are the flags as the record stores them, which differ from
// the file for 2.3.
struct TFlagCase {
    const char* Name;
    uint8_t Version;
    uint8_t Status, Format;
    TBytes Extra;
    uint8_t WantStatus, WantFormat;
    uint32_t DataLength;
    uint8_t Method, Group;
};

// The record keeps one flag layout for both versions, that of 2.4, so code that uses a frame need
// not ask which version it came from.
TEST(Id3v2Load, FlagsAndExtraBytes)
{
    // For 2.3 the status bits move down by one, $E0 to $70. Format bit $80 becomes $09, which is
    // compression plus data length, $40 becomes $04 and $20 becomes $40, so $E0 gives $4D. The
    // extra bytes also differ in order: 2.3 has length, method, group, as in 300, 5, 6, while 2.4
    // has group, method, length, as in 1, 2, 77, with a synchsafe length.
    const TFlagCase cases[] = {
        {"2.3 status bits", 3, 0xE0, 0, {}, 0x70, 0, 0, 0, 0},
        {"2.3 compression", 3, 0, 0x80, BigEndian32(0x01020304), 0, 0x09, 0x01020304, 0, 0},
        {"2.3 encryption", 3, 0, 0x40, {7}, 0, 0x04, 0, 7, 0},
        {"2.3 grouping", 3, 0, 0x20, {9}, 0, 0x40, 0, 0, 9},
        {"2.3 all three in order", 3, 0x80, 0xE0, BigEndian32(300) + TBytes{5, 6}, 0x40, 0x4D, 300, 5, 6},
        {"2.3 undefined format bits ignored", 3, 0, 0x1F, {}, 0, 0, 0, 0, 0},
        {"2.4 status as read", 4, 0x70, 0, {}, 0x70, 0, 0, 0, 0},
        {"2.4 grouping", 4, 0, 0x40, {3}, 0, 0x40, 0, 0, 3},
        {"2.4 encryption", 4, 0, 0x04, {8}, 0, 0x04, 0, 8, 0},
        {"2.4 data length", 4, 0, 0x01, Synchsafe32(1000), 0, 0x01, 1000, 0, 0},
        {"2.4 all three in order", 4, 0, 0x45, TBytes{1, 2} + Synchsafe32(77), 0, 0x45, 77, 2, 1},
        {"2.4 compression without length", 4, 0, 0x08, {}, 0, 0x08, 0, 0, 0},
    };
    const TBytes body = Bytes("body bytes");
    for (const TFlagCase& c : cases) {
        Tid3v2tag tag;
        // An assertion that stops the test, because the checks below read frame 1 and would throw
        // if it were not there.
        ASSERT_EQ(LoadBytes(tag, TTagBuilder(c.Version).Frame("PRIV", body, c.Format, c.Status, c.Extra).Build()), 0)
            << c.Name;
        ASSERT_EQ(tag.Frames.Count(), 1) << c.Name;
        const TFrameRecord& f = tag.Frames[1];
        EXPECT_EQ(f.StatusFlags, c.WantStatus) << c.Name;
        // The work flags start as a copy of the stored ones. They part only when a step such as
        // inflating has been done, and no row here sets off such a step.
        EXPECT_EQ(f.WorkStatusFlags, c.WantStatus) << c.Name;
        EXPECT_EQ(f.FormatFlags, c.WantFormat) << c.Name;
        EXPECT_EQ(f.WorkFormatFlags, c.WantFormat) << c.Name;
        EXPECT_EQ(f.DataLength, c.DataLength) << c.Name;
        EXPECT_EQ(f.EncryptionMethod, c.Method) << c.Name;
        EXPECT_EQ(f.GroupID, c.Group) << c.Name;
        // The data must begin after the extra bytes, so it is the same body in every row.
        EXPECT_EQ(f.Data, body) << c.Name;
    }
}

// A frame smaller than its own extra header bytes is corrupt, never a wrapped size.
TEST(Id3v2Load, FrameSmallerThanItsExtraBytes)
{
    // Size is the size the frame header declares, which must cover the extra bytes that Format
    // calls for.
    struct TCase {
        uint8_t Version, Format;
        uint32_t Size;
    };
    // In 2.3 compression needs four extra bytes, encryption one, and all three flags six; in 2.4
    // the data length needs four, grouping one, and $45 six. Each size is too small, some by just
    // one, as 5 of 6 and 3 of 4. Subtracting without a check would turn 0 - 1 into about four
    // billion.
    for (const TCase& c : {TCase{3, 0x80, 2}, TCase{3, 0x80, 0}, TCase{3, 0x40, 0}, TCase{3, 0xE0, 5},
                           TCase{4, 0x01, 3}, TCase{4, 0x40, 0}, TCase{4, 0x45, 5}}) {
        Tid3v2tag tag;
        // The padding leaves enough bytes after the header for any of the declared sizes, so the
        // error must come from the extra bytes and not from reaching the end of the tag.
        const TBytes bytes = TTagBuilder(c.Version).Frame("TIT2", Bytes("\0abcdefgh"), c.Format, 0, {}, c.Size)
                                 .Padding(16).Build();
        // The casts make the values print as numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(LoadBytes(tag, bytes), Id3v2Code::Corrupt) << int(c.Version) << " " << int(c.Format);
        EXPECT_EQ(tag.Frames.Count(), 0);
    }
}

// Shared by the tests of both extended headers. ExtFlags, ExtSize and CRC are expected for failed
// loads too, which pins down how far reading got. Restrictions is compared by the 2.4 test only.
struct TExtCase {
    const char* Name;
    TBytes Bytes;
    uint16_t Code;
    uint8_t ExtFlags;
    uint32_t ExtSize, CRC, Padding;
    uint8_t Restrictions;
};

// In 2.3 the size leaves out its own four bytes: 6 without a CRC, 10 with one.
TEST(Id3v2Load, ExtendedHeaderV23)
{
    // The CRC bit $80 is stored as $20, its place in 2.4. Undefined bits raise a warning and are
    // left out of ExtFlags. A CRC cut off by the end of the tag keeps the flags and size already
    // read, with CRC 0. With only 8 of the ten basic bytes present nothing is stored, not even the
    // size.
    const TExtCase cases[] = {
        {"plain", TTagBuilder().ExtendedHeader(BigEndian32(6) + TBytes{0, 0} + BigEndian32(0)).Text("TIT2", "S").Build(),
         0, 0, 6, 0, 0, 0},
        {"with CRC", TTagBuilder().ExtendedHeader(BigEndian32(10) + TBytes{0x80, 0} + BigEndian32(0) + BigEndian32(0xDEADBEEF))
                         .Text("TIT2", "S").Build(), 0, 0x20, 10, 0xDEADBEEF, 0, 0},
        {"CRC flag with size 6 reads no CRC", TTagBuilder().ExtendedHeader(BigEndian32(6) + TBytes{0x80, 0} + BigEndian32(0))
                                                  .Text("TIT2", "S").Build(), 0, 0x20, 6, 0, 0, 0},
        {"undefined first-byte bits", TTagBuilder().ExtendedHeader(BigEndian32(6) + TBytes{0x01, 0} + BigEndian32(0))
                                          .Text("TIT2", "S").Build(), Id3v2Code::WarnExtFlags, 0, 6, 0, 0, 0},
        {"second flag byte", TTagBuilder().ExtendedHeader(BigEndian32(6) + TBytes{0, 0x01} + BigEndian32(0))
                                 .Text("TIT2", "S").Build(), Id3v2Code::WarnExtFlags, 0, 6, 0, 0, 0},
        {"CRC at the tag's end", TTagBuilder().ExtendedHeader(BigEndian32(10) + TBytes{0x80, 0} + BigEndian32(0) + TBytes{1, 2})
                                     .Build(), Id3v2Code::Corrupt, 0x20, 10, 0, 0, 0},
        {"CRC flag, tag ends after the ten bytes", TTagBuilder().ExtendedHeader(BigEndian32(10) + TBytes{0x80, 0} + BigEndian32(0) + TBytes{7})
                                                       .Build(), Id3v2Code::Corrupt, 0x20, 10, 0, 0, 0},
        {"too short to read: fields stay zero", TTagBuilder().ExtendedHeader(BigEndian32(6) + TBytes{0x80, 0, 0, 0}).Build(),
         Id3v2Code::Corrupt, 0, 0, 0, 0, 0},
    };
    for (const TExtCase& c : cases) {
        Tid3v2tag tag;
        EXPECT_EQ(LoadBytes(tag, c.Bytes), c.Code) << c.Name;
        EXPECT_EQ(tag.ExtFlags, c.ExtFlags) << c.Name;
        EXPECT_EQ(tag.ExtHeaderSize, c.ExtSize) << c.Name;
        EXPECT_EQ(tag.CRC, c.CRC) << c.Name;
        // Frames are counted only where the code is 0, since the corrupt rows include tags that
        // contain no frame.
        if (c.Code == 0) {
            EXPECT_EQ(tag.Frames.Count(), 1) << c.Name;
        }
    }
}

// In 2.4 the size is synchsafe and includes its own four bytes, so 6 is the minimum: size, flag
// byte count and one flag byte.
TEST(Id3v2Load, ExtendedHeaderV24)
{
    // The text frame directly after the extended header acts as a probe: it is found only if the
    // header's end was worked out correctly.
    auto tag24 = [](const TBytes& ext) { return TTagBuilder(4).ExtendedHeader(ext).Text("TIT2", "S").Build(); };
    // Each set flag adds a length byte and its data, in the order update, CRC, restrictions: 1, 6
    // and 2 bytes, so all three give 6 + 9 = 15. An item that is absent, has the wrong length or
    // runs past the header is corrupt, while size and known flags read before it remain. Three
    // flag bytes in a header of size 6 would need 8 bytes, and the warning about their number
    // stays beside the error.
    const TExtCase cases[] = {
        {"plain", tag24(Synchsafe32(6) + TBytes{1, 0}), 0, 0, 6, 0, 0, 0},
        {"update", tag24(Synchsafe32(7) + TBytes{1, 0x40, 0}), 0, 0x40, 7, 0, 0, 0},
        {"CRC", tag24(Synchsafe32(12) + TBytes{1, 0x20, 5, 0x01, 0x7F, 0x00, 0x00, 0x01}), 0, 0x20, 12,
         static_cast<uint32_t>((uint64_t(1) << 28 | uint64_t(0x7F) << 21 | 1) & 0xFFFFFFFF), 0, 0},
        // Five bytes of seven bits: 35 bits, of which the low 32 stay; $FF bytes give their low seven bits.
        {"CRC of $7F bytes", tag24(Synchsafe32(12) + TBytes{1, 0x20, 5, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}), 0, 0x20, 12,
         0xFFFFFFFF, 0, 0},
        {"CRC of $FF bytes", tag24(Synchsafe32(12) + TBytes{1, 0x20, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0, 0x20, 12,
         0xFFFFFFFF, 0, 0},
        {"restrictions", tag24(Synchsafe32(8) + TBytes{1, 0x10, 1, 0xA5}), 0, 0x10, 8, 0, 0, 0xA5},
        {"all items in order", tag24(Synchsafe32(15) + TBytes{1, 0x70, 0, 5, 0, 0, 0, 0, 9, 1, 0x33}), 0, 0x70, 15, 9, 0, 0x33},
        {"undefined flag bits", tag24(Synchsafe32(7) + TBytes{1, 0x81, 0}), Id3v2Code::WarnExtFlags, 0, 7, 0, 0, 0},
        {"two flag bytes", tag24(Synchsafe32(7) + TBytes{2, 0, 0}), Id3v2Code::WarnExtFlags, 0, 7, 0, 0, 0},
        {"size below 6", tag24(Synchsafe32(5) + TBytes{1, 0}), Id3v2Code::Corrupt, 0, 5, 0, 0, 0},
        {"size beyond the tag", tag24(Synchsafe32(200) + TBytes{1, 0}), Id3v2Code::Corrupt, 0, 200, 0, 0, 0},
        {"no flag bytes", tag24(Synchsafe32(6) + TBytes{0, 0}), Id3v2Code::Corrupt, 0, 6, 0, 0, 0},
        {"flag bytes past the header", tag24(Synchsafe32(6) + TBytes{3, 0}), Id3v2Code::Corrupt | Id3v2Code::WarnExtFlags, 0, 6, 0, 0, 0},
        {"CRC item missing", tag24(Synchsafe32(6) + TBytes{1, 0x20}), Id3v2Code::Corrupt, 0x20, 6, 0, 0, 0},
        {"CRC item past the header", tag24(Synchsafe32(9) + TBytes{1, 0x20, 5, 1, 2}), Id3v2Code::Corrupt, 0x20, 9, 0, 0, 0},
        {"CRC item too short", tag24(Synchsafe32(11) + TBytes{1, 0x20, 4, 1, 2, 3, 4}), Id3v2Code::Corrupt, 0x20, 11, 0, 0, 0},
        {"restrictions length past the header", tag24(Synchsafe32(8) + TBytes{1, 0x10, 9, 1}), Id3v2Code::Corrupt, 0x10, 8, 0, 0, 0},
    };
    for (const TExtCase& c : cases) {
        Tid3v2tag tag;
        EXPECT_EQ(LoadBytes(tag, c.Bytes), c.Code) << c.Name;
        EXPECT_EQ(tag.ExtFlags, c.ExtFlags) << c.Name;
        EXPECT_EQ(tag.ExtHeaderSize, c.ExtSize) << c.Name;
        EXPECT_EQ(tag.CRC, c.CRC) << c.Name;
        EXPECT_EQ(tag.Restrictions, c.Restrictions) << c.Name;
        // Padding is zero in every row, because 2.4 declares none here and no zeros follow the
        // frame.
        EXPECT_EQ(tag.PaddingSize, 0u) << c.Name;
        // A warning alone must not stop the frames from being read. The comparison is exact, so a
        // row with the warning and Corrupt together is not counted.
        if (c.Code == 0 || c.Code == Id3v2Code::WarnExtFlags) {
            EXPECT_EQ(tag.Frames.Count(), 1) << c.Name;
        }
    }
}

// Tag-wide unsynchronisation of 2.3 and a 2.4 frame's own: the frame data comes out
// resynchronised, with the size counting the resynchronised bytes.
TEST(Id3v2Load, Resynchronisation)
{
    // Raw is the data as it lies in the file and Want what the reader must return. Size is
    // declared in the 2.3 frame only and is the length of Want, not of Raw.
    struct TCase {
        const char* Name;
        TBytes Raw;
        uint32_t Size;
        TBytes Want;
    };
    // The zero after $FF is dropped before $E0 or $FF, before another zero and at the end of the
    // data; before $41 it is real data and stays. For $FF $00 $00 just one zero goes.
    const TCase cases[] = {
        {"$FF $00 $E0", {0xFF, 0x00, 0xE0}, 2, {0xFF, 0xE0}},
        {"$FF $00 $41 kept", {0xFF, 0x00, 0x41}, 3, {0xFF, 0x00, 0x41}},
        {"$FF $00 $00", {0xFF, 0x00, 0x00}, 2, {0xFF, 0x00}},
        {"$FF $FF $00 $E0", {0xFF, 0xFF, 0x00, 0xE0}, 3, {0xFF, 0xFF, 0xE0}},
        {"$FF $00 at the end", {0x41, 0xFF, 0x00}, 2, {0x41, 0xFF}},
        {"$FF as the last byte", {0x41, 0xFF}, 2, {0x41, 0xFF}},
        {"$FF $00 $FF $00 $FF", {0xFF, 0x00, 0xFF, 0x00, 0xFF}, 3, {0xFF, 0xFF, 0xFF}},
    };
    for (const TCase& c : cases) {
        Tid3v2tag tag;
        // The raw bytes are written as they are under the tag-wide flag, so the size must be
        // passed by hand: 2 for the three bytes $FF $00 $E0.
        const TBytes v23 = TTagBuilder().Flags(0x80).Frame("PRIV", c.Raw, 0, 0, {}, c.Size).Build();
        ASSERT_EQ(LoadBytes(tag, v23), 0) << c.Name;
        ASSERT_EQ(tag.Frames.Count(), 1) << c.Name;
        EXPECT_EQ(FrameData(tag, 1), c.Want) << c.Name;

        const TBytes v24 = TTagBuilder(4).Frame("PRIV", c.Raw, 0x02).Build();
        ASSERT_EQ(LoadBytes(tag, v24), 0) << c.Name;
        EXPECT_EQ(FrameData(tag, 1), c.Want) << c.Name;
        // FormatFlags still tells what the file said. The work copy has lost the bit because the
        // data is already resynchronised, and a second pass could remove a zero that belongs to
        // it.
        EXPECT_EQ(tag.Frames[1].FormatFlags, 0x02) << c.Name;
        EXPECT_EQ(tag.Frames[1].WorkFormatFlags, 0) << c.Name;
    }
    // The writer's scheme and the reader's undo it exactly, across frame borders too.
    TTagBuilder builder;
    // The first frame ends in $FF, so the byte after it belongs to the next frame's header. The
    // data also holds a genuine $FF $00, which must survive the round trip.
    builder.UnsynchroniseTag().Frame("PRIV", {0xFF, 0xE0, 0xFF, 0x00, 0xFF}).Frame("APIC", {0x00, 0xFF, 0xFF, 0xF0});
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, builder.Build()), 0);
    ASSERT_EQ(tag.Frames.Count(), 2);
    // The outer parentheses are needed: without them the macro would take the commas inside the
    // braces as separators of its arguments.
    EXPECT_EQ(FrameData(tag, 1), (TBytes{0xFF, 0xE0, 0xFF, 0x00, 0xFF}));
    EXPECT_EQ(FrameData(tag, 2), (TBytes{0x00, 0xFF, 0xFF, 0xF0}));
    // 2.4 ignores the tag-wide flag: the bytes stay as they are.
    ASSERT_EQ(LoadBytes(tag, TTagBuilder(4).Flags(0x80).Frame("PRIV", {0xFF, 0x00, 0xE0}).Build()), 0);
    EXPECT_EQ(FrameData(tag, 1), (TBytes{0xFF, 0x00, 0xE0}));
}

// A frame claiming more than the resynchronised rest of the tag is corrupt, never a short copy.
TEST(Id3v2Load, UnsynchronisedFrameClaimingMoreThanTheRest)
{
    // These shrink when resynchronised, from three bytes to two and from six to three, yet the
    // frame declares the raw length. It thus asks for 3 of 2 and for 6 of 3.
    for (const TBytes& raw : {TBytes{0xFF, 0x00, 0xE0}, TBytes{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}}) {
        Tid3v2tag tag;
        const TBytes bytes = TTagBuilder().Flags(0x80).Frame("PRIV", raw, 0, 0, {}, uint32_t(raw.size())).Build();
        EXPECT_EQ(LoadBytes(tag, bytes), Id3v2Code::Corrupt);
        EXPECT_EQ(tag.Frames.Count(), 0);
    }
}

// Sizes and offsets are 64-bit: a tag starting just below 4 GiB, and one in a file over 4 GiB.
TEST(Id3v2Load, OffsetsBeyondFourGiB)
{
    // Longer than twelve bytes, so that the first offset below makes the tag cross the 4 GiB
    // border.
    const TBytes bytes = TTagBuilder().Text("TIT2", "Far").Padding(8).Build();
    // At 4 GiB - 12 the ten-byte tag header ends two bytes before the border, and the first frame
    // header lies across it. The other two would become 7 and 1 GiB if cut to 32 bits.
    for (uint64_t offset : {(uint64_t(1) << 32) - 12, (uint64_t(1) << 32) + 7, uint64_t(5) << 30}) {
        // The source ends exactly with the tag's last byte, the shortest length that still loads.
        TSparseSource source(offset + bytes.size(), offset, bytes);
        Tid3v2tag tag;
        ASSERT_EQ(tag.LoadFromSource(source, offset), 0) << offset;
        std::string title;
        EXPECT_EQ(tag.GetTextFrame("TIT2", title), 0);
        EXPECT_EQ(title, "Far");
        EXPECT_EQ(tag.TagStart, offset);
        // The same tag cut short by the end of the file: the sum does not wrap.
        TSparseSource cut(offset + bytes.size() - 1, offset, bytes);
        // One byte less must be noticed. A sum of offset and size that wrapped at 32 bits would
        // look small and pass as fitting.
        EXPECT_EQ(tag.LoadFromSource(cut, offset), Id3v2Code::FileTooShort) << offset;
    }
}

} // namespace
