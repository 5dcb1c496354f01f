// Loading a database of 10 000 categories into the category tree and expanding it: through
// the core and item model alone, and through the offscreen tree view.
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeModel.h"
#include "mainwindow/tree/CategoryTreeStore.h"

#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "database/DBManager.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"
#include "mainwindow/tree/CategoryTreeManagerStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>

namespace {

// 10 000 categories: 20 top-level, each with 10 children, each with 49 grandchildren.
class BenchStore : public ICategoryStore {
public:
    BenchStore()
    {
        // IDs go out in insertion order from 1, so a parent always has a lower ID than its
        // children. The loops make 20 + 200 + 9800 = 10020 rows.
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
            // The numbers count down, from "Bereich 19" to "Bereich 0", so the rows don't arrive
            // in caption order.
            const int32_t top = add(0, QStringLiteral("Bereich %1").arg(19 - a));
            for (int b = 0; b < 10; ++b) {
                const int32_t mid = add(top, QStringLiteral("Gruppe %1").arg(9 - b));
                // 37 and 49 share no factor, so each number from 0 to 48 comes up once per group,
                // scattered: c = 0, 1, 2, 3 gives 0, 37, 25, 13.
                for (int c = 0; c < 49; ++c)
                    add(mid, QStringLiteral("kategorie %1").arg((c * 37) % 49));
            }
        }
        m_info.ServerID = 1;
        m_info.Description = QStringLiteral("Bench");
    }
    int Count() const { return int(m_rows.size()); }

    // Hands out the whole list for any server ID. The overrides for subtrees, adding, access and
    // deleting are empty stubs.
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
    // Counts the rows below parent, not parent itself: a group of 49 leaves returns 49 and adds 50
    // to the count of its own parent.
    int64_t n = 0;
    const int rows = model.rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        // DoNotOptimize makes each result count as used, so the compiler can't drop the work of
        // producing it.
        benchmark::DoNotOptimize(model.data(i, Qt::DisplayRole));
        benchmark::DoNotOptimize(model.data(i, Qt::CheckStateRole));
        n += 1 + WalkModel(model, i);
    }
    return n;
}

// The store is filled once, outside the loop. The core and the model are built and destroyed in
// each iteration, so their teardown is timed too. The model refers to the core, so it's declared
// after it and destroyed first.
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

// Creating, showing and destroying the widget all fall inside the timed loop, along with the load
// and the expansion.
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
        // Events still queued by the steps above are handled here, so their cost counts towards
        // this iteration.
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * store.Count());
}
BENCHMARK(BM_LoadAndExpandView)->Unit(benchmark::kMillisecond);

