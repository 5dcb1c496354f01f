// Loading a database of 10 000 categories into the category tree and expanding it: through
// the core and item model alone, and through the offscreen tree view.
#include "mainwindow/CategoryTree.h"
#include "mainwindow/CategoryTreeModel.h"
#include "mainwindow/CategoryTreeStore.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// 10 000 categories: 20 top-level, each with 10 children, each with 49 grandchildren.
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
        for (int a = 0; a < 20; ++a) {
            const int32_t top = add(0, QStringLiteral("Bereich %1").arg(19 - a));
            for (int b = 0; b < 10; ++b) {
                const int32_t mid = add(top, QStringLiteral("Gruppe %1").arg(9 - b));
                for (int c = 0; c < 49; ++c)
                    add(mid, QStringLiteral("kategorie %1").arg((c * 37) % 49));
            }
        }
        m_info.ServerID = 1;
        m_info.Description = QStringLiteral("Bench");
    }
    int Count() const { return int(m_rows.size()); }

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

// Visits every row of the model below parent and reads its caption and mark.
int64_t WalkModel(const QAbstractItemModel& model, const QModelIndex& parent)
{
    int64_t n = 0;
    const int rows = model.rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        benchmark::DoNotOptimize(model.data(i, Qt::DisplayRole));
        benchmark::DoNotOptimize(model.data(i, Qt::CheckStateRole));
        n += 1 + WalkModel(model, i);
    }
    return n;
}

void BM_LoadAndWalkModel(benchmark::State& state)
{
    BenchStore store;
    for (auto _ : state) {
        TCategoryTreeCore core(store);
        TCategoryTreeModel model(core);
        QString error;
        core.AddDatabaseRoot(store.GetServerInfo(1), -1, &error);
        benchmark::DoNotOptimize(WalkModel(model, QModelIndex()));
    }
    state.SetItemsProcessed(state.iterations() * store.Count());
}
BENCHMARK(BM_LoadAndWalkModel)->Unit(benchmark::kMillisecond);

void BM_LoadAndExpandView(benchmark::State& state)
{
    BenchStore store;
    for (auto _ : state) {
        TCategoryTree tree(store);
        tree.resize(300, 800);
        tree.show();
        tree.AddDatabaseRoot(store.GetServerInfo(1), -1);
        tree.BaumExpandActionExecute();
        benchmark::DoNotOptimize(tree.LastVisibleBottom()); // lays the expanded rows out
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * store.Count());
}
BENCHMARK(BM_LoadAndExpandView)->Unit(benchmark::kMillisecond);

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
    return 0;
}
