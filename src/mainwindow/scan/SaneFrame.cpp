/*
 * Collects the raw bytes of a page's frames and converts them into a QImage. A frame goes through
 * BeginFrame, any number of Append calls and EndFrame; a grey or RGB page is complete after one
 * frame, a page of single-colour frames after three. TakePage then builds the picture and empties
 * the assembler. m_current tells whether a frame is open, m_channelsDone and m_threePass how far a
 * colour page has come. Refusals in these steps go through Fail, which drops the whole page, so
 * the next BeginFrame starts from nothing.
 */
#include "mainwindow/scan/SaneFrame.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Rounds to nearest: 128 gives 65407 / 65535 = 0, 129 gives 65662 / 65535 = 1, and 65535 gives
// 255. The largest sum, 16744192, fits in 32 bits. The copy is needed because p may be unaligned.
uint8_t Scale16(const uchar* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v); // the driver's samples are in the machine's byte order
    return uint8_t((uint32_t(v) * 255u + 32767u) / 65535u);
}

// The highest bit of a byte is the leftmost sample: index 10 is in byte 1, shifted down by 5.
bool Bit(const uchar* line, int64_t index) { return (line[index >> 3] >> (7 - (index & 7))) & 1; }

// Sample x of a single-colour line at depth 1, 8 or 16 as an 8-bit value.
uint8_t Sample(const uchar* line, int64_t x, int depth)
{
    switch (depth) {
    case 1:
        return Bit(line, x) ? 255 : 0;
    case 8:
        return line[x];
    default:
        return Scale16(line + 2 * x);
    }
}

// Relies on Red, Green and Blue being consecutive, as does the slot number in BeginFrame.
bool IsSingleColour(int format) { return format >= int(TFrameFormat::Red) && format <= int(TFrameFormat::Blue); }

} // namespace

TFrameAssembler::TFrameAssembler(size_t byteCap, int64_t pixelCap) : m_byteCap(byteCap), m_pixelCap(pixelCap) {}

int64_t TFrameAssembler::MinimumLineBytes(const TFrameParams& p)
{
    if (p.Depth != 1 && p.Depth != 8 && p.Depth != 16)
        return 0;
    if (p.PixelsPerLine <= 0 || p.Format < 0 || p.Format > int(TFrameFormat::Blue))
        return 0;
    // Widened before multiplying, so a huge pixel count cannot overflow int. Ten RGB pixels at
    // depth 1 are 30 bits, and (30 + 7) / 8 gives 4 bytes.
    const int64_t samples = int64_t(p.PixelsPerLine) * (p.Format == int(TFrameFormat::Rgb) ? 3 : 1);
    return (samples * p.Depth + 7) / 8;
}

void TFrameAssembler::Reset()
{
    for (TFrame& f : m_frames)
        f = TFrame{};
    m_channelsDone = 0;
    m_current = -1;
    m_threePass = false;
    m_complete = false;
    m_total = 0;
}

// Returns false so that a caller can refuse and leave in one statement.
bool TFrameAssembler::Fail(QString* error, const QString& text)
{
    Reset();
    if (error)
        *error = text;
    return false;
}