// The same 10 000 categories in a real database file: through the manager, the store adapter,
// the core and the model, beside reading the rows with the bare SQLite API.
class BenchDatabase {
public:
    BenchDatabase()
    {
        DAOStatus = 2;
        m_file = m_dir.path() + QStringLiteral("/Kartov.krt");
        // The file and its tables must exist before the connection below prepares its INSERT on
        // Entries. The file lies in m_dir, which QTemporaryDir deletes when the object dies.
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(m_file, QStringLiteral("Bench"), m_dir.path(), false,
                                                         DatabasePassword());
        kv::db::Connection db(m_file, DatabasePassword());
        // One transaction spans all 10020 inserts. Without it SQLite would commit each row
        // separately, which is far slower.
        kv::db::Transaction t(db);
        kv::db::Statement insert(db, QStringLiteral(
            "INSERT INTO Entries (Ent_ID, Ent_ParentID, Ent_Description) VALUES (?, ?, ?)"));
        int32_t id = 1000;
        auto add = [&](int32_t parent, const QString& desc) {
            insert.bindInt(1, ++id);
            // Parent 0 means top level and is stored as NULL. The parameter is bound in both
            // branches, so no parent from an earlier row can stay in place.
            if (parent)
                insert.bindInt(2, parent);
            else
                insert.bindNull(2);
            insert.bindText(3, desc);
            insert.execute();
            return id;
        };
        for (int a = 0; a < 20; ++a) {
            const int32_t top = add(0, QStringLiteral("Bereich %1").arg(a));
            for (int b = 0; b < 10; ++b) {
                const int32_t mid = add(top, QStringLiteral("Gruppe %1").arg(b));
                for (int c = 0; c < 49; ++c)
                    add(mid, QStringLiteral("kategorie %1").arg(c));
            }
        }
        // Other connections see the rows only after the commit, and the benchmarks read through
        // connections of their own.
        t.commit();
    }
    const QString& File() const { return m_file; }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

BenchDatabase& Database()
{
    // Built on the first call and then shared, so both database benchmarks read the same file. A
    // run that selects neither of them never creates it.
    static BenchDatabase db;
    return db;
}

// Milliseconds per iteration, left here by the two database benchmarks for the summary in main.
// Zero means that the benchmark hasn't stored a time.
double g_modelMs = 0;
double g_bareMs = 0;

// The manager, the registered database and the adapter are set up once before the timer starts.
// Each iteration then loads the entries into a new core and model and walks every row.
void BM_LoadDatabaseIntoModel(benchmark::State& state)
{
    TDBManager manager;
    TServerInfo info;
    info.Kind = 0;
    info.ServerID = 1;
    info.DBFile = Database().File();
    info.Description = QStringLiteral("Bench");
    manager.AddDatabase(info);
    TManagerCategoryStore store(manager);
    int64_t rows = 0;
    // This clock runs beside the library's own timing to give main a figure. elapsed() returns
    // whole milliseconds for the entire loop: 412 ms over 5 iterations is stored as 82.4.
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        TCategoryTreeCore core(store);
        TCategoryTreeModel model(core);
        QString error;
        core.AddDatabaseRoot(manager.GetServerInfo(1), -1, &error);
        rows = WalkModel(model, QModelIndex());
    }
    g_modelMs = double(timer.elapsed()) / double(state.iterations());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LoadDatabaseIntoModel)->Unit(benchmark::kMillisecond);

// Opening, keying and closing the file happen inside the loop, so each iteration pays for them as
// well as for reading the rows.
void BM_LoadDatabaseBareSqlite(benchmark::State& state)
{
    const QByteArray file = QFile::encodeName(Database().File());
    const QByteArray key = DatabasePassword().toUtf8();
    int64_t rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // SQLCipher needs the key straight after the open, before any statement touches the file.
        sqlite3_key(db, key.constData(), key.size());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Ent_ID, Ent_ParentID, Ent_Description, Ent_DateCode FROM Entries ORDER BY Ent_ID",
                           -1, &st, nullptr);
        // The rows go into the same entry type that the tree loads, so the baseline includes
        // building the strings and the list.
        TEntryInfos entries;
        while (sqlite3_step(st) == SQLITE_ROW) {
            TEntryInfo e;
            e.Kind = 2;
            e.EntID = sqlite3_column_int(st, 0);
            // SQLite returns 0 for a NULL integer, so top-level rows get parent 0 again.
            e.ParentID = sqlite3_column_int(st, 1);
            e.Description = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            // A NULL column comes back as a null pointer, which fromUtf8 turns into a null string.
            e.DateCode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            entries.append(e);
        }
        // The statement must be finalised first: sqlite3_close refuses to close a connection that
        // still has one open.
        sqlite3_finalize(st);
        sqlite3_close(db);
        rows = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    g_bareMs = double(timer.elapsed()) / double(state.iterations());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LoadDatabaseBareSqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform must be set before QApplication is constructed, which reads it. A value already
    // in the environment wins, so the view can also be run in a real window.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes its own options out of argv first, then the benchmark library does the
    // same. Whatever is left is reported as unknown and ends the run with 1.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If a filter skipped the bare read, its time is still 0 and the ratio would divide by zero.
    // With 120 ms against 40 ms the ratio is 3.00.
    if (g_bareMs > 0)
        std::printf("10k categories from a database into the tree model: %.2f ms, bare SQLite read %.2f ms, "
                    "ratio %.2f\n",
                    g_modelMs, g_bareMs, g_modelMs / g_bareMs);
    return 0;
}
