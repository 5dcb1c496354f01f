// Speed of a search through the offscreen main window into its result list, beside the same
// statement on a bare SQLite connection in the same process. The database holds 100,000 real
// (empty) documents in 2,000 categories (8 branches of 249 sub-categories, 3 categories per
// document). Three searches: the AND of two marked branches with their sub-categories, one
// phrase, and three phrases. Each runs with sizes and dates read from the files (the default)
// and without. Between the two, the database manager's search alone into a plain list. The run
// ends with a table of the times and their ratios; each time is the best of its runs, since the
// machine's other work only ever adds to it.
#include "BenchHome.h"
#include "SearchBenchShape.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "database/DBManager.h"
#include "database/KRTDM_Schema.h"
#include "database/SearchTranslation.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include "BareStatementRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace searchbench;

// The rows through the program's engine layer; each document also gets its empty file.
struct TEngineSink {
    kv::db::Connection& c;
    kv::db::Statement dir{c, "INSERT INTO Dir (Dir_Name) VALUES (?)"};
    kv::db::Statement top{c, "INSERT INTO Entries (Ent_Description) VALUES (?)"};
    kv::db::Statement sub{c, "INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES (?, ?)"};
    kv::db::Statement phrase{c, "INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)"};
    kv::db::Statement doc{c, "INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES (?, ?, ?)"};
    kv::db::Statement assign{c, "INSERT OR IGNORE INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)"};
    kv::db::Statement link{c, "INSERT OR IGNORE INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, ?)"};

    void Folder(const QString& path)
    {
        QDir().mkpath(path);
        dir.bindText(1, path);
        dir.execute();
    }
    int64_t Category(const QString& description, int64_t parent)
    {
        kv::db::Statement& st = parent ? sub : top;
        st.bindText(1, description);
        if (parent)
            st.bindInt64(2, parent);
        st.execute();
        return c.lastInsertRowId();
    }
    void Phrase(const QString& text)
    {
        phrase.bindText(1, text);
        phrase.execute();
    }
    void Document(const QString& folder, const QString& name, int folderID, const QString& description)
    {
        QFile f(folder + name);
        f.open(QIODevice::WriteOnly);
        doc.bindText(1, name);
        doc.bindInt(2, folderID);
        doc.bindText(3, description);
        doc.execute();
    }
    void Assign(int document, int64_t category)
    {
        assign.bindInt(1, document);
        assign.bindInt64(2, category);
        assign.execute();
    }
    void Link(int document, int phraseID)
    {
        link.bindInt(1, document);
        link.bindInt(2, phraseID);
        link.execute();
    }
};

// The standard database with its documents, folders, categories and phrases, written with
// bare statements in one transaction; the documents exist as empty files.
void BuildDatabase(const QString& file)
{
    const QString root = Scratch().path() + QStringLiteral("/docs/");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Bench"), root, false, DatabasePassword());
    kv::db::Connection c(file, DatabasePassword());
    kv::db::Transaction t(c);
    {
        TEngineSink sink{c};
        BuildShape(root, sink);
    }
    t.commit();
}

// The started window over the database, made once; it goes before the application does.
std::unique_ptr<TMainForm> g_form;

