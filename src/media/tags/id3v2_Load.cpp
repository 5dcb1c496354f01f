// Loading a tag: the header, the extended header of either version and the frame loop. Every
// size is checked against what the tag still holds before anything is read or copied.
#include "id3v2.h"

#include "TagRing.h"

#include <algorithm>
#include <cstring>

namespace {

// Assembles the value byte by byte, so the result doesn't depend on the machine's byte order. All
// eight bits of each byte count, unlike in Synchsafe: 00 00 02 01 gives 513 here and 257 there.
uint32_t BigEndian32(const uint8_t* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// Seven bits per byte, most significant first.
uint64_t Synchsafe(const uint8_t* b, size_t count)
{
    // Masking with 0x7F drops a stray top bit instead of letting it spill into the next group.
    // Four bytes give at most 28 bits and five give 35, hence the 64-bit result.
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 7) | (b[i] & 0x7F);
    return value;
}

// Upper bound for the delivered bytes plus a frame's size in a version 3 tag. Version 4 frames are
// not tested against it.
constexpr uint64_t kMaxV23FrameEnd = 0x10000000;

// Reads one tag body in a single forward pass and writes what it finds straight into the
// Tid3v2tag. An error ends the pass, and frames added before it stay in the tag. TagSize and
// Version must be set before construction, since the ring and V23 are initialised from them.
class TTagParser {
public:
    TTagParser(Tid3v2tag& tag, TByteSource& source, uint64_t dataStart, size_t blockSize)
        : Tag(tag), Ring(source, dataStart, tag.TagSize, blockSize), V23(tag.Version == 3)
    {
    }

    // Answers the error; the warnings gather in Warnings.
    uint16_t Parse()
    {
        // Must come before the first read. In version 3 the flag covers the whole tag, extended
        // header included; in version 4 it is not looked at here, and ReadFrame goes by each
        // frame's own flag.
        if (V23 && (Tag.HeaderFlags & 0x80))
            Ring.SetResynchronise(true);
        const uint16_t ext = V23 ? ReadExtendedHeaderV23() : ReadExtendedHeaderV24();
        if (ext != 0)
            return ext;
        return ReadFrames();
    }

    // Kept apart from Parse's return value so that warnings survive an error. Complete only once
    // Parse has returned.
    uint16_t Warnings = 0;

private:
    bool Take(uint8_t* out, size_t count) { return Ring.Read(out, count) == count; }

    uint16_t ReadExtendedHeaderV23()
    {
        // With fewer than 11 bytes left the flag is ignored and the bytes go to the frame loop.
        if (!(Tag.HeaderFlags & 0x40) || Ring.Unconsumed() < 11)
            return 0;
        // Four size bytes, two flag bytes and four bytes of padding size.
        uint8_t b[10];
        if (!Take(b, sizeof b))
            return Id3v2Code::Corrupt;
        Tag.ExtHeaderSize = BigEndian32(b);
        // The version 3 CRC bit 0x80 is stored as 0x20, the bit version 4 uses for it, so ExtFlags
        // reads the same for both versions.
        Tag.ExtFlags = (b[4] & 0x80) ? 0x20 : 0;
        if ((b[4] & 0x7F) || b[5])
            Warnings |= Id3v2Code::WarnExtFlags;
        Tag.PaddingSize = BigEndian32(b + 6);
        // The size doesn't count its own four bytes: 6 covers flags and padding size, 10 adds a
        // four-byte CRC. With the flag set but another size, no CRC is read.
        if ((Tag.ExtFlags & 0x20) && Tag.ExtHeaderSize == 10) {
            uint8_t crc[4];
            if (Ring.Unconsumed() < sizeof crc || !Take(crc, sizeof crc))
                return Id3v2Code::Corrupt;
            Tag.CRC = BigEndian32(crc);
        }
        return 0;
    }

