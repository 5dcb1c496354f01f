#include "common/TiffPages.h"

#include "common/TiffMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

QImage Fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return {};
}

// The fallback is used only when libtiff left neither an error nor a warning.
QString Reason(const TTiffMemory& memory, const char* fallback)
{
    const QString messages = memory.Messages();
    return messages.isEmpty() ? QString::fromLatin1(fallback) : messages;
}

struct TPageShape {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t photometric = uint16_t(-1);
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t extraKind = EXTRASAMPLE_UNSPECIFIED;
    uint16_t extraCount = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
};

TPageShape ReadShape(TIFF* tif)
{
    TPageShape shape;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &shape.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &shape.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &shape.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &shape.bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &shape.photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &shape.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &shape.compression);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra) {
        shape.extraKind = extra[0];
        shape.extraCount = extraCount;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &shape.orientation);
    shape.tiled = TIFFIsTiled(tif) != 0;
    if (shape.tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &shape.tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &shape.tileLength);
    }
    return shape;
}

// Every strip or tile lies within the bytes present, and plain (uncompressed) data holds at least
// the bytes it decodes to.
bool DataPresent(TIFF* tif, const TPageShape& shape, qint64 size, QString* reason)
{
    const uint32_t pieces = shape.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const uint64_t pieceBytes = shape.tiled ? uint64_t(TIFFTileSize64(tif)) : uint64_t(TIFFStripSize64(tif));
    const uint64_t lineBytes = uint64_t(TIFFScanlineSize64(tif));
    if (pieces == 0 || pieceBytes == 0 || lineBytes == 0) {
        *reason = QStringLiteral("bad line length");
        return false;
    }
    const bool plain = shape.compression == COMPRESSION_NONE;
    uint64_t total = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
        int bad = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &bad);
        const uint64_t count = bad ? 0 : TIFFGetStrileByteCountWithErr(tif, i, &bad);
        // Comparing with the bytes left after offset avoids an overflowing sum, and testing offset
        // first keeps the subtraction from wrapping. With size 1000 and offset 900, a count of 200
        // fails because only 100 remain.
        if (bad || offset > uint64_t(size) || count > uint64_t(size) - offset) {
            *reason = QStringLiteral("picture data cut short");
            return false;
        }
        // TIFF stores edge tiles at full size, so each plain tile must hold pieceBytes. The last
        // strip may be shorter, so strips are judged by their total instead.
        if (plain && shape.tiled && count < pieceBytes) {
            *reason = QStringLiteral("picture data cut short");
            return false;
        }
        total += count;
    }
    // Plain strips together hold every line of every plane.
    const uint64_t planes = shape.planar == PLANARCONFIG_SEPARATE ? shape.samples : 1;
    // With separate planes lineBytes covers one plane only. An 8-bit RGB page of 100 x 50 then
    // needs 100 * 50 * 3 = 15000 bytes. Compressed pages are checked for position only, as their
    // stored size does not tell the decoded one.
    if (plain && !shape.tiled && total < lineBytes * shape.height * planes) {
        *reason = QStringLiteral("picture data cut short");
        return false;
    }
    return true;
}

