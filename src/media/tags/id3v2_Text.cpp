// One text field of a frame, decoded into UTF-8, and the values of a whole text field.
#include "id3v2.h"

#include "Utf8.h"

#include <algorithm>

namespace {

bool Allowed(char32_t c, bool allowLineBreaks)
{
    return c >= 0x20 || (allowLineBreaks && (c == '\r' || c == '\n'));
}

bool Continuation(uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

// One character of UTF-8 from data[i]: its code and byte count, or false for bytes no writer
// makes (an overlong form, a surrogate, a code beyond U+10FFFF, a broken sequence).
bool Utf8Char(const std::vector<uint8_t>& data, size_t i, size_t end, char32_t& c, size_t& length)
{
    const uint8_t b = data[i];
    if (b < 0x80) {
        c = b;
        length = 1;
        return true;
    }
    if (b < 0xC0) {
        c = b & 0x3F; // a continuation byte without its lead stands for its low six bits
        length = 1;
        return true;
    }
    if (b < 0xC4) {
        // Leads $C0 to $C3 take the next byte as it is, whatever it is.
        if (i + 1 >= end)
            return false;
        c = static_cast<char32_t>(((b & 3) << 6) | (data[i + 1] & 0x3F));
        length = 2;
        return true;
    }
    char32_t min;
    if (b < 0xE0) {
        length = 2, c = b & 0x1F, min = 0x80;
    } else if (b < 0xF0) {
        length = 3, c = b & 0x0F, min = 0x800;
    } else if (b < 0xF5) {
        length = 4, c = b & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (end - i < length)
        return false;
    for (size_t k = 1; k < length; ++k) {
        if (!Continuation(data[i + k]))
            return false;
        c = (c << 6) | (data[i + k] & 0x3F);
    }
    return c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

uint8_t DecodeSingleByte(const std::vector<uint8_t>& data, size_t& i, size_t end, bool utf8, std::string& text,
                         bool allowLineBreaks)
{
    while (i < end) {
        char32_t c;
        size_t length = 1;
        if (!utf8)
            c = data[i];
        else if (!Utf8Char(data, i, end, c, length)) {
            text.clear();
            return FrameResult::InvalidText;
        }
        i += length;
        if (c == 0)
            break; // the terminator ends the field and is not part of it
        if (!Allowed(c, allowLineBreaks)) {
            text.clear();
            return FrameResult::InvalidText;
        }
        AppendUtf8(text, c);
    }
    return FrameResult::Ok;
}

uint8_t DecodeUtf16(const std::vector<uint8_t>& data, size_t& i, size_t end, uint8_t encoding, std::string& text,
                    bool allowLineBreaks)
{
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
    auto unitAt = [&](size_t p) {
        return static_cast<char32_t>(little ? (data[p + 1] << 8) | data[p] : (data[p] << 8) | data[p + 1]);
    };
    // A final odd byte is left alone.
    while (i + 1 < end) {
        char32_t c = unitAt(i);
        i += 2;
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate and its low one, or no text.
            if (c > 0xDBFF || i + 1 >= end) {
                text.clear();
                return FrameResult::InvalidText;
            }
            const char32_t low = unitAt(i);
            if (low < 0xDC00 || low > 0xDFFF) {
                text.clear();
                return FrameResult::InvalidText;
            }
            i += 2;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
        if (!Allowed(c, allowLineBreaks)) {
            text.clear();
            return FrameResult::InvalidText;
        }
        AppendUtf8(text, c);
    }
    return FrameResult::Ok;
}

} // namespace

uint8_t Tid3v2tag::DecodeText(const std::vector<uint8_t>& data, uint32_t start, uint32_t& count, uint8_t encoding,
                              std::string& text, bool allowLineBreaks)
{
    text.clear();
    const size_t size = data.size();
    if (start >= size)
        return FrameResult::Empty;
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
        result = DecodeUtf16(data, i, end, encoding, text, allowLineBreaks);
        break;
    default:
        return FrameResult::UnknownEncoding;
    }
    if (result == FrameResult::Ok && count == 0)
        count = static_cast<uint32_t>(i - start);
    return result;
}

uint8_t Tid3v2tag::DecodeValues(const std::vector<uint8_t>& data, uint32_t start, uint8_t encoding,
                                std::vector<std::string>& values, bool allowLineBreaks)
{
    values.clear();
    uint32_t pos = start;
    // Empty values count until a text follows them: terminators and padding at the end give
    // no values, and a frame of zeros costs no memory.
    size_t emptyPending = 0;
    bool any = false;
    while (pos < data.size() && values.size() < kMaxValues) {
        std::string value;
        uint32_t count = 0;
        const uint8_t result = DecodeText(data, pos, count, encoding, value, allowLineBreaks);
        if (result != FrameResult::Ok) {
            // A later field that does not decode ends the values read so far.
            if (!any)
                return result;
            break;
        }
        any = true;
        if (value.empty()) {
            ++emptyPending;
        } else {
            const size_t room = kMaxValues - values.size() - 1;
            values.resize(values.size() + std::min(emptyPending, room));
            emptyPending = 0;
            values.push_back(std::move(value));
        }
        if (count == 0)
            break; // a last odd byte of UTF-16
        pos += count;
    }
    if (!any)
        return FrameResult::Empty;
    if (values.empty())
        values.emplace_back();
    return FrameResult::Ok;
}

std::string Tid3v2tag::JoinValues(const std::vector<std::string>& values)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += '/';
        out += values[i];
    }
    return out;
}
