#include "common/FileOperations.h"

#include "common/PathServices.h"
#include "common/Typen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool lexists(const QString& path)
{
    // lstat looks at the name itself, so a link whose target is gone still counts as occupying its
    // name. With stat such a name would look free.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isRealFolder(const QString& path)
{
    // A link to a folder answers false here, which keeps the recursive copy and removal in
    // moveItem away from the folder it points to.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hasWildcard(const QString& name)
{
    return name.contains('*') || name.contains('?');
}

QString fileNameOf(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; a path ending in "/"
    // gives an empty name.
    return path.mid(path.lastIndexOf('/') + 1);
}

// The sources with their wildcards expanded; wildcard := any source had one.
QStringList expandSources(const QStringList& source, bool filesOnly, bool& wildcard)
{
    wildcard = false;
    QStringList out;
    for (const QString& s : source) {
        const QString path = ExpandPath(s);
        const QString name = fileNameOf(path);
        // Only the last path component is tested, so "*" or "?" in a folder name is taken
        // literally.
        if (!hasWildcard(name)) {
            out.append(path);
            continue;
        }
        // Set even when nothing matches. That lets the callers tell an empty match, which succeeds
        // with nothing to do, from an empty source list, which is EINVAL.
        wildcard = true;
        // QDir would take "*.*" as names containing a dot, so "README" would be missed without
        // this.
        const QString pattern = name == QLatin1String("*.*") ? QStringLiteral("*") : name;
        QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::CaseSensitive;
        if (!filesOnly)
            filters |= QDir::Dirs | QDir::NoDotAndDotDot;
        const QDir dir(path.left(path.lastIndexOf('/') + 1));
        for (const QFileInfo& fi : dir.entryInfoList({pattern}, filters, QDir::Name))
            out.append(fi.absoluteFilePath());
    }
    return out;
}

// The target path of every source, or EINVAL.
int targetsFor(const QStringList& sources, const QStringList& dest, bool multiDest, bool wildcard,
               QStringList& targets)
{
    targets.clear();
    if (multiDest) {
        // A wildcard can expand to any number of sources, so it cannot be paired with a fixed list
        // of targets. Otherwise targets[i] belongs to sources[i], and the callers index both lists
        // with the same i.
        if (wildcard || dest.size() != sources.size())
            return EINVAL;
        for (const QString& d : dest) {
            if (d.isEmpty())
                return EINVAL;
            targets.append(ExpandPath(d));
        }
        return 0;
    }
    if (dest.size() != 1 || dest.first().isEmpty())
        return EINVAL;
    const QString d = ExpandPath(dest.first());
    // The trailing slash is looked for in the text as the caller gave it, not in the expanded
    // path.
    const bool intoFolder = wildcard || sources.size() > 1 || dest.first().endsWith('/') ||
                            QFileInfo(d).isDir();
    if (!intoFolder) {
        targets.append(d);
        return 0;
    }
    // mkpath also succeeds for a folder that already exists. The folder is made here, before the
    // callers check the sources and targets, so it can remain after a refused run.
    if (!QDir().mkpath(d))
        return errno ? errno : EACCES;
    for (const QString& s : sources)
        targets.append(d == QLatin1String("/") ? "/" + fileNameOf(s) : d + '/' + fileNameOf(s));
    return 0;
}

int copyBytes(int from, int to)
{
    // write may take fewer bytes than offered, so the inner loop goes on from done: of 65536 bytes
    // read, a first write of 40000 leaves 25536 for the next. Calls interrupted by a signal
    // (EINTR) are repeated.
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += w;
        }
    }
}

// One file under a temporary name beside target, then renamed without replacing. With
// noFollow a source that is a link is not opened (ELOOP).
int copyFileNoReplace(const QString& source, const QString& target, bool durable, bool noFollow = false)
{
    if (lexists(target))
        return EEXIST;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (in < 0)
        return errno;
    struct stat st;
    int rc = ::fstat(in, &st) == 0 ? 0 : errno;
    if (rc == 0 && !S_ISREG(st.st_mode))
        rc = S_ISDIR(st.st_mode) ? EISDIR : EINVAL; // devices and pipes are not documents
    if (rc != 0) {
        ::close(in);
        return rc;
    }
    QTemporaryFile tmp(QFileInfo(target).absolutePath() + "/.kvcopy-XXXXXX");
    if (!tmp.open()) {
        ::close(in);
        return EACCES;
    }
    rc = copyBytes(in, tmp.handle());
    ::close(in);
    if (rc == 0 && ::fchmod(tmp.handle(), st.st_mode & 07777) != 0)
        rc = errno;
    if (rc == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(tmp.handle(), times) != 0)
            rc = errno;
    }
    // A move removes the source next, so its copy must be on the disk first.
    if (rc == 0 && durable && ::fsync(tmp.handle()) != 0)
        rc = errno;
    tmp.close();
    if (rc == 0)
        rc = RenameNoReplace(tmp.fileName(), target);
    if (rc == 0)
        tmp.setAutoRemove(false); // it has its final name now
    return rc;
}

