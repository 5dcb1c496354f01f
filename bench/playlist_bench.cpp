// Opening a play list of 10 000 lines: reading the file, looking up each line's music file in
// the database and reading its tag into the list's model, beside the bare loop of the database
// look-up and the song information over the same files. Prints the ratio. The window itself
// adds nothing per line beyond its model.
#include "BenchHome.h"
#include "common/EnvironmentProbes.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "media/MP3InterfaceQt.h"
#include "media/PlayListFile.h"
#include "media/PlayListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Setup creates the database and opens it with this one key; the two calls have to agree.
const QString kKey = QStringLiteral("bench-key");
constexpr int kLines = 10000;

std::map<std::string, double> g_best;
// Opened by Setup and shared by both benchmarks, so they look files up over the same connection.
std::unique_ptr<TKRTDaten_Access> g_module;
QStringList g_paths;
QString g_list;

// The 128 bytes of an ID3v1 tag with the song's number in its title.
QByteArray Song(int i)
{
    QByteArray tag("TAG");
    // Pads with zero bytes and cuts longer text, so each field keeps its exact width. "Song 42"
    // becomes 7 characters and 23 zeros. The sum is 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128.
    auto field = [&](const QByteArray& text, int width) { tag += text.leftJustified(width, '\0', true); };
    field("Song " + QByteArray::number(i), 30);
    field("Bench Band", 30);
    field("Bench Album", 30);
    field("2024", 4);
    field("", 30);
    tag += char(17);
    // An ID3v1 tag is found in the last 128 bytes of a file, so the filler goes in front. Each
    // file is 4096 + 128 = 4224 bytes long.
    return QByteArray(4096, '\0') + tag;
}

// Runs once before the benchmarks, outside any timing. The order matters: files on disk, then
// their database records, then the play list made from those records.
void Setup()
{
    const QString folder = Scratch().path() + QStringLiteral("/music/");
    QDir().mkpath(folder);
    TFileInfos files;
    for (int i = 0; i < kLines; ++i) {
        const QString path = folder + QStringLiteral("song%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(Song(i));
        g_paths << path;
        TFileInfo info;
        info.ServerID = -1;
        info.FullPath = path;
        info.FileID = -1;
        files << info;
    }
    const QString db = Scratch().path() + QStringLiteral("/music.krt");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(db, QStringLiteral("bench"), Scratch().path(), false, kKey);
    TServerInfo server;
    server.ServerID = 1;
    server.DBFile = db;
    g_module = std::make_unique<TKRTDaten_Access>(server, kKey);
    // One transaction spans all 10,000 records, which spares a commit for each file.
    g_module->BeginTrans(false);
    for (const TFileInfo& f : files)
        g_module->StoreFile(f, false);
    g_module->CommitTrans(false);
    QList<TPLItemData> entries;
    for (const QString& p : g_paths) {
        TPLItemData d;
        // Read back from the database, so the saved list holds the stored records and not the bare
        // ones built above.
        d.File = g_module->GetFileInfoByPath(p);
        entries << d;
    }
    g_list = Scratch().path() + QStringLiteral("/list.kpl");
    SavePlayList(g_list, entries);
}

// Runs fn once per iteration and keeps the fastest time under name. Runs of 120, 100 and 110 ms
// leave 0.100 in g_best; the first run is taken as it is, because there is no entry yet.
template <typename Fn>
void Timed(benchmark::State& state, const char* name, Fn&& fn)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        auto it = g_best.find(name);
        if (it == g_best.end() || s < it->second)
            g_best[name] = s;
    }
}

void BM_OpenPlayList(benchmark::State& state)
{
    Timed(state, "open", [] {
        const TFileInfos entries = PlayListEntries(ReadPlayListFile(g_list),
                                                   [](const QString& path) { return g_module->GetFileInfoByPath(path); });
        // The model is created and destroyed inside the timed function, so both count towards
        // opening the list.
        TPlayListModel model;
        for (const TFileInfo& f : entries)
            model.Append(ReadItemTags(f));
        // A list that came out short would look fast, so the program stops instead of printing a
        // ratio.
        if (model.rowCount() != kLines)
            std::abort();
    });
}
BENCHMARK(BM_OpenPlayList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BareLoop(benchmark::State& state)
{
    Timed(state, "bare", [] {
        // Declared outside the loop, so the same strings are reused for every file.
        QString t, ar, al, y, g, c;
        for (const QString& path : g_paths) {
            benchmark::DoNotOptimize(g_module->GetFileInfoByPath(path));
            if (!GetMP3Info(path, t, ar, al, y, g, c))
                std::abort();
        }
    });
}
BENCHMARK(BM_BareLoop)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    UsePrivateHome();
    QCoreApplication app(argc, argv);
    // The probe's answer and the status are fixed before Setup opens the database.
    SetEngineProbe([] { return true; });
    DAOStatus = 2;
    Setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter on the command line can leave one of the two out; then there is nothing
    // to divide and no ratio is printed.
    if (g_best.count("open") && g_best.count("bare"))
        std::printf("\n%-36s %10.1f ms\n%-36s %10.1f ms\n%-36s %10.2f\n", "open play list (10k lines)",
                    g_best["open"] * 1000, "bare look-up + song information", g_best["bare"] * 1000, "ratio",
                    g_best["open"] / g_best["bare"]);
    // Released here while the application object still exists, not during the destruction of
    // globals after main.
    g_module.reset();
    return 0;
}
