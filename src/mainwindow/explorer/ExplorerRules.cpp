/*
 * Decides what the explorer panes may do with paths, as free functions that share no state and
 * look at the disk when asked. CreateFreeItem walks the numbered names that Candidate builds,
 * passes over the taken ones with EntryThere and leaves the making to a callback such as
 * MakeFolder. PlanTransfer sorts dropped or pasted items into those that go and those in conflict,
 * and moves nothing itself. OnSameFileSystem gives the kind of answer DropTransferMode falls back
 * on when no key decides.
 */
#include "mainwindow/explorer/ExplorerRules.h"

#include "common/FileOperations.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int WinExplorerListeIncrementalSearch(const QString& searchText, const QString& name)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (name.size() < searchText.size()) {
        // The shorter name sorts by its whole text, never as a match.
        const int order = collator.compare(searchText, name);
        // Collation can call two texts of different length equal; that gives 1 here, since 0 is
        // the answer for a match.
        return order < 0 ? -1 : 1;
    }
    const int order = collator.compare(searchText, name.left(searchText.size()));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString PopupTargetFolder(const QString& itemPath, bool isViewRoot, const QString& desktopDir)
{
    const QString path = isViewRoot ? desktopDir : itemPath;
    if (path.isEmpty())
        return {};
    const QFileInfo fi(path);
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    // A dangling link passes as an item and gives the folder it lies in; a path with nothing at it
    // gives an empty answer even when its parent exists.
    return QFileInfo(folder).isDir() && (fi.exists() || fi.isSymLink()) ? QDir::cleanPath(folder) : QString();
}

namespace {

bool EntryThere(const QString& path)
{
    struct stat st{};
    // lstat looks at the link itself, so a link whose target is gone still takes its name.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The candidate number n (1: the name itself).
QString Candidate(const QString& folder, const QString& name, bool isFolder, int n)
{
    if (n == 1)
        return QDir(folder).filePath(name);
    // A dot starts an extension only after the first character: for n = 2 "a.tar.gz" gives "a.tar
    // (2).gz", ".profile" gives ".profile (2)", and a folder "v1.2" gives "v1.2 (2)".
    const qsizetype dot = isFolder ? -1 : name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    return QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base, QString::number(n), ext));
}

constexpr int kLastCandidate = 1001;

} // namespace

QString FreeItemPath(const QString& folder, const QString& name, bool isFolder)
{
    for (int n = 1; n <= kLastCandidate; ++n) {
        const QString path = Candidate(folder, name, isFolder, n);
        if (!EntryThere(path))
            return path;
    }
    return {};
}

QString CreateFreeItem(const QString& folder, const QString& name, bool isFolder,
                       const std::function<int(const QString& path)>& make, QString& error)
{
    error.clear();
    if (folder.isEmpty() || name.isEmpty() || name.contains(u'/') || !QFileInfo(folder).isDir()) {
        error = QString::fromLocal8Bit(std::strerror(EINVAL));
        return {};
    }
    for (int n = 1; n <= kLastCandidate; ++n) {
        const QString path = Candidate(folder, name, isFolder, n);
        if (EntryThere(path))
            continue;
        const int rc = make(path);
        if (rc == 0)
            return path;
        // EEXIST means the name was taken between the look and the making, so the next number is
        // tried. Another error, such as EACCES, ends the loop with its text.
        if (rc != EEXIST) {
            error = QString::fromLocal8Bit(std::strerror(rc));
            return {};
        }
    }
    error = QString::fromLocal8Bit(std::strerror(EEXIST));
    return {};
}

int MakeFolder(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ? 0 : errno;
}

int MakeLinkTo(const QString& target, const QString& path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0 ? 0 : errno;
}

TTransferMode DropTransferMode(bool ctrl, bool shift, bool sameFileSystem)
{
    if (ctrl && !shift)
        return TTransferMode::Copy;
    if (shift && !ctrl)
        return TTransferMode::Move;
    // Both keys together count like no key at all.
    return sameFileSystem ? TTransferMode::Move : TTransferMode::Copy;
}

namespace {

// The device of a path, or of its nearest existing folder; 0 when none can be read.
dev_t DeviceOf(QString path)
{
    struct stat st{};
    while (!path.isEmpty()) {
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            return st.st_dev;
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return 0;
}

} // namespace

bool OnSameFileSystem(const QString& a, const QString& b)
{
    const dev_t da = DeviceOf(a);
    // 0 stands for a device that could not be read, so two unreadable paths do not count as one
    // file system.
    return da != 0 && da == DeviceOf(b);
}

TTransferPlan PlanTransfer(const QStringList& sources, const QString& targetFolder)
{
    TTransferPlan plan;
    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    for (const QString& source : sources) {
        const QString from = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
        const QFileInfo fi(from);
        const QString to = QDir(target).filePath(fi.fileName());
        // A folder never goes into itself or below itself, also not through a link that leads
        // there; nothing replaces what is there.
        const bool intoItself = fi.isDir() && !fi.isSymLink() && LiesInFolder(target, from);
        const bool taken = QFileInfo::exists(to) || QFileInfo(to).isSymLink();
        // An item dropped back into its own folder stays where it is.
        if (QDir::cleanPath(fi.absolutePath()) == target)
            continue;
        // An item already in the target also counts as taken, since its destination is the item
        // itself; the continue above has to come first or it would be reported as a conflict. A
        // dangling link is not gone: the link itself can still be carried over.
        const bool gone = !fi.exists() && !fi.isSymLink();
        if (gone || intoItself || taken)
            plan.Conflicts << from;
        else
            plan.Sources << from;
    }
    return plan;
}
