// The photo import of 2,000 pictures of 1 MiB into a target folder, filed under two marked
// categories, through the page's copy button in the offscreen main window; beside it the bare
// byte copy of the same files and the bare filing of each copy (AssignOneFile) on the same
// database. Prints the page's time over the sum of the two bare loops.
#include "BenchWindow.h"
#include "common/DatabasePassword.h"
#include "common/FileTimes.h"
#include "database/DBManager.h"
#include "database/FileByteCopy.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/ExplorerViews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// KV_PHOTO_BENCH_FILES gives fewer files for a quick look; TMPDIR decides the disk.
const int kFiles = qEnvironmentVariableIntValue("KV_PHOTO_BENCH_FILES") > 0
                       ? qEnvironmentVariableIntValue("KV_PHOTO_BENCH_FILES")
                       : 2000;
// The report line in main spells out "1 MiB" and "2 cats" as fixed text, so a change of this size,
// or of the number of marked categories, has to be repeated there.
constexpr int kFileBytes = 1024 * 1024;

// Seconds under "page", "copy" and "assign". They are stored only once an iteration has passed its
// checks, so main can take a missing "page" as a run that was skipped.
std::map<std::string, double> g_seconds;

// Writes the source files and returns their paths in the order written. The content is a byte
// pattern, not a decodable picture. The first byte carries the low eight bits of the index, so
// neighbouring files differ, while files 0 and 256 are the same.
QStringList MakePictures(const QString& folder)
{
    QDir().mkpath(folder);
    QByteArray body(kFileBytes, Qt::Uninitialized);
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(i * 7);
    QStringList list;
    for (int i = 0; i < kFiles; ++i) {
        // Five digits with leading zeros, as in IMG_00042.jpg, keep name order equal to number
        // order up to 99,999.
        const QString path = folder + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        body[0] = char(i);
        f.write(body);
        list << path;
    }
    return list;
}

