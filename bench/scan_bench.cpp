// 50 A4 pages at 300 dpi (grey, then 1-bit) as the scanner's driver delivers them (raw frame
// bytes in 64 KiB reads) through the frame assembler and the window's ScanPageReceived, beside
// bare libtiff writing the same raw lines with the same compression into an in-memory file.
// Prints the ratios, and the last ten pages' time beside the first ten's (appending stays
// linear). Goal: 1.2 at most.
#include "BenchHome.h"
#include "common/ProgramUnits.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/scan/SaneFrame.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <tiffio.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Builds one synthetic page in memory and sends it fifty times per run down one of two routes,
// bare or scan, timing each route as a whole. Run picks the route, takes the wall time by hand and
// adds it to a shared map under a name such as "grey scan"; the scan route also adds the time of
// its first and last ten pages. The scan route needs the form pointer, so main sets it before the
// benchmarks start. After they end, main divides the sums in the map to get the printed ratios.
constexpr int kPages = 50, kWidth = 2480, kHeight = 3508;
constexpr size_t kRead = 64 * 1024;

// Sums over all iterations of a benchmark, keyed by kind and route. A ratio of two sums is fair
// because both routes run the same number of iterations.
std::map<std::string, double> g_seconds;
// Points at a local of main, so it is valid only while main runs; null until main sets it.
TMainForm* g_form = nullptr;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One page of raw frame bytes: blocks of dark type on light, noisy paper; 1 bit packed with
// a set bit for black.
struct TRawPage {
    TFrameParams Params;
    std::vector<char> Bytes;
};

// Fills the page from a fixed seed, so each call with the same argument gives the same bytes and
// both routes compress identical data.
TRawPage RawPage(bool bilevel)
{
    TRawPage raw;
    // Rounds up to whole bytes: 2480 pixels give 310 bytes in 1-bit mode and 2480 in grey. 3508
    // lines make 1,087,480 and 8,699,840 bytes.
    const int bpl = bilevel ? (kWidth + 7) / 8 : kWidth;
    raw.Params = TFrameParams{0, true, bpl, kWidth, kHeight, bilevel ? 1 : 8};
    // The zero fill matters for 1-bit pages: only ink bits are set below, so untouched bits stay
    // white.
    raw.Bytes.assign(size_t(bpl) * kHeight, 0);
    uint32_t noise = 7;
    for (int y = 0; y < kHeight; ++y) {
        char* line = raw.Bytes.data() + size_t(y) * size_t(bpl);
        // 28 of every 50 rows carry ink, from row 301 to 3207; the rest are blank gaps and
        // margins.
        const bool typeRow = y > 300 && y < kHeight - 300 && (y % 50) < 28;
        for (int x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition. The top four bits give 0 to 15,
            // so ink lies in 25 to 40 and paper in 225 to 240, never overflowing a byte.
            noise = noise * 1664525u + 1013904223u;
            const bool ink = typeRow && x > 240 && x < kWidth - 240 && ((x * 3 + y) % 23) < 9;
            if (bilevel) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                if (ink)
                    line[x / 8] = char(uchar(line[x / 8]) | (0x80 >> (x % 8)));
            } else {
                line[x] = char(ink ? 25 + (noise >> 28) : 225 + (noise >> 28));
            }
        }
    }
    return raw;
}

