/*
 * Converts each QImage to a layout TIFF can store and appends it as a new directory to a buffer in
 * memory. AppendPage checks its input, Prepare converts the pixels, and WritePage sets the tags,
 * sends the lines that FillRow packs and finishes the directory. The writing runs between
 * BeginChange and either Commit or Rollback, so the bytes and the page count advance together or
 * not at all. One handle stays open from page to page until a page fails.
 */
#include "common/TiffPageStream.h"

#include "common/BilevelInk.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

enum class TLayout { Bilevel, Grey8, Grey16, Rgb8, Rgba8, Rgb16, Rgba16 };

// The image's format and layout are chosen together, since FillRow copies lines as they stand.
// Only Rgb16 differs: its image carries a fourth sample that is left out on writing.
struct TPreparedPage {
    QImage image;
    TLayout layout = TLayout::Rgb8;
    bool invertBits = false; // bilevel: index 0 is black, TIFF wants 1 for black
};

bool IsBilevel(const QImage& page)
{
    return page.format() == QImage::Format_Mono || page.format() == QImage::Format_MonoLSB;
}

// A conversion that runs out of memory leaves image null, which AppendPage tests for.
TPreparedPage Prepare(const QImage& page)
{
    TPreparedPage prepared;
    if (IsBilevel(page)) {
        prepared.layout = TLayout::Bilevel;
        // Format_Mono keeps the leftmost pixel in the highest bit, which is TIFF's default bit
        // order; MonoLSB has it the other way round.
        prepared.image = page.convertToFormat(QImage::Format_Mono);
        // TIFF's bilevel pages store ink as 1.
        prepared.invertBits = BilevelInkIndex(prepared.image) == 0;
        return prepared;
    }
    switch (page.format()) {
    case QImage::Format_Grayscale8:
        prepared.layout = TLayout::Grey8;
        prepared.image = page;
        return prepared;
    case QImage::Format_Grayscale16:
        prepared.layout = TLayout::Grey16;
        prepared.image = page;
        return prepared;
    case QImage::Format_Indexed8:
        // A grey palette needs just one sample per pixel. With alpha in the table the page goes on
        // to the RGBA layouts, as Grey8 has no place for it.
        if (page.allGray() && !page.hasAlphaChannel()) {
            prepared.layout = TLayout::Grey8;
            prepared.image = page.convertToFormat(QImage::Format_Grayscale8);
            return prepared;
        }
        break;
    default:
        break;
    }
    const bool alpha = page.hasAlphaChannel();
    // The test is on the whole pixel, not the sample: Format_RGB30 packs its 10-bit samples into
    // 32 bits and is therefore stored with 8 bits per sample.
    if (page.depth() > 32) {
        prepared.layout = alpha ? TLayout::Rgba16 : TLayout::Rgb16;
        prepared.image = page.convertToFormat(alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    } else {
        prepared.layout = alpha ? TLayout::Rgba8 : TLayout::Rgb8;
        prepared.image = page.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    }
    return prepared;
}

struct TSampleShape {
    int samples;
    int bits;
};

TSampleShape Shape(TLayout layout)
{
    switch (layout) {
    case TLayout::Bilevel: return {1, 1};
    case TLayout::Grey8: return {1, 8};
    case TLayout::Grey16: return {1, 16};
    case TLayout::Rgb8: return {3, 8};
    case TLayout::Rgba8: return {4, 8};
    case TLayout::Rgb16: return {3, 16};
    case TLayout::Rgba16: return {4, 16};
    }
    return {3, 8};
}

// Must run before the first line of a page is written, because libtiff lays out its strips from
// these tags. The first tag that fails ends the chain.
bool SetFields(TIFF* tif, const TPreparedPage& page, double xDpi, double yDpi, int pageIndex)
{
    const TSampleShape shape = Shape(page.layout);
    const QImage& image = page.image;
    bool ok = TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE))
              && TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()))
              && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height()))
              && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(shape.samples))
              && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(shape.bits))
              && TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG))
              && TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT))
              && TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(xDpi))
              && TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(yDpi))
              && TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH))
              // The total is not known while pages are still coming; 0 says so.
              && TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(pageIndex), uint16_t(0));
    if (!ok)
        return false;
    if (page.layout == TLayout::Bilevel) {
        // MINISWHITE makes 1 mean black, which matches the bits after FillRow has applied
        // invertBits.
        ok = TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE))
             && TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_CCITTFAX4))
             // One strip: Group 4 codes each line against the one above it.
             && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(image.height()));
        return ok;
    }
    const uint16_t photometric = shape.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    // TIFFDefaultStripSize works from the line size, so width, samples and bits must already be
    // set.
    ok = TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric)
         && TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_PACKBITS))
         && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (ok && shape.samples == 4) {
        // Prepare picks RGBA formats that are not premultiplied, and the tag has to say the same
        // or readers would get the colours wrong.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    return ok;
}

