// The ring gives the same frames whatever its block size, from a file and from memory, with
// frames and $FF $00 pairs straddling every block border.
#include "TagTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include <unistd.h>

namespace {

// Frame bodies dense with $FF, $FF $E0 and $FF $00 so that pairs fall on every border.
std::vector<TBytes> Bodies(size_t total, unsigned seed)
{
    // mt19937 yields the same sequence on every platform, so a seed fixes all sizes and bytes and
    // a failing frame number can be reproduced.
    std::mt19937 random(seed);
    std::vector<TBytes> bodies;
    size_t sum = 0;
    while (sum < total) {
        // Sizes run from 1 to 2500, so a body is never empty. Many are longer than the 16 and 1024
        // byte blocks used below, and all are shorter than the 16 KiB one.
        const size_t size = 1 + random() % 2500;
        TBytes body(size);
        for (uint8_t& b : body) {
            const unsigned r = random() % 8;
            // Out of eight equally likely draws three give $FF, one $00 and one $E0; the other
            // three take a fresh random byte. Runs such as $FF $FF $00 are therefore common.
            b = r < 3 ? 0xFF : r == 3 ? 0x00 : r == 4 ? 0xE0 : static_cast<uint8_t>(random());
        }
        // The 10 is the size of an ID3v2.3 or 2.4 frame header. The sum thus follows the space in
        // the tag, and the last body may carry it past total.
        sum += size + 10;
        bodies.push_back(std::move(body));
    }
    return bodies;
}

std::string TempFile(const TBytes& bytes)
{
    char name[] = "/tmp/kv_ring_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    return name;
}

struct TRingCase {
    const char* Name;
    uint8_t Version;
    bool TagUnsync;
    uint8_t FrameFlags;
};

TEST(TagRing, SameFramesForEveryBlockSize)
{
    const TRingCase cases[] = {
        {"2.3 plain", 3, false, 0},
        {"2.3 whole tag unsynchronised", 3, true, 0},
        {"2.4 frames unsynchronised", 4, false, 0x02},
    };
    for (const TRingCase& c : cases) {
        // The seeds come out as 30, 31 and 40, so each case reads different bodies.
        const std::vector<TBytes> bodies = Bodies(200 * 1024, c.Version * 10u + c.TagUnsync);
        TTagBuilder b(c.Version);
        if (c.TagUnsync)
            b.UnsynchroniseTag();
        // With the 2.4 frame flag the body is unsynchronised here, before the builder gets it. The
        // comparison below uses the plain bodies, so it passes only if loading has removed the
        // inserted zeros again.
        for (const TBytes& body : bodies)
            b.Frame("PRIV", c.FrameFlags ? Unsynchronised(body) : body, c.FrameFlags);
        b.Padding(333);
        const TBytes bytes = b.Build();
        ASSERT_GT(bytes.size(), 200u * 1024);
        const std::string path = TempFile(bytes);
        // A 16 byte block hardly holds one 10 byte frame header, so headers are split as well as
        // bodies.
        for (size_t block : {size_t(16 * 1024), size_t(1024), size_t(16)}) {
            for (bool fromFile : {false, true}) {
                Tid3v2tag tag(block);
                const uint16_t code = fromFile ? tag.LoadFromFile(path, 0) : LoadBytes(tag, bytes);
                ASSERT_EQ(code, 0) << c.Name << " block " << block << " file " << fromFile;
                ASSERT_EQ(tag.Frames.Count(), static_cast<int>(bodies.size())) << c.Name << " block " << block;
                // Frames counts from 1 and the vector from 0, hence the i - 1.
                for (int i = 1; i <= tag.Frames.Count(); ++i)
                    ASSERT_EQ(tag.Frames[i].Data, bodies[size_t(i - 1)]) << c.Name << " block " << block << " frame " << i;
                EXPECT_EQ(tag.PaddingSize, 333u);
            }
        }
        std::remove(path.c_str());
    }
}

// A tag at a start offset inside the file, its ring never reading past the tag's end: a source
// that fails on any read beyond it proves that.
class TBoundedSource : public TByteSource {
public:
    TBoundedSource(const TBytes& bytes, uint64_t limit) : Inner(bytes.data(), bytes.size()), Limit(limit), Total(bytes.size()) {}
    // The size of the whole file is reported, not Limit, so a reader that clips its reads to
    // Size() would still run into the exception.
    uint64_t Size() const override { return Total; }
    void ReadAt(uint64_t offset, void* buffer, size_t count) override
    {
        // Limit is an offset in the file and is exclusive: a read that ends exactly on it passes,
        // one byte more throws.
        if (offset + count > Limit)
            throw std::logic_error("read past the tag");
        Inner.ReadAt(offset, buffer, count);
    }

private:
    TMemoryByteSource Inner;
    uint64_t Limit;
    uint64_t Total;
};

TEST(TagRing, NeverReadsPastTheTag)
{
    // One frame makes a tag of little more than 100 bytes, so fetching a full 1024 byte block
    // would already cross the limit. With 400 frames the texts alone take 119800 bytes, which
    // needs many refills.
    for (size_t frames : {1u, 40u, 400u}) {
        TTagBuilder b;
        for (size_t i = 0; i < frames; ++i)
            b.Text("TIT2", std::string(100 + i, 'x'));
        const TBytes tag = b.Build();
        const TBytes file = TBytes(77, 0xAA) + tag + TBytes(100000, 0xFF);
        for (size_t block : {size_t(16), size_t(1024), TTagRing::kDefaultBlockSize}) {
            TBoundedSource source(file, 77 + tag.size());
            Tid3v2tag t(block);
            EXPECT_EQ(t.LoadFromSource(source, 77), 0) << frames << " " << block;
            EXPECT_EQ(t.Frames.Count(), static_cast<int>(frames));
        }
    }
}

} // namespace
