// Speed of the document store beside the plain limit: assigning new files to 1 and 3
// categories, assigning them again, and the two fixed lists on 100k documents, each next to a
// bare SQLite loop that writes or reads the same rows in one transaction. Prints the ratios.
#include "common/EnvironmentProbes.h"
#include "common/Settings.h"
#include "database/KRTDM_ACCESS.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Times the store's calls and hand-written SQL loops on equal data and pairs their results by
// name. The helpers make empty files and fresh databases in one temporary folder; file sets and
// the list database are built once and reused, while each assignment run gets a new database. Both
// sides put their seconds into a shared map, the bare loops under the same key with "bare-" in
// front. PrintRatios joins the two after all benchmarks have run, so a new measurement needs a
// matching key on both sides to appear.
const QString kKey = QStringLiteral("bench-key");
constexpr int32_t kServer = 1;

QTemporaryDir& Scratch()
{
    // Created on first use and removed with everything in it when the program exits.
    static QTemporaryDir dir;
    return dir;
}

// n empty files in a folder of their own, made once per n.
const QStringList& Files(int n)
{
    // References into a std::map stay valid when other sizes are added, so callers may keep the
    // returned list.
    static std::map<int, QStringList> made;
    auto& list = made[n];
    if (list.isEmpty()) {
        const QString folder = Scratch().path() + QStringLiteral("/files%1/").arg(n);
        QDir().mkpath(folder);
        for (int i = 0; i < n; ++i) {
            // Padding to six digits gives fixed-length names: 42 becomes f000042.txt.
            const QString path = folder + QStringLiteral("f%1.txt").arg(i, 6, 10, QLatin1Char('0'));
            QFile f(path);
            // Opening for writing is what creates the file; nothing is written, and the destructor
            // closes it.
            f.open(QIODevice::WriteOnly);
            list << path;
        }
    }
    return list;
}

// A new database with `categories` plain categories; answers its file name.
QString NewDatabase(int categories)
{
    static int count = 0;
    // The counter gives each call its own file, so an assignment run never meets rows of an
    // earlier one.
    const QString file = Scratch().path() + QStringLiteral("/db%1.krt").arg(++count);
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("bench"), Scratch().path(), false, kKey);
    kv::db::Connection c(file, kKey);
    for (int i = 0; i < categories; ++i)
        c.execute(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('cat%1')").arg(i));
    return file;
}

std::unique_ptr<TKRTDaten_Access> Open(const QString& file)
{
    TServerInfo info;
    info.ServerID = kServer;
    info.DBFile = file;
    return std::make_unique<TKRTDaten_Access>(info, kKey);
}