// The same raw lines straight through libtiff into a file in memory.
void BareLibtiff(const TRawPage& raw)
{
    const int fd = memfd_create("bare", 0);
    // The TIFF handle takes over the descriptor; TIFFClose closes it, which also frees the memory
    // file.
    TIFF* tif = TIFFFdOpen(fd, "bare.tif", "w");
    const bool bilevel = raw.Params.Depth == 1;
    std::vector<char> row(size_t(raw.Params.BytesPerLine));
    for (int p = 0; p < kPages; ++p) {
        // The tags are set anew for each page, because TIFFWriteDirectory ends the current
        // directory and starts an empty one.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(raw.Params.Depth));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_PACKBITS));
        // The default strip size is derived from the line size, so width, depth and samples must
        // be set before this. A 1-bit page goes into a single strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, bilevel ? uint32_t(kHeight) : TIFFDefaultStripSize(tif, 0));
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
        for (int y = 0; y < kHeight; ++y) {
            // libtiff takes a non-const buffer and may change it, so each line is copied to keep
            // the shared page intact for the next round.
            std::copy_n(raw.Bytes.data() + size_t(y) * row.size(), row.size(), row.data());
            TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
        }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

// The program's way: reads into the assembler, the page to the window's callback.
bool ThroughScanPageReceived(const TRawPage& raw, double& firstTen, double& lastTen)
{
    // One state serves all fifty pages, so they go on from each other instead of each starting
    // afresh.
    TScanState state = TScanState::Fresh();
    TFrameAssembler assembler;
    for (int p = 0; p < kPages; ++p) {
        const double pageStart = Now();
        if (!assembler.BeginFrame(raw.Params))
            return false;
        // The last read is shorter: a grey page takes 133 reads, the final one 49,088 bytes.
        for (size_t at = 0; at < raw.Bytes.size(); at += kRead)
            assembler.Append(raw.Bytes.data() + at, std::min(kRead, raw.Bytes.size() - at));
        if (!assembler.EndFrame())
            return false;
        g_form->ScanPageReceived(assembler.TakePage(), 300, 300, state);
        const double took = Now() - pageStart;
        // Pages 0 to 9 and 40 to 49 are added to the caller's sums, which must start at zero.
        if (p < 10)
            firstTen += took;
        else if (p >= kPages - 10)
            lastTen += took;
    }
    // Catches pages the window did not count, although the assembler accepted them.
    return state.PageCount == kPages;
}

void Run(benchmark::State& state, const std::string& name, bool bilevel, bool bare)
{
    const TRawPage raw = RawPage(bilevel);
    for (auto _ : state) {
        const double start = Now();
        if (bare) {
            BareLibtiff(raw);
        } else {
            double firstTen = 0, lastTen = 0;
            if (!ThroughScanPageReceived(raw, firstTen, lastTen)) {
                // Leaves before any time of this iteration is stored, so a refused run adds
                // nothing to the sums.
                state.SkipWithError("a page was refused");
                return;
            }
            g_seconds[name + " first ten"] += firstTen;
            g_seconds[name + " last ten"] += lastTen;
        }
        const double seconds = Now() - start;
        state.SetIterationTime(seconds);
        g_seconds[name + (bare ? " bare" : " scan")] += seconds;
    }
}

void BM_GreyBare(benchmark::State& s) { Run(s, "grey", false, true); }
void BM_GreyScan(benchmark::State& s) { Run(s, "grey", false, false); }
void BM_MonoBare(benchmark::State& s) { Run(s, "1-bit", true, true); }
void BM_MonoScan(benchmark::State& s) { Run(s, "1-bit", true, false); }

BENCHMARK(BM_GreyBare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyScan)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoBare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoScan)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    UsePrivateHome();
    QApplication app(argc, argv);
    ProgramUnits units;
    TMainForm form;
    g_form = &form;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string kind : {"grey", "1-bit"}) {
        const double scan = g_seconds[kind + " scan"], bare = g_seconds[kind + " bare"];
        // A kind whose benchmarks were filtered out or refused reads as 0 here, which skips its
        // line and avoids a division by zero.
        if (scan > 0 && bare > 0)
            std::printf("%-6s 50 A4 pages: ScanPageReceived / bare libtiff = %5.2f; last ten / first ten pages = %5.2f\n",
                        kind.c_str(), scan / bare, g_seconds[kind + " last ten"] / g_seconds[kind + " first ten"]);
    }
    return 0;
}
