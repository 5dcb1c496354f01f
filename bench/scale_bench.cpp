// How the window's cost grows with the database: 100,000 and 1,000,000 documents of the same
// shape (one category per 50 documents in 8 branches, 3 categories per document, 1 document in
// 7 with a search phrase, every document a real empty file), written with bare statements.
// Then through the offscreen main window: the start until the status is ready, the first level
// of the category tree, the AND of two branches and a 1-word phrase search into the result
// list, and the peak resident memory after the largest result. Prints both sizes side by side,
// the goals and whether they are met.
//
// KARTOVIA_SCALE_DIR names a folder to keep the databases and files in between runs (they are
// built once); without it everything lives in a temporary folder.
#include "BenchWindow.h"
#include "common/DatabasePassword.h"
#include "database/DBManager.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/Connection.h"
#include "database/engine/Statement.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct TScale {
    const char* Name;
    int Documents;
    int Folders;
    int SubCategories; // per branch
};
constexpr int kBranches = 8;
constexpr int kCategoriesPerDocument = 3;
constexpr int kPhraseEvery = 7;
constexpr TScale kSmall{"100k", 100000, 500, 249};     // 8 * (1 + 249) = 2,000 categories
constexpr TScale kLarge{"1M", 1000000, 5000, 2499};    // 8 * (1 + 2499) = 20,000 categories
constexpr int kRuns = 3;                               // each search; the best run counts

const char* const kWords[] = {"invoice", "letter", "holiday", "tax", "contract", "report", "photo",
                              "music", "insurance", "garden", "car", "school", "bank", "health",
                              "travel", "recipe", "manual", "receipt", "offer", "minutes"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// The database of a scale in folder, with its documents' files below it.
void BuildDatabase(const TScale& scale, const QString& folder, const QString& file)
{
    const QString root = folder + QStringLiteral("/docs/");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Scale"), root, false, DatabasePassword());
    kv::db::Connection c(file, DatabasePassword());
    kv::db::Transaction t(c);
    QRandomGenerator rnd(42);
    auto word = [&] { return QString::fromLatin1(kWords[rnd.bounded(kWordCount)]); };

    QStringList folders;
    {
        kv::db::Statement dir(c, "INSERT INTO Dir (Dir_Name) VALUES (?)");
        for (int i = 0; i < scale.Folders; ++i) {
            folders << root + QStringLiteral("%1/%2/").arg(word()).arg(i);
            QDir().mkpath(folders.back());
            dir.bindText(1, folders.back());
            dir.execute();
        }
    }
    QList<int64_t> categories;
    {
        kv::db::Statement top(c, "INSERT INTO Entries (Ent_Description) VALUES (?)");
        kv::db::Statement sub(c, "INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES (?, ?)");
        for (int b = 0; b < kBranches; ++b) {
            top.bindText(1, QStringLiteral("Zweig%1").arg(b));
            top.execute();
            const int64_t parent = c.lastInsertRowId();
            categories << parent;
            for (int s = 0; s < scale.SubCategories; ++s) {
                sub.bindText(1, QStringLiteral("Zweig%1-%2").arg(b).arg(s));
                sub.bindInt64(2, parent);
                sub.execute();
                categories << c.lastInsertRowId();
            }
        }
    }
    {
        kv::db::Statement phrase(c, "INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)");
        for (int i = 0; i < kWordCount; ++i) {
            phrase.bindText(1, QString::fromLatin1(kWords[i]) + " 20" + QString::number(10 + i));
            phrase.execute();
        }
    }
    kv::db::Statement doc(c, "INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES (?, ?, ?)");
    kv::db::Statement assign(c, "INSERT OR IGNORE INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)");
    kv::db::Statement link(c, "INSERT OR IGNORE INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, ?)");
    for (int i = 1; i <= scale.Documents; ++i) {
        const int where = rnd.bounded(scale.Folders);
        const QString name = QStringLiteral("%1_%2_%3.pdf").arg(word(), word()).arg(i);
        std::ofstream(QFile::encodeName(folders[where] + name).toStdString());
        doc.bindText(1, name);
        doc.bindInt(2, 1 + where);
        doc.bindText(3, QStringLiteral("%1 %2 of the %3").arg(word(), word(), word()));
        doc.execute();
        for (int k = 0; k < kCategoriesPerDocument; ++k) {
            assign.bindInt(1, i);
            assign.bindInt64(2, categories[rnd.bounded(int(categories.size()))]);
            assign.execute();
        }
        if (i % kPhraseEvery == 0) {
            link.bindInt(1, i);
            link.bindInt(2, 1 + rnd.bounded(kWordCount));
            link.execute();
        }
    }
    t.commit();
}

// The database file of a scale, built unless a finished one is kept there.
QString DatabaseOf(const TScale& scale, const QString& base)
{
    const QString folder = base + QStringLiteral("/scale-") + QString::fromLatin1(scale.Name);
    const QString file = folder + QStringLiteral("/Kartov.krt");
    const QString done = folder + QStringLiteral("/complete");
    if (QFile::exists(done) && QFile::exists(file))
        return file;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const double s = WallSeconds([&] { BuildDatabase(scale, folder, file); });
    std::printf("built %s documents in %.1f s\n", scale.Name, s);
    std::fflush(stdout);
    QFile(done).open(QIODevice::WriteOnly);
    return file;
}

// The peak resident memory of the process so far, in MB.
double PeakResidentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

struct TFigures {
    double OpenSeconds = 0;
    double TreeSeconds = 0;
    double AndSeconds = 0;
    double AndManagerSeconds = 0;
    int AndRows = 0;
    double PhraseSeconds = 0;
    double PhraseManagerSeconds = 0;
    int PhraseRows = 0;
    double PeakMB = 0;
};

void SetChecked(TMainForm& form, const char* action, bool on)
{
    if (form.Actions().Action(QLatin1String(action))->isChecked() != on)
        form.Actions().Execute(QLatin1String(action));
}

// The best of kRuns runs of the search into the window, its first screen painted.
double BestSearch(TMainForm& form, const TDBSuchAuftrag& request, int& rows)
{
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        best = std::min(best, WallSeconds([&] {
            form.RunSearch(request);
            QCoreApplication::processEvents();
        }));
    }
    rows = form.FileList1->Model().Count();
    return best;
}

