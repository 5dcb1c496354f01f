#pragma once
// Shared by the benches that drive the main window: the program's units over the private home
// with a standard database folder, empty files to drop, a category by name, and wall time.

#include "BenchHome.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <chrono>
#include <functional>

// The units of the program with the engine present and the install folder in home; the
// standard database of a bench lives there. Make after the application object.
struct TWindowBenchUnits {
    explicit TWindowBenchUnits(const QString& home)
    {
        SetEngineProbe([] { return true; });
        Optionen.InstallDir = home + QStringLiteral("/Programm/");
        QDir().mkpath(Optionen.InstallDir);
        DAOStatus = 2;
    }
    ProgramUnits Units;
};

// n empty files "f000000.txt"... in folder (made when missing).
inline QStringList MakeEmptyFiles(const QString& folder, int n)
{
    QDir().mkpath(folder);
    QStringList list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString path = folder + QStringLiteral("/f%1.txt").arg(i, 6, 10, QLatin1Char('0'));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        list << path;
    }
    return list;
}

// The first category (kind 2) of that description in tree order; null when there is none.
inline TCategoryNode* CategoryNamed(TCategoryTree& tree, const QString& description)
{
    TCategoryNode* found = nullptr;
    tree.Core().ForEach([&](TCategoryNode* n) {
        if (n->Entry.Kind == 2 && n->Entry.Description == description)
            found = n;
        return !found;
    });
    return found;
}

template <class F>
double WallSeconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the event loop until done answers true, for a minute at most; answers done().
inline bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
