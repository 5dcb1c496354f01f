// Dropping 10 000 new files onto a category of the offscreen main window, through the whole
// drop path (drag events, file records, the location check, the manager's assignment), beside
// the store's own assignment loop for the same records on a database of its own. Prints the ratio.
#include "BenchWindow.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/drop/DropDecisions.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// n empty files in a folder of their own, made once per n and round.
QStringList MakeFiles(int n, const QString& round)
{
    return MakeEmptyFiles(Scratch().path() + QStringLiteral("/files-%1-%2").arg(round).arg(n), n);
}

// A new database with one category "Ziel" at path; answers its file name.
QString NewDatabase(const QString& file)
{
    QFile::remove(file);
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("bench"), Scratch().path(), false,
                                                     DatabasePassword());
    TServerInfo info;
    info.DBFile = file;
    info.ServerID = 1;
    TKRTDaten_Access module(info, DatabasePassword());
    module.AddEntry(0, QStringLiteral("Ziel"), QString());
    return file;
}

std::map<std::string, double> g_seconds;

// The whole path: a started window over the database, and the drag events of the files.
void BM_DropOnCategory(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        // The standard database: only that kind (and network ones) are written to.
        ++round;
        const QString db = NewDatabase(Optionen.InstallDir + QStringLiteral("Kartov.krt"));
        WriteServers({db});
        TMainForm form;
        form.show();
        QElapsedTimer t;
        t.start();
        while (!form.StartupDone() && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QStringList errors;
        form.DropMessage = [&](const QString& text) { errors << text; };
        form.DropError = [&](const QString&, const QString& text) { errors << text; };
        form.DropConfirm = [](const QString&, const QString&) { return true; };
        TCategoryTree& tree = *form.Baum1;
        TCategoryNode* target = CategoryNamed(tree, QStringLiteral("Ziel"));
        if (!target) {
            state.SkipWithError("no target category");
            return;
        }
        const QModelIndex index = tree.IndexOf(target);
        tree.scrollTo(index);
        const QPoint pos = tree.visualRect(index).center();

        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : MakeFiles(n, QStringLiteral("drop%1").arg(round)))
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        bool accepted = false;
        const double seconds = WallSeconds([&] {
            QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tree.viewport(), &enter);
            QDragMoveEvent move(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tree.viewport(), &move);
            QDropEvent drop(QPointF(pos), actions, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tree.viewport(), &drop);
            accepted = drop.isAccepted();
        });
        if (!accepted || !errors.isEmpty()) {
            std::fprintf(stderr, "accepted %d, %s\n", accepted, qPrintable(errors.join(u'\n')));
            state.SkipWithError("the drop was not taken");
            return;
        }
        state.SetIterationTime(seconds);
        g_seconds["drop"] = seconds;
        form.close();
        DatabaseManager.CloseAll();
    }
}

// The store's assignment loop for the same records and the same category.
void BM_StoreAssign(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        TServerInfo info;
        info.DBFile = NewDatabase(Scratch().path() + QStringLiteral("/store%1.krt").arg(++round));
        info.ServerID = 1;
        TKRTDaten_Access module(info, DatabasePassword());
        TEntryInfos targets;
        for (const TEntryInfo& e : module.GetAllEntries())
            if (e.Description == QLatin1String("Ziel"))
                targets << e;
        TFileInfos files;
        for (const QString& p : MakeFiles(n, QStringLiteral("store%1").arg(round)))
            files << DroppedFileRecord(p);
        const bool never = false;
        TFlagProgress progress(never);
        const double seconds = WallSeconds([&] { module.AssignFilesToEntries(files, targets, progress); });
        state.SetIterationTime(seconds);
        g_seconds["store"] = seconds;
    }
}

BENCHMARK(BM_DropOnCategory)->Arg(10000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreAssign)->Arg(10000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const QString home = UsePrivateHome();
    QApplication app(argc, argv);
    TWindowBenchUnits units(home);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_seconds.count("drop") && g_seconds.count("store"))
        std::printf("\n%-28s %10.1f ms\n%-28s %10.1f ms\n%-28s %10.2f\n", "drop path (10k files)",
                    g_seconds["drop"] * 1000, "store assign loop", g_seconds["store"] * 1000, "ratio",
                    g_seconds["drop"] / g_seconds["store"]);
    return 0;
}
