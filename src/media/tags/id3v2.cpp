/*
 * Holds the frames of a loaded ID3v2 tag and decodes its text and comment frames on request. A
 * lookup walks the frames in order, has PrepareFrame undo unsynchronisation and then compression
 * in place, and decodes the resulting bytes. Each frame's work flags tell what is still to be
 * undone, so repeated lookups do not convert the data twice. All frames of a tag draw on one
 * inflation allowance, counted in InflatedTotal.
 */
#include "id3v2.h"

#include "Inflate.h"
#include "Resynchronisation.h"

#include <algorithm>
#include <stdexcept>

Tid3v2tag::Tid3v2tag(size_t ringBlockSize)
    : RingBlockSize(ringBlockSize)
{
}

void Tid3v2tag::Reset()
{
    Version = 3;
    Revision = 0;
    TagSize = 0;
    HeaderFlags = 0;
    ExtFlags = 0;
    PaddingSize = 0;
    ExtHeaderSize = 0;
    CRC = 0;
    Restrictions = 0;
    ResultCode = 0;
    TagStart = 0;
    // This also sets InflatedTotal back to 0, so the next tag starts with its full allowance.
    Frames.Clear();
}

int TFrameIndex::Add(const std::string& id)
{
    // Indexes start at 1, which leaves 0 free to mean that the id was refused.
    if (id.empty() || id.size() > 4)
        return 0;
    TFrameRecord rec;
    rec.ID = id;
    // Lookups compare ids exactly, so "tit2" has to be stored as "TIT2" to be found.
    for (char& c : rec.ID)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    Items.push_back(std::move(rec));
    return Count();
}

void TFrameIndex::Clear()
{
    Items.clear();
    InflatedTotal = 0;
}

TFrameRecord& TFrameIndex::operator[](int index)
{
    if (index < 1 || index > Count())
        throw std::out_of_range("Array range out of bounds.");
    return Items[static_cast<size_t>(index - 1)];
}

const TFrameRecord& TFrameIndex::operator[](int index) const
{
    if (index < 1 || index > Count())
        throw std::out_of_range("Array range out of bounds.");
    return Items[static_cast<size_t>(index - 1)];
}

void TFrameIndex::RemoveUnsync(int index)
{
    TFrameRecord& f = (*this)[index];
    if (!(f.WorkFormatFlags & FrameFlag::Unsynchronisation))
        return;
    Resynchronise(f.Data);
    // Clearing the flag matters because a second pass could remove real data: FF 00 00 becomes FF
    // 00, and another pass would leave only FF.
    f.WorkFormatFlags &= static_cast<uint8_t>(~FrameFlag::Unsynchronisation);
}

int TFrameIndex::DecompressFrame(int index)
{
    TFrameRecord& f = (*this)[index];
    const uint8_t w = f.WorkFormatFlags;
    // Ok here may also mean that nothing was done: an encrypted or still unsynchronised frame is
    // left as it is. RemoveUnsync therefore has to run first.
    if (!(w & FrameFlag::Compression) || (w & (FrameFlag::Encryption | FrameFlag::Unsynchronisation)))
        return InflateResult::Ok;
    // The declared size is only compared, never trusted for the buffer: the caps bound it.
    const size_t limit = std::min(kMaxInflatedFrame, kMaxInflatedTag - InflatedTotal);
    std::vector<uint8_t> out;
    if (!InflateZlib(f.Data, out, limit))
        return InflateResult::Failed;
    InflatedTotal += out.size();
    // Compared before DataLength is cleared. A wrong declared size is reported, but the inflated
    // bytes are kept.
    const bool differs = out.size() != f.DataLength;
    f.Data.swap(out);
    f.DataLength = 0;
    f.WorkFormatFlags &= static_cast<uint8_t>(~FrameFlag::Compression);
    return differs ? InflateResult::SizeDiffers : InflateResult::Ok;
}

uint8_t Tid3v2tag::PrepareFrame(int index)
{
    Frames.RemoveUnsync(index);
    if (Frames[index].WorkFormatFlags & FrameFlag::Encryption)
        return FrameResult::Encrypted;
    // The result is not needed: a cleared compression flag shows success, and a frame whose size
    // merely differs still yields its text.
    Frames.DecompressFrame(index);
    // Still compressed after a failed inflation: its bytes are no text.
    if (Frames[index].WorkFormatFlags & FrameFlag::Compression)
        return FrameResult::InvalidText;
    return FrameResult::Ok;
}

uint8_t Tid3v2tag::GetTextFrame(const std::string& id, std::string& text)
{
    std::vector<std::string> values;
    const uint8_t result = GetTextValues(id, values);
    text = JoinValues(values);
    return result;
}

uint8_t Tid3v2tag::GetTextValues(const std::string& id, std::vector<std::string>& values)
{
    values.clear();
    // Ids are matched in upper case only, and "TXXX" is refused because its data starts with a
    // description rather than the value.
    if (id.size() != 4 || id[0] != 'T' || id == "TXXX")
        return FrameResult::BadID;
    for (int i = 1; i <= Frames.Count(); ++i) {
        if (Frames[i].ID != id)
            continue;
        const uint8_t prepared = PrepareFrame(i);
        if (prepared != FrameResult::Ok)
            return prepared;
        const std::vector<uint8_t>& data = Frames[i].Data;
        if (data.empty())
            return FrameResult::Empty;
        // Byte 0 is the encoding and the text starts at 1. The first frame with this id decides
        // the result, even if it fails.
        return DecodeValues(data, 1, data[0], values, false);
    }
    return FrameResult::NoFrame;
}

uint8_t Tid3v2tag::GetComment(COMM& comment, const std::string& description, const std::string& language)
{
    comment = COMM();
    for (int i = 1; i <= Frames.Count(); ++i) {
        if (Frames[i].ID != "COMM")
            continue;
        const uint8_t prepared = PrepareFrame(i);
        if (prepared != FrameResult::Ok)
            return prepared;
        const std::vector<uint8_t>& data = Frames[i].Data;
        if (data.empty())
            return FrameResult::Empty;
        std::string desc;
        uint32_t descBytes = 0;
        // Byte 0 is the encoding, bytes 1 to 3 the language, and the description starts at 4.
        const uint8_t descResult = DecodeText(data, 4, descBytes, data[0], desc, false);
        if (descResult != FrameResult::Ok)
            return descResult;
        // DecodeText succeeded from index 4, so the three language bytes are there.
        const std::string lang(reinterpret_cast<const char*>(data.data()) + 1, 3);
        // Only a three-letter language filters. A mismatch moves on to the next comment, whereas a
        // frame that cannot be prepared or decoded ends the search with its code.
        if (desc != description || (language.size() == 3 && lang != language))
            continue;
        std::vector<std::string> values;
        // descBytes is what the description took up, so the comment's text starts right behind it.
        const uint8_t result = DecodeValues(data, 4 + descBytes, data[0], values, true);
        comment.Encoding = data[0];
        comment.Language = lang;
        comment.Description = desc;
        comment.Text = JoinValues(values);
        return result;
    }
    return FrameResult::NoFrame;
}
