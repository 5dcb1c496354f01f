// The limit of the search bench: the same data shape and the same statements as search_bench,
// on Debian's plain, unencrypted SQLite library with its default settings. Its own program,
// because SQLCipher exports the same symbols and must never share a process with it. Nothing
// of the engine layer is linked: the schema comes from its plain statement text (without the
// phrase form check, which only guards writes) and the statements from the search translation.
// Each time is the best of its runs, as in search_bench.
#include "SearchBenchShape.h"
#include "database/SchemaText.h"
#include "database/SearchTranslation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "BareStatementRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using namespace searchbench;

constexpr int32_t kServerID = 1;

void Check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void Exec(sqlite3* db, const QString& sql)
{
    Check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), "statement");
}

// One prepared insert, reset after each row.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : m_db(db) { Check(db, sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr), sql); }
    ~Insert() { sqlite3_finalize(m_st); }
    Insert& Text(int i, const QString& v)
    {
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(m_st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& Int(int i, int64_t v)
    {
        sqlite3_bind_int64(m_st, i, v);
        return *this;
    }
    int64_t Run()
    {
        Check(m_db, sqlite3_step(m_st), "insert");
        sqlite3_reset(m_st);
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// The rows of the shape through bare inserts, as search_bench writes them.
struct TPlainSink {
    sqlite3* db;
    Insert dir{db, "INSERT INTO Dir (Dir_Name) VALUES (?)"};
    Insert top{db, "INSERT INTO Entries (Ent_Description) VALUES (?)"};
    Insert sub{db, "INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES (?, ?)"};
    Insert phrase{db, "INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)"};
    Insert doc{db, "INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES (?, ?, ?)"};
    Insert assign{db, "INSERT OR IGNORE INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)"};
    Insert link{db, "INSERT OR IGNORE INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, ?)"};

    void Folder(const QString& path) { dir.Text(1, path).Run(); }
    int64_t Category(const QString& description, int64_t parent)
    {
        return parent ? sub.Text(1, description).Int(2, parent).Run() : top.Text(1, description).Run();
    }
    void Phrase(const QString& text) { phrase.Text(1, text).Run(); }
    void Document(const QString&, const QString& name, int folderID, const QString& description)
    {
        doc.Text(1, name).Int(2, folderID).Text(3, description).Run();
    }
    void Assign(int document, int64_t category) { assign.Int(1, document).Int(2, category).Run(); }
    void Link(int document, int phraseID) { link.Int(1, document).Int(2, phraseID).Run(); }
};

struct TCategory {
    int64_t id;
    int64_t parent;
    QString description;
};

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// KV_LIMIT_DB names a file to keep the database in, for a look at its plans afterwards.
QString DatabaseFile()
{
    static const QString file = qEnvironmentVariableIsSet("KV_LIMIT_DB") ? qEnvironmentVariable("KV_LIMIT_DB")
                                                                          : Scratch().path() + QStringLiteral("/limit.db");
    return file;
}

// Categories by id, read back to build the requests as the window does.
std::map<int64_t, TCategory> g_categories;

void BuildDatabase()
{
    sqlite3* db = nullptr;
    Check(db, sqlite3_open(QFile::encodeName(DatabaseFile()).constData(), &db), "open");
    Exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QString::fromLatin1(kv::schema::kIniTable));
    for (const QString& sql : kv::schema::CurrentTableStatements(QString()))
        Exec(db, sql);
    // The date root every database holds first.
    Exec(db, QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, Ent_DateCode) VALUES ('datep', NULL, 'datep')"));
    {
        TPlainSink sink{db};
        BuildShape(Scratch().path() + QStringLiteral("/docs/"), sink);
    }
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Ent_ID, coalesce(Ent_ParentID, 0), Ent_Description FROM Entries", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(st, 0);
        g_categories[id] = {id, sqlite3_column_int64(st, 1),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))};
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEntryInfo EntryOf(const TCategory& c)
{
    TEntryInfo e;
    e.Kind = 2;
    e.ServerID = kServerID;
    e.EntID = int32_t(c.id);
    e.ParentID = int32_t(c.parent);
    e.Description = c.description;
    return e;
}

// The request search_bench's window builds: for AND, one group per marked branch holding the
// branch and its sub-categories; for phrases, the words over all documents.
TDBSuchAuftrag Request(TCase what)
{
    TDBSuchAuftrag request;
    request.SearchKind = 0;
    if (what == kAndOfTwoGroups) {
        request.OrMode = false;
        for (const char* branch : kAndBranches) {
            TEntryInfos group;
            for (const auto& [id, c] : g_categories) {
                if (c.description == QLatin1String(branch))
                    group.prepend(EntryOf(c));
            }
            for (const auto& [id, c] : g_categories) {
                if (!group.isEmpty() && c.parent == group.first().EntID)
                    group.append(EntryOf(c));
            }
            request.EntryGroups.append(group);
        }
    } else {
        request.OrMode = true;
        request.PhraseSearch = true;
        request.Words = CaseWords(what);
    }
    return request;
}

std::map<int, double> g_seconds;
std::map<int, int> g_rows;

// Prepare, bind, step and read each row's columns, on a connection of its own.
void BM_LimitSearch(benchmark::State& state)
{
    const auto what = static_cast<TCase>(state.range(0));
    const TSqlStatement statement = BuildSearchStatement(Request(what), kServerID);
    sqlite3* db = nullptr;
    if (statement.IsEmpty() ||
        sqlite3_open_v2(QFile::encodeName(DatabaseFile()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        state.SkipWithError("no statement or no database");
        return;
    }
    const TBareRun run = RunBareStatement(state, db, statement);
    sqlite3_close(db);
    state.counters["rows"] = run.Rows;
    g_seconds[what] = run.BestSeconds;
    g_rows[what] = run.Rows;
}

BENCHMARK(BM_LimitSearch)->DenseRange(0, kCaseCount - 1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// SQLCipher answers its version pragma; plain SQLite ignores it.
bool LinkedToSqlCipher()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* st = nullptr;
    const bool cipher = sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
                        sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cipher;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (LinkedToSqlCipher()) {
        std::fprintf(stderr, "limit_bench runs on SQLCipher, not on plain SQLite: it measures nothing\n");
        return 1;
    }
    std::printf("plain SQLite %s\n", sqlite3_libversion());
    BuildDatabase();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-34s %7s %9s\n", "plain SQLite limit", "rows", "limit ms");
    for (const auto& [what, seconds] : g_seconds)
        std::printf("%-34s %7d %9.1f\n", kCaseNames[what], g_rows[what], seconds * 1e3);
    return 0;
}