TEntryInfos Categories(TKRTDaten_Access& m)
{
    TEntryInfos out;
    // Categories that carry a date code are left out, so only plain ones are handed to the
    // assignment.
    kv::db::Statement q(m.Db(), QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode IS NULL"));
    while (q.step()) {
        TEntryInfo e;
        e.Kind = 2;
        e.ServerID = kServer;
        e.EntID = q.intValue(0);
        out << e;
    }
    return out;
}

TFileInfos Records(const QStringList& paths)
{
    TFileInfos out;
    out.reserve(paths.size());
    for (const QString& p : paths) {
        TFileInfo f;
        // Both ids are -1, so the path alone identifies the file.
        f.ServerID = -1;
        f.FileID = -1;
        f.FullPath = p;
        out << f;
    }
    return out;
}

// Holds the last measured time for each key, not a sum. The printed ratios come from here and not
// from the library's own report.
std::map<std::string, double> g_seconds;

template <class F>
double Seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Record(benchmark::State& state, const std::string& key, double seconds)
{
    state.SetIterationTime(seconds);
    g_seconds[key] = seconds;
}

// Key("assign", 1000, 3) gives "assign/1000/3". The lists have no category count and pass 0.
std::string Key(const char* what, int n, int cats) { return std::string(what) + "/" + std::to_string(n) + "/" + std::to_string(cats); }

// The store's path: AssignFilesToEntries of new files, then of the same files again.
void BM_Assign(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int cats = static_cast<int>(state.range(1));
    const TFileInfos files = Records(Files(n));
    for (auto _ : state) {
        auto m = Open(NewDatabase(cats));
        const TEntryInfos entries = Categories(*m);
        // The flag is const and outlives the progress object, so both calls run with it false.
        const bool never = false;
        TFlagProgress progress(never);
        Record(state, Key("assign", n, cats), Seconds([&] { m->AssignFilesToEntries(files, entries, progress); }));
        // Same files and categories in the same database: this measures the case where the
        // documents and their links already exist.
        Record(state, Key("reassign", n, cats), Seconds([&] { m->AssignFilesToEntries(files, entries, progress); }));
        state.SetIterationTime(g_seconds[Key("assign", n, cats)]);
    }
}

// The bare loop writing the same rows: folder, document, day and category pairs.
void BM_BareAssign(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int cats = static_cast<int>(state.range(1));
    const QStringList& paths = Files(n);
    for (auto _ : state) {
        const QString file = NewDatabase(cats);
        auto m = Open(file);
        const TEntryInfos entries = Categories(*m);
        // The store is opened only to read the category ids and is closed here, before the bare
        // connection opens the same file.
        m.reset();
        kv::db::Connection c(file, kKey);
        // The day category is made ahead of the timed part; the loop then links each document to
        // it as well as to the plain categories.
        c.execute(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_DateCode) VALUES ('day', '20990101')"));
        const int64_t day = c.lastInsertRowId();
        // Runs twice on one database. The second pass sends the same statements, and OR IGNORE
        // turns the duplicate rows into no-ops.
        auto write = [&](bool again) {
            c.begin();
            kv::db::Statement dir(c, QStringLiteral("INSERT OR IGNORE INTO Dir (Dir_Name) VALUES (?)"));
            // All files of a set share one folder, so one Dir row is enough. absolutePath ends
            // without a slash, hence the added one. The literal 1 in the File insert relies on
            // this being the first row in Dir.
            dir.bindText(1, QFileInfo(paths.first()).absolutePath() + u'/');
            dir.execute();
            kv::db::Statement insFile(c, QStringLiteral("INSERT OR IGNORE INTO File (File_Dir_ID, File_Name, "
                                                        "File_Description) VALUES (1, ?, ?)"));
            kv::db::Statement cross(c, QStringLiteral("INSERT OR IGNORE INTO Ent_File_Cross (EFC_Ent_ID, EFC_File_ID) "
                                                      "VALUES (?, ?)"));
            for (int i = 0; i < n; ++i) {
                const QString name = paths[i].mid(paths[i].lastIndexOf(u'/') + 1);
                insFile.bindText(1, name);
                // Drops the four characters of ".txt", so f000042.txt is described as f000042.
                insFile.bindText(2, name.left(name.size() - 4));
                insFile.execute();
                // An ignored insert leaves lastInsertRowId unchanged, so the second pass computes
                // the id instead. This works because the first pass filled an empty table in the
                // same order: index 0 has id 1.
                const int64_t id = again ? i + 1 : c.lastInsertRowId();
                cross.bindInt64(1, day);
                cross.bindInt64(2, id);
                cross.execute();
                // With 1000 files and 3 categories the loop offers 4000 pairs: one for the day and
                // three for the categories per file.
                for (const TEntryInfo& e : entries) {
                    cross.bindInt(1, e.EntID);
                    cross.bindInt64(2, id);
                    cross.execute();
                }
            }
            c.commit();
        };
        Record(state, Key("bare-assign", n, cats), Seconds([&] { write(false); }));
        Record(state, Key("bare-reassign", n, cats), Seconds([&] { write(true); }));
        state.SetIterationTime(g_seconds[Key("bare-assign", n, cats)]);
    }
}

// 100k documents, half of them without any category, a tenth of them with their file gone.
QString ListDatabase(int n)
{
    static std::map<int, QString> made;
    // A reference into the cache: assigning to it below stores the name, so the store and the bare
    // loops read the same database.
    QString& file = made[n];
    if (!file.isEmpty())
        return file;
    file = NewDatabase(1);
    auto m = Open(file);
    const TEntryInfos entries = Categories(*m);
    const QStringList& paths = Files(n);
    TFileInfos half;
    TFileInfos rest;
    for (int i = 0; i < n; ++i) {
        TFileInfo f;
        f.ServerID = -1;
        // Each tenth path gets a name that no file has. Those indexes are all even, so the missing
        // files all fall into the assigned half: of 100,000 documents, 50,000 are assigned, 10,000
        // of them without a file, and the unassigned ones all exist.
        f.FullPath = i % 10 == 0 ? paths[i] + QStringLiteral(".gone") : paths[i];
        (i % 2 == 0 ? half : rest) << f;
    }
    const bool never = false;
    TFlagProgress progress(never);
    m->AssignFilesToEntries(half, entries, progress);
    // One transaction around the loop avoids a commit per document.
    m->BeginTrans(false);
    for (const TFileInfo& f : rest)
        m->StoreFile(f, false);
    m->CommitTrans(false);
    // Removes the links to date-coded categories. The bare query counts any link as an assignment,
    // so a document linked only to a day would otherwise not be listed.
    m->ExecSQL(QStringLiteral("DELETE FROM Ent_File_Cross WHERE EFC_Ent_ID IN (SELECT Ent_ID FROM Entries "
                              "WHERE Ent_DateCode IS NOT NULL)"));
    return file;
}

void BM_Lists(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto m = Open(ListDatabase(n));
    for (auto _ : state) {
        TFileInfos unassigned;
        Record(state, Key("unassigned", n, 0), Seconds([&] { m->ListUnassignedFiles(unassigned); }));
        TFileInfos missing;
        Record(state, Key("missing", n, 0), Seconds([&] { m->ListMissingFiles(missing); }));
        // Without sizes and times the records are not stat'ed: the database part alone.
        Optionen.MitGroesseUndZeit = false;
        TFileInfos plain;
        Record(state, Key("unassigned-nosize", n, 0), Seconds([&] { m->ListUnassignedFiles(plain); }));
        // The option is global, so it is put back for the next iteration and for later benchmarks.
        Optionen.MitGroesseUndZeit = true;
        state.counters["unassigned"] = static_cast<double>(unassigned.size());
        state.counters["missing"] = static_cast<double>(missing.size());
    }
}

// The bare loops reading the same rows into records (the missing filter also tests the file).
void BM_BareLists(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    kv::db::Connection c(ListDatabase(n), kKey);
    // Reads inside one transaction and builds a full record per row, so the cost of the strings is
    // part of the bare figure. With test set, only rows whose file does not exist are kept;
    // without it the disk is not touched.
    auto read = [&](const QString& sql, bool test) {
        TFileInfos out;
        c.begin();
        kv::db::Statement q(c, sql);
        while (q.step()) {
            TFileInfo f;
            f.FileID = q.intValue(0);
            f.DirID = q.intValue(1);
            f.FullPath = q.textValue(2) + q.textValue(3);
            f.Description = q.textValue(4);
            if (!test || !QFileInfo::exists(f.FullPath))
                out << f;
        }
        c.commit();
        return out.size();
    };
    const QString base = QStringLiteral("SELECT File_ID, File_Dir_ID, Dir_Name, File_Name, File_Description FROM File "
                                        "INNER JOIN Dir ON File_Dir_ID = Dir_ID");
    for (auto _ : state) {
        Record(state, Key("bare-unassigned", n, 0), Seconds([&] {
                   read(base + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM Ent_File_Cross WHERE EFC_File_ID = File_ID)"),
                        false);
               }));
        Record(state, Key("bare-missing", n, 0), Seconds([&] { read(base, true); }));
        // The bare loop reads no size or time in either case, so one measurement serves as the
        // counterpart of both store variants.
        g_seconds[Key("bare-unassigned-nosize", n, 0)] = g_seconds[Key("bare-unassigned", n, 0)];
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // Six combinations, from 1000 files with one category to 100,000 with three.
    for (int n : {1000, 10000, 100000})
        for (int cats : {1, 3})
            b->Args({n, cats});
}

BENCHMARK(BM_Assign)->Apply(Sizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAssign)->Apply(Sizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lists)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLists)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintRatios()
{
    std::printf("\n%-24s %12s %12s %8s\n", "operation", "store ms", "bare ms", "ratio");
    for (const auto& [key, seconds] : g_seconds) {
        // rfind from position 0 is a prefix test. Bare entries are skipped as rows of their own
        // and looked up as partners: "assign/1000/1" finds "bare-assign/1000/1".
        if (key.rfind("bare-", 0) == 0)
            continue;
        const auto bare = g_seconds.find("bare-" + key);
        // A filter on the command line can leave one side without a time; such a row is not
        // printed.
        if (bare == g_seconds.end())
            continue;
        std::printf("%-24s %12.1f %12.1f %8.2f\n", key.c_str(), seconds * 1000, bare->second * 1000,
                    seconds / bare->second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    DAOStatus = 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must come after the run, since the benchmarks fill the map it reads.
    PrintRatios();
    return 0;
}
