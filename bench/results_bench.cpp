// Filling the result list with 100 000 documents: the plain list of records a search builds,
// the same list handed to the table model, and to the offscreen list view with its columns;
// then sorting by description in the model (distinct descriptions, and phrases that repeat).
// Prints each against the plain list.
#include "SearchBenchShape.h"
#include "common/Settings.h"
#include "mainwindow/results/ResultList.h"
#include "mainwindow/results/ResultListModel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 100000;

std::map<std::string, double> g_best; // the fastest run of each benchmark, in seconds

// What a search does per hit: a record with its path, description, date and size.
TFileInfos BuildRecords()
{
    TFileInfos docs;
    docs.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        TFileInfo f;
        f.ServerID = 1 + i % 3;
        f.FileID = i;
        f.DirID = i / 50;
        f.FullPath = QStringLiteral("/home/user/Dokumente/Ordner %1/Datei %2.pdf").arg(i / 50).arg(i);
        f.Description = QStringLiteral("Dokument %1").arg((i * 7919) % kRows);
        f.FileDate = 45000.0 + i / 1000.0;
        f.SizeKB = (i % 5000) / 3.0;
        docs.append(f);
    }
    return docs;
}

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
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainRecords(benchmark::State& state)
{
    Timed(state, "plain records", [] { benchmark::DoNotOptimize(BuildRecords()); });
}
BENCHMARK(BM_PlainRecords)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RecordsIntoModel(benchmark::State& state)
{
    TResultListModel model;
    model.SetIconProvider([](const QString&) { return QIcon(); });
    Timed(state, "records into model", [&] {
        model.SetDocuments(BuildRecords());
        benchmark::DoNotOptimize(model.VisibleCount());
    });
}
BENCHMARK(BM_RecordsIntoModel)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RecordsIntoListView(benchmark::State& state)
{
    Optionen.FileColumns = QStringLiteral("2;3;4;5");
    TResultList list;
    list.Model().SetIconProvider([](const QString&) { return QIcon(); });
    list.resize(800, 600);
    list.show();
    Timed(state, "records into list view", [&] {
        list.SetDocuments(BuildRecords());
        list.ApplyFileColumns();
        list.ShowResultCount();
        QCoreApplication::processEvents(); // lays out and paints the first screen
    });
}
BENCHMARK(BM_RecordsIntoListView)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RecordsIntoFilteredListView(benchmark::State& state)
{
    Optionen.FileColumns = QStringLiteral("2;3;4;5");
    TResultList list;
    list.Model().SetIconProvider([](const QString&) { return QIcon(); });
    list.resize(800, 600);
    list.show();
    list.ApplyExtensionFilter({QStringLiteral("txt")}); // hides every row
    Timed(state, "records into filtered view", [&] {
        list.SetDocuments(BuildRecords());
        QCoreApplication::processEvents();
    });
}
BENCHMARK(BM_RecordsIntoFilteredListView)->UseManualTime()->Unit(benchmark::kMillisecond);

// What a search does to the window's list after the manager answered: the records handed
// over, the sort by description, the filter cleared, the count, and the first screen; the old
// list goes at the same time.
void BM_SearchIntoListView(benchmark::State& state)
{
    Optionen.FileColumns = QStringLiteral("2;3;4;5");
    TResultList list;
    list.Model().SetIconProvider([](const QString&) { return QIcon(); });
    list.resize(800, 600);
    list.show();
    list.SetDocuments(BuildRecords());
    for (auto _ : state) {
        state.PauseTiming();
        TFileInfos docs = BuildRecords();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        list.SetDocuments(std::move(docs));
        list.SortTree(3, Qt::AscendingOrder);
        list.ClearFilter();
        list.ShowResultCount();
        QCoreApplication::processEvents();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        auto it = g_best.find("search into list view");
        if (it == g_best.end() || s < it->second)
            g_best["search into list view"] = s;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SearchIntoListView)->UseManualTime()->Unit(benchmark::kMillisecond);

void SortByDescription(benchmark::State& state, const char* name, const TFileInfos& docs)
{
    TResultListModel model;
    for (auto _ : state) {
        state.PauseTiming();
        model.SetDocuments(docs);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        model.SortRows(3, Qt::AscendingOrder);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        auto it = g_best.find(name);
        if (it == g_best.end() || s < it->second)
            g_best[name] = s;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortByDescription(benchmark::State& state)
{
    SortByDescription(state, "sort by description", BuildRecords());
}
BENCHMARK(BM_SortByDescription)->UseManualTime()->Unit(benchmark::kMillisecond);

// Descriptions as the search benches make them: three of twenty words, so that many rows
// share long beginnings and only 8000 texts are distinct.
void BM_SortByRepeatedDescriptions(benchmark::State& state)
{
    TFileInfos docs = BuildRecords();
    QRandomGenerator rnd(42);
    const auto word = [&] { return QString::fromLatin1(searchbench::kWords[rnd.bounded(searchbench::kWordCount)]); };
    for (TFileInfo& f : docs)
        f.Description = QStringLiteral("%1 %2 of the %3").arg(word(), word(), word());
    SortByDescription(state, "sort by repeated phrases", docs);
}
BENCHMARK(BM_SortByRepeatedDescriptions)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRatios()
{
    const auto plain = g_best.find("plain records");
    if (plain == g_best.end())
        return;
    std::printf("\n%-28s %10s %8s\n", "100k documents", "best ms", "x plain");
    for (const auto& [name, s] : g_best)
        std::printf("%-28s %10.1f %8.2f\n", name.c_str(), s * 1000.0, s / plain->second);
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
