// Export and import of 10,000 documents beside the plain limits measured in the same run:
// the bare file copy and the bare insert loop of the engine. Prints the ratios at the end.
#include "common/EnvironmentProbes.h"
#include "database/FileByteCopy.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// Used for source, target and bare databases alike, so that all of them carry the cost of
// encryption.
const QString kKey = QStringLiteral("Bench-Key-7!");
constexpr int kDocuments = 10000;
constexpr int kFileSize = 2048;

// Progress that never cancels and does nothing when pumped, so no window or event work enters the
// measured time.
class TQuiet final : public TProgress {
public:
    bool Cancelled() const override { return false; }
    void Pump() override {}
};

std::map<std::string, double> g_seconds; // benchmark -> seconds per iteration

void Note(const std::string& name, double seconds, benchmark::State& state)
{
    // Called after the benchmark loop, when iterations() is the full count: a total of 6 s over 3
    // iterations is kept as 2 s.
    g_seconds[name] = seconds / static_cast<double>(state.iterations());
}

// One generated source: the database, the selection handed to the export, and the plain paths for
// the copy loops. The list and the paths have the same order, and dir holds the database and
// files, so it must live as long as they are used.
struct TSource {
    QTemporaryDir dir;
    QString file;
    TExportEntries tree;
    TExportDocuments list;
    QStringList paths;
};

// A source database with kDocuments documents, each assigned to one of 100 categories and
// carrying one of 50 phrases. sameName: every document is IMG.jpg, each in its own folder.
TSource* MakeSource(bool sameName, bool withFiles)
{
    // Handed out as a plain pointer; the three functions below each keep one in a static for the
    // whole run.
    auto* s = new TSource;
    s->file = s->dir.filePath("src.krt");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(s->file, "Bench", QString(), false, kKey);
    kv::db::Connection c(s->file, kKey);
    // All rows go in as one transaction, which the commit at the end makes lasting before the
    // source is used.
    kv::db::Transaction t(c);
    // The tree starts with an entry of Kind 1 without a category ID. The 100 categories follow one
    // level below it, each marked for the export.
    TExportEntry root;
    root.Info.Kind = 1;
    root.Info.ServerID = 1;
    s->tree << root;
    QList<int32_t> entries;
    for (int i = 0; i < 100; ++i) {
        kv::db::Statement st(c, "INSERT INTO Entries (Ent_Description) VALUES (?)");
        st.bindText(1, QStringLiteral("Kategorie %1").arg(i));
        st.execute();
        entries << static_cast<int32_t>(c.lastInsertRowId());
        TExportEntry e;
        e.Info.Kind = 2;
        e.Info.ServerID = 1;
        e.Info.EntID = entries.last();
        e.Marked = true;
        e.Level = 1;
        s->tree << e;
    }
    QList<int32_t> phrases;
    for (int i = 0; i < 50; ++i) {
        kv::db::Statement st(c, "INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)");
        st.bindText(1, QStringLiteral("wort%1").arg(i));
        st.execute();
        phrases << static_cast<int32_t>(c.lastInsertRowId());
    }
    // The same 2,048 bytes for each file, so 10,000 files come to about 20 MB.
    const QByteArray bytes(kFileSize, 'k');
    kv::db::Statement dir(c, "INSERT INTO Dir (Dir_Name) VALUES (?)");
    kv::db::Statement file(c, "INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES (?, ?, ?)");
    kv::db::Statement efc(c, "INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)");
    kv::db::Statement sfc(c, "INSERT INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, ?)");
    int32_t dirID = 0;
    for (int i = 0; i < kDocuments; ++i) {
        // With distinct names only the first pass adds a folder, and dirID keeps it for all the
        // others. With equal names each document needs its own, since one folder cannot hold
        // IMG.jpg twice.
        if (sameName || i == 0) {
            // The name ends in a slash, so that folder and file name joined give the path.
            const QString folder = s->dir.filePath(sameName ? QStringLiteral("d%1/").arg(i) : QStringLiteral("docs/"));
            dir.bindText(1, folder);
            dir.execute();
            dirID = static_cast<int32_t>(c.lastInsertRowId());
            if (withFiles)
                QDir().mkpath(folder);
        }
        const QString name = sameName ? QStringLiteral("IMG.jpg") : QStringLiteral("IMG_%1.jpg").arg(i);
        file.bindText(1, name);
        file.bindInt(2, dirID);
        file.bindText(3, name);
        file.execute();
        // Read before the two cross inserts, which would replace the last row ID with their own.
        const auto id = static_cast<int32_t>(c.lastInsertRowId());
        efc.bindInt(1, id);
        // Spreads the documents evenly: number 137 goes to category 37 and phrase 37. Each
        // category ends up with 100 documents and each phrase with 200.
        efc.bindInt(2, entries.at(i % 100));
        efc.execute();
        sfc.bindInt(1, id);
        sfc.bindInt(2, phrases.at(i % 50));
        sfc.execute();
        TExportDocument d;
        d.Info.ServerID = 1;
        d.Info.FileID = id;
        s->list << d;
        // Must give the same path as folder and name in the database: d7/IMG.jpg or docs/IMG_7.jpg
        // for i = 7.
        const QString path = s->dir.filePath(sameName ? QStringLiteral("d%1/%2").arg(i).arg(name)
                                                      : QStringLiteral("docs/%1").arg(name));
        s->paths << path;
        // Without files on disk the export has nothing to copy, which leaves the database part to
        // be measured.
        if (withFiles) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
    }
    t.commit();
    return s;
}

