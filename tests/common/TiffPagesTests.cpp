// The TIFF memory reader: layouts other writers make, damaged and hostile bytes, libtiff's
// messages kept from stderr and from other threads.
#include "common/TiffPageStream.h"
#include "common/TiffPages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The layout table fills this struct by position, so the order of the fields is part of that
// table. Fields a row leaves out keep these defaults: uncompressed, contiguous 8-bit RGB in strips
// of a classic file.
struct Layout {
    const char* name;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t samples = 3;
    uint16_t bits = 8;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    bool tiled = false;
    bool big = false;
};

// Neither size divides evenly by what the writer uses, so padding is exercised. 37 one-bit samples
// take 5 bytes with 3 bits unused, 16 x 16 tiles leave 5 columns and 5 rows in the last ones, and
// strips of 5 rows leave a last strip of one row.
constexpr int kWidth = 37, kHeight = 21;

// Both the writer and the expected colours take their values from here, so a sample can be
// recomputed anywhere without keeping the image. For x=2, y=1, s=1 the sum is 62+17+80 = 159,
// which stays 159 at 8 bits and becomes 15 at 4 bits.
int Sample(int x, int y, int s, int bits) { return (x * 31 + y * 17 + s * 80) & ((1 << bits) - 1); }

// Page colour as a reader must show it.
QRgb Expected(const Layout& l, int x, int y)
{
    const int max = (1 << l.bits) - 1;
    // Stretches a sample to 0..255, so at 4 bits 7 becomes 119 and 15 becomes 255, and at 1 bit a
    // set bit becomes 255.
    const auto scale = [&](int v) { return v * 255 / max; };
    // A palette sample is an index and is therefore not scaled. The three formulas must stay the
    // same as the colour map in WriteLayout.
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        const int i = Sample(x, y, 0, l.bits);
        return qRgb(i, 255 - i, (i * 7) & 255);
    }
    if (l.samples == 1) {
        int g = scale(Sample(x, y, 0, l.bits));
        if (l.photometric == PHOTOMETRIC_MINISWHITE)
            g = 255 - g;
        return qRgb(g, g, g);
    }
    return qRgb(scale(Sample(x, y, 0, l.bits)), scale(Sample(x, y, 1, l.bits)), scale(Sample(x, y, 2, l.bits)));
}

// Packs the samples of one line (of one plane, or of all for contiguous data) at l.bits each.
std::vector<uint8_t> Line(const Layout& l, int y, int plane, int x0, int width)
{
    // Contiguous data interleaves the samples of a pixel. In separate planes a line holds one
    // sample per pixel, chosen by the plane argument.
    const int per = l.planar == PLANARCONFIG_CONTIG ? l.samples : 1;
    // Rounded up to whole bytes: 37 samples of 4 bits are 148 bits, so 19 bytes with the last 4
    // bits left zero.
    std::vector<uint8_t> out(size_t((width * per * l.bits + 7) / 8), 0);
    int bit = 0;
    for (int x = x0; x < x0 + width; ++x)
        for (int s = 0; s < per; ++s) {
            const int v = Sample(x, y, l.planar == PLANARCONFIG_CONTIG ? s : plane, l.bits);
            // The highest bit of a sample goes first, into the highest free bit of the byte. The
            // bit counter runs on across samples and is not reset within a line.
            for (int b = l.bits - 1; b >= 0; --b, ++bit)
                if ((v >> b) & 1)
                    out[size_t(bit / 8)] |= uint8_t(0x80 >> (bit % 8));
        }
    // With FILLORDER_LSB2MSB libtiff reverses the bits as it writes them.
    return out;
}

