#pragma once
// A walk over a folder tree that cannot run in circles and never follows a link to a folder.
// Pre-order on an explicit stack, so depth costs memory, not stack. Each folder is read whole
// and closed before its sub-folders are opened; a sub-folder must still be the folder its
// parent listed (same device and inode) when it is opened, and each folder is walked once.
// The reading is behind an interface so tests can feed folders the file system cannot make.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

namespace kv {

struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FolderIdentity&) const = default;
};

// One folder as the reader found it: file names (everything that is neither a folder nor a
// link to one) and sub-folders (real folders only), names as raw bytes.
struct FolderListing {
    FolderIdentity self;
    bool pseudo = false; // a kernel file system that holds no user files
    QList<QByteArray> files;
    QList<std::pair<QByteArray, FolderIdentity>> folders;
};

class FolderReader {
public:
    virtual ~FolderReader() = default;
    // Reads the folder at path. followLink: the path may be a link to a folder (the start
    // folder as the user chose it); otherwise a link is refused. checkPseudo: the file system
    // changed from the parent's, so whether it is a pseudo one must be looked up. Answers 0 or
    // the errno of the failure.
    virtual int read(const QByteArray& path, bool followLink, bool checkPseudo, FolderListing& out) = 0;
};

// The reader over the real file system (open with O_DIRECTORY|O_NOFOLLOW, readdir, fstatat).
class PosixFolderReader final : public FolderReader {
public:
    int read(const QByteArray& path, bool followLink, bool checkPseudo, FolderListing& out) override;
};

// A folder that could not be taken, with the system's text for why.
struct WalkProblem {
    QString path;
    QString error;
};

// One folder handed to the visitor: its path (ending in "/"), its files sorted by name, and the
// token the visitor gave its parent folder (the start folder gets the walk's start token).
struct WalkFolder {
    QString path;
    QStringList files;
    int64_t parentToken = 0;
    int depth = 0;
};

class FolderVisitor {
public:
    virtual ~FolderVisitor() = default;
    struct Answer {
        bool stop = false;    // end the whole walk now
        bool descend = true;  // walk this folder's sub-folders
        int64_t token = 0;    // handed to the sub-folders as their parentToken
    };
    virtual Answer visit(const WalkFolder& folder) = 0;
};

struct WalkResult {
    bool started = false; // the start folder was absolute, existed and was read
    bool stopped = false; // the visitor ended the walk
    QList<WalkProblem> problems;
};

// Walks start (absolute, an existing folder) in pre-order, sub-folders in name order. Names
// that do not survive decoding and paths longer than PATH_MAX are skipped and reported, as are
// folders that cannot be read or changed while the walk ran. Exceptions of the visitor pass.
WalkResult WalkFolders(const QString& start, FolderVisitor& visitor, int64_t startToken = 0,
                       FolderReader* reader = nullptr);

// The decoded form of a file name's bytes, or none when decoding loses bytes.
bool DecodeFileName(const QByteArray& raw, QString& name);

} // namespace kv