TSource& DistinctWithFiles()
{
    // Made on first use, so a filtered run builds only the sources it needs. The callers fetch it
    // before their loops, outside the measured time.
    static TSource* s = MakeSource(false, true);
    return *s;
}
TSource& DistinctWithoutFiles()
{
    static TSource* s = MakeSource(false, false);
    return *s;
}
TSource& SameNameWithoutFiles()
{
    static TSource* s = MakeSource(true, false);
    return *s;
}

std::unique_ptr<TKRTDaten_Access> Open(const QString& file, int32_t serverID)
{
    // The server ID must match the one in the entries and documents passed in: 1 for sources made
    // by MakeSource, while import targets get 2.
    DAOStatus = 2;
    TServerInfo info;
    info.ServerID = serverID;
    info.DBFile = file;
    return std::make_unique<TKRTDaten_Access>(info, kKey);
}

// One export into a new folder; answers the seconds it took.
double TimedExport(TSource& s, const QString& folder)
{
    QDir().mkpath(folder);
    // The folder and the opened source are ready before the clock starts, so deriving the source's
    // key is not part of the export time.
    auto module = Open(s.file, 1);
    QStringList protocol;
    bool hadErrors = false;
    TQuiet quiet;
    const auto start = std::chrono::steady_clock::now();
    module->ExportData(folder + "/KartovP.krt", s.tree, s.list, false, {}, false, {}, {}, {}, quiet, protocol, hadErrors);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunExport(benchmark::State& state, TSource& s, const std::string& name)
{
    QTemporaryDir out;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        // Each export gets a folder of its own, "0", "1" and so on, so none meets the results of
        // the one before.
        const double seconds = TimedExport(s, out.filePath(QString::number(n++)));
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Note(name, total, state);
}

// The source is fetched as an argument, hence before RunExport starts its loop.
void BM_ExportDatabasePart(benchmark::State& state) { RunExport(state, DistinctWithoutFiles(), "export-db"); }
void BM_ExportDatabasePartAllNamedIMG(benchmark::State& state) { RunExport(state, SameNameWithoutFiles(), "export-db-img"); }
void BM_ExportWithCopies(benchmark::State& state) { RunExport(state, DistinctWithFiles(), "export-full"); }

void BM_BareFileCopy(benchmark::State& state)
{
    TSource& s = DistinctWithFiles();
    QTemporaryDir out;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const std::filesystem::path folder = out.filePath(QString::number(n++)).toStdString();
        std::filesystem::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        // copy_file throws when the target exists. That cannot happen here because the folder is
        // new and the source has distinct names; with IMG.jpg throughout, the second copy would
        // fail.
        for (const QString& p : s.paths)
            std::filesystem::copy_file(p.toStdString(), folder / std::filesystem::path(p.toStdString()).filename());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Note("bare-copy", total, state);
}

void BM_ChunkedCopy(benchmark::State& state)
{
    TSource& s = DistinctWithFiles();
    QTemporaryDir out;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        // The slash is needed because the file name is appended directly.
        const QString folder = out.filePath(QString::number(n++)) + "/";
        QDir().mkpath(folder);
        const auto start = std::chrono::steady_clock::now();
        QString error;
        // The same files in the same order as the bare copy, so the ratio shows the cost of
        // CopyFileBytes alone.
        for (const QString& p : s.paths)
            CopyFileBytes(p, folder + QFileInfo(p).fileName(), error);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Note("chunked-copy", total, state);
}

// The engine's limit: kDocuments rows of File, Ent_File_Cross and SP_File_Cross in one
// transaction of a new keyed file, as the export writes them.
void BM_BareInsertLoop(benchmark::State& state)
{
    QTemporaryDir out;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const QString file = out.filePath(QString::number(n++) + ".krt");
        // Starts before the file is created, so the key set-up and the tables count as well, as
        // they do for an export that makes its own database.
        const auto start = std::chrono::steady_clock::now();
        auto c = kv::db::Connection::createNew(file, kKey);
        // INT, unlike INTEGER, does not make the column the row ID. SQLite keeps a separate index
        // for this key, and likewise for the paired keys below, so each row is written to a table
        // and an index.
        c->execute("CREATE TABLE File (File_ID INT PRIMARY KEY, File_Name TEXT, File_Dir_ID INT, File_Description TEXT)");
        c->execute("CREATE TABLE Cross1 (a INT, b INT, PRIMARY KEY (a, b))");
        c->execute("CREATE TABLE Cross2 (a INT, b INT, PRIMARY KEY (a, b))");
        kv::db::Transaction t(*c);
        kv::db::Statement f(*c, "INSERT INTO File VALUES (?, ?, 1, ?)");
        kv::db::Statement x(*c, "INSERT INTO Cross1 VALUES (?, ?)");
        kv::db::Statement y(*c, "INSERT INTO Cross2 VALUES (?, ?)");
        // Counts from 1 because i is also the document ID. With one row in each of three tables
        // the loop writes 30,000 rows.
        for (int i = 1; i <= kDocuments; ++i) {
            f.bindInt(1, i);
            f.bindText(2, QStringLiteral("IMG_%1.jpg").arg(i));
            f.bindText(3, QStringLiteral("IMG_%1.jpg").arg(i));
            f.execute();
            x.bindInt(1, i);
            x.bindInt(2, i % 100);
            x.execute();
            y.bindInt(1, i);
            y.bindInt(2, i % 50);
            y.execute();
        }
        // Inside the measured time, since this is where the changes are made lasting on disk.
        t.commit();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Note("bare-insert", total, state);
}

// The export folder of DistinctWithFiles, made once.
QString ExportFolder()
{
    static QTemporaryDir* dir = new QTemporaryDir;
    // The static runs the export once, on the first call; later calls only answer the path. dir
    // must stand above it, as the lambda uses it.
    static const bool made = [] {
        TimedExport(DistinctWithFiles(), dir->filePath("x"));
        return true;
    }();
    (void)made;
    return dir->filePath("x/KartovP.krt");
}

void RunImport(benchmark::State& state, bool full, const std::string& name)
{
    // Fetched ahead of the loop, so the export behind it is not timed. This also lets the import
    // benchmarks run alone under a filter.
    const QString source = ExportFolder();
    QTemporaryDir out;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = out.filePath(QString::number(n++) + ".krt");
        // A new target for each iteration, or the second import would meet the documents of the
        // first.
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, "Ziel", QString(), false, kKey);
        auto target = Open(file, 2);
        if (full) {
            // A database as full as the import: other documents, categories and phrases.
            TQuiet quiet;
            target->ImportData(ExportFolder(), 0, {}, quiet);
            // The first import brought the very data that is timed next. Appending to the folder
            // names, docs/ to docs/alt/, gives those documents other paths, so the timed import
            // does not find its own there. Categories and phrases are not changed by this.
            target->ExecSQL("UPDATE Dir SET Dir_Name = Dir_Name || 'alt/'");
        }
        state.ResumeTiming();
        TQuiet quiet;
        const auto start = std::chrono::steady_clock::now();
        // Only the import is timed; creating, opening and filling the target lie before the clock.
        const TImportResult r = target->ImportData(source, 0, {}, quiet);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Keeps the compiler from treating the result as unused.
        benchmark::DoNotOptimize(r.Documents);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Note(name, total, state);
}