QByteArray WriteLayout(const Layout& l, int pages = 1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.tif"));
    // Mode w8 makes libtiff write a BigTIFF file, with 64-bit offsets.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), l.big ? "w8" : "w");
    // The fields are set again for each page because TIFFWriteDirectory closes the current
    // directory and starts a fresh one. The pages are all alike.
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planar);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
        TIFFSetField(tif, TIFFTAG_FILLORDER, l.fillOrder);
        if (l.photometric == PHOTOMETRIC_PALETTE) {
            // A colour map has one entry per possible index, 16 for 4 bits. Its values are 16-bit,
            // and the factor 257 repeats the byte in both halves: 3 becomes 0x0303 and 255 becomes
            // 0xFFFF.
            std::vector<uint16_t> r(size_t(1) << l.bits), g(r.size()), b(r.size());
            for (size_t i = 0; i < r.size(); ++i) {
                r[i] = uint16_t(i * 257);
                g[i] = uint16_t((255 - i) * 257);
                b[i] = uint16_t(((i * 7) & 255) * 257);
            }
            // libtiff derives the length of the arrays from the bits per sample, so that field has
            // to be set before. It copies the arrays, which end with this block.
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        // Tiles are filled and written for plane 0 only, so a tiled layout has to be contiguous or
        // have one sample.
        if (l.tiled) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
            // The size follows from the fields set above, so it is asked for only after them.
            std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)), 0);
            for (int ty = 0; ty < kHeight; ty += 16)
                for (int tx = 0; tx < kWidth; tx += 16) {
                    // Tiles at the right and bottom edge are filled only in part. Clearing keeps
                    // samples of the previous tile out of their padding.
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = ty; y < std::min(ty + 16, kHeight); ++y) {
                        const std::vector<uint8_t> line = Line(l, y, 0, tx, std::min(16, kWidth - tx));
                        // Lines are placed at the distance of a full tile row, even where the
                        // copied line is shorter, as in the tile at x=32 with its 5 columns.
                        std::copy(line.begin(), line.end(), tile.begin() + (y - ty) * TIFFTileRowSize(tif));
                    }
                    TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0);
                }
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5u);
            const int planes = l.planar == PLANARCONFIG_CONTIG ? 1 : l.samples;
            // A plane is written completely before the next one starts, as libtiff stores separate
            // planes in strips of their own and scanlines go in sequentially.
            for (int p = 0; p < planes; ++p)
                for (int y = 0; y < kHeight; ++y) {
                    std::vector<uint8_t> line = Line(l, y, p, 0, kWidth);
                    TIFFWriteScanline(tif, line.data(), uint32_t(y), uint16_t(p));
                }
        }
        TIFFWriteDirectory(tif);
    }
    // Closing flushes the file, so it must come before the bytes are read back. The temporary
    // directory goes away on return, which is why the contents are returned and not the path.
    TIFFClose(tif);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TiffPagesTest, ReadsTheLayoutsOtherWritersMake)
{
    const Layout layouts[] = {
        {"lzw rgb", COMPRESSION_LZW},
        {"deflate grey, tiled", COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_MINISBLACK, 1, 8, PLANARCONFIG_CONTIG,
         FILLORDER_MSB2LSB, true},
        {"rgb in separate planes", COMPRESSION_NONE, PHOTOMETRIC_RGB, 3, 8, PLANARCONFIG_SEPARATE},
        {"8-bit palette", COMPRESSION_PACKBITS, PHOTOMETRIC_PALETTE, 1, 8},
        {"4-bit palette", COMPRESSION_NONE, PHOTOMETRIC_PALETTE, 1, 4},
        {"grey, white is zero", COMPRESSION_NONE, PHOTOMETRIC_MINISWHITE, 1, 8},
        {"4-bit grey", COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, 1, 4},
        {"bilevel, bits reversed", COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, 1, 1, PLANARCONFIG_CONTIG,
         FILLORDER_LSB2MSB},
        {"bigtiff rgb", COMPRESSION_PACKBITS, PHOTOMETRIC_RGB, 3, 8, PLANARCONFIG_CONTIG, FILLORDER_MSB2LSB, false,
         true},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        // Two pages are written and the second is read, so following the directory chain is tested
        // with each layout too.
        const QByteArray bytes = WriteLayout(l, 2);
        ASSERT_FALSE(bytes.isEmpty());
        QString error;
        EXPECT_EQ(TiffPageCount(bytes, &error), 2) << error.toStdString();
        const QImage page = TiffPage(bytes, 2, &error);
        ASSERT_EQ(page.size(), QSize(kWidth, kHeight)) << error.toStdString();
        int wrong = 0;
        // Differences are counted, so a broken layout gives one failure and not up to 777. The
        // alpha byte is forced to opaque because Expected builds its colours with qRgb.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                wrong += (page.pixel(x, y) | 0xFF000000u) != Expected(l, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// A classic little-endian TIFF of one 8-bit grey page whose fields the test sets.
struct TinyTiff {
    // A stripOffset of 0 stands for the place right behind the directory, which is 8 + 2 + 96 + 4
    // = 110. stripBytes is what the file claims and dataBytes is what it really holds, so the two
    // can be set apart.
    uint32_t width = 4, height = 2, stripOffset = 0, stripBytes = 8, nextDirectory = 0;
    uint16_t bits = 8;
    uint32_t dataBytes = 8;

    QByteArray Bytes() const
    {
        QByteArray d("II*\0", 4);
        // Writes the low byte first whatever the byte order of the host, to match the II mark of
        // the header.
        const auto u16 = [&](uint16_t v) { d.append(char(v & 0xFF)).append(char(v >> 8)); };
        const auto u32 = [&](uint32_t v) { u16(uint16_t(v & 0xFFFF)), u16(uint16_t(v >> 16)); };
        u32(8);
        // Each pair is a tag and its field type, in rising tag order as TIFF wants it. The values
        // below must keep the same order, and the count of 8 in the header, loop and offset sum
        // must follow any change.
        const uint16_t tags[][2] = {{256, 4}, {257, 4}, {258, 3}, {259, 3}, {262, 3}, {273, 4}, {278, 4}, {279, 4}};
        const uint32_t values[] = {width, height, bits, 1, 1, stripOffset ? stripOffset : 8 + 2 + 8 * 12 + 4,
                                   height, stripBytes};
        u16(8);
        for (int i = 0; i < 8; ++i) {
            u16(tags[i][0]);
            u16(tags[i][1]);
            u32(1);
            // A 16-bit value is padded to four bytes, so that each entry stays 12 bytes long.
            if (tags[i][1] == 3) {
                u16(uint16_t(values[i]));
                u16(0);
            } else {
                u32(values[i]);
            }
        }
        u32(nextDirectory);
        for (uint32_t i = 0; i < dataBytes; ++i)
            d.append(char(i * 30));
        return d;
    }
};

TEST(TiffPagesTest, RefusesHostileFilesWithAReason)
{
    TinyTiff good;
    // The unchanged file must give a page. Otherwise the refusals below could come from something
    // other than the one thing each case alters.
    ASSERT_FALSE(TiffPage(good.Bytes(), 1).isNull());
    TinyTiff huge;
    // The product is 2 to the power of 32, which would wrap to 0 in 32-bit arithmetic.
    huge.width = huge.height = 0x10000; // 4 G pixels in a few bytes
    TinyTiff outside;
    // The whole file has only 118 bytes.
    outside.stripOffset = 5000;
    TinyTiff shortStrip;
    shortStrip.stripBytes = 4;
    shortStrip.dataBytes = 4;
    TinyTiff wide;
    wide.width = 1000; // one strip of 8 bytes for 2000 plain pixels
    TinyTiff noSize;
    noSize.width = 0;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool counted; // the directory itself reads, only its page does not
    } cases[] = {
        {"empty", QByteArray(), false},
        {"header only", QByteArray("II*\0\x08\0\0\0", 8), false},
        {"no tiff", QByteArray(300, 'x'), false},
        {"4 G pixels", huge.Bytes(), true},
        {"strip beyond the end", outside.Bytes(), true},
        {"strip shorter than its lines", shortStrip.Bytes(), true},
        {"lines longer than the data", wide.Bytes(), true},
        {"width 0", noSize.Bytes(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const int count = TiffPageCount(c.bytes, &error);
        if (c.counted) {
            EXPECT_EQ(count, 1) << error.toStdString();
        } else {
            EXPECT_EQ(count, -1);
            EXPECT_FALSE(error.isEmpty());
        }
        // Cleared so that a message from the count cannot pass for one from the page.
        error.clear();
        EXPECT_TRUE(TiffPage(c.bytes, 1, &error).isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(TiffPagesTest, DirectoryChainsThatLoopOrNeverEndAreCapped)
{
    // The directory names itself as the next one.
    TinyTiff loop;
    // 8 is the offset of the file's only directory.
    loop.nextDirectory = 8;
    EXPECT_EQ(TiffPageCount(loop.Bytes()), 1);
    EXPECT_TRUE(TiffPage(loop.Bytes(), 2).isNull());

    // One page more than the cap, each page a tiny directory of its own.
    TPageStream stream;
    QImage dot(1, 1, QImage::Format_Mono);
    dot.fill(0);
    for (int i = 0; i < kTiffPageLimit; ++i)
        ASSERT_TRUE(stream.AppendPage(dot, 300, 300));
    // Exactly the limit still counts. One page more is an error with -1, not a count cut down to
    // the limit.
    EXPECT_EQ(TiffPageCount(stream.Bytes()), kTiffPageLimit);
    ASSERT_TRUE(stream.AppendPage(dot, 300, 300));
    QString error;
    EXPECT_EQ(TiffPageCount(stream.Bytes(), &error), -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST(TiffPagesTest, EveryCutAndFlippedByteEndsInAPageOrAReason)
{
    TPageStream stream;
    QImage mono(30, 9, QImage::Format_Mono);
    mono.fill(1);
    QImage grey(11, 6, QImage::Format_Grayscale8);
    grey.fill(77);
    ASSERT_TRUE(stream.AppendPage(mono, 300, 300));
    ASSERT_TRUE(stream.AppendPage(grey, 300, 300));
    const QByteArray whole = stream.Bytes();
    const auto check = [](const QByteArray& bytes) {
        QString error;
        const int count = TiffPageCount(bytes, &error);
        EXPECT_TRUE(count == -1 ? !error.isEmpty() : count >= 1 && count <= kTiffPageLimit);
        // After a failed count the bound is -1 and the loop does not run. At most three pages are
        // decoded, as a damaged file may report many.
        for (int n = 1; n <= std::min(count, 3); ++n) {
            QString pageError;
            const QImage page = TiffPage(bytes, n, &pageError);
            // Exactly one of the two must hold: a page without a message, or no page with one.
            EXPECT_NE(page.isNull(), pageError.isEmpty());
        }
    };
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        // Copied into a buffer of exactly that size, so a read past it is seen by the sanitizer.
        check(QByteArray(whole.constData(), cut));
    }
    // The masks turn all bits, the highest or the lowest. None of them is zero, so the byte
    // differs from the original each time.
    for (qsizetype at = 0; at < whole.size(); ++at)
        for (const char flip : {char(0xFF), char(0x80), char(0x01)}) {
            QByteArray bytes = whole;
            bytes[at] = char(bytes[at] ^ flip);
            check(bytes);
        }
}

// Runs f with stderr sent to a file and returns what was written there.
QByteArray Stderr(const std::function<void()>& f)
{
    // Text buffered earlier has to reach the real stderr before the switch, or it would end up in
    // the capture.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    // The switch is made on the file descriptor, so it covers writes from libraries and from all
    // threads. The duplicate is the only way back.
    const int saved = dup(fileno(stderr));
    dup2(fileno(capture), fileno(stderr));
    f();
    // What f left in the buffer must be flushed while the descriptor still points to the capture
    // file.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    // The duplicated descriptor shares its file position with the capture, which therefore stands
    // at the end after writing.
    std::rewind(capture);
    QByteArray text;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0)
        text.append(buffer, qsizetype(n));
    std::fclose(capture);
    return text;
}

TEST(TiffPagesTest, LibtiffMessagesGoToTheCallNotToStderrNorToOtherThreads)
{
    TinyTiff outside;
    outside.stripOffset = 5000;
    const QByteArray bad = outside.Bytes();
    // The directory begins right behind the header and announces 65535 entries, but the file ends
    // there.
    QByteArray damaged = QByteArray("II*\0\x08\0\0\0", 8) + QByteArray("\xff\xff", 2);
    const QByteArray good = TinyTiff().Bytes();
    std::atomic<int> wrong{0};
    const QByteArray written = Stderr([&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 40; ++i) {
                    QString error;
                    // Neighbouring threads start on opposite files and each alternates, so good
                    // and damaged reads overlap. A message leaking between threads would show as
                    // an error on a good read.
                    const bool readGood = (t + i) % 2 == 0;
                    const QImage page = TiffPage(readGood ? good : damaged, 1, &error);
                    if (readGood != !page.isNull() || readGood != error.isEmpty())
                        ++wrong;
                    error.clear();
                    // The directory of this file is readable, so counting must succeed without a
                    // message while its page fails.
                    if (TiffPageCount(bad, &error) != 1 || !error.isEmpty() || !TiffPage(bad, 1).isNull())
                        ++wrong;
                }
            });
        // Joined inside the captured call, so no thread can still write once stderr is restored.
        for (std::thread& thread : threads)
            thread.join();
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(written.isEmpty()) << written.toStdString();
}

} // namespace
