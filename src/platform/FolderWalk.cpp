/*
 * Lists a folder tree on disk and hands its folders to a visitor, parents before their
 * sub-folders. A reader turns one folder into raw names plus device and inode numbers. The walk
 * keeps a stack of folders still to open, compares each opened folder with what its parent listed,
 * and drops those already visited. Names stay raw bytes until they are decoded for the visitor,
 * and a name that does not survive the round trip goes to the problem list. The visitor's answer
 * decides whether sub-folders are pushed, and its token travels with them.
 */
#include "platform/FolderWalk.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace kv {

namespace {

// tmpfs is not in this list, so folders on it are walked like those on a disk.
bool IsPseudoFileSystem(long type)
{
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC:
    case HUGETLBFS_MAGIC:
    case NSFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case AUTOFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

struct CloseDir {
    void operator()(DIR* d) const { closedir(d); }
};

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

struct Pending {
    QByteArray path; // ends in "/"
    FolderIdentity expected;
    dev_t parentDevice = 0;
    int64_t parentToken = 0;
    int depth = 0;
};

} // namespace

// Decoding alone does not show a loss, so the name is encoded again and compared. With UTF-8 a
// lone byte FF becomes U+FFFD, which encodes to EF BF BD, so the answer is false; name is still
// filled and serves for the problem report.
bool DecodeFileName(const QByteArray& raw, QString& name)
{
    name = QFile::decodeName(raw);
    return QFile::encodeName(name) == raw;
}

int PosixFolderReader::read(const QByteArray& path, bool followLink, bool checkPseudo, FolderListing& out)
{
    out = FolderListing{};
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.constData(), flags);
    if (fd < 0)
        return errno;
    struct stat self {};
    if (fstat(fd, &self) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    // The identity comes from the open descriptor, not the path, so it describes the very folder
    // that is listed below.
    out.self = {self.st_dev, self.st_ino};
    if (checkPseudo) {
        struct statfs fs {};
        if (fstatfs(fd, &fs) == 0 && IsPseudoFileSystem(static_cast<long>(fs.f_type))) {
            out.pseudo = true;
            ::close(fd);
            return 0;
        }
    }
    // From here the DIR owns fd and closes it on every return; only when fdopendir fails is fd
    // still ours to close.
    std::unique_ptr<DIR, CloseDir> dir(fdopendir(fd));
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    const int dfd = dirfd(dir.get());
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                return errno;
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        unsigned char type = entry->d_type;
        struct stat st {};
        // Folders need the stat even when their type is known, because at a mount point it gives
        // the device and inode of the mounted folder, which are what opening it will show.
        if (type == DT_UNKNOWN || type == DT_DIR) {
            if (fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone since it was listed
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_DIR) {
            out.folders.append({QByteArray(name), FolderIdentity{st.st_dev, st.st_ino}});
            continue;
        }
        if (type == DT_LNK) {
            // A link to a folder is neither walked nor a file; a link to a file (or to nothing)
            // is a file like any other.
            struct stat target {};
            if (fstatat(dfd, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
                continue;
        }
        out.files.append(QByteArray(name));
    }
    return 0;
}

WalkResult WalkFolders(const QString& start, FolderVisitor& visitor, int64_t startToken, FolderReader* reader)
{
    WalkResult result;
    PosixFolderReader posix;
    FolderReader& source = reader ? *reader : posix;
    if (start.isEmpty() || !start.startsWith(QLatin1Char('/')))
        return result;

    QByteArray root = QFile::encodeName(start);
    if (!root.endsWith('/'))
        root += '/';
    std::set<FolderIdentity> visited;
    std::vector<Pending> stack;
    stack.push_back(Pending{root, {}, 0, startToken, 0});
    bool first = true;

    while (!stack.empty()) {
        Pending next = std::move(stack.back());
        stack.pop_back();
        QString path;
        DecodeFileName(next.path, path); // every pushed path decoded without loss
        if (next.path.size() >= PATH_MAX) {
            result.problems.append({path, ErrorText(ENAMETOOLONG)});
            continue;
        }
        FolderListing listing;
        const bool checkPseudo = first || next.expected.device != next.parentDevice;
        const int error = source.read(next.path, first, checkPseudo, listing);
        if (error != 0) {
            // A start folder that cannot be read is told by started staying false, not by a
            // problem entry.
            if (first)
                return result;
            result.problems.append({path, ErrorText(error)});
            continue;
        }
        if (!first && listing.self != next.expected) {
            // Not the folder the parent listed: replaced by another folder or a link meanwhile.
            result.problems.append({path, ErrorText(ESTALE)});
            continue;
        }
        first = false;
        result.started = true;
        if (listing.pseudo || !visited.insert(listing.self).second)
            continue;

        WalkFolder folder;
        folder.path = path;
        folder.parentToken = next.parentToken;
        folder.depth = next.depth;
        std::sort(listing.files.begin(), listing.files.end());
        for (const QByteArray& raw : listing.files) {
            QString name;
            if (!DecodeFileName(raw, name)) {
                result.problems.append({path + name, ErrorText(EILSEQ)});
                continue;
            }
            // PATH_MAX counts the closing null byte. With 4096, a folder path of 4000 bytes takes
            // a name of 95 bytes but not one of 96.
            if (next.path.size() + raw.size() >= PATH_MAX) {
                result.problems.append({path + name, ErrorText(ENAMETOOLONG)});
                continue;
            }
            folder.files.append(name);
        }
        const FolderVisitor::Answer answer = visitor.visit(folder);
        if (answer.stop) {
            result.stopped = true;
            return result;
        }
        if (!answer.descend)
            continue;
        std::sort(listing.folders.begin(), listing.folders.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // Pushed in reverse so the first name is walked first.
        for (auto it = listing.folders.rbegin(); it != listing.folders.rend(); ++it) {
            QString name;
            if (!DecodeFileName(it->first, name)) {
                result.problems.append({path + name, ErrorText(EILSEQ)});
                continue;
            }
            // Only an early skip. A folder reachable by two paths can be on the stack twice before
            // either is visited, so the insert after reading still decides.
            if (visited.count(it->second))
                continue;
            stack.push_back(Pending{next.path + it->first + '/', it->second, listing.self.device, answer.token,
                                    next.depth + 1});
        }
    }
    return result;
}

} // namespace kv
