// Starting and cancelling the change mode of the properties page over a tree of 20 000
// categories: 5 000 marks saved, all others unmarked and 500 assignments marked (one walk, as
// the window does it), then the saved marks restored. Beside it one bare walk over the same tree core; the change mode should cost a
// few walks (goal: at most 10), never a walk per mark.
#include "mainwindow/properties/CategoryMarks.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/tree/CategoryTreeStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kCategories = 20000;
constexpr int kSavedMarks = 5000;
constexpr int kAssignments = 500;

// 20 000 categories: 40 top-level, each with 20 children, each with 24 grandchildren (and a
// few more at the top to make the count).
class BenchStore : public ICategoryStore {
public:
    BenchStore()
    {
        int32_t id = 1;
        auto add = [&](int32_t parent, const QString& desc) {
            TEntryInfo e;
            e.Kind = 2;
            e.ServerID = 1;
            e.EntID = id++;
            e.ParentID = parent;
            e.Description = desc;
            m_rows.append(e);
            return e.EntID;
        };
        for (int a = 0; a < 40 && m_rows.size() < kCategories; ++a) {
            const int32_t top = add(0, QStringLiteral("Bereich %1").arg(a));
            for (int b = 0; b < 20 && m_rows.size() < kCategories; ++b) {
                const int32_t mid = add(top, QStringLiteral("Gruppe %1").arg(b));
                for (int c = 0; c < 24 && m_rows.size() < kCategories; ++c)
                    add(mid, QStringLiteral("kategorie %1").arg(c));
            }
        }
        while (m_rows.size() < kCategories)
            add(0, QStringLiteral("Rest %1").arg(m_rows.size()));
        m_info.ServerID = 1;
        m_info.Description = QStringLiteral("Bench");
    }
    const TEntryInfos& Rows() const { return m_rows; }

    TEntryInfos GetAllEntries(int32_t) override { return m_rows; }
    TEntryInfos GetEntrySubtree(int32_t, int32_t) override { return {}; }
    TEntryInfo AddEntry(int32_t, int32_t, const QString&) override { return {}; }
    void AccessEntry(int32_t, TEntryInfo&, bool) override {}
    void DeleteEntry(int32_t, int32_t) override {}
    TServerInfo GetServerInfo(int32_t) override { return m_info; }

private:
    TEntryInfos m_rows;
    TServerInfo m_info;
};

struct Fixture {
    BenchStore store;
    TCategoryTreeCore core{store};
    TEntryZuordnungen assignments;
    Fixture()
    {
        core.AddDatabaseRoot(store.GetServerInfo(1), -1, nullptr);
        // Every fourth category marked, spread over the tree.
        int marked = 0;
        core.ForEach([&](TCategoryNode* n) {
            if (n->Entry.Kind == 2 && n->Entry.EntID % 4 == 0 && marked < kSavedMarks) {
                core.SetMarked(n, true);
                ++marked;
            }
            return true;
        });
        for (int i = 0; i < kAssignments; ++i)
            assignments << TEntryZuordnung{int32_t(1 + (i * 37) % kCategories), QString()};
    }
};

Fixture& Tree()
{
    static Fixture f;
    return f;
}

double g_changeModeMs = 0;
double g_walkMs = 0;

void BM_StartAndCancelChangeMode(benchmark::State& state)
{
    Fixture& f = Tree();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        const TEntryInfos saved = SaveCategoryMarks(f.core);
        benchmark::DoNotOptimize(MarkAssignedCategories(f.core, 1, f.assignments, true, true));
        RestoreCategoryMarks(f.core, saved);
    }
    g_changeModeMs = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.counters["marks"] = double(f.core.CountMarked());
}
BENCHMARK(BM_StartAndCancelChangeMode)->Unit(benchmark::kMillisecond);

void BM_BareTreeWalk(benchmark::State& state)
{
    Fixture& f = Tree();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        int64_t n = 0;
        f.core.ForEach([&](TCategoryNode* node) {
            n += node->Checked ? 1 : 0;
            benchmark::DoNotOptimize(node);
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
    g_walkMs = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_BareTreeWalk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_walkMs > 0)
        std::printf("change mode started and cancelled (%d categories, %d saved marks, %d assignments): %.3f ms, "
                    "one bare walk %.3f ms, ratio %.2f (goal <= 10)\n",
                    kCategories, kSavedMarks, kAssignments, g_changeModeMs, g_walkMs, g_changeModeMs / g_walkMs);
    return 0;
}
