#pragma once
// Reads, and never writes, an ID3v2 tag of version 2.3 or 2.4: the header, the extended header,
// every frame with its flags and the padding; on request the text of a text or comment frame as
// UTF-8. Unsynchronisation is undone and zlib-compressed frames are inflated.

#include "ByteSource.h"
#include "TagRing.h"

#include <cstdint>
#include <string>
#include <vector>

// Load results: the high byte is the error, the low byte the warnings; 0 is a clean tag.
namespace Id3v2Code {
inline constexpr uint16_t Ok = 0x0000;
inline constexpr uint16_t OpenFailed = kTagOpenFailed;
inline constexpr uint16_t ReadError = kTagReadError;
inline constexpr uint16_t IOError = kTagIOError;
inline constexpr uint16_t OffsetBeyondEnd = 0x0800;
inline constexpr uint16_t NoHeader = 0x1000;
inline constexpr uint16_t BadVersion = 0x1100;
inline constexpr uint16_t FileTooShort = 0x2000;
inline constexpr uint16_t BadFrameID = 0x2100;
inline constexpr uint16_t Corrupt = 0xFE00;
inline constexpr uint16_t WarnHeaderFlags = 0x80;
inline constexpr uint16_t WarnExtFlags = 0x40;
inline constexpr uint16_t WarnRevision = 0x10;
inline constexpr uint16_t WarnPadding = 0x04;
} // namespace Id3v2Code

// Results of the frame queries and of DecodeText.
namespace FrameResult {
inline constexpr uint8_t Ok = 0;
inline constexpr uint8_t NoFrame = 1;
inline constexpr uint8_t Empty = 2;
inline constexpr uint8_t BadID = 3;
inline constexpr uint8_t UnknownEncoding = 5;
inline constexpr uint8_t InvalidText = 8;
inline constexpr uint8_t Encrypted = 9;
} // namespace FrameResult

// Frame flags, both copies in the 2.4 layout.
namespace FrameFlag {
inline constexpr uint8_t TagAlterPreservation = 0x40;
inline constexpr uint8_t FileAlterPreservation = 0x20;
inline constexpr uint8_t ReadOnly = 0x10;
inline constexpr uint8_t Grouping = 0x40;
inline constexpr uint8_t Compression = 0x08;
inline constexpr uint8_t Encryption = 0x04;
inline constexpr uint8_t Unsynchronisation = 0x02;
inline constexpr uint8_t DataLengthIndicator = 0x01;
} // namespace FrameFlag

// Results of DecompressFrame.
namespace InflateResult {
inline constexpr int Ok = 0;          // inflated, or nothing to inflate
inline constexpr int SizeDiffers = -2; // inflated, but not to the size the frame declared
inline constexpr int Failed = -3;      // not a whole zlib stream, or beyond the caps; frame unchanged
} // namespace InflateResult

struct TFrameRecord {
    std::string ID; // at most 4 characters, upper case
    uint8_t StatusFlags = 0;
    uint8_t FormatFlags = 0;
    uint8_t WorkStatusFlags = 0;
    uint8_t WorkFormatFlags = 0;
    uint32_t DataLength = 0;
    uint8_t EncryptionMethod = 0;
    uint8_t GroupID = 0;
    std::vector<uint8_t> Data;
};

class TFrameIndex {
public:
    // Inflation never makes more than this of one frame, nor of all frames of one tag together.
    static constexpr size_t kMaxInflatedFrame = 16u << 20;
    static constexpr size_t kMaxInflatedTag = 64u << 20;

    int Count() const { return static_cast<int>(Items.size()); }
    // Answers the new frame's index, or 0 for an ID that is empty or longer than 4 characters.
    int Add(const std::string& id);
    void Clear();

    // 1..Count; anything else throws std::out_of_range("Array range out of bounds.").
    TFrameRecord& operator[](int index);
    const TFrameRecord& operator[](int index) const;

    void RemoveUnsync(int index);
    int DecompressFrame(int index);

private:
    std::vector<TFrameRecord> Items;
    size_t InflatedTotal = 0;
};

struct COMM {
    uint8_t Encoding = 0;
    std::string Language;
    std::string Description;
    std::string Text;
};

class Tid3v2tag {
public:
    explicit Tid3v2tag(size_t ringBlockSize = TTagRing::kDefaultBlockSize);

    uint8_t Version = 3;
    uint8_t Revision = 0;
    uint32_t TagSize = 0;
    uint8_t HeaderFlags = 0;
    uint8_t ExtFlags = 0;
    uint32_t PaddingSize = 0;
    uint32_t ExtHeaderSize = 0;
    uint32_t CRC = 0;
    uint8_t Restrictions = 0;
    uint16_t ResultCode = 0;
    std::string FileName;
    uint64_t TagStart = 0;
    TFrameIndex Frames;

    uint16_t LoadFromFile(const std::string& fileName, uint64_t startOffset);
    uint16_t LoadFromSource(TByteSource& source, uint64_t startOffset);

    // A frame of several values (separated by terminators) gives them joined by "/".
    uint8_t GetTextFrame(const std::string& id, std::string& text);
    uint8_t GetTextValues(const std::string& id, std::vector<std::string>& values);
    uint8_t GetComment(COMM& comment, const std::string& description, const std::string& language);
    // One field from start up to its terminator, which ends it and is not part of the text.
    static uint8_t DecodeText(const std::vector<uint8_t>& data, uint32_t start, uint32_t& count,
                              uint8_t encoding, std::string& text, bool allowLineBreaks);
    // Every field from start to the end of the data; terminators at the end give no value. An
    // error in the first field is the answer; a later one ends the values, and so does the
    // value beyond kMaxValues, which no tag holds but a frame of zeros and letters could.
    static constexpr size_t kMaxValues = 1024;
    static uint8_t DecodeValues(const std::vector<uint8_t>& data, uint32_t start, uint8_t encoding,
                                std::vector<std::string>& values, bool allowLineBreaks);
    static std::string JoinValues(const std::vector<std::string>& values);

private:
    void Reset();
    uint16_t ReadHeader(TByteSource& source, uint64_t startOffset);
    // Makes a frame's data readable as text: resynchronised and inflated. Answers 0 or the code
    // the query gives instead.
    uint8_t PrepareFrame(int index);

    size_t RingBlockSize;
};