void BM_PhotoImport(benchmark::State& state)
{
    for (auto _ : state) {
        const QString db = Optionen.InstallDir + QStringLiteral("Kartov.krt");
        QFile::remove(db);
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(db, QStringLiteral("bench"), Scratch().path(), false,
                                                         DatabasePassword());
        {
            // This module lives only inside the block, so it is destroyed before the window starts
            // on the same database file.
            TServerInfo info;
            info.DBFile = db;
            info.ServerID = 1;
            TKRTDaten_Access module(info, DatabasePassword());
            module.AddEntry(0, QStringLiteral("Urlaub"), QString());
            module.AddEntry(0, QStringLiteral("Familie"), QString());
        }
        WriteServers({db});
        const QStringList sources = MakePictures(Scratch().path() + QStringLiteral("/card"));
        const QString pageTarget = Scratch().path() + QStringLiteral("/page");
        const QString bareTarget = Scratch().path() + QStringLiteral("/bare");
        QDir().mkpath(pageTarget);
        QDir().mkpath(bareTarget);

        TMainForm form;
        form.show();
        if (!WaitFor([&] { return form.StartupDone(); })) {
            state.SkipWithError("no start-up");
            return;
        }
        // Texts the window would show land here instead of in a dialog, which nobody could answer
        // offscreen. Questions get No and are recorded too, so a single question is enough to fail
        // the run below.
        QStringList told;
        form.PhotoMessage = [&](const QString& text) { told << text; };
        form.PhotoQuestion = [&](const QString& text) {
            told << text;
            return int(QMessageBox::No);
        };
        TCategoryTree& tree = *form.Baum1;
        TCategoryNode* urlaub = CategoryNamed(tree, QStringLiteral("Urlaub"));
        TCategoryNode* familie = CategoryNamed(tree, QStringLiteral("Familie"));
        if (!urlaub || !familie) {
            state.SkipWithError("no categories");
            return;
        }
        tree.Core().SetMarked(urlaub, true);
        tree.Core().SetMarked(familie, true);
        const int32_t serverID = tree.Core().DatabaseOfNode(urlaub);
        // Taken while both marks are set, so that the bare filing later uses the same two
        // categories as the page.
        const TEntryInfos marked = tree.Core().MarkedEntriesOfDatabase(serverID);
        form.FWActionExecute();
        TExplorerViews& ex = *form.Explorer;
        bool loaded = false;
        ex.ShowFolder(*ex.FWQuelleListe, Scratch().path() + QStringLiteral("/card"), [&] { loaded = true; });
        // The callback alone is not enough: the rows under the root must also have reached kFiles,
        // or selectAll would pick only part of the folder.
        WaitFor([&] { return loaded && ex.FWQuelleListe->model()->rowCount(ex.FWQuelleListe->rootIndex()) == kFiles; });
        // Without this reset the second wait would end at once on the flag left by the first
        // folder.
        loaded = false;
        ex.ShowFolder(*ex.FWZielListe, pageTarget, [&] { loaded = true; });
        WaitFor([&] { return loaded; });
        ex.FWQuelleListe->selectAll();
        ex.FWQuelleListe->setCurrentIndex(ex.FWQuelleListe->model()->index(0, 0, ex.FWQuelleListe->rootIndex()));
        // Setting the current index can shrink the selection to that one row, so everything is
        // selected again.
        ex.FWQuelleListe->selectAll();

        const double page = WallSeconds([&] { form.FWActionButtonClick(); });
        // Counted straight after the click, so the import has to be finished when
        // FWActionButtonClick returns. An import that stopped early would otherwise pass as a fast
        // one.
        const int copied = int(QDir(pageTarget).entryList(QDir::Files).size());
        if (!told.isEmpty() || copied != kFiles) {
            std::fprintf(stderr, "copied %d, %s\n", copied, qPrintable(told.join(u'\n')));
            state.SkipWithError("the import did not run through");
            return;
        }
        // The bare loops over the same files on the same database.
        QStringList copies;
        QString error;
        // Copying and filing are timed in separate loops; this one also collects the target paths
        // that the next one files. The separate folder gives the copies paths the page has not
        // filed.
        const double copy = WallSeconds([&] {
            for (const QString& s : sources) {
                const QString t = bareTarget + u'/' + QFileInfo(s).fileName();
                CopyFileBytes(s, t, error);
                copies << t;
            }
        });
        const double assign = WallSeconds([&] {
            for (const QString& c : copies) {
                TFileInfo rec;
                // Filling the record is inside the timed part, so "assign" holds this cost as well
                // as that of AssignOneFile.
                FillFileInfo(serverID, -1, -1, c, QString(), nullptr, rec);
                DatabaseManager.AssignOneFile(rec, marked);
            }
        });
        // Only the page's time goes to the benchmark library; set-up and bare loops stay out of
        // its figure.
        state.SetIterationTime(page);
        g_seconds["page"] = page;
        g_seconds["copy"] = copy;
        g_seconds["assign"] = assign;
        form.close();
        // The window and the databases are closed before the folders are deleted.
        DatabaseManager.CloseAll();
        for (const QString& f : {pageTarget, bareTarget, Scratch().path() + QStringLiteral("/card")})
            QDir(f).removeRecursively();
    }
}

// One iteration already imports every file and builds its own database, so it is not repeated.
BENCHMARK(BM_PhotoImport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const QString home = UsePrivateHome();
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed first, while the QApplication still
    // exists.
    TWindowBenchUnits units(home);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_seconds.count("page")) {
        // With 6 s for the page, 2 s for copying and 1 s for filing, the ratio is 6 / (2 + 1) =
        // 2.00.
        const double bare = g_seconds["copy"] + g_seconds["assign"];
        const std::string page = "photo page (" + std::to_string(kFiles) + " x 1 MiB, 2 cats)";
        std::printf("\n%-34s %10.1f ms\n%-34s %10.1f ms\n%-34s %10.1f ms\n%-34s %10.2f\n", page.c_str(),
                    g_seconds["page"] * 1000, "bare copy loop",
                    g_seconds["copy"] * 1000, "bare AssignOneFile loop", g_seconds["assign"] * 1000, "ratio",
                    g_seconds["page"] / bare);
    }
    return 0;
}