// One line of the page as TIFF stores it, in row.
void FillRow(const TPreparedPage& page, int y, std::vector<uint8_t>& row)
{
    const QImage& image = page.image;
    const uint8_t* line = image.constScanLine(y);
    if (page.layout == TLayout::Rgb16) {
        // RGBX64 without its filler.
        const auto* source = reinterpret_cast<const uint16_t*>(line);
        // Pixel 1 is copied from source samples 4 to 6 to samples 3 to 5 of the row.
        auto* dest = reinterpret_cast<uint16_t*>(row.data());
        for (int x = 0; x < image.width(); ++x)
            std::memcpy(dest + 3 * x, source + 4 * x, 3 * sizeof(uint16_t));
        return;
    }
    // The row's size counts, not the image's: QImage pads lines to 4 bytes, so 5 pixels of RGB888
    // take 16 bytes there but 15 in the file.
    std::memcpy(row.data(), line, row.size());
    if (page.invertBits)
        for (uint8_t& byte : row)
            byte = uint8_t(~byte);
}

bool WritePage(TIFF* tif, const TPreparedPage& page, double xDpi, double yDpi, int pageIndex)
{
    if (!SetFields(tif, page, xDpi, yDpi, pageIndex))
        return false;
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    const TSampleShape shape = Shape(page.layout);
    // Rounded up to whole bytes: 10 bilevel pixels give (10 + 7) / 8 = 2.
    const int64_t expected = (int64_t(page.image.width()) * shape.samples * shape.bits + 7) / 8;
    // FillRow trusts the row's size, so a larger value from libtiff would make it read past the
    // image line.
    if (lineBytes != expected)
        return false;
    std::vector<uint8_t> row(static_cast<size_t>(lineBytes));
    for (int y = 0; y < page.image.height(); ++y) {
        FillRow(page, y, row);
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    // Flushes the page's data, links the directory into the file and leaves the handle with a
    // fresh one for the next page.
    return TIFFWriteDirectory(tif) != 0;
}

bool Refuse(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool UsableDpi(double dpi) { return std::isfinite(dpi) && dpi > 0 && dpi < 1e6; }

} // namespace

TPageStream::TPageStream(qint64 byteLimit) : m_memory(m_bytes, byteLimit) {}

// Members are destroyed in reverse order, so m_tiff closes while the m_memory and m_bytes it works
// on still exist.
TPageStream::~TPageStream() = default;

bool TPageStream::AppendPage(const QImage& page, double xDpi, double yDpi, QString* error)
{
    if (page.isNull())
        return Refuse(error, QStringLiteral("the page holds no picture"));
    if (!UsableDpi(xDpi) || !UsableDpi(yDpi))
        return Refuse(error, QStringLiteral("bad resolution %1 x %2 dpi").arg(QString::number(xDpi), QString::number(yDpi)));
    // The page index is stored in 16 bits; the last page accepted has index 65534.
    if (m_count >= 65535)
        return Refuse(error, QStringLiteral("too many pages"));
    const TPreparedPage prepared = Prepare(page);
    if (prepared.image.isNull())
        return Refuse(error, QStringLiteral("out of memory"));

    m_memory.ClearMessages();
    // Has to come before Open, which already writes a file header in "w" mode and would be refused
    // after an earlier Rollback.
    m_memory.BeginChange();
    if (!m_tiff)
        // After a failed page the handle is opened again over the good pages.
        m_tiff.reset(m_memory.Open(m_count == 0 ? "w" : "a"));
    const bool written = m_tiff && WritePage(m_tiff.get(), prepared, xDpi, yDpi, m_count);
    if (!written) {
        // Taken before the handle is closed, as closing can add messages of its own.
        QString reason = m_memory.Messages();
        if (reason.isEmpty())
            reason = QStringLiteral("the page could not be written");
        // The bytes go back to the last good page; the handle, whose state is now unknown, is
        // closed with its writes refused and opened again at the next page.
        m_memory.Rollback();
        m_tiff.reset();
        return Refuse(error, reason);
    }
    m_memory.Commit();
    // Counted only after success, so a failed page's index is used again, and a failed first page
    // leads to "w" once more.
    ++m_count;
    return true;
}
