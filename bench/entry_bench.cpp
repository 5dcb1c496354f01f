// Speed of the category store beside the bare engine: reading all of 10,000 categories with
// GetAllEntries, and deleting a subtree of 5,000 categories with their assignments through
// DeleteEntry. Each runs next to a bare SQLite loop (plain sqlite3 calls on the same file in
// this process) that reads or deletes the same rows in one transaction; the run ends with the
// ratios.
#include "common/EnvironmentProbes.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// One key for the template, the store's connections and OpenBare. A copy keeps the key of its
// template, so both sides of each pair must open it with this same string.
const QString kKey = QStringLiteral("Bench-Key-2");
constexpr int kSubtreeChildren = 100;     // below the root of the subtree
constexpr int kSubtreeGrandchildren = 49; // below each child: 1 + 100 + 4,900 = 5,001 categories
constexpr int kOutside = 5000;            // categories outside the subtree
constexpr int kDocuments = 20000;         // each in one category inside and one outside

// The template database, made once: about 10,000 categories, a 5,001-category subtree and
// 40,000 assignments. Each delete runs on a fresh copy of it.
class Fixture {
public:
    // Built on the first call and kept until the program ends, when m_dir removes the template
    // together with the copies.
    static Fixture& Get()
    {
        static Fixture fixture;
        return fixture;
    }
    QString file() const { return m_dir.path() + QStringLiteral("/Entries.krt"); }
    int32_t subtreeRoot() const { return m_root; }
    int categories() const { return m_categories; }
    // A copy of the template to delete in.
    QString Copy()
    {
        // The counter goes up before use, so the names run copy1, copy2 and so on. QFile::copy
        // refuses to overwrite, so a name used twice would end in the throw below.
        const QString copy = m_dir.path() + QStringLiteral("/copy%1.krt").arg(++m_copies);
        if (!QFile::copy(file(), copy))
            throw std::runtime_error("copy failed");
        return copy;
    }

private:
    // Order matters here: the schema must be in the file before the connection can prepare its
    // inserts, and the connection is a local, so it has let go of the template before the first
    // Copy.
    Fixture()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file(), "Bench", "", false, kKey);
        kv::db::Connection c(file(), kKey);
        // One transaction around about 70,000 inserts (10,001 categories, 1 folder, 20,000
        // documents, 40,000 assignments). Without it each insert would be a commit of its own and
        // the set-up would take far longer.
        kv::db::Transaction t(c);
        kv::db::Statement entry(c, "INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES (?, ?)");
        auto add = [&](const QString& caption, int64_t parent) {
            entry.bindText(1, caption);
            // Both branches bind the second parameter, so no parent is left over from the row
            // before. A parent of 0 means a top category and is stored as NULL, which a foreign
            // key does not check.
            if (parent > 0)
                entry.bindInt64(2, parent);
            else
                entry.bindNull(2);
            entry.execute();
            // Must be read straight after the insert, since the next insert on this connection
            // replaces it.
            return c.lastInsertRowId();
        };
        std::vector<int64_t> inside;
        std::vector<int64_t> outside;
        m_root = static_cast<int32_t>(add(QStringLiteral("Subtree"), 0));
        inside.push_back(m_root);
        // Fills inside in tree order: index 0 is the root, 1 the first child, 2 to 50 its
        // grandchildren, 51 the second child. That makes 1 + 100 * 50 = 5,001 entries.
        for (int i = 0; i < kSubtreeChildren; ++i) {
            const int64_t child = add(QStringLiteral("Child %1").arg(i), m_root);
            inside.push_back(child);
            for (int j = 0; j < kSubtreeGrandchildren; ++j)
                inside.push_back(add(QStringLiteral("Grandchild %1.%2").arg(i).arg(j), child));
        }
        for (int i = 0; i < kOutside; ++i)
            outside.push_back(add(QStringLiteral("Outside %1").arg(i), i < 50 ? 0 : outside[i % 50]));
        c.execute("INSERT INTO Dir (Dir_Name) VALUES ('/home/user/Documents/')");
        // The fixed folder ID 1 relies on the row just inserted being the first one in Dir of a
        // new database.
        kv::db::Statement file(c, "INSERT INTO File (File_Name, File_Dir_ID) VALUES (?, 1)");
        kv::db::Statement cross(c, "INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)");
        for (int i = 0; i < kDocuments; ++i) {
            file.bindText(1, QStringLiteral("doc%1.pdf").arg(i));
            file.execute();
            const int64_t id = c.lastInsertRowId();
            // Document 5,001 lands in inside[0] and outside[1], because the two lists differ in
            // length by one. Each outside category gets 4 documents, each inside one 3 or 4.
            // Deleting the subtree therefore takes 20,000 assignments and leaves the other 20,000.
            for (const int64_t ent : {inside[i % inside.size()], outside[i % outside.size()]}) {
                cross.bindInt64(1, id);
                cross.bindInt64(2, ent);
                cross.execute();
            }
        }
        t.commit();
        kv::db::Statement count(c, "SELECT count(*) FROM Entries");
        // A count(*) without grouping gives one row even for an empty table, so there is a value
        // to read after this step.
        count.step();
        m_categories = count.intValue(0);
    }

    // Declared first, so the folder exists when the constructor body calls file().
    QTemporaryDir m_dir;
    int32_t m_root = 0;
    int m_categories = 0;
    int m_copies = 0;
};