    uint16_t ReadExtendedHeaderV24()
    {
        if (!(Tag.HeaderFlags & 0x40) || Ring.Unconsumed() < 7)
            return 0;
        uint8_t sizeBytes[4];
        Take(sizeBytes, sizeof sizeBytes);
        // Unlike in version 3, this size includes its own four bytes, so size - 4 bytes remain to
        // be read.
        const uint64_t size = Synchsafe(sizeBytes, 4);
        Tag.ExtHeaderSize = static_cast<uint32_t>(size);
        // The lower limit of 6 guarantees at least two bytes in ext, which makes ext[0] and ext[1]
        // valid below. It is tested first because size - 4 would wrap for a smaller size.
        if (size < 6 || size - 4 > Ring.Unconsumed())
            return Id3v2Code::Corrupt;
        std::vector<uint8_t> ext(static_cast<size_t>(size - 4));
        Take(ext.data(), ext.size());
        // ext[0] is the header's byte 4 (the number of flag bytes), ext[1] its byte 5.
        const size_t flagBytes = ext[0];
        if (flagBytes == 0)
            return Id3v2Code::Corrupt;
        const uint8_t flags = ext[1];
        if (flagBytes > 1 || (flags & 0x8F))
            Warnings |= Id3v2Code::WarnExtFlags;
        Tag.ExtFlags = flags & 0x70;
        // Skips the count byte and all the flag bytes, including ones beyond the first that are
        // not interpreted. With one flag byte the items start at ext[2].
        size_t pos = 1 + flagBytes;
        if (pos > ext.size())
            return Id3v2Code::Corrupt;
        // One flag item: a length byte and its data, wholly inside the extended header.
        const uint8_t* item = nullptr;
        size_t itemLength = 0;
        auto nextItem = [&]() {
            if (pos >= ext.size() || pos + 1 + ext[pos] > ext.size())
                return false;
            itemLength = ext[pos];
            item = ext.data() + pos + 1;
            pos += 1 + itemLength;
            return true;
        };
        // Items are stored in the order of their flags, highest bit first, so even an item whose
        // content is unused has to be stepped over. Example: size 12 leaves 8 bytes in ext; 01 20
        // 05 and five CRC bytes start with pos 2, and 2 + 1 + 5 = 8 just fits.
        for (const uint8_t bit : {uint8_t(0x80), uint8_t(0x40), uint8_t(0x20), uint8_t(0x10)}) {
            if (!(flags & bit))
                continue;
            if (!nextItem())
                return Id3v2Code::Corrupt;
            if (bit == 0x20) {
                if (itemLength < 5)
                    return Id3v2Code::Corrupt;
                // Five synchsafe bytes carry 35 bits; the cast keeps the lower 32.
                Tag.CRC = static_cast<uint32_t>(Synchsafe(item, 5));
            } else if (bit == 0x10 && itemLength > 0) {
                Tag.Restrictions = item[0];
            }
        }
        return 0;
    }

    uint16_t ReadFrames()
    {
        // Saved before the loop because PaddingSize is overwritten there. Only version 3 declares
        // a padding size.
        const uint32_t declaredPadding = V23 ? Tag.PaddingSize : 0;
        while (Ring.Unconsumed() > 0) {
            // Taken before the header is read, so that a padding size found below includes these
            // header bytes.
            const uint64_t before = Ring.Unconsumed();
            uint8_t h[10] = {};
            const size_t taken = Ring.Read(h, static_cast<size_t>(std::min<uint64_t>(sizeof h, before)));
            // Padding ends the loop: nothing after it is read as a frame.
            if (IsPadding(h, taken)) {
                if (Ring.Unconsumed() > 0) {
                    const auto found = static_cast<uint32_t>(before);
                    if (declaredPadding != 0) {
                        // The declared size wins over the measured one. Declared 100 with 90 found
                        // sets the warning and keeps 100.
                        if (found != declaredPadding)
                            Warnings |= Id3v2Code::WarnPadding;
                        Tag.PaddingSize = declaredPadding;
                    } else {
                        Tag.PaddingSize = found;
                    }
                } else {
                    Tag.PaddingSize = static_cast<uint32_t>(taken);
                }
                return 0;
            }
            // The header bytes were the tag's last ones (a partial header among them): nothing
            // of them is read as a frame.
            if (Ring.Unconsumed() == 0)
                return Tag.PaddingSize != 0 ? 0 : Id3v2Code::Corrupt;
            const uint16_t frame = ReadFrame(h);
            if (frame != 0)
                return frame;
        }
        return 0;
    }

