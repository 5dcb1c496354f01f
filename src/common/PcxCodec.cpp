/*
 * Converts between PCX bytes and QImage. DecodePcx checks the header fields, expands the whole
 * picture into one raw buffer, picks a palette and then builds the pixels line by line; EncodePcx
 * chooses a layout from the image's depth and colours, writes the header and packs each plane of
 * each line through PutLine. Both fill their output argument only at the very end, so a failed
 * call leaves the caller's picture or bytes as they were.
 */
#include "common/PcxCodec.h"

#include "common/BilevelInk.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

namespace {

constexpr int kHeaderSize = 128;

// Reads a 16-bit number with its low byte first: 0x80 0x02 gives 640. The casts to uint8_t keep
// bytes from 0x80 up from turning negative. The caller must have made sure that at + 1 lies inside
// d.
uint16_t Word(const QByteArray& d, int at)
{
    return uint16_t(uint8_t(d[at]) | (uint8_t(d[at + 1]) << 8));
}

// Returns false in every case, so a caller can set the reason and leave in one statement; error
// may be null.
bool Fail(QString* error, const char* reason)
{
    if (error)
        *error = QString::fromLatin1(reason);
    return false;
}

// The 16 colours readers assume when the header's palette is all black (primitive writers
// leave it so); colour 1 is white, so such a two-colour picture shows black on white.
constexpr QRgb kStandardPalette[16] = {
    0xFF000000, 0xFFFFFFFF, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAAAA00, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The header's 16 colours, or the standard ones when the header gives none.
std::array<QRgb, 256> HeaderPalette(const QByteArray& d)
{
    // Entries 16 to 255 stay zero. Pixels of up to four bits cannot reach them, and DecodePcx
    // replaces the whole table for 8-bit indexed pictures.
    std::array<QRgb, 256> palette{};
    const bool blank = std::all_of(d.constBegin() + 16, d.constBegin() + 64, [](char c) { return c == 0; });
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = blank ? kStandardPalette[i]
                                   : qRgb(uint8_t(d[16 + 3 * i]), uint8_t(d[17 + 3 * i]), uint8_t(d[18 + 3 * i]));
    return palette;
}

void PutWord(QByteArray& d, int at, int value)
{
    d[at] = char(value & 0xFF);
    d[at + 1] = char((value >> 8) & 0xFF);
}

// One line of one plane, run-length encoded; runs never cross the line's end.
void PutLine(QByteArray& out, const uint8_t* line, int count)
{
    // A run count has six bits, hence the limit of 63. Five bytes of 0x07 become C5 07, a single
    // 0x07 stays 07, and a single 0xC1 becomes C1 C1.
    int i = 0;
    while (i < count) {
        const uint8_t value = line[i];
        int run = 1;
        while (i + run < count && run < 63 && line[i + run] == value)
            ++run;
        // A lone byte with both top bits set would read as a run count.
        if (run > 1 || (value & 0xC0) == 0xC0)
            out.append(char(0xC0 | run));
        out.append(char(value));
        i += run;
    }
}

// Converts to dots per inch and limits the result to what a header word can hold: 11811 dots per
// metre gives 300.
int Dpi(int dotsPerMeter)
{
    const int dpi = int(std::lround(dotsPerMeter * 0.0254));
    return std::clamp(dpi, 0, 65535);
}

} // namespace

bool LooksLikePcx(const QByteArray& head)
{
    // Refusing anything shorter than the header is what lets DecodePcx read the header fields
    // without further length checks.
    if (head.size() < kHeaderSize)
        return false;
    const uint8_t maker = uint8_t(head[0]);
    const uint8_t version = uint8_t(head[1]);
    const uint8_t encoding = uint8_t(head[2]);
    return maker == 0x0A && version <= 5 && version != 1 && encoding <= 1;
}

bool DecodePcx(const QByteArray& data, QImage& image, QString* error)
{
    if (!LooksLikePcx(data))
        return Fail(error, "not a PCX picture");
    const int bits = uint8_t(data[3]);
    const int xmin = Word(data, 4), ymin = Word(data, 6), xmax = Word(data, 8), ymax = Word(data, 10);
    const int planes = uint8_t(data[65]);
    const int bytesPerLine = Word(data, 66);
    // The corners are inclusive, so 0 to 639 is 640 pixels wide and equal corners mean one pixel.
    if (xmax < xmin || ymax < ymin)
        return Fail(error, "bad picture size");
    const int width = xmax - xmin + 1;
    const int height = ymax - ymin + 1;

    const bool indexed = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    // Up to 16 colours in bit planes, one bit of the colour number in each.
    const bool planar = planes >= 2 && planes <= 4 && bits == 1;
    const bool rgb = (planes == 3 || planes == 4) && bits == 8;
    if (!indexed && !planar && !rgb)
        return Fail(error, "unsupported PCX layout");
    // The pixel loop indexes by width, so a plane's line must hold all its bits: 10 one-bit pixels
    // need 2 bytes, and a length of 1 is refused. Longer lines are accepted as padding.
    if (int64_t(bytesPerLine) * 8 < int64_t(width) * bits)
        return Fail(error, "bad line length");
    if (int64_t(width) * height * 4 > kPictureByteLimit)
        return Fail(error, "picture too large");

    // The planes of all lines, decoded in one stream (runs may cross line ends).
    const int64_t lineBytes = int64_t(bytesPerLine) * planes;
    const int64_t total = lineBytes * height;
    // This needs its own check besides the pixel limit, because padded lines can make the raw data
    // far larger than the picture.
    if (total > kPictureByteLimit)
        return Fail(error, "picture too large");
    std::vector<uint8_t> raw(static_cast<size_t>(total));
    const bool rle = uint8_t(data[2]) == 1;
    qsizetype in = kHeaderSize;
    int64_t out = 0;
    const qsizetype size = data.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    // Every pass consumes at least one input byte, so a run count of zero, which writes nothing,
    // cannot stall the loop.
    while (out < total) {
        if (in >= size)
            return Fail(error, "picture data cut short");
        uint8_t b = bytes[in++];
        int64_t count = 1;
        if (rle && (b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (in >= size)
                return Fail(error, "picture data cut short");
            b = bytes[in++];
        }
        // A last run that reaches past the picture is cut to the space left in raw.
        count = std::min(count, total - out);
        std::fill_n(raw.begin() + out, count, b);
        out += count;
    }

    std::array<QRgb, 256> palette = HeaderPalette(data);
    if (indexed && bits == 8) {
        // The 256 colours follow the picture data after a 12 marker at the end of the file.
        if (size >= kHeaderSize + 769 && bytes[size - 769] == 0x0C) {
            for (int i = 0; i < 256; ++i) {
                const qsizetype at = size - 768 + 3 * i;
                palette[size_t(i)] = qRgb(bytes[at], bytes[at + 1], bytes[at + 2]);
            }
        } else {
            for (int i = 0; i < 256; ++i)
                palette[size_t(i)] = qRgb(i, i, i);
        }
    }

    // Only four 8-bit planes carry alpha; four 1-bit planes are colour numbers and give an opaque
    // picture.
    QImage result(width, height, planes == 4 && rgb ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return Fail(error, "out of memory");
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = raw.data() + int64_t(y) * lineBytes;
        auto* dest = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (rgb) {
                // The planes of a line lie one after another, each bytesPerLine long, so one
                // pixel's components are that far apart.
                const uint8_t r = line[x], g = line[bytesPerLine + x], b = line[2 * bytesPerLine + x];
                const uint8_t a = planes == 4 ? line[3 * bytesPerLine + x] : 255;
                dest[x] = qRgba(r, g, b, a);
            } else if (planar) {
                // Plane p supplies bit p of the colour number, and the leftmost pixel is the top
                // bit: x = 10 reads byte 1 of each plane, shifted right by 5.
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                dest[x] = palette[size_t(index)];
            } else {
                // Pixels are packed from the top bits down. With 2 bits and x = 5 there are 4
                // pixels per byte, so byte 1 is shifted by 4 and masked with 3. With 8 bits the
                // shift is 0.
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (1 + x % perByte);
                const int index = (line[x / perByte] >> shift) & ((1 << bits) - 1);
                dest[x] = palette[size_t(index)];
            }
        }
    }
    // The header's resolution in dots per inch, where the writer gave one.
    const int xDpi = Word(data, 12), yDpi = Word(data, 14);
    // When either value is zero, the image keeps the resolution QImage gave it.
    if (xDpi > 0 && yDpi > 0) {
        result.setDotsPerMeterX(int(std::lround(xDpi / 0.0254)));
        result.setDotsPerMeterY(int(std::lround(yDpi / 0.0254)));
    }
    image = std::move(result);
    return true;
}

bool EncodePcx(const QImage& image, QByteArray& data, QString* error)
{
    if (image.isNull())
        return Fail(error, "no picture");
    if (image.width() > kPcxMaxSide || image.height() > kPcxMaxSide)
        return Fail(error, "picture too large for PCX");
    const int width = image.width(), height = image.height();
    // One-bit pictures are set apart first, so a black and white one is not widened to 8 bits by
    // the greyscale test that follows.
    const bool mono = image.depth() == 1;
    const bool indexed = !mono && (image.format() == QImage::Format_Indexed8 || image.isGrayscale());

    QImage source;
    int bits = 8, planes = 1;
    if (mono) {
        // A depth of 1 also covers the format with the leftmost pixel in the lowest bit; the
        // conversion settles on the highest bit first, which the line copy relies on.
        source = image.convertToFormat(QImage::Format_Mono);
        bits = 1;
    } else if (indexed) {
        source = image.format() == QImage::Format_Indexed8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    } else {
        source = image.convertToFormat(QImage::Format_RGB888);
        planes = 3;
    }
    if (source.isNull())
        return Fail(error, "out of memory");
    // Lines are padded to an even number of bytes.
    const int used = (width * bits + 7) / 8;
    // A 17-pixel one-bit line uses 3 bytes and is stored as 4.
    const int bytesPerLine = used + (used % 2);

    QByteArray out(kHeaderSize, '\0');
    out[0] = char(0x0A);
    out[1] = char(5);
    out[2] = char(1);
    out[3] = char(bits);
    // The minimum corner stays 0 from the zero-filled header, so the inclusive maximum is one less
    // than the size.
    PutWord(out, 8, width - 1);
    PutWord(out, 10, height - 1);
    PutWord(out, 12, Dpi(image.dotsPerMeterX()));
    PutWord(out, 14, Dpi(image.dotsPerMeterY()));
    out[65] = char(planes);
    PutWord(out, 66, bytesPerLine);
    PutWord(out, 68, image.isGrayscale() ? 2 : 1);
    // 1-bit pictures are written with 0 black and 1 white, as PCX readers take them.
    bool invert = false;
    if (mono) {
        // Offset 19 is colour 1 of the header palette, while colour 0 at offset 16 stays black
        // from the zero fill.
        const QByteArray white(3, char(0xFF));
        out.replace(19, 3, white);
        invert = BilevelInkIndex(source) == 1;
    }

    // The buffer is reused for all lines. A padding byte is never written and so keeps its initial
    // zero.
    std::vector<uint8_t> line(size_t(bytesPerLine) * size_t(planes), 0);
    // The size is only an estimate; the array grows by itself when the data packs less well.
    out.reserve(kHeaderSize + qsizetype(height) * bytesPerLine * planes / 2 + 769);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = source.constScanLine(y);
        if (planes == 3) {
            // Splits the interleaved RGB bytes into planes: the green of pixel 2 is source byte 7
            // and goes to bytesPerLine + 2.
            for (int x = 0; x < width; ++x)
                for (int p = 0; p < 3; ++p)
                    line[size_t(p) * size_t(bytesPerLine) + size_t(x)] = from[3 * x + p];
        } else {
            // Only the used bytes are copied and inverted. Inversion would also set the spare bits
            // of the last byte, so the mask comes after it: a width of 9 keeps just the top bit,
            // 0x80.
            std::copy_n(from, used, line.begin());
            if (invert)
                for (int i = 0; i < used; ++i)
                    line[size_t(i)] = uint8_t(~line[size_t(i)]);
            // Bits beyond the width stay clear.
            if (bits == 1 && width % 8)
                line[size_t(used - 1)] &= uint8_t(0xFF << (8 - width % 8));
        }
        // Each plane is packed by its own call, so no run crosses from one plane into the next.
        for (int p = 0; p < planes; ++p)
            PutLine(out, line.data() + size_t(p) * size_t(bytesPerLine), bytesPerLine);
    }
    if (bits == 8 && planes == 1) {
        // Marker and colours together make the 769-byte tail that DecodePcx looks for.
        out.append(char(0x0C));
        const QList<QRgb> table = source.format() == QImage::Format_Indexed8 ? source.colorTable() : QList<QRgb>{};
        for (int i = 0; i < 256; ++i) {
            // A short colour table is filled up with black; without any table the entries form a
            // grey ramp, matching the grey levels stored as pixels.
            const QRgb c = i < table.size() ? table[i] : table.isEmpty() ? qRgb(i, i, i) : qRgb(0, 0, 0);
            out.append(char(qRed(c)));
            out.append(char(qGreen(c)));
            out.append(char(qBlue(c)));
        }
    }
    data = std::move(out);
    return true;
}