// The best of kRuns runs of the database manager's search alone into a plain list: the
// statement, the rows' records and their sizes and dates, without the window.
double BestManagerSearch(const TDBSuchAuftrag& request)
{
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        TFileInfos results;
        best = std::min(best, WallSeconds([&] { DatabaseManager.SearchAll(request, results); }));
    }
    return best;
}

TFigures Measure(const QString& database)
{
    TFigures f;
    WriteServers({database});
    std::unique_ptr<TMainForm> form;
    f.OpenSeconds = WallSeconds([&] {
        form = std::make_unique<TMainForm>();
        form->resize(1200, 800);
        form->show();
        QElapsedTimer t;
        t.start();
        while (!form->StartupDone() && t.elapsed() < 600000)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
    TCategoryTreeCore& core = form->Baum1->Core();
    if (!form->StartupDone() || !CategoryNamed(*form->Baum1, QStringLiteral("Zweig1"))) {
        std::printf("the window did not start over %s\n", qPrintable(database));
        return f;
    }
    const int32_t serverID = core.Root(0)->Entry.EntID;
    f.TreeSeconds = WallSeconds([&] {
        form->Baum1->ReloadSubtree(serverID, -1, true);
        QCoreApplication::processEvents();
    });

    // The AND of two branches with their sub-categories.
    core.ClearMarks();
    SetChecked(*form, "TrichterAction", true);
    core.SetMarked(CategoryNamed(*form->Baum1, QStringLiteral("Zweig1")), true);
    core.SetMarked(CategoryNamed(*form->Baum1, QStringLiteral("Zweig5")), true);
    SetChecked(*form, "KatUndOderAction", true);
    SetChecked(*form, "SBEinAusBlendenAction", false);
    form->MainLayout.SuchBegriffeMemo->clear();
    const TDBSuchAuftrag andRequest = form->BuildSearchRequest(0);
    f.AndSeconds = BestSearch(*form, andRequest, f.AndRows);
    const double andPeak = PeakResidentMB();

    // One word of the phrases.
    core.ClearMarks();
    SetChecked(*form, "KatUndOderAction", false);
    SetChecked(*form, "SBEinAusBlendenAction", true);
    form->MainLayout.SuchBegriffeMemo->setPlainText(QStringLiteral("holiday"));
    const TDBSuchAuftrag phraseRequest = form->BuildSearchRequest(0);
    f.PhraseSeconds = BestSearch(*form, phraseRequest, f.PhraseRows);
    f.PeakMB = std::max(andPeak, PeakResidentMB());

    // The manager alone, after the peak is taken: its plain lists come on top of the window's.
    f.AndManagerSeconds = BestManagerSearch(andRequest);
    f.PhraseManagerSeconds = BestManagerSearch(phraseRequest);

    form.reset();
    DatabaseManager.CloseAll();
    return f;
}

void PrintRow(const char* what, double small, double large, const char* unit)
{
    std::printf("%-34s %12.1f %12.1f %10.2f  %s\n", what, small, large, small > 0 ? large / small : 0.0, unit);
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

} // namespace

int main(int argc, char** argv)
{
    const QString home = UsePrivateHome();
    QApplication app(argc, argv);
    TWindowBenchUnits units(home);
    Optionen.MitGroesseUndZeit = true;

    const QString kept = qEnvironmentVariable("KARTOVIA_SCALE_DIR");
    const QString base = kept.isEmpty() ? Scratch().path() : kept;
    const QString small = DatabaseOf(kSmall, base);
    const QString large = DatabaseOf(kLarge, base);

    const TFigures s = Measure(small);
    const TFigures l = Measure(large);

    std::printf("\n%-34s %12s %12s %10s\n", "scale", kSmall.Name, kLarge.Name, "ratio");
    PrintRow("open to status ready", s.OpenSeconds * 1e3, l.OpenSeconds * 1e3, "ms");
    PrintRow("first level of the tree", s.TreeSeconds * 1e3, l.TreeSeconds * 1e3, "ms");
    PrintRow("AND of two groups into the window", s.AndSeconds * 1e3, l.AndSeconds * 1e3, "ms");
    PrintRow("  of it the manager's search", s.AndManagerSeconds * 1e3, l.AndManagerSeconds * 1e3, "ms");
    PrintRow("  rows", s.AndRows, l.AndRows, "");
    PrintRow("1 phrase into the window", s.PhraseSeconds * 1e3, l.PhraseSeconds * 1e3, "ms");
    PrintRow("  of it the manager's search", s.PhraseManagerSeconds * 1e3, l.PhraseManagerSeconds * 1e3, "ms");
    PrintRow("  rows", s.PhraseRows, l.PhraseRows, "");
    PrintRow("peak resident memory", s.PeakMB, l.PeakMB, "MB");

    const bool openMet = l.OpenSeconds < 2.0;
    const double andRatio = s.AndSeconds > 0 ? l.AndSeconds / s.AndSeconds : 0.0;
    const double phraseRatio = s.PhraseSeconds > 0 ? l.PhraseSeconds / s.PhraseSeconds : 0.0;
    std::printf("\ngoal: open to ready under 2 s at 1M: %.2f s, %s\n", l.OpenSeconds, Verdict(openMet));
    std::printf("goal: AND search at most 12x its 100k time: %.2fx, %s\n", andRatio, Verdict(andRatio <= 12.0));
    std::printf("goal: phrase search at most 12x its 100k time: %.2fx, %s\n", phraseRatio, Verdict(phraseRatio <= 12.0));
    std::printf("goal: peak memory under 400 MB at 1M: %.0f MB, %s\n", l.PeakMB, Verdict(l.PeakMB < 400.0));
    return 0;
}