TServerInfo Info(const QString& file)
{
    // Server ID 1 is also what the bare read loop writes into its records, so both sides fill the
    // same values.
    TServerInfo info;
    info.ServerID = 1;
    info.DBFile = file;
    return info;
}

// A bare connection: the key and the same cipher settings and foreign keys as the engine's.
sqlite3* OpenBare(const QString& file)
{
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(file);
    // Without SQLITE_OPEN_CREATE a wrong path is an error here instead of a new empty database.
    // The caller owns the handle and closes it.
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("open failed");
    const QByteArray key = kKey.toUtf8();
    // The key has to be set before anything reads the file, and the cipher setting has to follow
    // the key but come before the first page is read.
    sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    // SQLite keeps foreign_keys per connection. Without it the bare delete would remove the top
    // row alone, and its time could not be set beside DeleteEntry.
    sqlite3_exec(db, "PRAGMA cipher_compatibility = 3; PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE",
                 nullptr, nullptr, nullptr);
    return db;
}

void Exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Seconds by operation. A bare figure has the key of its store figure with "bare-" in front, which
// is how PrintRatios pairs them. A later iteration overwrites the earlier one, so the last one is
// printed.
std::map<std::string, double> g_seconds;

template <class F>
double Seconds(F&& f)
{
    // The steady clock does not jump when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr int kReadRounds = 20; // reads are short: the figure is the mean of this many

void BM_GetAllEntries(benchmark::State& state)
{
    DAOStatus = 2;
    // Opened once, ahead of the loop, so opening the file and deriving the key stay out of the
    // read time.
    TKRTDaten_Access module(Info(Fixture::Get().file()), kKey);
    for (auto _ : state) {
        qsizetype rows = 0;
        const double s = Seconds([&] {
            // Each result is freed within its round, so the time includes releasing the records,
            // as it does in the bare loop.
            for (int i = 0; i < kReadRounds; ++i)
                rows = module.GetAllEntries().size();
        });
        state.SetIterationTime(s / kReadRounds);
        g_seconds["GetAllEntries/10k"] = s / kReadRounds;
        state.counters["rows"] = static_cast<double>(rows);
    }
}

// The same rows into the same records, one statement in one read transaction.
void BM_BareGetAllEntries(benchmark::State& state)
{
    sqlite3* db = OpenBare(Fixture::Get().file());
    sqlite3_stmt* st = nullptr;
    // Prepared once for all rounds, so the bare figure holds stepping and record building but no
    // parsing of the SQL.
    sqlite3_prepare_v2(db, "SELECT Ent_ID, Ent_Description, Ent_ParentID, Ent_DateCode FROM Entries ORDER BY Ent_ID",
                       -1, &st, nullptr);
    for (auto _ : state) {
        qsizetype rows = 0;
        const double s = Seconds([&] {
            for (int i = 0; i < kReadRounds; ++i) {
                TEntryInfos entries;
                Exec(db, "BEGIN");
                while (sqlite3_step(st) == SQLITE_ROW) {
                    TEntryInfo e;
                    e.Kind = 2;
                    e.ServerID = 1;
                    e.EntID = sqlite3_column_int(st, 0);
                    // A NULL column gives a null pointer and 0 bytes, from which fromUtf8 makes a
                    // null string.
                    e.Description = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                                      sqlite3_column_bytes(st, 1));
                    // A top category has NULL here, which SQLite reads as the integer 0.
                    e.ParentID = sqlite3_column_int(st, 2);
                    e.DateCode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                                   sqlite3_column_bytes(st, 3));
                    entries.append(std::move(e));
                }
                // Ends the read before the COMMIT and rewinds the statement for the next round.
                sqlite3_reset(st);
                Exec(db, "COMMIT");
                rows = entries.size();
            }
        });
        state.SetIterationTime(s / kReadRounds);
        g_seconds["bare-GetAllEntries/10k"] = s / kReadRounds;
        state.counters["rows"] = static_cast<double>(rows);
    }
    // sqlite3_close refuses a connection that still has statements, so the statement goes first.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_DeleteSubtree(benchmark::State& state)
{
    DAOStatus = 2;
    for (auto _ : state) {
        // Making the copy costs no measured time, since only what SetIterationTime receives
        // counts.
        const QString copy = Fixture::Get().Copy();
        {
            // The inner block ends the module, and its hold on the file, before the copy is
            // removed.
            TKRTDaten_Access module(Info(copy), kKey);
            // The root's ID comes from the template and is valid here because the copy has the
            // same rows.
            const double s = Seconds([&] { module.DeleteEntry(Fixture::Get().subtreeRoot()); });
            state.SetIterationTime(s);
            g_seconds["DeleteEntry/5k-subtree"] = s;
            // Shows that both ways deleted the same: of the fixture's 10,001 categories 5,000
            // remain.
            state.counters["left"] = static_cast<double>(module.GetAllEntries().size());
        }
        QFile::remove(copy);
    }
}

