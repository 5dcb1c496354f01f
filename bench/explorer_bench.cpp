// The explorer list over 10 000 files, half of them filed in the default database: the mark of
// every row through the list's proxy beside the bare look-up loop over the same paths, and a
// drop of all 10 000 from the list onto a category beside the store's assignment loop for the
// same records. Prints both ratios.
#include "BenchWindow.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/Progress.h"
#include "database/engine/Statement.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/drop/DropDecisions.h"
#include "mainwindow/drop/DropSource.h"
#include "mainwindow/explorer/CatalogueMarkModel.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kFiles = 10000;
// Seconds by step, under six keys: marks, lookups, collect, check, drop and store. An early return
// leaves some of them out, and main then prints no figures.
std::map<std::string, double> g_seconds;

QString NewDatabase(const QString& file)
{
    // A file left by an earlier run goes first, so the two categories added below are not added to
    // old ones.
    QFile::remove(file);
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("bench"), Scratch().path(), false,
                                                     DatabasePassword());
    TServerInfo info;
    info.DBFile = file;
    info.ServerID = 1;
    // The module is a local and ends with this function, before the window or the second store
    // opens the file.
    TKRTDaten_Access module(info, DatabasePassword());
    module.AddEntry(0, QStringLiteral("Halb"), QString());
    module.AddEntry(0, QStringLiteral("Ziel"), QString());
    return file;
}

