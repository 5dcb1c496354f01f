// Speed of the data module against the bare engine: opening a database, and a three-word
// phrase search over 100,000 documents, once through the search builder and the module's
// shared query and once as the same statement on a bare SQLite connection in this process.
// The run ends with the ratios of the two opens and of the two searches.
#include "common/EnvironmentProbes.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/SearchTranslation.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// Generates one encrypted database and measures two pairs of benchmarks on it, module against bare
// API: opening it, and running one search statement. Fixture owns the file and builds it on first
// use; Info and SearchStatement give both sides the same file, SQL and values. RatioReporter
// stores the time per iteration of each benchmark while the results come in and prints the two
// ratios at the end. It finds the results by function name, so renaming a benchmark function means
// changing its lookup as well.
const QString kKey = QStringLiteral("Bench-Key-1");
constexpr int kDocuments = 100000;
constexpr int kFolders = 500;

const char* const kWords[] = {"invoice", "letter", "holiday", "tax", "contract", "report", "photo",
                              "music", "insurance", "garden", "car", "school", "bank", "health",
                              "travel", "recipe", "manual", "receipt", "offer", "minutes"};
// Taken from the array, 20 here. It bounds the random draws and the phrase ids, so adding a word
// changes the generated data.
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// The generated database, made once per run in a temporary folder.
class Fixture {
public:
    // The database is built inside the first call; later calls return the same object, whose
    // temporary folder is deleted at program exit.
    static Fixture& Get()
    {
        static Fixture fixture;
        return fixture;
    }
    QString file() const { return m_dir.path() + QStringLiteral("/Bench.krt"); }

private:
    Fixture()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file(), "Bench", "", false, kKey);
        // The rows go in under one transaction, which spares a commit per insert.
        kv::db::Connection c(file(), kKey);
        kv::db::Transaction t(c);
        // The fixed seed gives the same draws on every run, so figures from different runs
        // compare. Adding, removing or moving a draw changes the rows after it.
        QRandomGenerator rnd(42);
        auto word = [&] { return QString::fromLatin1(kWords[rnd.bounded(kWordCount)]); };
        {
            kv::db::Statement dir(c, "INSERT INTO Dir (Dir_Name) VALUES (?)");
            for (int i = 0; i < kFolders; ++i) {
                dir.bindText(1, QStringLiteral("/home/user/Documents/%1/%2/").arg(word()).arg(i));
                dir.execute();
            }
        }
        {
            kv::db::Statement phrase(c, "INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)");
            for (int i = 0; i < kWordCount; ++i) {
                // Word and year are both derived from i: i = 2 gives "holiday 2012". The links
                // below count on the phrases having the ids 1 to 20 in this order.
                phrase.bindText(1, QString::fromLatin1(kWords[i]) + " 20" + QString::number(10 + i));
                phrase.execute();
            }
        }
        // From here on the name file means this statement and hides the method that returns the
        // path.
        kv::db::Statement file(c, "INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES (?, ?, ?)");
        kv::db::Statement link(c, "INSERT OR IGNORE INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, ?)");
        for (int i = 1; i <= kDocuments; ++i) {
            file.bindText(1, QStringLiteral("%1_%2_%3.pdf").arg(word(), word()).arg(i));
            // Ids start at 1 and bounded(500) yields 0 to 499, hence the added 1.
            file.bindInt(2, 1 + rnd.bounded(kFolders));
            file.bindText(3, QStringLiteral("%1 %2 of the %3").arg(word(), word(), word()));
            file.execute();
            // Documents 7, 14 and so on up to 99,995 get a phrase, 14,285 in total. The loop
            // counter serves as the document id, which holds because the documents are inserted in
            // order into a new table.
            if (i % 7 == 0) {
                link.bindInt(1, i);
                link.bindInt(2, 1 + rnd.bounded(kWordCount));
                link.execute();
            }
        }
        t.commit();
    }

    QTemporaryDir m_dir;
};

TServerInfo Info()
{
    TServerInfo info;
    info.ServerID = 1;
    // Asking for the path builds the database if it is not there yet, so callers do this ahead of
    // their timed loop.
    info.DBFile = Fixture::Get().file();
    return info;
}

TSqlStatement SearchStatement()
{
    TDBSuchAuftrag request;
    request.SearchKind = 0;
    request.PhraseSearch = true;
    // The words differ in case and order from the stored phrases, as typed input may.
    request.Words = {QStringLiteral("Holiday"), QStringLiteral("receipt"), QStringLiteral("garden")};
    return BuildSearchStatement(request, 1);
}

// The module with its shared query in reach.
class BenchModule : public TKRTDaten_Access {
public:
    BenchModule() : TKRTDaten_Access(Info(), kKey) {}
    // Steps the query that OpenInfoQuery left open until no row is left, and counts the rows.
    // Columns are not read, just as in the bare loop.
    int StepAll()
    {
        int rows = 0;
        while (m_infoQuery->step())
            ++rows;
        return rows;
    }
};