// The bare way to delete the same rows: the top row in one transaction, the cascading
// relations take its subtree and every assignment of it.
void BM_BareDeleteSubtree(benchmark::State& state)
{
    for (auto _ : state) {
        const QString copy = Fixture::Get().Copy();
        sqlite3* db = OpenBare(copy);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM Entries WHERE Ent_ID = ?", -1, &st, nullptr);
        const double s = Seconds([&] {
            // Takes the write lock at once, so the delete does not have to upgrade from a read
            // lock.
            Exec(db, "BEGIN IMMEDIATE");
            sqlite3_bind_int(st, 1, Fixture::Get().subtreeRoot());
            // A delete that matches no row also ends with SQLITE_DONE; the "left" counter is what
            // would show that.
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(st);
            Exec(db, "COMMIT");
        });
        state.SetIterationTime(s);
        g_seconds["bare-DeleteEntry/5k-subtree"] = s;
        sqlite3_stmt* left = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM Entries", -1, &left, nullptr);
        if (sqlite3_step(left) == SQLITE_ROW)
            state.counters["left"] = sqlite3_column_int(left, 0);
        sqlite3_finalize(left);
        sqlite3_finalize(st);
        sqlite3_close(db);
        QFile::remove(copy);
    }
}

// Manual time makes the library use the reported seconds instead of its own clock. The deletes run
// once because each needs a fresh copy.
BENCHMARK(BM_GetAllEntries)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGetAllEntries)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSubtree)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDeleteSubtree)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintRatios()
{
    std::printf("\n%d categories in the database\n", Fixture::Get().categories());
    std::printf("%-28s %12s %12s %8s\n", "operation", "store ms", "bare ms", "ratio");
    for (const auto& [key, seconds] : g_seconds) {
        // Bare figures are only looked up as partners and get no line of their own.
        if (key.rfind("bare-", 0) == 0)
            continue;
        const auto bare = g_seconds.find("bare-" + key);
        // The partner is missing when a benchmark filter left it out; a time of 0 would make the
        // division meaningless.
        if (bare == g_seconds.end() || bare->second <= 0)
            continue;
        std::printf("%-28s %12.2f %12.2f %8.2f\n", key.c_str(), seconds * 1000, bare->second * 1000,
                    seconds / bare->second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the template up front, so that its cost does not fall into the first benchmark.
    Fixture::Get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