bool TFrameAssembler::BeginFrame(const TFrameParams& params, QString* error)
{
    if (m_complete || m_current >= 0)
        Reset(); // a new page, or a frame that never ended
    const int64_t minBytes = MinimumLineBytes(params);
    if (minBytes == 0)
        return Fail(error, QStringLiteral("unsupported frame format (format %1, depth %2, %3 pixels a line)")
                               .arg(QString::number(params.Format), QString::number(params.Depth), QString::number(params.PixelsPerLine)));
    // Keeps BytesPerLine positive, which the division in EndFrame needs, and lets the builders
    // read a full line's samples from every stored line.
    if (params.BytesPerLine < minBytes)
        return Fail(error, QStringLiteral("%1 bytes a line are too few for %2 pixels")
                               .arg(QString::number(params.BytesPerLine), QString::number(params.PixelsPerLine)));
    if (params.Lines == 0 || params.Lines < -1)
        return Fail(error, QStringLiteral("the frame has no lines"));
    // With an unknown line count these limits are checked later: bytes in Append, pixels in
    // EndFrame.
    if (params.Lines > 0) {
        if (int64_t(params.PixelsPerLine) * params.Lines > m_pixelCap)
            return Fail(error, QStringLiteral("the page is too large"));
        if (uint64_t(params.BytesPerLine) * uint64_t(params.Lines) > m_byteCap)
            return Fail(error, QStringLiteral("the page is too large"));
    }
    int slot = 0;
    if (IsSingleColour(params.Format)) {
        slot = params.Format - int(TFrameFormat::Red);
        if (m_threePass) {
            // The lowest set bit is a channel already ended. There is one here: an open frame was
            // reset above, and a first colour frame that fails resets m_threePass too. Line counts
            // are not compared, since BuildThreePass copes with differing ones.
            const TFrameParams& first = m_frames[std::countr_zero(unsigned(m_channelsDone))].Params;
            if ((m_channelsDone & (1 << slot)) || first.PixelsPerLine != params.PixelsPerLine ||
                first.BytesPerLine != params.BytesPerLine || first.Depth != params.Depth)
                return Fail(error, QStringLiteral("the colour frames of the page do not match"));
        }
        m_threePass = true;
    } else if (m_threePass) {
        return Fail(error, QStringLiteral("a colour frame is missing from the page"));
    }
    m_frames[slot] = TFrame{params, {}, 0};
    if (params.Lines > 0)
        m_frames[slot].Bytes.reserve(qsizetype(int64_t(params.BytesPerLine) * params.Lines));
    m_current = slot;
    return true;
}

bool TFrameAssembler::Append(const char* data, size_t size, QString* error)
{
    if (m_current < 0)
        return Fail(error, QStringLiteral("bytes outside a frame"));
    TFrame& f = m_frames[m_current];
    size_t keep = size;
    if (f.Params.Lines > 0) {
        const size_t wanted = size_t(int64_t(f.Params.BytesPerLine) * f.Params.Lines);
        const size_t have = size_t(f.Bytes.size());
        // With 1000 bytes wanted and 950 held, a block of 100 adds only 50.
        keep = have >= wanted ? 0 : std::min(size, wanted - have);
    }
    if (keep == 0)
        return true;
    // m_total never exceeds m_byteCap, so the subtraction cannot wrap, whereas m_total + keep
    // might. The total runs over all frames of the page, while BeginFrame looks at one frame
    // alone.
    if (keep > m_byteCap - m_total)
        return Fail(error, QStringLiteral("the page is too large"));
    f.Bytes.append(data, qsizetype(keep));
    m_total += keep;
    return true;
}

bool TFrameAssembler::EndFrame(QString* error)
{
    if (m_current < 0)
        return Fail(error, QStringLiteral("no frame to end"));
    TFrame& f = m_frames[m_current];
    // A partial last line is dropped: 1050 bytes at 100 a line make 10 lines.
    int64_t lines = f.Bytes.size() / f.Params.BytesPerLine;
    if (f.Params.Lines > 0)
        lines = std::min<int64_t>(lines, f.Params.Lines);
    if (lines == 0)
        return Fail(error, QStringLiteral("the scanner delivered no complete line"));
    if (lines * f.Params.PixelsPerLine > m_pixelCap || lines > INT32_MAX)
        return Fail(error, QStringLiteral("the page is too large"));
    f.Lines = int(lines);
    const int slot = m_current;
    m_current = -1;
    // LastFrame matters only for colour passes; a grey or RGB frame completes the page whatever it
    // says.
    if (!m_threePass) {
        m_complete = true;
        return true;
    }
    m_channelsDone |= 1 << slot;
    // 7 is the bits of red, green and blue together, so their order does not matter.
    if (m_channelsDone == 7)
        m_complete = true;
    else if (f.Params.LastFrame)
        return Fail(error, QStringLiteral("a colour frame is missing from the page"));
    return true;
}

