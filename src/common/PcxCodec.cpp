#include "common/PcxCodec.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kHeaderSize = 128;

uint16_t Word(const QByteArray& d, int at)
{
    return uint16_t(uint8_t(d[at]) | (uint8_t(d[at + 1]) << 8));
}

bool Fail(QString* error, const char* reason)
{
    if (error)
        *error = QString::fromLatin1(reason);
    return false;
}

// The EGA palette of the header's 16 colours.
std::array<QRgb, 256> HeaderPalette(const QByteArray& d)
{
    std::array<QRgb, 256> palette{};
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = qRgb(uint8_t(d[16 + 3 * i]), uint8_t(d[17 + 3 * i]), uint8_t(d[18 + 3 * i]));
    return palette;
}

} // namespace

bool LooksLikePcx(const QByteArray& head)
{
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
    if (xmax < xmin || ymax < ymin)
        return Fail(error, "bad picture size");
    const int width = xmax - xmin + 1;
    const int height = ymax - ymin + 1;

    const bool indexed = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    const bool ega = planes == 4 && bits == 1;
    const bool rgb = (planes == 3 || planes == 4) && bits == 8;
    if (!indexed && !ega && !rgb)
        return Fail(error, "unsupported PCX layout");
    if (int64_t(bytesPerLine) * 8 < int64_t(width) * bits)
        return Fail(error, "bad line length");
    if (int64_t(width) * height * 4 > kPictureByteLimit)
        return Fail(error, "picture too large");

    // The planes of all lines, decoded in one stream (runs may cross line ends).
    const int64_t lineBytes = int64_t(bytesPerLine) * planes;
    const int64_t total = lineBytes * height;
    if (total > kPictureByteLimit)
        return Fail(error, "picture too large");
    std::vector<uint8_t> raw(static_cast<size_t>(total));
    const bool rle = uint8_t(data[2]) == 1;
    qsizetype in = kHeaderSize;
    int64_t out = 0;
    const qsizetype size = data.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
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
    } else if (indexed && bits == 1) {
        palette[0] = qRgb(0, 0, 0);
        palette[1] = qRgb(255, 255, 255);
    }

    QImage result(width, height, planes == 4 && rgb ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return Fail(error, "out of memory");
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = raw.data() + int64_t(y) * lineBytes;
        auto* dest = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (rgb) {
                const uint8_t r = line[x], g = line[bytesPerLine + x], b = line[2 * bytesPerLine + x];
                const uint8_t a = planes == 4 ? line[3 * bytesPerLine + x] : 255;
                dest[x] = qRgba(r, g, b, a);
            } else if (ega) {
                int index = 0;
                for (int p = 0; p < 4; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                dest[x] = palette[size_t(index)];
            } else {
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (1 + x % perByte);
                const int index = (line[x / perByte] >> shift) & ((1 << bits) - 1);
                dest[x] = palette[size_t(index)];
            }
        }
    }
    image = std::move(result);
    return true;
}
