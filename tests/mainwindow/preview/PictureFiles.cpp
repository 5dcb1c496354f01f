/*
 * Builds flat-coloured picture files, so a test knows each page's size and pixels beforehand. The
 * TIFF path writes through libtiff straight to disk, one directory per page. The PCX path
 * assembles everything in one byte array: a 128-byte header patched in place, the lines appended
 * after it, and last the palette if there is one.
 */
#include "PictureFiles.h"

#include <QFile>

#include <tiffio.h>

#include <vector>

namespace kvtest {

bool WriteTiffPages(const QString& path, const QList<QPair<QSize, QColor>>& pages)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    for (const auto& [size, colour] : pages) {
        // TIFFSetField is variadic, so the sizes are cast to the exact type libtiff takes from the
        // argument list. Tags belong to the current directory, hence they are set again for each
        // page.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        std::vector<uint8_t> row(size_t(size.width()) * 3);
        for (int x = 0; x < size.width(); ++x) {
            row[size_t(x) * 3] = uint8_t(colour.red());
            row[size_t(x) * 3 + 1] = uint8_t(colour.green());
            row[size_t(x) * 3 + 2] = uint8_t(colour.blue());
        }
        for (int y = 0; y < size.height(); ++y)
            if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) {
                TIFFClose(tif);
                return false;
            }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return true;
}

namespace {

void PutWord(QByteArray& d, int at, int v)
{
    d[at] = char(v & 0xFF);
    d[at + 1] = char((v >> 8) & 0xFF);
}

void PutRun(QByteArray& out, uint8_t value, int count, bool rle)
{
    if (!rle) {
        out.append(QByteArray(count, char(value)));
        return;
    }
    while (count > 0) {
        const int n = std::min(count, 63);
        // A byte with both top bits set would read as a count, so even a single one gets a count
        // before it: 200 (0xC8) becomes C1 C8, while a lone 100 stays one byte.
        if (n == 1 && (value & 0xC0) != 0xC0) {
            out.append(char(value));
        } else {
            out.append(char(0xC0 | n));
            out.append(char(value));
        }
        count -= n;
    }
}

} // namespace

QByteArray EncodePcx(QSize size, QColor colour, bool palette, bool rle)
{
    QByteArray d(128, '\0');
    d[0] = 0x0A;
    d[1] = 5;
    d[2] = rle ? 1 : 0;
    d[3] = 8;
    PutWord(d, 8, size.width() - 1);
    PutWord(d, 10, size.height() - 1);
    const int planes = palette ? 1 : 3;
    // Lines are padded to an even length: width 13 gives 14 bytes, the last a zero.
    const int bytesPerLine = size.width() + (size.width() % 2);
    d[65] = char(planes);
    PutWord(d, 66, bytesPerLine);
    for (int y = 0; y < size.height(); ++y) {
        if (palette) {
            PutRun(d, 7, size.width(), rle);
            PutRun(d, 0, bytesPerLine - size.width(), rle);
        } else {
            for (int v : {colour.red(), colour.green(), colour.blue()}) {
                PutRun(d, uint8_t(v), size.width(), rle);
                PutRun(d, 0, bytesPerLine - size.width(), rle);
            }
        }
    }
    if (palette) {
        d.append(char(0x0C));
        QByteArray pal(768, '\0');
        // Every pixel holds index 7, whose RGB entry starts at 7 * 3 = 21.
        pal[21] = char(colour.red());
        pal[22] = char(colour.green());
        pal[23] = char(colour.blue());
        d.append(pal);
    }
    return d;
}

} // namespace kvtest
