/*
 * Installs a program by copying it to a temporary file in the destination folder and renaming that
 * over the target. The one-argument overload only determines the running program; the other makes
 * the folder, compares the two files and starts the copy. Failures on the way come back as an
 * empty path.
 */
#include "common/InstallCopy.h"

#include "common/PathServices.h"
#include "common/StartupGlobals.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Device and inode identify a file, so links and different spellings of one path count as equal. A
// target that does not exist yet gives false.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool copyInto(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
    }
}

// Copies program to target through a temporary file beside it.
bool replaceWithCopy(const QString& program, const QString& target)
{
    const int in = ::open(QFile::encodeName(program).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    // Checked on the open descriptor, so the type and the mode belong to the very file that is
    // copied.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // Lies in the target's folder because rename cannot cross file systems. It removes itself on
    // each failing path until setAutoRemove(false).
    QTemporaryFile tmp(QFileInfo(target).absolutePath() + "/.kvinstall-XXXXXX");
    if (!tmp.open()) {
        ::close(in);
        return false;
    }
    bool ok = copyInto(in, tmp.handle());
    ::close(in);
    // The owner can always read, replace and run the copy: a program with mode 0555 is installed
    // as 0755.
    ok = ok && ::fchmod(tmp.handle(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR | S_IXUSR) == 0;
    ok = ok && ::fsync(tmp.handle()) == 0;
    tmp.close();
    ok = ok && ::rename(QFile::encodeName(tmp.fileName()).constData(),
                        QFile::encodeName(target).constData()) == 0;
    if (ok)
        tmp.setAutoRemove(false); // it is the target now
    return ok;
}

} // namespace

QString InstallCopyProgram(const QString& folder)
{
    // ExeName takes precedence; the environment is asked only when it is empty.
    const QString running = ExeName.isEmpty() ? kv::Environment::current().programPath() : ExeName;
    return InstallCopyProgram(folder, running);
}

QString InstallCopyProgram(const QString& folder, const QString& runningProgram)
{
    if (folder.isEmpty())
        return QString();
    const QString dir = ExpandPath(folder);
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
        return QString();
    const QString target = (dir.endsWith('/') ? dir : dir + '/') + QLatin1String(ExeFileName);
    // Never touch the target when it is the program that is running.
    if (sameFile(runningProgram, target))
        return target;
    // An existing target stays as it was when the copy fails, since only the final rename touches
    // it.
    if (runningProgram.isEmpty() || !replaceWithCopy(runningProgram, target))
        return QString();
    return target;
}