// One entry of a folder tree to copy, by its path below the tree's top.
struct TTreeItem {
    QString Relative;
    enum class TKind { Folder, File, Link } Kind = TKind::File;
    QByteArray LinkTarget;
    mode_t Mode = 0;
};

bool SameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether path, or the nearest folder of it that exists, lies in folder or is folder itself:
// the real folders are compared (device and inode of path and each of its ancestors), so a
// link that leads back into folder is seen through.
bool InsideFolder(const QString& path, const struct stat& folder)
{
    QFileInfo info(path);
    while (!info.exists() && !info.isSymLink() && info.absolutePath() != info.absoluteFilePath())
        info = QFileInfo(info.absolutePath());
    QString real = info.canonicalFilePath();
    while (!real.isEmpty()) {
        struct stat st;
        if (::stat(QFile::encodeName(real).constData(), &st) == 0 && SameNode(st, folder))
            return true;
        if (real == QLatin1String("/"))
            break;
        real = QFileInfo(real).absolutePath();
    }
    return false;
}

// The whole listing of a tree, read before anything is made, folders before what is in them.
// A folder met twice (a bind mount of an ancestor) is a loop.
int ListTree(const QString& source, const QString& relative, QList<struct stat>& folders, QList<TTreeItem>& items)
{
    const QString folder = relative.isEmpty() ? source : source + '/' + relative;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString rel = relative.isEmpty() ? name : relative + '/' + name;
        const QByteArray path = QFile::encodeName(source + '/' + rel);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            return errno;
        TTreeItem item;
        item.Relative = rel;
        item.Mode = st.st_mode & 07777;
        if (S_ISLNK(st.st_mode)) {
            item.Kind = TTreeItem::TKind::Link;
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
            if (n < 0)
                return errno;
            target.truncate(n);
            item.LinkTarget = target;
            items.append(item);
        } else if (S_ISDIR(st.st_mode)) {
            for (const struct stat& seen : folders)
                if (SameNode(seen, st))
                    return ELOOP;
            item.Kind = TTreeItem::TKind::Folder;
            items.append(item);
            folders.append(st);
            if (const int rc = ListTree(source, rel, folders, items))
                return rc;
        } else if (S_ISREG(st.st_mode)) {
            items.append(item);
        }
        // Devices, pipes and sockets are no documents and are left out.
    }
    return 0;
}

// Removes what a failed copy made, the deepest first; whatever someone else put into those
// folders meanwhile stays, and with it the folder that holds it.
void RemoveMade(const QStringList& made)
{
    for (qsizetype i = made.size() - 1; i >= 0; --i) {
        const QByteArray path = QFile::encodeName(made.at(i));
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            ::rmdir(path.constData());
        else
            ::unlink(path.constData());
    }
}

// A folder and everything in it; links are copied as links, never followed. The source's
// whole listing is read first, a target inside the source (also through a link) is refused
// with EINVAL before anything is made, and a failed copy removes everything it made.
int copyTreeNoReplace(const QString& source, const QString& target, bool durable)
{
    struct stat st;
    if (::lstat(QFile::encodeName(source).constData(), &st) != 0)
        return errno;
    if (InsideFolder(target, st))
        return EINVAL; // as rename(2) answers for a folder moved into itself
    QList<struct stat> folders{st};
    QList<TTreeItem> items;
    if (const int rc = ListTree(source, QString(), folders, items))
        return rc;
    if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0)
        return errno; // EEXIST for an existing target
    QStringList made{target};
    for (const TTreeItem& item : items) {
        const QString to = target + '/' + item.Relative;
        int rc = 0;
        switch (item.Kind) {
        case TTreeItem::TKind::Link:
            rc = ::symlink(item.LinkTarget.constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
            break;
        case TTreeItem::TKind::Folder:
            rc = ::mkdir(QFile::encodeName(to).constData(), 0700) == 0 ? 0 : errno;
            break;
        case TTreeItem::TKind::File:
            rc = copyFileNoReplace(source + '/' + item.Relative, to, durable);
            break;
        }
        if (rc != 0) {
            RemoveMade(made);
            return rc;
        }
        made.append(to);
    }
    // The folders get their modes last: a read-only folder must first be filled.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items.at(i).Kind == TTreeItem::TKind::Folder)
            ::chmod(QFile::encodeName(target + '/' + items.at(i).Relative).constData(), items.at(i).Mode);
    }
    ::chmod(QFile::encodeName(target).constData(), st.st_mode & 07777);
    return 0;
}

