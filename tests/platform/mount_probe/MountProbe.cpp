// Mounts and unmounts a tmpfs in a private mount namespace and counts how often the mount
// watcher reports a change. The host's mounts are never touched: the namespace is made first
// and "/" is made private in it before anything is mounted. Exit 0: the counts are printed;
// 77: the system refuses a private namespace (the reason on stderr); 1: a failure.
#include "platform/MountWatcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool WriteFile(const char* path, const QByteArray& text)
{
    FILE* f = std::fopen(path, "w");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.constData(), 1, size_t(text.size()), f) == size_t(text.size());
    return std::fclose(f) == 0 && ok;
}

// A private mount namespace (inside a user namespace when not root); false with the reason.
bool EnterPrivateNamespace(QByteArray& reason)
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    int flags = CLONE_NEWNS;
    if (uid != 0)
        flags |= CLONE_NEWUSER;
    if (unshare(flags) != 0) {
        reason = QByteArray("unshare: ") + std::strerror(errno);
        return false;
    }
    if (uid != 0) {
        if (!WriteFile("/proc/self/setgroups", "deny") ||
            !WriteFile("/proc/self/uid_map", QByteArray::number(0) + ' ' + QByteArray::number(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", QByteArray::number(0) + ' ' + QByteArray::number(gid) + " 1")) {
            reason = QByteArray("id maps: ") + std::strerror(errno);
            return false;
        }
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        reason = QByteArray("private /: ") + std::strerror(errno);
        return false;
    }
    return true;
}

double CpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for ms milliseconds.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // The namespace must be entered while the process has one thread.
    QByteArray reason;
    if (!EnterPrivateNamespace(reason)) {
        std::fprintf(stderr, "%s\n", reason.constData());
        return 77;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QByteArray target = QFile::encodeName(dir.path());

    kv::MountWatcher watcher;
    if (!watcher.isWatching()) {
        std::fprintf(stderr, "mountinfo not watched\n");
        return 1;
    }
    int changes = 0;
    QObject::connect(&watcher, &kv::MountWatcher::mountsChanged, [&changes](int, int) { ++changes; });

    QTextStream out(stdout);
    if (mount("kvprobe", target.constData(), "tmpfs", 0, "size=64k") != 0) {
        std::fprintf(stderr, "mount: %s\n", std::strerror(errno));
        return 77;
    }
    Spin(300);
    out << "after-mount " << changes << '\n';
    if (umount(target.constData()) != 0) {
        std::fprintf(stderr, "umount: %s\n", std::strerror(errno));
        return 1;
    }
    Spin(300);
    out << "after-umount " << changes << '\n';
    // Idle: a notifier that kept firing would burn the processor here.
    const double cpu = CpuSeconds();
    Spin(500);
    out << "idle-cpu-ms " << int((CpuSeconds() - cpu) * 1000) << '\n';
    out << "final " << changes << '\n';
    return 0;
}
