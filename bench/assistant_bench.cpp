// Each assistant's headless run over 10 000 files in 100 folders, beside the bare limit: a
// recursive readdir and, in one transaction on a database of the same key, prepared inserts of
// a folder row per folder and a document row plus two assignment rows per file. Prints each
// run's ratio to the bare loop.
#include "BenchHome.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/ServerInfo.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"
#include "dialogs/AssistantRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <dirent.h>

namespace {

// Files the same 10,000 empty files through three assistant runs and one hand-written loop, each
// into a newly created database so that no run meets rows of an earlier one. The setup is left out
// of the figures: a benchmark wraps its work in Seconds and passes the result to RecordRun, which
// feeds both the benchmark library and g_seconds. After the runs, main divides the assistants'
// times by the bare one. It finds them by the names given to RecordRun, so the strings in both
// places must match.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// Seconds by run name. A repeated benchmark overwrites its earlier figure, so the closing table
// shows the last repetition.
std::map<std::string, double> g_seconds;

template <class F>
double Seconds(F&& f)
{
    // The steady clock does not jump when the system time is set, so the difference cannot turn
    // negative.
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The tree to file, made once: 100 folders of 100 empty files below one folder.
const QString& Tree()
{
    // The static is filled on the first call and later calls return the stored path. The
    // benchmarks call this during setup, ahead of the timed part, so making the files is not
    // measured. The trailing slash matters, because names are appended directly: d = 7 and f = 42
    // give tree/d007/f042.txt.
    static const QString root = [] {
        const QString r = Scratch().path() + QStringLiteral("/tree/");
        for (int d = 0; d < kFolders; ++d) {
            const QString folder = r + QStringLiteral("d%1/").arg(d, 3, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            for (int f = 0; f < kFilesPerFolder; ++f) {
                QFile file(folder + QStringLiteral("f%1.txt").arg(f, 3, 10, QLatin1Char('0')));
                file.open(QIODevice::WriteOnly);
            }
        }
        return r;
    }();
    return root;
}

// A fresh standard database (the writable kind) opened in the manager, its default folder the
// tree; answers its number.
int32_t OpenFreshDatabase()
{
    // The previous benchmark leaves its database open in the manager, so it has to be closed
    // before the file below is removed and made again.
    DatabaseManager.CloseAll();
    const QString file = Optionen.InstallDir + QStringLiteral("Kartov.krt");
    QFile::remove(file);
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("bench"), Tree(), false, DatabasePassword());
    TServerInfo info;
    BuildServerInfo(file, info);
    info.ServerID = 1;
    return DatabaseManager.AddDatabase(info);
}

void RecordRun(benchmark::State& state, const char* name, double seconds)
{
    // The benchmarks are registered with manual time, so this value is what the library reports;
    // creating the database stays out of it.
    state.SetIterationTime(seconds);
    g_seconds[name] = seconds;
}

void BM_CategoryAssistant(benchmark::State& state)
{
    for (auto _ : state) {
        const int32_t id = OpenFreshDatabase();
        const bool never = false;
        TFlagProgress progress(never);
        TCategoryAssistantRun::TOptions o;
        o.ServerID = id;
        o.Folder = Tree();
        TCategoryAssistantRun run(DatabaseManager, o, progress);
        RecordRun(state, "category", Seconds([&] { run.Run(); }));
        // 100 * 100 = 10,000 files are expected. Without this check a run that stopped early would
        // pass for a fast one.
        if (run.FileCount != kFolders * kFilesPerFolder)
            state.SkipWithError("not every file was filed");
    }
}

void BM_FileTypeAssistant(benchmark::State& state)
{
    for (auto _ : state) {
        const int32_t id = OpenFreshDatabase();
        const bool never = false;
        TFlagProgress progress(never);
        TFileTypeAssistantRun::TOptions o;
        o.ServerID = id;
        // The target category has to exist before the run, and adding it here keeps its cost out
        // of the timing.
        o.Targets = {DatabaseManager.AddEntry(id, 0, QStringLiteral("Ziel"))};
        o.Folder = Tree();
        o.Extensions = QStringList{QStringLiteral("txt")};
        TFileTypeAssistantRun run(DatabaseManager, o, progress);
        RecordRun(state, "file type", Seconds([&] { run.Run(); }));
        if (run.FileCount != kFolders * kFilesPerFolder)
            state.SkipWithError("not every file was filed");
    }
}

void BM_DefaultFolderAssistant(benchmark::State& state)
{
    for (auto _ : state) {
        // The number is not needed: this run is given no folder or options and works from the
        // default folder stored in the database, which is the tree.
        OpenFreshDatabase();
        const bool never = false;
        TFlagProgress progress(never);
        TDefaultFolderAssistantRun run(DatabaseManager, progress);
        RecordRun(state, "default folder", Seconds([&] { run.Run(); }));
        if (run.NewCount != kFolders * kFilesPerFolder)
            state.SkipWithError("not every file was filed");
    }
}

// The bare limit: the same walk with readdir and the rows the runs write, nothing else.
void BM_BareLoop(benchmark::State& state)
{
    for (auto _ : state) {
        // This database lies outside the install folder and is opened through its own connection,
        // not through the manager.
        const QString file = Scratch().path() + QStringLiteral("/bare.krt");
        QFile::remove(file);
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("bare"), Tree(), false,
                                                         DatabasePassword());
        kv::db::Connection db(file, DatabasePassword());
        // Two categories for the assignment rows. Each id is read right after its insert, because
        // the next insert replaces the last row id.
        db.execute(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('a')"));
        const int32_t first = int32_t(db.lastInsertRowId());
        db.execute(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('b')"));
        const int32_t second = int32_t(db.lastInsertRowId());
        int files = 0;
        // Preparing the statements and committing count towards the time. The loop writes 101
        // folder rows (the root has one too), 10,000 document rows and 20,000 assignment rows.
        const double seconds = Seconds([&] {
            // Without an open transaction SQLite would commit after each insert, and the commits
            // would swamp the loop.
            db.begin();
            kv::db::Statement dir(db, QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES (?)"));
            kv::db::Statement doc(db, QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES (?, ?)"));
            kv::db::Statement cross(db, QStringLiteral("INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) "
                                                       "VALUES (?, ?)"));
            // A stack of folders still to read, as raw file name bytes that opendir takes
            // directly. Entries end in a slash so that a child's name can be appended.
            QList<QByteArray> pending{QFile::encodeName(Tree())};
            while (!pending.isEmpty()) {
                const QByteArray folder = pending.takeLast();
                DIR* d = opendir(folder.constData());
                // A folder that cannot be opened is passed over; its missing files then show up in
                // the count check.
                if (!d)
                    continue;
                dir.bindText(1, QFile::decodeName(folder));
                dir.execute();
                dir.reset();
                // Kept in a variable because the document and assignment inserts below change the
                // last row id.
                const int32_t dirID = int32_t(db.lastInsertRowId());
                while (const dirent* e = readdir(d)) {
                    // Following these two would put the folder itself and its parent back on the
                    // stack.
                    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                        continue;
                    // Taking the type from the directory entry avoids a stat call per file. It
                    // needs a file system that fills in d_type.
                    if (e->d_type == DT_DIR) {
                        pending << folder + e->d_name + '/';
                        continue;
                    }
                    doc.bindText(1, QFile::decodeName(e->d_name));
                    doc.bindInt(2, dirID);
                    doc.execute();
                    doc.reset();
                    const int32_t fileID = int32_t(db.lastInsertRowId());
                    for (const int32_t entID : {first, second}) {
                        cross.bindInt(1, fileID);
                        cross.bindInt(2, entID);
                        cross.execute();
                        cross.reset();
                    }
                    ++files;
                }
                closedir(d);
            }
            db.commit();
        });
        RecordRun(state, "bare", seconds);
        if (files != kFolders * kFilesPerFolder)
            state.SkipWithError("the bare walk missed files");
    }
}

// One iteration each, since an iteration builds a whole database first. The names can be filtered
// on the command line, so a run may lack some of them.
BENCHMARK(BM_BareLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryAssistant)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileTypeAssistant)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultFolderAssistant)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const QString home = UsePrivateHome();
    QCoreApplication app(argc, argv);
    ProgramUnits units;
    SetEngineProbe([] { return true; });
    // OpenFreshDatabase puts its file in this folder, so the path must be set and the folder made
    // before the benchmarks start.
    Optionen.InstallDir = home + QStringLiteral("/Programm/");
    QDir().mkpath(Optionen.InstallDir);
    DAOStatus = 2;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DatabaseManager.CloseAll();
    // Without the bare figure there is nothing to divide by. The lookups use count first, because
    // the index operator would add a missing name with 0 seconds. With 200 ms bare and 500 ms for
    // a run the ratio reads 2.50. The goal is just printed; the exit code stays 0 when it is
    // missed.
    if (g_seconds.count("bare")) {
        const double bare = g_seconds["bare"];
        std::printf("\n%-32s %10.1f ms\n", "bare readdir + insert loop", bare * 1000);
        for (const char* run : {"category", "file type", "default folder"})
            if (g_seconds.count(run))
                std::printf("%-32s %10.1f ms   ratio %.2f (goal at most 3)\n", run, g_seconds[run] * 1000,
                            g_seconds[run] / bare);
    }
    return 0;
}