int copyItem(const QString& source, const QString& target, bool durable)
{
    return isRealFolder(source) ? copyTreeNoReplace(source, target, durable)
                                : copyFileNoReplace(source, target, durable);
}

// Whether a path lies in the "files" folder of a freedesktop trash: $XDG_DATA_HOME/Trash,
// <top>/.Trash/<uid> or <top>/.Trash-<uid>.
bool IsInTrash(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute())
        return false;
    // For "/x/Trash/files/a.txt" dir is "files" and its parent "Trash" decides. For
    // "/x/.Trash/1000/files/a.txt" the parent is "1000", so one more step up is needed below.
    QDir dir = info.dir();
    if (dir.dirName() != QLatin1String("files") || !dir.cdUp())
        return false;
    const QString trash = dir.dirName();
    if (trash == QLatin1String("Trash") || trash.startsWith(QLatin1String(".Trash-")))
        return true;
    return dir.cdUp() && dir.dirName() == QLatin1String(".Trash");
}

// Moves a file to the trash; false when it is still where it was. QFile::moveToTrash of
// Qt 6.4 answers true even when it found no trash folder, having moved the file into "files"
// below the current folder instead: such a move is undone and counts as refused.
bool MoveToTrashChecked(const QString& path)
{
    QFile file(path);
    if (!file.moveToTrash())
        return false;
    // After a successful moveToTrash the QFile object carries the new path, which shows where the
    // file really went.
    const QString moved = file.fileName();
    if (IsInTrash(moved))
        return true;
    const QFileInfo movedInfo(moved);
    QDir base = movedInfo.dir();
    base.cdUp();
    // QFile::rename does not overwrite, so anything that has taken the old name meanwhile is kept.
    // The exception names both paths, as the file is then neither in the trash nor in its old
    // place.
    if (!QFile::rename(moved, path))
        throw EFehler(QStringLiteral("\"%1\" liegt nach einem misslungenen Papierkorb-Verschieben unter \"%2\".")
                          .arg(path, movedInfo.absoluteFilePath()));
    QFile::remove(base.filePath(QStringLiteral("info/") + movedInfo.fileName() + QStringLiteral(".trashinfo")));
    // rmdir removes empty folders only, so folders that hold anything else survive.
    base.rmdir(QStringLiteral("files"));
    base.rmdir(QStringLiteral("info"));
    return false;
}

int moveItem(const QString& source, const QString& target, TExistingTarget existing)
{
    if (!lexists(source))
        return ENOENT;
    if (source == target)
        return 0;
    if (lexists(target)) {
        if (existing == TExistingTarget::Refuse)
            return EEXIST;
        if (!MoveToTrashChecked(target))
            return EEXIST; // it could not be put aside safely, so it stays
    }
    int rc = RenameNoReplace(source, target);
    if (rc != EXDEV)
        return rc;
    // Another file system: copy under the target name, then remove the source.
    const bool folder = isRealFolder(source);
    rc = copyItem(source, target, true); // a failed copy removes what it made
    if (rc != 0)
        return rc;
    const bool removed = folder ? QDir(source).removeRecursively() : QFile::remove(source);
    return removed ? 0 : EACCES;
}

} // namespace

bool DeleteToRecycleBin(const QString& fileName)
{
    if (fileName.isEmpty() || !lexists(fileName))
        return false;
    return MoveToTrashChecked(fileName);
}

int RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    int e = errno;
    // These codes say that the flag is not supported. Any other one is the real answer, including
    // the EXDEV that moveItem waits for.
    if (e != EINVAL && e != ENOSYS && e != ENOTSUP)
        return e;
    // The file system cannot refuse by itself: a hard link refuses an existing name.
    struct stat st;
    if (::lstat(f.constData(), &st) != 0)
        return errno;
    // Folders cannot be hard-linked, so they go straight to the check below.
    if (!S_ISDIR(st.st_mode)) {
        if (::link(f.constData(), t.constData()) == 0) {
            // Between link and unlink the file has both names. If the old name cannot be removed,
            // the new one is taken back.
            if (::unlink(f.constData()) == 0)
                return 0;
            e = errno;
            ::unlink(t.constData());
            return e;
        }
        e = errno;
        if (e == EEXIST || e == EXDEV || e == ENOENT || e == EACCES)
            return e;
    }
    // No hard links either: check, then rename (a narrow race remains on such file systems).
    if (::lstat(t.constData(), &st) == 0)
        return EEXIST;
    return ::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
}