// Keyed by benchmark function name, with the opens included. The values are seconds per iteration,
// which is why the printout multiplies by 1e3 to get milliseconds.
std::map<std::string, double> g_nsPerSearch;

void BM_OpenDatabase(benchmark::State& state)
{
    DAOStatus = 2;
    const TServerInfo info = Info();
    for (auto _ : state) {
        // The module is destroyed at the end of each pass, so closing is part of the time, as it
        // is in the bare version.
        TKRTDaten_Access module(info, kKey);
        benchmark::DoNotOptimize(module.IsConnected());
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

// The same open on the bare API: key, cipher settings, a first read that proves the key, the
// journal mode and foreign keys, as every engine connection sets them up.
void BM_OpenBareSqlite(benchmark::State& state)
{
    const QByteArray name = QFile::encodeName(Fixture::Get().file());
    const QByteArray key = kKey.toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            state.SkipWithError("open failed");
            // SQLite can hand back a connection even when opening fails, and it must still be
            // closed; closing a null one does nothing.
            sqlite3_close(db);
            return;
        }
        // The key has to be set before anything is read, and the compatibility setting has to
        // follow the key but precede the first read. The SELECT is that read and fails when the
        // key does not fit.
        sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
        const int rc = sqlite3_exec(db,
                                    "PRAGMA cipher_compatibility = 3; SELECT count(*) FROM sqlite_master; "
                                    "PRAGMA journal_mode = DELETE; PRAGMA foreign_keys = ON",
                                    nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // The message belongs to the connection, so it is passed on before the close.
            state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
        sqlite3_close(db);
    }
}
BENCHMARK(BM_OpenBareSqlite)->Unit(benchmark::kMillisecond);

void BM_PhraseSearchModule(benchmark::State& state)
{
    DAOStatus = 2;
    // Opened once outside the loop; an iteration covers opening the query, stepping through it and
    // closing it.
    BenchModule module;
    const TSqlStatement statement = SearchStatement();
    int rows = 0;
    for (auto _ : state) {
        module.OpenInfoQuery(statement.Sql, statement.Values);
        rows = module.StepAll();
        module.CloseInfoQuery();
    }
    // Both searches report their row count, so a reader can see whether they found the same number
    // of rows.
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PhraseSearchModule)->Unit(benchmark::kMillisecond);

void BM_PhraseSearchBareSqlite(benchmark::State& state)
{
    const QByteArray name = QFile::encodeName(Fixture::Get().file());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("open failed");
        return;
    }
    const QByteArray key = kKey.toUtf8();
    sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    const TSqlStatement statement = SearchStatement();
    const QByteArray sql = statement.Sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    // Prepared once before the loop, so the bare time covers binding, stepping and resetting but
    // not preparing.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // SQLITE_STATIC tells SQLite not to copy the text, so these byte arrays must stay alive and
    // unchanged while the statement runs.
    QList<QByteArray> values;
    for (const QVariant& v : statement.Values)
        values << v.toString().toUtf8();
    int rows = 0;
    for (auto _ : state) {
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(st, i + 1, values[i].constData(), static_cast<int>(values[i].size()), SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next pass depends on this.
        sqlite3_reset(st);
    }
    state.counters["rows"] = rows;
    // The statement goes first, because sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_PhraseSearchBareSqlite)->Unit(benchmark::kMillisecond);

// The console report plus one line each with the ratio of the two opens and of the two searches.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Leaves out aggregate rows such as mean and median, and avoids dividing by zero. The
            // accumulated time spans all iterations: 2 s over 100 iterations is stored as 0.02 and
            // printed as 20.00 ms.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                g_nsPerSearch[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // A benchmark that was filtered out has no entry, and its ratio line is then dropped.
        // Times of 0.030 and 0.020 print as 30.00 ms, 20.00 ms and ratio 1.50.
        const auto open = g_nsPerSearch.find("BM_OpenDatabase");
        const auto bareOpen = g_nsPerSearch.find("BM_OpenBareSqlite");
        if (open != g_nsPerSearch.end() && bareOpen != g_nsPerSearch.end() && bareOpen->second > 0)
            std::printf("opening a database: module %.2f ms, bare SQLite %.2f ms, ratio %.2f\n", open->second * 1e3,
                        bareOpen->second * 1e3, open->second / bareOpen->second);
        const auto module = g_nsPerSearch.find("BM_PhraseSearchModule");
        const auto bare = g_nsPerSearch.find("BM_PhraseSearchBareSqlite");
        if (module != g_nsPerSearch.end() && bare != g_nsPerSearch.end() && bare->second > 0)
            std::printf("phrase search over %d documents: module %.2f ms, bare SQLite %.2f ms, ratio %.2f\n",
                        kDocuments, module->second * 1e3, bare->second * 1e3, module->second / bare->second);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the database up front, before the first benchmark is started.
    Fixture::Get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