    // The length test guards the comparison when fewer than four bytes were read.
    static bool IsPadding(const uint8_t* h, size_t taken)
    {
        if (taken == 0)
            return true;
        if (taken >= 4 && std::memcmp(h, "MP3e", 4) == 0)
            return true;
        return std::all_of(h, h + taken, [](uint8_t b) { return b == 0; });
    }

    uint16_t ReadFrame(const uint8_t* h)
    {
        // Lower-case letters are raised before the test, so "tit2" is stored as "TIT2". Anything
        // but letters and digits ends the load with BadFrameID.
        std::string id(4, ' ');
        for (int i = 0; i < 4; ++i) {
            char c = static_cast<char>(h[i]);
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return Id3v2Code::BadFrameID;
            id[i] = c;
        }
        // Version 3 uses all eight bits of each size byte, version 4 only seven. The check against
        // the remaining bytes comes before the buffer is allocated, so a false size can't demand a
        // huge one.
        uint64_t size = V23 ? BigEndian32(h + 4) : Synchsafe(h + 4, 4);
        if (size > Ring.Unconsumed())
            return Id3v2Code::Corrupt;
        if (V23 && Ring.Delivered() + size > kMaxV23FrameEnd)
            return Id3v2Code::Corrupt;

        TFrameRecord rec;
        rec.ID = id;
        if (V23) {
            // Moves the version 3 status bits one place down to where version 4 has them: 0x80
            // becomes 0x40.
            rec.StatusFlags = static_cast<uint8_t>(h[8] >> 1);
            const uint8_t f = h[9];
            // A compressed version 3 frame carries its unpacked size in four extra bytes, so it
            // gets the data length flag too.
            rec.FormatFlags = static_cast<uint8_t>(((f & 0x80) ? FrameFlag::Compression | FrameFlag::DataLengthIndicator : 0)
                                                   | ((f & 0x40) ? FrameFlag::Encryption : 0)
                                                   | ((f & 0x20) ? FrameFlag::Grouping : 0));
        } else {
            rec.StatusFlags = h[8];
            rec.FormatFlags = h[9];
        }
        rec.WorkStatusFlags = rec.StatusFlags;
        rec.WorkFormatFlags = rec.FormatFlags;

        const uint8_t f = rec.FormatFlags;
        // At most 1 + 1 + 4 = 6 bytes, which is what x holds. A version 3 frame of size 105 with
        // compression and encryption has 5 extra bytes and 100 bytes of data.
        const size_t extra = ((f & FrameFlag::Grouping) ? 1 : 0) + ((f & FrameFlag::Encryption) ? 1 : 0)
                             + ((V23 ? (f & FrameFlag::Compression) : (f & FrameFlag::DataLengthIndicator)) ? 4 : 0);
        // A frame too small for its own extra header bytes is corrupt, not a wrapped size.
        if (size < extra)
            return Id3v2Code::Corrupt;
        uint8_t x[6];
        if (!Take(x, extra))
            return Id3v2Code::Corrupt;
        size -= extra;
        const uint8_t* p = x;
        // The two versions store the extra bytes in different orders: length, encryption, group in
        // version 3; group, encryption, length in version 4.
        if (V23) {
            if (f & FrameFlag::Compression) {
                rec.DataLength = BigEndian32(p);
                p += 4;
            }
            if (f & FrameFlag::Encryption)
                rec.EncryptionMethod = *p++;
            if (f & FrameFlag::Grouping)
                rec.GroupID = *p++;
        } else {
            if (f & FrameFlag::Grouping)
                rec.GroupID = *p++;
            if (f & FrameFlag::Encryption)
                rec.EncryptionMethod = *p++;
            if (f & FrameFlag::DataLengthIndicator)
                rec.DataLength = static_cast<uint32_t>(Synchsafe(p, 4));
        }

        rec.Data.resize(static_cast<size_t>(size));
        // With the whole tag unsynchronised, fewer bytes than claimed may be left once resynchronised.
        if (!Take(rec.Data.data(), rec.Data.size()))
            return Id3v2Code::Corrupt;
        // Added only after all its data has been read, so a corrupt frame leaves no entry behind.
        const int index = Tag.Frames.Add(id);
        Tag.Frames[index] = std::move(rec);
        // Asks the stored frame, since rec has been moved from. Version 3 data already came
        // through the ring resynchronised.
        if (!V23 && (Tag.Frames[index].WorkFormatFlags & FrameFlag::Unsynchronisation))
            Tag.Frames.RemoveUnsync(index);
        return 0;
    }