// The format the page decodes to line by line (or tile by tile), or Invalid when the general
// RGBA path must do. An extra sample is alpha: premultiplied only when the file says it is
// associated; unassociated alpha and alpha of no stated kind are kept as they stand.
QImage::Format LineFormat(const TPageShape& s)
{
    if (s.planar != PLANARCONFIG_CONTIG)
        return QImage::Format_Invalid;
    // Tiles of a bilevel page must start on whole bytes of the picture's lines.
    if (s.tiled && (s.tileWidth == 0 || s.tileLength == 0 || (s.bits == 1 && s.tileWidth % 8 != 0)))
        return QImage::Format_Invalid;
    if (s.samples == 1 && s.bits == 1
        && (s.photometric == PHOTOMETRIC_MINISWHITE || s.photometric == PHOTOMETRIC_MINISBLACK))
        return QImage::Format_Mono;
    if (s.bits != 8 && s.bits != 16)
        return QImage::Format_Invalid;
    const bool wide = s.bits == 16;
    const bool premultiplied = s.extraKind == EXTRASAMPLE_ASSOCALPHA;
    const QImage::Format withAlpha = wide ? (premultiplied ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64)
                                          : (premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
    if (s.photometric == PHOTOMETRIC_MINISBLACK) {
        if (s.samples == 1)
            return wide ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8;
        if (s.samples == 2 && s.extraCount == 1)
            return withAlpha;
        return QImage::Format_Invalid;
    }
    if (s.photometric != PHOTOMETRIC_RGB)
        return QImage::Format_Invalid;
    if (s.samples == 3)
        return wide ? QImage::Format_RGBX64 : QImage::Format_RGB888;
    if (s.samples == 4 && s.extraCount == 1)
        return withAlpha;
    return QImage::Format_Invalid;
}

// Puts count pixels as libtiff hands them (a line of a strip, or a tile's part of a line) into
// line y of the picture from pixel x on.
void PutPixels(const TPageShape& shape, const uint8_t* from, uint32_t count, QImage& image, uint32_t y, uint32_t x)
{
    uint8_t* line = image.scanLine(int(y));
    switch (image.format()) {
    case QImage::Format_Mono:
        std::memcpy(line + x / 8, from, (count + 7) / 8);
        return;
    case QImage::Format_RGBX64: {
        const auto* source = reinterpret_cast<const uint16_t*>(from);
        auto* to = reinterpret_cast<uint16_t*>(line) + 4 * size_t(x);
        for (uint32_t i = 0; i < count; ++i) {
            std::memcpy(to + 4 * i, source + 3 * i, 3 * sizeof(uint16_t));
            to[4 * i + 3] = 0xFFFF;
        }
        return;
    }
    default:
        break;
    }
    if (shape.photometric == PHOTOMETRIC_MINISBLACK && shape.samples == 2) {
        // Grey and alpha become the picture's four samples.
        if (shape.bits == 8) {
            uint8_t* to = line + 4 * size_t(x);
            for (uint32_t i = 0; i < count; ++i)
                to[4 * i] = to[4 * i + 1] = to[4 * i + 2] = from[2 * i], to[4 * i + 3] = from[2 * i + 1];
        } else {
            const auto* source = reinterpret_cast<const uint16_t*>(from);
            auto* to = reinterpret_cast<uint16_t*>(line) + 4 * size_t(x);
            for (uint32_t i = 0; i < count; ++i)
                to[4 * i] = to[4 * i + 1] = to[4 * i + 2] = source[2 * i], to[4 * i + 3] = source[2 * i + 1];
        }
        return;
    }
    const int pixelBytes = image.depth() / 8;
    std::memcpy(line + size_t(x) * size_t(pixelBytes), from, size_t(count) * size_t(pixelBytes));
}

bool ReadLines(TIFF* tif, const TPageShape& shape, QImage& image)
{
    if (image.format() == QImage::Format_Mono) {
        const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
        image.setColorTable(shape.photometric == PHOTOMETRIC_MINISWHITE ? QList<QRgb>{white, black}
                                                                         : QList<QRgb>{black, white});
    }
    const auto rowBytes = [&](uint32_t pixels) { return (int64_t(pixels) * shape.samples * shape.bits + 7) / 8; };
    if (shape.tiled) {
        // Each tile is read whole, by its own size, and its lines go to their places.
        // A tile may be larger than the page, but not beyond what libtiff itself would allocate.
        const tmsize_t tileBytes = TIFFTileSize(tif);
        const tmsize_t tileRow = TIFFTileRowSize(tif);
        if (tileRow != rowBytes(shape.tileWidth) || tileBytes < tileRow * tmsize_t(shape.tileLength) ||
            tileBytes > tmsize_t(kTiffSingleAllocationLimit))
            return false;
        std::vector<uint8_t> tile(static_cast<size_t>(tileBytes));
        for (uint64_t ty = 0; ty < shape.height; ty += shape.tileLength)
            for (uint64_t tx = 0; tx < shape.width; tx += shape.tileWidth) {
                if (TIFFReadTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) < 0)
                    return false;
                const auto columns = uint32_t(std::min<uint64_t>(shape.tileWidth, shape.width - tx));
                const auto rows = uint32_t(std::min<uint64_t>(shape.tileLength, shape.height - ty));
                for (uint32_t r = 0; r < rows; ++r)
                    PutPixels(shape, tile.data() + size_t(r) * size_t(tileRow), columns, image, uint32_t(ty) + r, uint32_t(tx));
            }
        return true;
    }
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    if (lineBytes != rowBytes(shape.width))
        return false;
    std::vector<uint8_t> row(static_cast<size_t>(lineBytes));
    for (uint32_t y = 0; y < shape.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, 0) < 0)
            return false;
        PutPixels(shape, row.data(), shape.width, image, y, 0);
    }
    return true;
}