TMainForm& Window()
{
    std::unique_ptr<TMainForm>& form = g_form;
    if (!form) {
        const QString db = Optionen.InstallDir + QStringLiteral("Kartov.krt");
        BuildDatabase(db);
        WriteServers({db});
        form = std::make_unique<TMainForm>();
        form->resize(1200, 800);
        form->show();
        QElapsedTimer t;
        t.start();
        while (!form->StartupDone() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return *form;
}

TCategoryNode* Category(TMainForm& form, const QString& description)
{
    TCategoryNode* found = nullptr;
    form.Baum1->Core().ForEach([&](TCategoryNode* n) {
        if (n->Entry.Kind == 2 && n->Entry.Description == description)
            found = n;
        return !found;
    });
    return found;
}

// Puts the window into the case's state (marks, switches, phrases) and answers its request.
TDBSuchAuftrag Prepare(TMainForm& form, TCase what)
{
    TCategoryTreeCore& core = form.Baum1->Core();
    core.ClearMarks();
    auto setChecked = [&](const char* action, bool on) {
        if (form.Actions().Action(QLatin1String(action))->isChecked() != on)
            form.Actions().Execute(QLatin1String(action));
    };
    QPlainTextEdit* memo = form.MainLayout.SuchBegriffeMemo;
    setChecked("TrichterAction", true);
    if (what == kAndOfTwoGroups) {
        for (const char* branch : kAndBranches)
            core.SetMarked(Category(form, QString::fromLatin1(branch)), true);
        setChecked("KatUndOderAction", true);
        setChecked("SBEinAusBlendenAction", false);
        memo->clear();
    } else {
        setChecked("KatUndOderAction", false);
        setChecked("SBEinAusBlendenAction", true);
        memo->setPlainText(CaseWords(what).join(u'\n'));
    }
    return form.BuildSearchRequest(0);
}

int32_t ServerIDOf(TMainForm& form) { return form.Baum1->Core().Root(0)->Entry.EntID; }

// Seconds per run, by "case/size" and "window" or "bare".
std::map<std::string, double> g_seconds;
std::map<std::string, int> g_rows;

std::string Key(int what, bool withSize)
{
    return std::string(kCaseNames[what]) + (withSize ? " / with size" : " / without size");
}

// RunSearch into the window's list: the search, the manager, the list model's rows, the
// sort by description, the filter and the count. The view's next paint is counted apart.
void BM_WindowSearch(benchmark::State& state)
{
    const auto what = static_cast<TCase>(state.range(0));
    const bool withSize = state.range(1) != 0;
    Optionen.MitGroesseUndZeit = withSize;
    TMainForm& form = Window();
    if (!form.StartupDone() || !Category(form, QStringLiteral("Zweig1"))) {
        state.SkipWithError("the window did not start over the database");
        return;
    }
    const TDBSuchAuftrag request = Prepare(form, what);
    double best = 1e9, paint = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form.RunSearch(request);
        const auto searched = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        const auto painted = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(searched - start).count();
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        paint += std::chrono::duration<double>(painted - searched).count();
    }
    const int rows = form.FileList1->Model().Count();
    state.counters["rows"] = rows;
    state.counters["paint_ms"] = paint * 1e3 / double(state.iterations());
    g_seconds[Key(what, withSize) + "/window"] = best;
    g_rows[Key(what, withSize)] = rows;
    Optionen.MitGroesseUndZeit = true;
}

// The database manager's search alone, into a plain list: the module's reading of the rows
// (and with sizes, the file's size and date) without the window and its list.
void BM_ManagerSearch(benchmark::State& state)
{
    const auto what = static_cast<TCase>(state.range(0));
    const bool withSize = state.range(1) != 0;
    Optionen.MitGroesseUndZeit = withSize;
    TMainForm& form = Window();
    const TDBSuchAuftrag request = Prepare(form, what);
    double best = 1e9;
    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TFileInfos results;
        rows = DatabaseManager.SearchAll(request, results);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    state.counters["rows"] = rows;
    g_seconds[Key(what, withSize) + "/manager"] = best;
    Optionen.MitGroesseUndZeit = true;
}

// The same statement through the bare API on a connection of its own: prepare, bind, step
// and read each row's columns.
void BM_BareSearch(benchmark::State& state)
{
    const auto what = static_cast<TCase>(state.range(0));
    TMainForm& form = Window();
    const TSqlStatement statement = BuildSearchStatement(Prepare(form, what), ServerIDOf(form));
    const QByteArray name = QFile::encodeName(Optionen.InstallDir + QStringLiteral("Kartov.krt"));
    sqlite3* db = nullptr;
    // Opened as the program opens its connections (no mutex, its page cache), so the figure is
    // the statement's own and not SQLite's default cache.
    if (statement.IsEmpty() ||
        sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        state.SkipWithError("no statement or no database");
        return;
    }
    const QByteArray key = DatabasePassword().toUtf8();
    sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    const QByteArray cache = QByteArrayLiteral("PRAGMA cache_size = -") + QByteArray::number(kv::db::PageCacheKiB);
    sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr);
    const TBareRun run = RunBareStatement(state, db, statement);
    sqlite3_close(db);
    state.counters["rows"] = run.Rows;
    g_seconds[Key(what, true) + "/bare"] = g_seconds[Key(what, false) + "/bare"] = run.BestSeconds;
}

void Cases(benchmark::internal::Benchmark* b, bool withSizeArg)
{
    for (int what : {kAndOfTwoGroups, kOnePhrase, kThreePhrases}) {
        if (withSizeArg) {
            b->Args({what, 1});
            b->Args({what, 0});
        } else {
            b->Args({what});
        }
    }
}

BENCHMARK(BM_BareSearch)->Apply([](auto* b) { Cases(b, false); })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerSearch)->Apply([](auto* b) { Cases(b, true); })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSearch)->Apply([](auto* b) { Cases(b, true); })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const QString home = UsePrivateHome();
    QApplication app(argc, argv);
    int result = 0;
    {
        ProgramUnits units;
        SetEngineProbe([] { return true; });
        Optionen.InstallDir = home + QStringLiteral("/Programm/");
        QDir().mkpath(Optionen.InstallDir);
        DAOStatus = 2;

        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        // window/bare is the goal's ratio; window/manager is what the window and its list add.
        std::printf("\n%-34s %7s %9s %11s %10s %12s %15s\n", "search over 100k documents", "rows", "bare ms",
                    "manager ms", "window ms", "window/bare", "window/manager");
        for (int what : {kAndOfTwoGroups, kOnePhrase, kThreePhrases}) {
            for (bool withSize : {true, false}) {
                const std::string key = Key(what, withSize);
                if (!g_seconds.count(key + "/window") || !g_seconds.count(key + "/bare") ||
                    !g_seconds.count(key + "/manager"))
                    continue;
                const double window = g_seconds[key + "/window"], bare = g_seconds[key + "/bare"],
                             manager = g_seconds[key + "/manager"];
                std::printf("%-34s %7d %9.1f %11.1f %10.1f %12.2f %15.2f\n", key.c_str(), g_rows[key], bare * 1e3,
                            manager * 1e3, window * 1e3, bare > 0 ? window / bare : 0.0,
                            manager > 0 ? window / manager : 0.0);
            }
        }
        g_form.reset();
        DatabaseManager.CloseAll();
    }
    return result;
}