void BM_ImportIntoEmpty(benchmark::State& state) { RunImport(state, false, "import-empty"); }
void BM_ImportIntoFull(benchmark::State& state) { RunImport(state, true, "import-full"); }

// The iteration counts are fixed and small, as each pass builds a whole database or copies 10,000
// files. The order does not matter to the ratios, which are worked out after all of them have run.
BENCHMARK(BM_BareInsertLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareFileCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ChunkedCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportDatabasePart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDatabasePartAllNamedIMG)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportWithCopies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportIntoEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportIntoFull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void Ratio(const char* what, const std::string& a, const std::string& b)
{
    // Prints nothing when a filter left out one side. The counts are tested first because [] would
    // add a missing name with 0 seconds.
    if (g_seconds.count(a) && g_seconds.count(b) && g_seconds[b] > 0)
        std::printf("%-48s %8.2fx  (%s %.1f ms / %s %.1f ms)\n", what, g_seconds[a] / g_seconds[b], a.c_str(),
                    g_seconds[a] * 1000, b.c_str(), g_seconds[b] * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nRatios (%d documents):\n", kDocuments);
    Ratio("export database part / bare insert loop", "export-db", "bare-insert");
    Ratio("export database part, all IMG.jpg / distinct", "export-db-img", "export-db");
    Ratio("chunked copy / bare file copy", "chunked-copy", "bare-copy");
    // The whole export both writes rows and copies files, so its limit is the sum of the two bare
    // loops: 0.2 s and 0.3 s make 0.5 s, and an export of 0.75 s prints as 1.50x. It must be
    // entered before the Ratio call that names it, and only if both parts ran.
    if (g_seconds.count("bare-insert") && g_seconds.count("bare-copy"))
        g_seconds["bare-insert+copy"] = g_seconds["bare-insert"] + g_seconds["bare-copy"];
    Ratio("whole export / (bare insert + bare copy)", "export-full", "bare-insert+copy");
    Ratio("import into empty / bare insert loop", "import-empty", "bare-insert");
    // Compares two imports with each other, so it shows what a target that already holds data
    // adds.
    Ratio("import into full / import into empty", "import-full", "import-empty");
    return 0;
}