    Tid3v2tag& Tag;
    TTagRing Ring;
    bool V23;
};

} // namespace

uint16_t Tid3v2tag::LoadFromFile(const std::string& fileName, uint64_t startOffset)
{
    FileName = fileName;
    TFileByteSource file;
    // LoadFromSource isn't reached in this case, so the reset and the start offset are dealt with
    // here.
    if (file.Open(fileName) != 0) {
        Reset();
        TagStart = startOffset;
        ResultCode = Id3v2Code::OpenFailed;
        return ResultCode;
    }
    return LoadFromSource(file, startOffset);
}

uint16_t Tid3v2tag::LoadFromSource(TByteSource& source, uint64_t startOffset)
{
    Reset();
    TagStart = startOffset;
    try {
        // The offset test comes first because ReadHeader subtracts the offset from the size
        // without checking for a wrap.
        ResultCode = startOffset >= source.Size() ? Id3v2Code::OffsetBeyondEnd : ReadHeader(source, startOffset);
    } catch (const ETagSourceError& e) {
        ResultCode = e.Code;
    }
    return ResultCode;
}

uint16_t Tid3v2tag::ReadHeader(TByteSource& source, uint64_t startOffset)
{
    const uint64_t fileSize = source.Size();
    if (fileSize - startOffset < 10)
        return Id3v2Code::NoHeader;
    uint8_t h[10];
    source.ReadAt(startOffset, h, sizeof h);
    if (std::memcmp(h, "ID3", 3) != 0 || h[3] == 0xFF || h[4] == 0xFF || h[6] >= 0x80 || h[7] >= 0x80
        || h[8] >= 0x80 || h[9] >= 0x80)
        return Id3v2Code::NoHeader;
    // Stored before the version is judged, so after BadVersion the tag still tells which version
    // was found.
    Version = h[3];
    Revision = h[4];
    HeaderFlags = h[5];
    TagSize = static_cast<uint32_t>(Synchsafe(h + 6, 4));
    if (Version != 3 && Version != 4)
        return Id3v2Code::BadVersion;
    uint16_t warnings = Revision != 0 ? Id3v2Code::WarnRevision : 0;
    // Version 4 defines one header flag more than version 3, 0x10, so its mask of unknown bits is
    // narrower.
    if (HeaderFlags & (Version == 3 ? 0x1F : 0x0F))
        warnings |= Id3v2Code::WarnHeaderFlags;
    // 64-bit arithmetic: a tag near the end of a large file never wraps around.
    if (fileSize - startOffset - 10 < TagSize)
        return Id3v2Code::FileTooShort | warnings;
    // TagSize doesn't count the ten header bytes, so the data begins right after them.
    TTagParser parser(*this, source, startOffset + 10, RingBlockSize);
    const uint16_t error = parser.Parse();
    // Error and warnings share one value, so a nonzero result can mean a tag that loaded with
    // warnings only.
    return error | warnings | parser.Warnings;
}
