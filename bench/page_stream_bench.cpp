// 50 A4 pages at 300 dpi (grey, then 1-bit) appended to the scan's page stream, beside bare
// libtiff writing the same pages with the same compression into a plain memory buffer. Prints
// the ratios, and the last ten pages' time beside the first ten's (appending stays linear).
#include "common/TiffPageStream.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <tiffio.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A4 is 210 x 297 mm, and 210 / 25.4 * 300 gives about 2480 pixels, 297 / 25.4 * 300 about 3508.
constexpr int kPages = 50, kWidth = 2480, kHeight = 3508;

// Holds sums over all iterations, not means. The ratios stay right because the stream and bare
// benchmarks run the same number of iterations.
std::map<std::string, double> g_seconds;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A page as a scanner brings it: paper grain with lines of dark "text".
QImage ScanLike(bool bilevel)
{
    QImage grey(kWidth, kHeight, QImage::Format_Grayscale8);
    // The fixed seed gives the same page on every call, so both writers compress identical pixels.
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* line = grey.scanLine(y);
        // Text lies in every second band of 40 rows, inside a margin of 300 rows: row 364 is in
        // band 9 and counts, row 350 in band 8 does not.
        const bool textRow = (y / 40) % 2 == 1 && y > 300 && y < kHeight - 300;
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245 + 12345;
            const int grain = int((seed >> 16) & 15);
            // Ink fills one in five cells of 9 x 7 pixels, shifted from one cell row to the next.
            // At x = 297, y = 364 the sum is 33 + 52 = 85, divisible by 5, so the pixel is dark.
            const bool ink = textRow && x > 250 && x < kWidth - 250 && ((x / 9 + y / 7) % 5 == 0);
            line[x] = uint8_t(ink ? 20 + grain : 230 + grain);
        }
    }
    // Ink is 20 to 35 and paper 230 to 245, so the threshold removes the grain and the 1-bit page
    // has clean edges.
    return bilevel ? grey.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither) : grey;
}

// The memory file behind libtiff's callbacks, which get it as their handle. The position may lie
// beyond the end after a seek.
struct Buffer {
    std::vector<char> bytes;
    uint64_t pos = 0;
};

tmsize_t Read(thandle_t h, void* d, tmsize_t n)
{
    auto* b = static_cast<Buffer*>(h);
    // The check comes before the unsigned subtraction, which would wrap for a position past the
    // end. With 100 bytes, position 90 and n = 20, the result is 10.
    const uint64_t count = b->pos >= b->bytes.size() ? 0 : std::min<uint64_t>(uint64_t(n), b->bytes.size() - b->pos);
    std::memcpy(d, b->bytes.data() + b->pos, count);
    b->pos += count;
    return tmsize_t(count);
}
tmsize_t Write(thandle_t h, void* d, tmsize_t n)
{
    auto* b = static_cast<Buffer*>(h);
    // Grows only when the write passes the end, since libtiff also goes back to patch offsets in
    // earlier bytes. A gap left by a seek is filled with zeros.
    if (b->pos + uint64_t(n) > b->bytes.size())
        b->bytes.resize(b->pos + uint64_t(n));
    std::memcpy(b->bytes.data() + b->pos, d, size_t(n));
    b->pos += uint64_t(n);
    return n;
}
toff_t Seek(thandle_t h, toff_t off, int whence)
{
    auto* b = static_cast<Buffer*>(h);
    // The offset is unsigned, but a negative one still works, because the addition wraps around to
    // the right position.
    b->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? b->pos + off : b->bytes.size() + off;
    return b->pos;
}
// Nothing to release: the caller owns the buffer and still reads its size after the close.
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<Buffer*>(h)->bytes.size(); }
// Returning 0 tells libtiff that mapping is unavailable, so it uses the read callback.
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

// The same pages written straight through libtiff, one scanline at a time.
size_t BareLibtiff(const QImage& page)
{
    Buffer buffer;
    TIFF* tif = TIFFClientOpen("bare", "wm", &buffer, Read, Write, Seek, Close, Size, Map, Unmap);
    const bool bilevel = page.depth() == 1;
    // Qt pads lines to 4 bytes: a 1-bit line needs 310 bytes but takes 312. The row holds the
    // padded length, and libtiff uses just the part it needs.
    std::vector<uint8_t> row(size_t(page.bytesPerLine()));
    for (int p = 0; p < kPages; ++p) {
        // The tags are set again for each page, because writing a directory starts the next one
        // with defaults.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bilevel ? 1 : 8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_PACKBITS));
        // Fax G4 codes each row against the one above and starts afresh in every strip, so one
        // strip per page compresses best. The default size for grey depends on the width and
        // sample tags, which must be set before.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, bilevel ? uint32_t(kHeight) : TIFFDefaultStripSize(tif, 0));
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
        for (int y = 0; y < kHeight; ++y) {
            // Copied because libtiff takes a writable buffer and may alter it, while the page is
            // reused for all 50.
            std::memcpy(row.data(), page.constScanLine(y), row.size());
            TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
        }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return buffer.bytes.size();
}

void Run(benchmark::State& state, const std::string& name, bool bilevel, bool bare)
{
    // Built outside the timed loop, so drawing the page is not measured.
    const QImage page = ScanLike(bilevel);
    for (auto _ : state) {
        const double start = Now();
        if (bare) {
            benchmark::DoNotOptimize(BareLibtiff(page));
        } else {
            // Created and destroyed within the timed span, as the bare writer's buffer is, so both
            // sides pay for their memory.
            TPageStream stream;
            double firstTen = 0, lastTen = 0;
            for (int p = 0; p < kPages; ++p) {
                const double pageStart = Now();
                if (!stream.AppendPage(page, 300, 300)) {
                    state.SkipWithError("append failed");
                    return;
                }
                const double took = Now() - pageStart;
                // Pages 0 to 9 and 40 to 49; the thirty between count only towards the total.
                if (p < 10)
                    firstTen += took;
                else if (p >= kPages - 10)
                    lastTen += took;
            }
            g_seconds[name + " first ten"] += firstTen;
            g_seconds[name + " last ten"] += lastTen;
            benchmark::DoNotOptimize(stream.Bytes().size());
        }
        const double seconds = Now() - start;
        state.SetIterationTime(seconds);
        g_seconds[name + (bare ? " bare" : " stream")] += seconds;
    }
}

void BM_GreyStream(benchmark::State& s) { Run(s, "grey", false, false); }
void BM_GreyBare(benchmark::State& s) { Run(s, "grey", false, true); }
void BM_MonoStream(benchmark::State& s) { Run(s, "1-bit", true, false); }
void BM_MonoBare(benchmark::State& s) { Run(s, "1-bit", true, true); }

BENCHMARK(BM_GreyBare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyStream)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoBare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoStream)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // These names must match those passed to Run, since they form the keys of the times.
    for (const std::string kind : {"grey", "1-bit"}) {
        // A missing key reads as 0, so a kind whose benchmarks were filtered out prints no line.
        const double stream = g_seconds[kind + " stream"], bare = g_seconds[kind + " bare"];
        if (stream > 0 && bare > 0)
            std::printf("%-6s 50 A4 pages: stream / bare libtiff = %5.2f; last ten / first ten pages = %5.2f\n",
                        kind.c_str(), stream / bare, g_seconds[kind + " last ten"] / g_seconds[kind + " first ten"]);
    }
    return 0;
}
