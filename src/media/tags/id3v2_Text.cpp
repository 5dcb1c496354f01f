// One text field of a frame, decoded into Latin-1 bytes.
#include "id3v2.h"

#include <algorithm>

namespace {

// Reads up to and including the first control character, leaving i behind it. A closing zero byte
// stays in text as its last character; any other control character that ends the text makes it
// invalid.
uint8_t DecodeSingleByte(const std::vector<uint8_t>& data, size_t& i, size_t end, bool utf8, std::string& text,
                         bool allowLineBreaks)
{
    while (i < end) {
        const uint8_t b = data[i];
        uint8_t c;
        if (!utf8 || b < 0x80) {
            c = b;
            ++i;
        } else if (b >= 0xC4) {
            // Leads from 0xC4 up encode characters above 0xFF.
            return FrameResult::NotLatin1; // the text read so far stays
        } else if (b >= 0xC0) {
            if (i + 1 >= end) {
                text.clear();
                return FrameResult::InvalidText;
            }
            // Two bits from the lead and six from the next byte: C3 A9 gives 0xC0 | 0x29 = 0xE9.
            c = static_cast<uint8_t>(((b & 3) << 6) | (data[i + 1] & 0x3F));
            i += 2;
        } else {
            c = b & 0x3F; // a continuation byte without its lead
            ++i;
        }
        text.push_back(static_cast<char>(c));
        if (c < 0x20 && !(allowLineBreaks && (c == '\r' || c == '\n')))
            break;
    }
    if (!text.empty()) {
        const auto last = static_cast<uint8_t>(text.back());
        if ((last >= 1 && last <= 31) || last == 0xFF) {
            text.clear();
            return FrameResult::InvalidText;
        }
    }
    return FrameResult::Ok;
}

uint8_t DecodeUtf16(const std::vector<uint8_t>& data, size_t& i, size_t end, uint8_t encoding, std::string& text)
{
    // Encoding 9 is little-endian and 2 big-endian, both without a byte order mark; for 1 the mark
    // decides and is required.
    bool little = encoding == 9;
    if (encoding == 1) {
        if (end - i < 2)
            return FrameResult::InvalidText;
        if (data[i] == 0xFF && data[i + 1] == 0xFE)
            little = true;
        else if (data[i] == 0xFE && data[i + 1] == 0xFF)
            little = false;
        else
            return FrameResult::InvalidText;
        i += 2;
    }
    // A final odd byte is left alone.
    while (i + 1 < end) {
        const uint8_t hi = little ? data[i + 1] : data[i];
        const uint8_t lo = little ? data[i] : data[i + 1];
        // Advanced before the tests so that the terminator is counted as consumed.
        i += 2;
        if (hi == 0 && lo == 0)
            break;
        if (hi != 0)
            return FrameResult::NotLatin1;
        if (lo < 0x20) {
            text.clear();
            return FrameResult::InvalidText;
        }
        text.push_back(static_cast<char>(lo));
    }
    return FrameResult::Ok;
}

} // namespace

// A count of 0 means up to the end of the data, and on success returns the bytes consumed,
// terminator included: "AB", 0, "C" in encoding 0 gives 3. A nonzero count limits the field and is
// left unchanged.
uint8_t Tid3v2tag::DecodeText(const std::vector<uint8_t>& data, uint32_t start, uint32_t& count, uint8_t encoding,
                              std::string& text, bool allowLineBreaks)
{
    text.clear();
    const size_t size = data.size();
    if (start >= size)
        return FrameResult::Empty;
    // The sum is formed in 64 bits, so a large count can't wrap to an end before start.
    const size_t end = count != 0 ? static_cast<size_t>(std::min<uint64_t>(size, uint64_t(start) + count)) : size;
    size_t i = start;
    uint8_t result;
    switch (encoding) {
    case 0:
    case 3:
        result = DecodeSingleByte(data, i, end, encoding == 3, text, allowLineBreaks);
        break;
    case 1:
    case 2:
    case 9:
        result = DecodeUtf16(data, i, end, encoding, text);
        break;
    default:
        return FrameResult::UnknownEncoding;
    }
    // After a failure count stays 0.
    if (result == FrameResult::Ok && count == 0)
        count = static_cast<uint32_t>(i - start);
    return result;
}
