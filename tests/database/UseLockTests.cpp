// The use lock beside a database file: taken, seen by others, and removed by its last user,
// also when an opener found the file just before that user removed it.
#include "DbTestSupport.h"
#include "ExportTestFixture.h"

#include "database/engine/UseLock.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using kv::db::UseLock;
using namespace kvdbtest;

namespace {

// An exclusive lock on the lock file as another program's last user takes it to remove it.
int HoldExclusively(const QString& lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    return fd;
}

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(UseLock, AnOpenerThatLockedARemovedFileTakesTheNewOneAndIsSeen)
{
    TempFolder dir;
    const QString db = dir.file("Kartov.krt");
    ASSERT_TRUE(WriteBytes(db, "x"));
    const QString lockFile = UseLock::LockFileOf(db);
    const int removing = HoldExclusively(lockFile);

    // The opener finds the file while the other holds it, and waits, without a time-out of its
    // own: the removal takes a moment only and is no compaction.
    UseLock opener;
    std::atomic<bool> answered{false};
    bool got = false;
    std::thread open([&] {
        got = opener.acquireShared(db, 0, true);
        answered = true;
    });
    ::usleep(300 * 1000);
    EXPECT_FALSE(answered) << "the opener did not wait for the removal";
    ASSERT_EQ(::unlink(QFile::encodeName(lockFile).constData()), 0);
    ::close(removing);
    open.join();
    ASSERT_TRUE(got);
    EXPECT_TRUE(opener.holds());
    EXPECT_TRUE(QFileInfo::exists(lockFile)) << "the opener holds the file under the name, made anew";

    // So a compaction sees it, and it is removed when it ends.
    UseLock compaction;
    EXPECT_FALSE(compaction.tryExclusive(db));
    opener.release();
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_TRUE(compaction.tryExclusive(db));
    EXPECT_TRUE(QFileInfo::exists(lockFile));
    UseLock waiting;
    EXPECT_FALSE(waiting.acquireShared(db, 100, true)) << "a compaction is waited for a bounded time";
    compaction.release();
    EXPECT_FALSE(QFileInfo::exists(lockFile)) << "the compaction was the last user";
}

TEST(UseLock, TheLastOfSeveralUsersRemovesTheFileAndAReaderMakesNone)
{
    TempFolder dir;
    const QString db = dir.file("Kartov.krt");
    ASSERT_TRUE(WriteBytes(db, "x"));
    ASSERT_TRUE(QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    const QString lockFile = UseLock::LockFileOf(db);
    UseLock reader;
    EXPECT_TRUE(reader.acquireShared(db, 0, false));
    EXPECT_FALSE(reader.holds()) << "no writer, no lock file: the reader holds nothing";
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    {
        UseLock a;
        UseLock b;
        ASSERT_TRUE(a.acquireShared(db, 0, true));
        ASSERT_TRUE(b.acquireShared(db, 0, true));
        EXPECT_EQ(ModeOf(lockFile), mode_t(0660))
            << "whoever may use the database may lock it";
        ASSERT_TRUE(reader.acquireShared(db, 0, false));
        EXPECT_TRUE(reader.holds());
        a.release();
        EXPECT_TRUE(QFileInfo::exists(lockFile));
        reader.release();
        EXPECT_TRUE(QFileInfo::exists(lockFile));
    }
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    // A planted link under the lock file's name is never followed.
    const QString elsewhere = dir.file("elsewhere.txt");
    ASSERT_TRUE(WriteBytes(elsewhere, "theirs"));
    ASSERT_TRUE(QFile::link(elsewhere, lockFile));
    {
        UseLock a;
        EXPECT_TRUE(a.acquireShared(db, 0, true));
        EXPECT_FALSE(a.holds());
    }
    EXPECT_EQ(FileBytes(elsewhere), QByteArray("theirs"));
    EXPECT_TRUE(QFileInfo(lockFile).isSymLink());
}

} // namespace
