// The song information over 10 000 files of one kind, beside the bare open, pread of the same
// bytes and close of each file in the same run. Three kinds: an ID3v1 tag only; an ID3v2.3 tag
// of four text frames; an ID3v2.3 tag whose first frame is a 300 KiB picture. The picture's
// bytes are a hole in a sparse file, so 10 000 of them cost no disk; both sides read them the
// same way. Prints the ratio of each kind.
#include "TagBuilder.h"
#include "media/tags/MP3Interface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10000;
constexpr size_t kPicture = 300 * 1024;
constexpr size_t kAudio = 4096;

struct TKind {
    std::vector<std::string> Paths;
    uint64_t FileSize = 0;
    uint64_t HeadBytes = 0; // bytes read from the start: the ID3v2 header and tag, or none
};

std::map<std::string, TKind> g_kinds;
std::map<std::string, double> g_seconds;
fs::path g_folder;

void WriteAt(int fd, const TBytes& bytes, uint64_t offset)
{
    if (::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(bytes.size()))
        std::abort();
}

TBytes TextFrames()
{
    return TTagBuilder().Text("TIT2", "A title of some length").Text("TPE1", "An artist").Text("TALB", "An album")
        .Text("TYER", "2024").Body();
}

// The files of one kind: the parts of each file and where they go; the rest is a hole.
TKind MakeKind(const std::string& name)
{
    TKind kind;
    const fs::path folder = g_folder / name;
    fs::create_directories(folder);
    const TBytes audio(kAudio, 0x55);
    const TBytes v1 = Id3v1Trailer({"A title", "An artist", "An album", "2024", "A comment", 17});
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = (folder / ("song" + std::to_string(i) + ".mp3")).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            std::abort();
        uint64_t size = 0;
        if (name == "id3v1") {
            WriteAt(fd, audio + v1, 0);
            size = audio.size() + v1.size();
        } else {
            const TBytes text = TextFrames();
            uint64_t tagData = text.size();
            TBytes head;
            if (name == "id3v23_picture") {
                // The picture frame's header and the start of its body; the body's rest is a hole.
                TBytes apic = Bytes("APIC");
                AppendBigEndian32(apic, static_cast<uint32_t>(kPicture));
                apic = apic + TBytes{0, 0} + TBytes{0} + Bytes(std::string("image/jpeg\0", 11)) + TBytes{3, 0};
                head = apic;
                tagData += 10 + kPicture;
            }
            TBytes header = Bytes("ID3") + TBytes{3, 0, 0};
            AppendSynchsafe32(header, static_cast<uint32_t>(tagData));
            WriteAt(fd, header + head, 0);
            WriteAt(fd, text + audio, 10 + tagData - text.size());
            size = 10 + tagData + audio.size();
            kind.HeadBytes = 10 + tagData;
        }
        ::close(fd);
        kind.Paths.push_back(path);
        kind.FileSize = size;
    }
    return kind;
}

double Seconds(const std::function<void()>& what)
{
    const auto start = std::chrono::steady_clock::now();
    what();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void GetInfoOfAll(const TKind& kind)
{
    std::string t, ar, al, y, g, c;
    for (const std::string& path : kind.Paths) {
        if (!GetMP3Info(path, t, ar, al, y, g, c))
            std::abort();
        benchmark::DoNotOptimize(t);
    }
}

// What the readers read of each file, by hand: the last 128 bytes and the ID3v2 tag.
void BareReadOfAll(const TKind& kind)
{
    std::vector<uint8_t> buffer(kind.HeadBytes + 128);
    for (const std::string& path : kind.Paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::pread(fd, buffer.data(), 128, static_cast<off_t>(kind.FileSize - 128)) != 128)
            std::abort();
        if (kind.HeadBytes && ::pread(fd, buffer.data(), kind.HeadBytes, 0) != static_cast<ssize_t>(kind.HeadBytes))
            std::abort();
        benchmark::DoNotOptimize(buffer.data());
        ::close(fd);
    }
}

void Run(benchmark::State& state, const std::string& name, bool bare)
{
    TKind& kind = g_kinds[name];
    if (kind.Paths.empty())
        kind = MakeKind(name);
    // One warm run, so both sides read from the page cache.
    bare ? BareReadOfAll(kind) : GetInfoOfAll(kind);
    double best = 1e9;
    for (auto _ : state) {
        const double s = Seconds([&] { bare ? BareReadOfAll(kind) : GetInfoOfAll(kind); });
        state.SetIterationTime(s);
        best = std::min(best, s);
    }
    g_seconds[name + (bare ? "/bare" : "/info")] = best;
}

void BM_GetMP3Info(benchmark::State& state, const char* kind) { Run(state, kind, false); }
void BM_BareRead(benchmark::State& state, const char* kind) { Run(state, kind, true); }

const char* const kKinds[] = {"id3v1", "id3v23_text", "id3v23_picture"};

} // namespace

int main(int argc, char** argv)
{
    char name[] = "/tmp/kv_tags_bench_XXXXXX";
    g_folder = ::mkdtemp(name);
    for (const char* kind : kKinds) {
        benchmark::RegisterBenchmark((std::string("GetMP3Info/") + kind).c_str(), BM_GetMP3Info, kind)
            ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BareRead/") + kind).c_str(), BM_BareRead, kind)
            ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-16s %14s %14s %8s\n", "10k files", "GetMP3Info ms", "bare read ms", "ratio");
    for (const char* kind : kKinds) {
        const std::string k = kind;
        if (g_seconds.count(k + "/info") && g_seconds.count(k + "/bare"))
            std::printf("%-16s %14.1f %14.1f %8.2f\n", kind, g_seconds[k + "/info"] * 1000, g_seconds[k + "/bare"] * 1000,
                        g_seconds[k + "/info"] / g_seconds[k + "/bare"]);
    }
    fs::remove_all(g_folder);
    return 0;
}