int ShellCopyFiles(bool& aborted, const QStringList& source, const QStringList& dest, bool multiDest,
                   bool filesOnly, const QString& progressTitle, const TFileProgress& progress,
                   QStringList* linksNotFollowed)
{
    aborted = false;
    bool wildcard = false;
    const QStringList sources = expandSources(source, filesOnly, wildcard);
    if (sources.isEmpty() && !wildcard)
        return EINVAL;
    QStringList targets;
    if (const int rc = targetsFor(sources, dest, multiDest, wildcard, targets))
        return rc;
    auto isLink = [](const QString& path) {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
    };
    // Refuse before copying anything: a missing source or any existing target.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (!lexists(sources[i]))
            return ENOENT;
        if (linksNotFollowed && isLink(sources[i]))
            continue;
        if (lexists(targets[i]))
            return EEXIST;
    }
    const bool report = !progressTitle.isEmpty() && progress;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (report && !progress(progressTitle, fileNameOf(sources[i]), static_cast<int>(i),
                                static_cast<int>(sources.size()))) {
            aborted = true;
            return ECANCELED;
        }
        if (linksNotFollowed) {
            // A link is neither followed nor copied; one put there after the look is not
            // opened either (ELOOP).
            const int rc = isLink(sources[i]) ? ELOOP
                           : isRealFolder(sources[i]) ? copyTreeNoReplace(sources[i], targets[i], false)
                                                      : copyFileNoReplace(sources[i], targets[i], false, true);
            if (rc == ELOOP) {
                linksNotFollowed->append(sources[i]);
                continue;
            }
            if (rc != 0)
                return rc;
            continue;
        }
        if (const int rc = copyItem(sources[i], targets[i], false))
            return rc;
    }
    if (report)
        progress(progressTitle, QString(), static_cast<int>(sources.size()), static_cast<int>(sources.size()));
    return 0;
}

int ShellMoveFiles(const QStringList& source, const QString& dest, TExistingTarget existing)
{
    bool wildcard = false;
    const QStringList sources = expandSources(source, true, wildcard);
    if (sources.isEmpty() && !wildcard)
        return EINVAL;
    QStringList targets;
    if (const int rc = targetsFor(sources, {dest}, false, wildcard, targets))
        return rc;
    // With ToTrash the existing targets are left to moveItem, which puts each aside just before
    // its own move.
    if (existing == TExistingTarget::Refuse) {
        for (const QString& t : targets)
            if (lexists(t))
                return EEXIST;
    }
    for (qsizetype i = 0; i < sources.size(); ++i)
        if (const int rc = moveItem(sources[i], targets[i], existing))
            return rc;
    return 0;
}

bool LiesInFolder(const QString& path, const QString& folder)
{
    struct stat st;
    return isRealFolder(folder) && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && InsideFolder(path, st);
}

bool IsSameFile(const QString& a, const QString& b)
{
    struct stat sa{};
    struct stat sb{};
    if (::lstat(QFile::encodeName(a).constData(), &sa) != 0 || ::lstat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    // Inode numbers are unique only within one device, so both must agree. Two hard links to one
    // file count as the same.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int MoveFileTo(const QString& source, const QString& target, TExistingTarget existing)
{
    if (source.isEmpty() || target.isEmpty())
        return EINVAL;
    if (isRealFolder(target))
        return EISDIR;
    // Identical names pass on to moveItem, which answers 0 for them.
    if (source != target && IsSameFile(source, target))
        return EINVAL;
    return moveItem(source, target, existing);
}

int ShellRenameFile(const QString& oldName, const QString& newName)
{
    if (oldName.isEmpty() || newName.isEmpty())
        return EINVAL;
    return RenameNoReplace(ExpandPath(oldName), ExpandPath(newName));
}

void ExistingFilesList(const TFileInfos& files, QString& list)
{
    // Files "/a" and "/b" give "/a", zero, "/b", zero, zero; with no existing file only the
    // closing zero is added.
    for (const TFileInfo& f : files) {
        if (!f.FullPath.isEmpty() && QFileInfo::exists(f.FullPath)) {
            list += f.FullPath;
            list += QChar(0);
        }
    }
    list += QChar(0);
}
