// Speed of the mount watcher on a machine with 5,000 mounts: one change (a medium mounted, or
// unmounted again) read, parsed, diffed and the new mount classified by MountWatcher::Recheck,
// beside the bare read of the same table file. The run ends with the ratio (goal: at most 3).
#include "platform/Environment.h"
#include "platform/MountWatcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Lines in the table without the medium, the root line included; the medium's line comes on top,
// so the longer table has 5,001.
constexpr int kMounts = 5000;

// Both texts are built once, so a change costs one file write. The object is the current
// environment for as long as it lives, so it must be declared before a watcher that reads through
// it and outlive it.
class Table : public kv::Environment {
public:
    Table()
    {
        QByteArray text = "1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n";
        // Id 1 is the root line above, the parent of every mount here. The minor number 40 + i
        // keeps devices distinct: 0:42 for i = 2, up to 0:5040 for i = 5000.
        for (int i = 2; i <= kMounts; ++i)
            text += QByteArray::number(i) + " 1 0:" + QByteArray::number(40 + i) + " / /srv/containers/c" +
                    QByteArray::number(i) + "/rootfs rw,nosuid,nodev,relatime shared:" + QByteArray::number(i) +
                    " - overlay overlay rw,lowerdir=/var/lib/l" + QByteArray::number(i) + ",upperdir=/var/u\n";
        m_without = text;
        m_with = text + "9001 1 11:0 / /media/user/CD ro,nosuid - iso9660 /dev/sr0 ro\n";
        m_file = m_dir.path() + "/mountinfo";
        Write(false);
        // Comes last, when the file is already written, so a reader never meets a missing table.
        setCurrent(this);
    }
    // Without this the environment would keep a pointer to a destroyed object.
    ~Table() override { setCurrent(nullptr); }
    QString mountInfoPath() const override { return m_file; }
    QString sysBlockPath() const override { return m_dir.path() + "/block"; }
    void Write(bool withMedium) const
    {
        // As a local, the file is flushed and closed on return, before the timed read opens it.
        QFile f(m_file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(withMedium ? m_with : m_without);
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_without;
    QByteArray m_with;
};

std::map<std::string, double> g_seconds;

void BM_WatcherOneChange(benchmark::State& state)
{
    Table table;
    kv::MountWatcher watcher;
    int notified = 0;
    QObject::connect(&watcher, &kv::MountWatcher::shellNotify, [&notified](const TShellNotification&) { ++notified; });
    bool withMedium = false;
    double total = 0;
    for (auto _ : state) {
        // The constructor wrote the table without the medium, so flipping first makes even the
        // first pass a real change; 200 passes give 100 mounts and 100 unmounts.
        withMedium = !withMedium;
        table.Write(withMedium);
        // The clock starts after the write, so only the watcher's work counts.
        const auto start = std::chrono::steady_clock::now();
        watcher.Recheck();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        total += s;
    }
    // Exactly one notification per pass is expected; fewer would mean that the time covers missed
    // changes.
    if (notified != int(state.iterations()))
        state.SkipWithError("a change was not reported");
    g_seconds["watcher"] = total / double(state.iterations());
}

void BM_BareRead(benchmark::State& state)
{
    Table table;
    bool withMedium = false;
    double total = 0;
    for (auto _ : state) {
        withMedium = !withMedium;
        table.Write(withMedium);
        const auto start = std::chrono::steady_clock::now();
        QFile f(table.mountInfoPath());
        f.open(QIODevice::ReadOnly);
        // Uses the result, so the compiler cannot drop the read.
        benchmark::DoNotOptimize(f.readAll());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        total += s;
    }
    g_seconds["bare"] = total / double(state.iterations());
}

} // namespace

BENCHMARK(BM_WatcherOneChange)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRead)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave out either side, and a ratio needs both.
    if (g_seconds.count("watcher") && g_seconds.count("bare") && g_seconds["bare"] > 0)
        std::printf("one change on %d mounts: watcher %.1f us, bare read %.1f us, ratio %.2f (goal <= 3)\n", kMounts,
                    g_seconds["watcher"] * 1e6, g_seconds["bare"] * 1e6, g_seconds["watcher"] / g_seconds["bare"]);
    return 0;
}
