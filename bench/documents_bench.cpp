// The document actions of the offscreen main window beside their bare operations: removing
// 10 000 of 100 000 listed documents through the remove action against the manager's
// DeleteFilesAll for the same records of an equal database, and moving 2 000 documents through
// the move action against RenameNoReplace and MoveFileRecord per file. Prints the ratios.
#include "BenchHome.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/FileOperations.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/Progress.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/results/ResultList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Compares removing and moving documents through the main window with the plain calls for the same
// work. Each benchmark first builds its own catalogue with CatalogueDatabase, because the action
// uses it up. The window benchmarks then start a window on it, give the records the manager's
// server number, fill and select the list, and time the single action call. The times collect in
// g_seconds, and main prints a ratio for each pair whose two names are present.
std::map<std::string, double> g_seconds;

template <class F>
double Seconds(F&& f)
{
    // Just the call is timed; whatever f returns is dropped.
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A database at file whose category "Ziel" holds n documents below folder (files made when
// real is set); answers their records.
TFileInfos CatalogueDatabase(const QString& file, const QString& folder, int n, bool real)
{
    // The benchmarks reuse the path of the standard database, so an earlier file has to go first.
    // It must be closed by then, which is why they end with CloseAll.
    QFile::remove(file);
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("bench"), Scratch().path(), false,
                                                     DatabasePassword());
    TServerInfo info;
    info.DBFile = file;
    info.ServerID = 1;
    // A connection of its own, gone when the function returns and so before a window opens the
    // same file.
    TKRTDaten_Access module(info, DatabasePassword());
    const TEntryInfo target = module.AddEntry(0, QStringLiteral("Ziel"), QString());
    QDir().mkpath(folder);
    TFileInfos files;
    files.reserve(n);
    for (int i = 0; i < n; ++i) {
        TFileInfo f;
        f.ServerID = 1;
        // The documents have no ids before they are filed, so both start at -1. The records with
        // their real ids are read back by path at the end.
        f.FileID = -1;
        f.DirID = -1;
        f.FullPath = folder + QStringLiteral("d%1.txt").arg(i, 6, 10, QLatin1Char('0'));
        // The remove benchmarks need just the records, which saves making 100,000 files. Moving
        // renames real files, so there they must exist.
        if (real) {
            QFile out(f.FullPath);
            out.open(QIODevice::WriteOnly);
        }
        files << f;
    }
    const bool never = false;
    TFlagProgress progress(never);
    module.AssignFilesToEntries(files, {target}, progress);
    TFileInfos stored;
    stored.reserve(n);
    // Read back in the order of creation, so the first n records are the n lowest numbers; i =
    // 1999 is d001999.txt.
    for (const TFileInfo& f : files)
        stored << module.GetFileInfoByPath(f.FullPath);
    return stored;
}

// A started window over the standard database.
std::unique_ptr<TMainForm> StartWindow(const QString& db)
{
    // The server list has to be written before the window is made, since the window takes its
    // databases from it while starting.
    WriteServers({db});
    auto form = std::make_unique<TMainForm>();
    form->show();
    QElapsedTimer t;
    t.start();
    // Startup goes on inside the event loop, so events are processed until it reports done, for 20
    // seconds at most.
    while (!form->StartupDone() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Stands in for the question box, which would otherwise wait for a click nobody makes.
    // Messages go to the error output so that they do not mix with the report.
    form->DocumentQuestion = [](const QString&) { return int(QMessageBox::Yes); };
    form->DocumentMessage = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    return form;
}

void SelectFirstRows(TResultList& list, int n)
{
    // One rectangular range from the first cell to the last column of row n - 1, both ends
    // included. The list must hold at least n rows, or the end index is invalid.
    QItemSelection rows(list.model()->index(0, 0), list.model()->index(n - 1, list.model()->columnCount() - 1));
    list.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void BM_RemoveThroughTheAction(benchmark::State& state)
{
    for (auto _ : state) {
        const QString db = Optionen.InstallDir + QStringLiteral("Kartov.krt");
        TFileInfos docs = CatalogueDatabase(db, Scratch().path() + "/remove/", 100000, false);
        auto form = StartWindow(db);
        const int32_t server = DatabaseManager.DefaultServerID();
        // The records were read through a module opened with number 1. The action works through
        // the manager, so they take the number the manager knows the database by.
        for (TFileInfo& d : docs)
            d.ServerID = server;
        form->FileList1->SetDocuments(docs);
        SelectFirstRows(*form->FileList1, 10000);
        const double seconds = Seconds([&] { form->DeleteDocuments(false); });
        // 100,000 - 10,000 leaves 90,000. On failure the function returns before a time is stored,
        // so no ratio is printed from it.
        if (form->FileList1->Documents().size() != 90000) {
            state.SkipWithError("the rows did not go");
            return;
        }
        state.SetIterationTime(seconds);
        g_seconds["remove"] = seconds;
        // The window goes before the databases it shows are closed, and both happen outside the
        // timed part.
        form.reset();
        DatabaseManager.CloseAll();
    }
}

void BM_BareDeleteFilesAll(benchmark::State& state)
{
    for (auto _ : state) {
        const QString db = Optionen.InstallDir + QStringLiteral("Kartov.krt");
        TFileInfos docs = CatalogueDatabase(db, Scratch().path() + "/remove/", 100000, false);
        // A window is started here too: it opens the database in the manager and keeps the
        // conditions equal to those of the action.
        auto form = StartWindow(db);
        const int32_t server = DatabaseManager.DefaultServerID();
        // The same first 10,000 records that the action benchmark selects.
        TFileInfos some = docs.mid(0, 10000);
        for (TFileInfo& d : some)
            d.ServerID = server;
        // Goes straight to the manager, so the difference to the action is the work done around
        // this call.
        const double seconds = Seconds([&] { DatabaseManager.DeleteFilesAll(some, false); });
        state.SetIterationTime(seconds);
        g_seconds["bare delete"] = seconds;
        form.reset();
        DatabaseManager.CloseAll();
    }
}

void BM_MoveThroughTheAction(benchmark::State& state)
{
    for (auto _ : state) {
        const QString db = Optionen.InstallDir + QStringLiteral("Kartov.krt");
        TFileInfos docs = CatalogueDatabase(db, Scratch().path() + "/move-a/", 2000, true);
        const QString target = Scratch().path() + "/move-a-target";
        QDir().mkpath(target);
        auto form = StartWindow(db);
        const int32_t server = DatabaseManager.DefaultServerID();
        for (TFileInfo& d : docs)
            d.ServerID = server;
        form->FileList1->SetDocuments(docs);
        SelectFirstRows(*form->FileList1, 2000);
        // Answers the folder choice without a dialog. It refers to the local target, which
        // outlives the window.
        form->ChooseFolder = [&](const QString&, const QString&, const QString&) { return target; };
        const double seconds = Seconds([&] { form->MoveDocuments(); });
        // Index 1999 is the last of the 2,000 files, so finding it in the target shows that the
        // batch reached its end.
        if (!QFile::exists(target + "/d001999.txt")) {
            state.SkipWithError("the files did not move");
            return;
        }
        state.SetIterationTime(seconds);
        g_seconds["move"] = seconds;
        form.reset();
        DatabaseManager.CloseAll();
    }
}

void BM_BareRenameAndMoveFileRecord(benchmark::State& state)
{
    for (auto _ : state) {
        const QString db = Scratch().path() + "/bare-move.krt";
        const TFileInfos docs = CatalogueDatabase(db, Scratch().path() + "/move-b/", 2000, true);
        // Ends in a slash, unlike the action's target, because file names are appended to it
        // directly below.
        const QString target = Scratch().path() + "/move-b-target/";
        QDir().mkpath(target);
        TServerInfo info;
        info.DBFile = db;
        info.ServerID = 1;
        // Neither window nor manager takes part here; the module works on a database outside the
        // install folder.
        TKRTDaten_Access module(info, DatabasePassword());
        const double seconds = Seconds([&] {
            for (const TFileInfo& d : docs) {
                const QString to = target + QFileInfo(d.FullPath).fileName();
                // A return of 0 means the file was renamed. The record follows only then, so the
                // database does not point to a place the file never reached.
                if (RenameNoReplace(d.FullPath, to) == 0)
                    module.MoveFileRecord(d.FullPath, to);
            }
        });
        state.SetIterationTime(seconds);
        g_seconds["bare move"] = seconds;
    }
}

// Limited to one iteration, because each one builds a catalogue and then consumes it.
BENCHMARK(BM_RemoveThroughTheAction)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDeleteFilesAll)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveThroughTheAction)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRenameAndMoveFileRecord)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const QString home = UsePrivateHome();
    // The window is made of widgets, which need a QApplication; QCoreApplication would not do.
    QApplication app(argc, argv);
    ProgramUnits units;
    SetEngineProbe([] { return true; });
    // Three of the benchmarks create the standard database in this folder, so it must exist before
    // they run.
    Optionen.InstallDir = home + QStringLiteral("/Programm/");
    QDir().mkpath(Optionen.InstallDir);
    DAOStatus = 2;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Checks both names first, as a filtered or failed benchmark leaves no time behind. 300 ms
    // against 150 ms prints 2.00.
    const auto ratio = [](const char* what, const char* a, const char* b) {
        if (g_seconds.count(a) && g_seconds.count(b))
            std::printf("%-44s %8.1f ms / %8.1f ms = %5.2f\n", what, g_seconds[a] * 1000, g_seconds[b] * 1000,
                        g_seconds[a] / g_seconds[b]);
    };
    std::printf("\n");
    ratio("remove 10k of 100k: action / DeleteFilesAll", "remove", "bare delete");
    ratio("move 2k: action / RenameNoReplace+MoveFileRecord", "move", "bare move");
    return 0;
}