// One started window for both measurements.
void BM_ExplorerMarksAndDrop(benchmark::State& state)
{
    for (auto _ : state) {
        // The database and the server list must be in place before the window is made, because its
        // start-up works from them.
        WriteServers({NewDatabase(Optionen.InstallDir + QStringLiteral("Kartov.krt"))});
        TMainForm form;
        form.resize(1000, 800);
        form.show();
        if (!WaitFor([&] { return form.StartupDone(); })) {
            state.SkipWithError("no start-up");
            return;
        }
        const QStringList paths = MakeEmptyFiles(Scratch().path() + QStringLiteral("/liste"), kFiles);
        TFileInfos half;
        // Takes every second path, 0, 2, up to 9,998, which makes 5,000 records.
        for (int i = 0; i < kFiles; i += 2)
            half << DroppedFileRecord(paths[i]);
        TCategoryNode* halb = CategoryNamed(*form.Baum1, QStringLiteral("Halb"));
        const bool never = false;
        // Used for the preparation here and again for the timed store loop at the end.
        TFlagProgress progress(never);
        // Has to come before the folder is shown and the marks are read, as these rows are what
        // the marks and look-ups find.
        DatabaseManager.AssignFilesAll(half, {halb->Entry}, progress);

        TExplorerViews& views = *form.Explorer;
        TExplorerView& list = *views.WinExplorerListe;
        bool loaded = false;
        views.ShowFolder(Scratch().path() + QStringLiteral("/liste"), [&] { loaded = true; });
        // Waits for both the callback and the full row count, since the measured loop addresses
        // rows 0 to 9,999 directly and would get invalid indexes from a list still filling.
        if (!WaitFor([&] { return loaded && list.model()->rowCount(list.rootIndex()) == kFiles; })) {
            state.SkipWithError("the list did not fill");
            return;
        }
        TCatalogueMarkModel& marks = *list.Marks();
        // Called right before the clock starts, so the loop begins from a reset mark model and not
        // from what showing the list left behind.
        marks.Reset();
        int blue = 0;
        g_seconds["marks"] = WallSeconds([&] {
            // A valid foreground colour counts as a mark; the bool adds 1 or 0.
            for (int row = 0; row < kFiles; ++row)
                blue += marks.data(marks.index(row, 0, list.rootIndex()), Qt::ForegroundRole).isValid();
        });
        // The module of the window's own database, borrowed from the manager. It is used again
        // after the drop and not beyond CloseAll.
        TKRTDaten* module = DatabaseManager.GetDatabase(DatabaseManager.DefaultServerID());
        int found = 0;
        g_seconds["lookups"] = WallSeconds([&] {
            for (const QString& p : paths)
                found += module->FindFileIDByPath(p) > 0;
        });
        // Both ways must find exactly the 5,000 filed documents, or the ratio would compare
        // different work.
        if (blue != kFiles / 2 || found != kFiles / 2) {
            std::fprintf(stderr, "blue %d, found %d\n", blue, found);
            state.SkipWithError("wrong marks");
            return;
        }

        // The drop of the whole list onto "Ziel".
        // A drag starts at an item, which is then the focused one.
        list.selectAll();
        // NoUpdate moves the focus to the first row and leaves the selection alone; a selecting
        // flag could reduce it to that single row.
        list.selectionModel()->setCurrentIndex(list.model()->index(0, 0, list.rootIndex()), QItemSelectionModel::NoUpdate);
        TFileInfos collected;
        // Collecting and checking are timed here on their own, ahead of the drop, to show how much
        // of the drop they account for. Their results are not handed to the drop.
        g_seconds["collect"] = WallSeconds([&] { collected = form.SelectedDocuments(&list, true, 0); });
        g_seconds["check"] = WallSeconds([&] {
            (void)form.CheckDocumentLocation(DatabaseManager.GetServerInfo(DatabaseManager.DefaultServerID()), collected, QString());
        });
        TCategoryTree& tree = *form.Baum1;
        TCategoryNode* target = CategoryNamed(tree, QStringLiteral("Ziel"));
        // Scrolling comes first: visualRect gives viewport coordinates, and a row out of view
        // would yield a point outside the viewport that receives the events.
        tree.scrollTo(tree.IndexOf(target));
        const QPoint pos = tree.visualRect(tree.IndexOf(target)).center();
        // Carries the name of the source list, and below also the file URLs. No QDrag takes this
        // object over, so it is deleted by hand.
        QMimeData* mime = MakeInternalDragData(list.objectName());
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime->setUrls(urls);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        bool accepted = false;
        // The events go out in the order of a real drag. sendEvent returns after the handling is
        // done, so the time covers the whole drop and isAccepted already holds the answer.
        g_seconds["drop"] = WallSeconds([&] {
            QDragEnterEvent enter(pos, actions, mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tree.viewport(), &enter);
            QDragMoveEvent move(pos, actions, mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tree.viewport(), &move);
            QDropEvent drop(QPointF(pos), actions, mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tree.viewport(), &drop);
            accepted = drop.isAccepted();
        });
        // The events only point to the data, so it may go once they are gone; done before the
        // check so that the early return frees it too.
        delete mime;
        if (!accepted) {
            state.SkipWithError("the drop was not taken");
            return;
        }
        {
            // Every file of the list must have reached the category.
            auto* access = static_cast<TKRTDaten_Access*>(module);
            // Counts in the database itself and not in the window. The block ends the statement
            // before CloseAll closes its connection.
            kv::db::Statement st(access->Db(), "SELECT count(*) FROM Ent_File_Cross WHERE EFC_Ent_ID = ?");
            st.bindInt(1, target->Entry.EntID);
            const int filed = st.step() ? st.intValue(0) : -1;
            // All 10,000 are expected: the 5,000 already under "Halb" get a second assignment to
            // "Ziel".
            if (filed != kFiles) {
                std::fprintf(stderr, "filed %d\n", filed);
                state.SkipWithError("the drop filed too little");
                return;
            }
        }
        // Only the two window steps make up the reported time; the comparison loops are printed by
        // main.
        state.SetIterationTime(g_seconds["marks"] + g_seconds["drop"]);
        form.close();
        DatabaseManager.CloseAll();

        // The store's loop for the same records, half of them already filed, on a copy made
        // the same way.
        TServerInfo info;
        info.DBFile = NewDatabase(Scratch().path() + QStringLiteral("/store.krt"));
        info.ServerID = 1;
        TKRTDaten_Access store(info, DatabasePassword());
        TEntryInfos halbEntry, zielEntry;
        // NewDatabase adds two categories, so whatever is not "Halb" is taken for "Ziel".
        for (const TEntryInfo& e : store.GetAllEntries())
            (e.Description == QLatin1String("Halb") ? halbEntry : zielEntry) << e;
        // Not timed. It gives the store the same start as the window had: half of the records
        // known, half new.
        store.AssignFilesToEntries(half, halbEntry, progress);
        TFileInfos all;
        for (const QString& p : paths)
            all << DroppedFileRecord(p);
        // The records were built before, so this time is the assignment alone.
        g_seconds["store"] = WallSeconds([&] { store.AssignFilesToEntries(all, zielEntry, progress); });
    }
}

BENCHMARK(BM_ExplorerMarksAndDrop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The private home is set before QApplication and the program units start, so they come up
    // with it.
    const QString home = UsePrivateHome();
    QApplication app(argc, argv);
    TWindowBenchUnits units(home);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Six entries mean that the run reached its end. It also means the [] look-ups below find
    // their keys and add no zeros to divide by.
    if (g_seconds.size() == 6)
        std::printf("\n%-34s %10.1f ms\n%-34s %10.1f ms\n%-34s %10.2f (goal <= 1.5)\n"
                    "%-34s %10.1f ms\n%-34s %10.1f ms\n%-34s %10.2f (goal <= 2)\n",
                    "marks of 10k rows through the proxy", g_seconds["marks"] * 1000, "bare FindFileIDByPath loop",
                    g_seconds["lookups"] * 1000, "ratio", g_seconds["marks"] / g_seconds["lookups"],
                    "drop of 10k from the list", g_seconds["drop"] * 1000, "store assign loop",
                    g_seconds["store"] * 1000, "ratio", g_seconds["drop"] / g_seconds["store"]);
    if (g_seconds.size() == 6)
        std::printf("%-34s %10.1f ms\n%-34s %10.1f ms\n", "of it: collecting the documents", g_seconds["collect"] * 1000,
                    "and the location check", g_seconds["check"] * 1000);
    return 0;
}
