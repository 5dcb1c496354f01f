// The ID3v2 reader over the memory source: loading, resynchronising and inflating every frame,
// the text and comment queries, and DecodeText at every start in every encoding. The first four
// input bytes give the start offset; the rest of the input lies at that offset, rounded down to
// 16 bytes, in a source that is as large as that, so offsets beyond 4 GiB are reached too.
#include "media/tags/ByteSource.h"
#include "media/tags/id3v2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Presents the input as the tail of a source of Base + Length bytes without allocating the part
// before it. A read below Base traps.
class TPlacedSource : public TByteSource {
public:
    TPlacedSource(const uint8_t* data, size_t size, uint64_t base) : Inner(data, size), Base(base), Length(size) {}
    uint64_t Size() const override { return Base + Length; }
    void ReadAt(uint64_t offset, void* buffer, size_t count) override
    {
        // Only the bytes from the base on are ever read: the reader starts at the offset.
        if (offset < Base)
            __builtin_trap();
        // Offsets are shifted back to the start of the input; a read past its end is left to the
        // inner source to handle.
        Inner.ReadAt(offset - Base, buffer, count);
    }

private:
    TMemoryByteSource Inner;
    uint64_t Base;
    size_t Length;
};

// The high byte must be one of the listed groups, and the low byte may only combine the bits 0x80,
// 0x40, 0x10 and 0x04. So 0x1104 passes and 0x1101 doesn't.
bool CodeInTable(uint16_t code)
{
    switch (code & 0xFF00) {
    case 0x0000: case 0x0100: case 0x0300: case 0x0500: case 0x0800:
    case 0x1000: case 0x1100: case 0x2000: case 0x2100: case 0xFE00:
        break;
    default:
        return false;
    }
    return (code & 0xFF & ~(0x80 | 0x40 | 0x10 | 0x04)) == 0;
}

bool SameFrame(const TFrameRecord& a, const TFrameRecord& b)
{
    return a.ID == b.ID && a.StatusFlags == b.StatusFlags && a.FormatFlags == b.FormatFlags
           && a.WorkStatusFlags == b.WorkStatusFlags && a.WorkFormatFlags == b.WorkFormatFlags
           && a.DataLength == b.DataLength && a.EncryptionMethod == b.EncryptionMethod && a.GroupID == b.GroupID
           && a.Data == b.Data;
}

bool SameTag(const Tid3v2tag& a, const Tid3v2tag& b)
{
    if (a.ResultCode != b.ResultCode || a.Version != b.Version || a.Revision != b.Revision || a.TagSize != b.TagSize
        || a.HeaderFlags != b.HeaderFlags || a.ExtFlags != b.ExtFlags || a.PaddingSize != b.PaddingSize
        || a.ExtHeaderSize != b.ExtHeaderSize || a.CRC != b.CRC || a.Restrictions != b.Restrictions
        || a.Frames.Count() != b.Frames.Count())
        return false;
    // Frames are numbered from 1. The counts were compared above, so each index is valid in both
    // tags.
    for (int i = 1; i <= a.Frames.Count(); ++i)
        if (!SameFrame(a.Frames[i], b.Frames[i]))
            return false;
    return true;
}

void DecodeEverywhere(const std::vector<uint8_t>& data)
{
    const uint32_t starts = static_cast<uint32_t>(std::min<size_t>(data.size() + 1, 1024));
    for (uint32_t start = 0; start < starts; ++start) {
        for (uint8_t encoding : {0, 1, 2, 3, 9, 4}) {
            for (bool lineBreaks : {false, true}) {
                std::string text;
                uint32_t count = 0;
                const uint8_t r = Tid3v2tag::DecodeText(data, start, count, encoding, text, lineBreaks);
                if (r != 0 && r != 2 && r != 5 && r != 8)
                    __builtin_trap();
                // UTF-8 takes at most two bytes for each byte of the field.
                const size_t rest = start < data.size() ? data.size() - start : 0;
                if (text.size() > 2 * rest || (r == 0 && count > rest) || (r != 0 && !text.empty()))
                    __builtin_trap();
                // All values from each start of a small frame, from the first few of a large one.
                if (data.size() > 4096 && start > 3)
                    continue;
                std::vector<std::string> values;
                const uint8_t all = Tid3v2tag::DecodeValues(data, start, encoding, values, lineBreaks);
                if ((all == 0) == values.empty() || (all != 0 && all != r) || values.size() > Tid3v2tag::kMaxValues)
                    __builtin_trap();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint64_t offset = (uint64_t(data[0]) << 24) | (uint64_t(data[1]) << 16) | (uint64_t(data[2]) << 8) | data[3];
    const uint64_t base = offset & ~uint64_t(15);
    TPlacedSource source(data + 4, size - 4, base);

    Tid3v2tag tag;
    const uint16_t code = tag.LoadFromSource(source, offset);
    if (!CodeInTable(code) || code != tag.ResultCode)
        __builtin_trap();
    Tid3v2tag small(16);
    small.LoadFromSource(source, offset);
    if (!SameTag(tag, small))
        __builtin_trap();

    uint64_t frameBytes = 0;
    for (int i = 1; i <= tag.Frames.Count(); ++i)
        frameBytes += tag.Frames[i].Data.size();
    if (frameBytes > tag.TagSize)
        __builtin_trap();

    uint64_t inflated = 0;
    for (int i = 1; i <= tag.Frames.Count(); ++i) {
        tag.Frames.RemoveUnsync(i);
        const bool compressed = tag.Frames[i].WorkFormatFlags & FrameFlag::Compression;
        const int r = tag.Frames.DecompressFrame(i);
        if (r != InflateResult::Ok && r != InflateResult::SizeDiffers && r != InflateResult::Failed)
            __builtin_trap();
        if (compressed && !(tag.Frames[i].WorkFormatFlags & FrameFlag::Compression)) {
            inflated += tag.Frames[i].Data.size();
            if (tag.Frames[i].Data.size() > TFrameIndex::kMaxInflatedFrame)
                __builtin_trap();
        }
    }
    if (inflated > TFrameIndex::kMaxInflatedTag)
        __builtin_trap();

    for (const char* id : {"TIT2", "TPE1", "TALB", "TYER", "TCON"}) {
        std::string text;
        const uint8_t r = tag.GetTextFrame(id, text);
        if (r > 9 || r == 3 || r == 4 || r == 6 || r == 7)
            __builtin_trap();
    }
    COMM comment;
    tag.GetComment(comment, "", "None");

    for (int i = 1; i <= tag.Frames.Count(); ++i)
        DecodeEverywhere(tag.Frames[i].Data);
    return 0;
}