QImage TFrameAssembler::TakePage(QString* error)
{
    if (!m_complete) {
        if (error)
            *error = QStringLiteral("the page is not complete");
        return {};
    }
    QImage page = Build(error);
    // Also runs when Build returned a null picture, so a page that ran out of memory cannot be
    // taken again.
    Reset();
    return page;
}

QImage TFrameAssembler::Build(QString* error) const
{
    QImage page;
    if (m_threePass)
        page = BuildThreePass();
    else if (m_frames[0].Params.Format == int(TFrameFormat::Gray))
        page = BuildGray(m_frames[0]);
    else
        page = BuildRgb(m_frames[0]);
    if (page.isNull() && error)
        *error = QStringLiteral("not enough memory for the page");
    return page;
}

QImage TFrameAssembler::BuildGray(const TFrame& f) const
{
    const int w = f.Params.PixelsPerLine;
    const int depth = f.Params.Depth;
    const QImage::Format format =
        depth == 1 ? QImage::Format_Mono : depth == 8 ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16;
    QImage page(w, f.Lines, format);
    if (page.isNull())
        return page;
    if (depth == 1)
        page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Source lines may be longer than the pixels need, and QImage pads its own lines differently,
    // so only the needed bytes are copied, line by line.
    const size_t lineBytes = size_t(MinimumLineBytes(f.Params));
    const auto* src = reinterpret_cast<const uchar*>(f.Bytes.constData());
    for (int y = 0; y < f.Lines; ++y) {
        uchar* dest = page.scanLine(y);
        std::memcpy(dest, src + size_t(y) * size_t(f.Params.BytesPerLine), lineBytes);
        // For w = 10 the last byte holds two pixels; 0xFF << 6 cut to a byte is 0xC0, which keeps
        // just those two.
        if (depth == 1 && (w % 8) != 0)
            dest[lineBytes - 1] &= uchar(0xFF << (8 - w % 8)); // the bits past the page stay white
    }
    return page;
}

QImage TFrameAssembler::BuildRgb(const TFrame& f) const
{
    const int w = f.Params.PixelsPerLine;
    QImage page(w, f.Lines, QImage::Format_RGB888);
    if (page.isNull())
        return page;
    const auto* src = reinterpret_cast<const uchar*>(f.Bytes.constData());
    for (int y = 0; y < f.Lines; ++y) {
        const uchar* line = src + size_t(y) * size_t(f.Params.BytesPerLine);
        uchar* dest = page.scanLine(y);
        switch (f.Params.Depth) {
        case 8:
            std::memcpy(dest, line, size_t(w) * 3);
            break;
        case 16:
            for (int64_t s = 0; s < int64_t(w) * 3; ++s)
                dest[s] = Scale16(line + 2 * s);
            break;
        default:
            for (int64_t s = 0; s < int64_t(w) * 3; ++s)
                dest[s] = Bit(line, s) ? 255 : 0;
            break;
        }
    }
    return page;
}

QImage TFrameAssembler::BuildThreePass() const
{
    // Red's parameters serve all three channels, because BeginFrame refused frames with another
    // width, line length or depth.
    const TFrameParams& p = m_frames[0].Params;
    const int w = p.PixelsPerLine;
    // Passes may end at different lengths; the shortest one sets the height, so no channel is read
    // past its bytes.
    const int lines = std::min({m_frames[0].Lines, m_frames[1].Lines, m_frames[2].Lines});
    QImage page(w, lines, QImage::Format_RGB888);
    if (page.isNull())
        return page;
    for (int y = 0; y < lines; ++y) {
        uchar* dest = page.scanLine(y);
        for (int c = 0; c < 3; ++c) {
            const auto* line = reinterpret_cast<const uchar*>(m_frames[c].Bytes.constData()) +
                               size_t(y) * size_t(p.BytesPerLine);
            for (int x = 0; x < w; ++x)
                dest[3 * x + c] = Sample(line, x, p.Depth);
        }
    }
    return page;
}
