// DecompressFrame: the size rule, errors, a second call and the caps of one frame and one tag.
#include "TagTestSupport.h"

#include <gtest/gtest.h>

namespace {

TBytes Pattern(size_t size)
{
    TBytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return out;
}

TEST(Id3v2Inflate, SizeRuleErrorsAndSecondCall)
{
    const TBytes body = Pattern(5000);
    struct TCase {
        const char* Name;
        uint8_t Version;
        TBytes Frame; // the frame's built tag
        int Result;
        TBytes Data;  // the frame's data afterwards
        uint32_t DataLength;
        bool StillCompressed;
    };
    const TBytes zlib = Compress(body);
    const TBytes cut(zlib.begin(), zlib.end() - 10);
    const TCase cases[] = {
        {"2.3 declared size matches", 3, TTagBuilder().Compressed("PRIV", body).Build(), 0, body, 0, false},
        {"2.3 declared size differs", 3, TTagBuilder().Compressed("PRIV", body, 12).Build(), -2, body, 0, false},
        {"2.4 with length", 4, TTagBuilder(4).Compressed("PRIV", body).Build(), 0, body, 0, false},
        {"2.4 without length", 4, TTagBuilder(4).Frame("PRIV", zlib, 0x08).Build(), -2, body, 0, false},
        {"truncated stream", 3, TTagBuilder().Frame("PRIV", cut, 0x80, 0, BigEndian32(5000)).Build(), InflateResult::Failed,
         cut, 5000, true},
        {"not zlib", 3, TTagBuilder().Frame("PRIV", Bytes("plain"), 0x80, 0, BigEndian32(5)).Build(), InflateResult::Failed,
         Bytes("plain"), 5, true},
        {"empty data", 3, TTagBuilder().Frame("PRIV", {}, 0x80, 0, BigEndian32(0)).Build(), InflateResult::Failed, {}, 0, true},
        {"encrypted is left alone", 3, TTagBuilder().Frame("PRIV", zlib, 0xC0, 0, BigEndian32(5000) + TBytes{1}).Build(), 0,
         zlib, 5000, true},
        {"not compressed", 3, TTagBuilder().Frame("PRIV", body).Build(), 0, body, 0, false},
    };
    for (const TCase& c : cases) {
        Tid3v2tag tag;
        ASSERT_EQ(LoadBytes(tag, c.Frame), 0) << c.Name;
        EXPECT_EQ(tag.Frames.DecompressFrame(1), c.Result) << c.Name;
        const TFrameRecord& f = tag.Frames[1];
        EXPECT_EQ(f.Data, c.Data) << c.Name;
        EXPECT_EQ(f.DataLength, c.DataLength) << c.Name;
        EXPECT_EQ((f.WorkFormatFlags & FrameFlag::Compression) != 0, c.StillCompressed) << c.Name;
        // A second call changes nothing.
        const int again = tag.Frames.DecompressFrame(1);
        EXPECT_EQ(again, c.StillCompressed && c.Result == InflateResult::Failed ? InflateResult::Failed : 0) << c.Name;
        EXPECT_EQ(tag.Frames[1].Data, c.Data) << c.Name;
    }
}

// A 2.4 frame both compressed and unsynchronised is resynchronised at load, then inflates.
TEST(Id3v2Inflate, UnsynchronisedCompressedFrame)
{
    const TBytes body = Pattern(3000);
    Tid3v2tag tag;
    const TBytes zlib = Unsynchronised(Compress(body));
    ASSERT_EQ(LoadBytes(tag, TTagBuilder(4).Frame("PRIV", zlib, 0x08 | 0x02 | 0x01, 0, Synchsafe32(3000)).Build()), 0);
    EXPECT_EQ(tag.Frames.DecompressFrame(1), 0);
    EXPECT_EQ(tag.Frames[1].Data, body);
}

// A small frame that expands beyond 16 MiB fails and stays as it was; the tag as a whole
// inflates at most 64 MiB.
TEST(Id3v2Inflate, Caps)
{
    const TBytes atCap(TFrameIndex::kMaxInflatedFrame, 'a');
    const TBytes overCap(TFrameIndex::kMaxInflatedFrame + 1, 'a');
    const TBytes bomb = Compress(overCap);
    ASSERT_LT(bomb.size(), 64u * 1024);
    TTagBuilder b;
    // The declared size claims little; nothing is allocated from it either way.
    b.Frame("PRIV", bomb, 0x80, 0, BigEndian32(10));
    for (int i = 0; i < 5; ++i)
        b.Compressed("APIC", atCap);
    Tid3v2tag tag;
    ASSERT_EQ(LoadBytes(tag, b.Build()), 0);
    ASSERT_EQ(tag.Frames.Count(), 6);
    EXPECT_EQ(tag.Frames.DecompressFrame(1), InflateResult::Failed);
    EXPECT_EQ(tag.Frames[1].Data, bomb);
    for (int i = 2; i <= 5; ++i) {
        EXPECT_EQ(tag.Frames.DecompressFrame(i), 0) << i;
        EXPECT_EQ(tag.Frames[i].Data.size(), atCap.size());
    }
    // Four frames of 16 MiB fill the tag's 64 MiB: the fifth fails.
    EXPECT_EQ(tag.Frames.DecompressFrame(6), InflateResult::Failed);
    EXPECT_TRUE(tag.Frames[6].WorkFormatFlags & FrameFlag::Compression);
    // A new load starts the count again.
    ASSERT_EQ(LoadBytes(tag, TTagBuilder().Compressed("APIC", atCap).Build()), 0);
    EXPECT_EQ(tag.Frames.DecompressFrame(1), 0);
}

} // namespace