// Any other layout libtiff knows (palette, CMYK, YCbCr, planes, odd depths) as RGBA, decoded
// straight into the picture's own lines and turned into Qt's pixel order there. Lines stay in
// the order they are stored, as on every other path: libtiff is asked for the page's own
// orientation, so it turns nothing.
bool ReadRgba(TIFF* tif, const TPageShape& shape, QImage& image, QString* reason)
{
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message)) {
        *reason = QString::fromLocal8Bit(message);
        return false;
    }
    if (image.bytesPerLine() != qsizetype(shape.width) * 4)
        return false;
    auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
    if (!TIFFReadRGBAImageOriented(tif, shape.width, shape.height, pixels, int(shape.orientation), 1))
        return false;
    const size_t count = size_t(shape.width) * shape.height;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = pixels[i];
        pixels[i] = qRgba(int(TIFFGetR(v)), int(TIFFGetG(v)), int(TIFFGetB(v)), int(TIFFGetA(v)));
    }
    return true;
}

void SetResolution(TIFF* tif, QImage& image)
{
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // 300 dots per inch become 300 / 0.0254, rounded to 11811 per metre. A file without an
    // absolute unit gives 0, which usable rejects, so the image keeps its default resolution.
    const double perMetre = unit == RESUNIT_INCH ? 1 / 0.0254 : unit == RESUNIT_CENTIMETER ? 100.0 : 0.0;
    // The upper bound also keeps the rounded value within int.
    const auto usable = [](double dpm) { return std::isfinite(dpm) && dpm >= 1 && dpm < 1e8; };
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) && usable(x * perMetre))
        image.setDotsPerMeterX(int(std::lround(x * perMetre)));
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) && usable(y * perMetre))
        image.setDotsPerMeterY(int(std::lround(y * perMetre)));
}

} // namespace

int TiffPageCount(const QByteArray& data, QString* error)
{
    TTiffMemory memory(data);
    const TTiffHandle tif(memory.Open("r"));
    if (!tif) {
        if (error)
            *error = Reason(memory, "not a TIFF picture");
        return -1;
    }
    // libtiff follows the chain of directories and stops at a loop or at the first damaged one.
    int count = 1;
    // Opening has already read the first directory, so the count starts at 1 and each further
    // success adds one.
    while (TIFFReadDirectory(tif.get())) {
        if (++count > kTiffPageLimit) {
            if (error)
                *error = QStringLiteral("more than %1 pages").arg(kTiffPageLimit);
            return -1;
        }
    }
    return count;
}

QImage TiffPage(const QByteArray& data, int n, QString* error)
{
    if (n < 1 || n > kTiffPageLimit)
        return Fail(error, QStringLiteral("no such page"));
    TTiffMemory memory(data);
    const TTiffHandle tif(memory.Open("r"));
    if (!tif)
        return Fail(error, Reason(memory, "not a TIFF picture"));
    if (n > 1 && !TIFFSetDirectory(tif.get(), tdir_t(n - 1)))
        return Fail(error, QStringLiteral("no such page"));
    const TPageShape shape = ReadShape(tif.get());
    if (shape.width == 0 || shape.height == 0)
        return Fail(error, QStringLiteral("bad picture size"));
    if (qint64(shape.width) * shape.height > kTiffPixelLimit)
        return Fail(error, QStringLiteral("picture too large"));
    QString reason;
    if (!DataPresent(tif.get(), shape, data.size(), &reason))
        return Fail(error, reason);

    const QImage::Format lineFormat = LineFormat(shape);
    const bool byLines = lineFormat != QImage::Format_Invalid;
    // libtiff hands on alpha it is not told about as it stands (and multiplies only what is
    // marked unassociated), so such a page's colours are not premultiplied.
    const bool rawAlpha = shape.extraCount > 0 && shape.extraKind == EXTRASAMPLE_UNSPECIFIED && shape.samples > 3;
    const QImage::Format rgbaFormat = rawAlpha ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied;
    QImage image(int(shape.width), int(shape.height), byLines ? lineFormat : rgbaFormat);
    if (image.isNull())
        return Fail(error, QStringLiteral("out of memory"));
    memory.ClearMessages();
    const bool read = byLines ? ReadLines(tif.get(), shape, image) : ReadRgba(tif.get(), shape, image, &reason);
    if (!read)
        return Fail(error, reason.isEmpty() ? Reason(memory, "unsupported TIFF layout") : reason);
    SetResolution(tif.get(), image);
    return image;
}
