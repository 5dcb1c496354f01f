// The file source: only regular files, never a blocking open, read errors as codes, and files
// far beyond 4 GiB.
#include "TagTestSupport.h"
#include "media/tags/MP3Interface.h"
#include "media/tags/id3.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tests reading tags from real files: special files, a huge sparse one, one that shrinks during
// the read, and reads past the end. TempFolder gives each test its own folder and removes it
// afterwards. Calls that could block run in a child process through RunWithDeadline, and
// TShrinkingSource wraps the file source to cut the file between opening and reading. The last
// test also checks the memory source for the same refusal of short reads.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the unique name over the six X characters, so this must be a writable
        // array.
        char name[] = "/tmp/kv_tags_XXXXXX";
        Path = mkdtemp(name);
    }
    // A symbolic link is removed itself, not its target, so the link to /dev/zero does no harm
    // here.
    ~TempFolder() { fs::remove_all(Path); }
    std::string File(const std::string& name) const { return (Path / name).string(); }
    // A failed ASSERT leaves only this function; the calling test goes on.
    void Write(const std::string& name, const TBytes& bytes) const
    {
        const int fd = ::open(File(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    fs::path Path;
};

// Runs what in a child process and answers its exit code, or -1 when it did not end in time:
// a regression that blocks fails the test instead of hanging it.
int RunWithDeadline(const std::function<int()>& what, std::chrono::milliseconds deadline)
{
    // The child works on a copy of the memory, so its exit code is the only result that gets back.
    // Its _exit skips exit handlers and leaves inherited output buffers unflushed, which would
    // otherwise print twice.
    const pid_t child = fork();
    if (child == 0)
        _exit(what());
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        // With WNOHANG the call returns 0 while the child still runs. An end by a signal gives -2,
        // apart from the -1 of a timeout.
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    // SIGKILL cannot be caught, so this wait ends, and it clears the dead child from the process
    // table.
    waitpid(child, &status, 0);
    return -1;
}

TEST(TagFileSource, SpecialFilesNamedMp3ReturnAtOnce)
{
    TempFolder tmp;
    ASSERT_EQ(mkfifo(tmp.File("fifo.mp3").c_str(), 0600), 0);
    // Opening follows the link to a device that delivers zeros without end; a reader going on to
    // the end of file would never finish.
    fs::create_symlink("/dev/zero", tmp.File("zero.mp3"));
    fs::create_directory(tmp.File("folder.mp3"));
    for (const char* name : {"fifo.mp3", "zero.mp3", "folder.mp3", "missing.mp3"}) {
        const std::string path = tmp.File(name);
        const int rc = RunWithDeadline(
            [&] {
                std::string t, ar, al, y, g, c;
                const bool found = GetMP3Info(path, t, ar, al, y, g, c);
                Tid3v2tag v2;
                Tid3tag v1;
                const bool codes = v2.LoadFromFile(path, 0) == Id3v2Code::OpenFailed
                                   && v1.LoadFromFile(path) == Id3v1Code::OpenFailed;
                const bool unknown = t == "?" && ar == "?" && al == "?" && y == "?" && g == "?" && c == "?";
                // A failed EXPECT in the child would not count in the parent, so all checks are
                // folded into 0 or 1.
                return !found && codes && unknown ? 0 : 1;
            },
            std::chrono::seconds(1));
        EXPECT_EQ(rc, 0) << name;
    }
}

TEST(TagFileSource, SparseFileBeyondFiveGiBWithId3v1Trailer)
{
    TempFolder tmp;
    const std::string path = tmp.File("big.mp3");
    // 5 GiB is 5368709120 bytes. Cut to 32 bits it would become 1 GiB, and the trailer would be
    // sought in the hole.
    const uint64_t size = uint64_t(5) << 30;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const TBytes trailer = Id3v1Trailer({"Far away", "Band", "Album", "2001", "end", 17});
    // Writing only at the far end leaves a hole before it, so the file takes hardly any disk
    // space.
    ASSERT_EQ(::pwrite(fd, trailer.data(), trailer.size(), static_cast<off_t>(size - 128)), 128);
    ::close(fd);
    ASSERT_EQ(fs::file_size(path), size);
    Tid3tag v1;
    EXPECT_EQ(v1.LoadFromFile(path), 0);
    EXPECT_EQ(v1.Title, "Far away");
    std::string t, ar, al, y, g, c;
    EXPECT_TRUE(GetMP3Info(path, t, ar, al, y, g, c));
    EXPECT_EQ(g, "Rock");
}

// Others may write the file while it is read: a file that shrinks gives a read error, never
// bytes that were not read.
class TShrinkingSource : public TByteSource {
public:
    TShrinkingSource(const std::string& path, uint64_t newSize) : Path(path), NewSize(newSize) { File.Open(path); }
    uint64_t Size() const override { return File.Size(); }
    void ReadAt(uint64_t offset, void* buffer, size_t count) override
    {
        // The cut happens inside the first ReadAt, so a size the reader asked for earlier no
        // longer holds.
        if (!Shrunk) {
            Shrunk = true;
            EXPECT_EQ(::truncate(Path.c_str(), static_cast<off_t>(NewSize)), 0);
        }
        File.ReadAt(offset, buffer, count);
    }

private:
    TFileByteSource File;
    std::string Path;
    uint64_t NewSize;
    bool Shrunk = false;
};

TEST(TagFileSource, FileShrinkingWhileReadGivesReadError)
{
    TempFolder tmp;
    TTagBuilder b;
    // The frames hold 200,000 bytes of data, far more than the 5000 that remain after the cut.
    for (int i = 0; i < 200; ++i)
        b.Frame("PRIV", TBytes(1000, uint8_t(i)));
    tmp.Write("shrink.mp3", b.Build());
    {
        // Cut right after the header has been read: the ring's first fill comes up short.
        TShrinkingSource source(tmp.File("shrink.mp3"), 5000);
        Tid3v2tag tag(1024);
        EXPECT_EQ(tag.LoadFromSource(source, 0), Id3v2Code::ReadError);
    }
    // The first part truncated the file on disk, so it is written anew.
    tmp.Write("shrink.mp3", b.Build() + Id3v1Trailer({"T", "A", "B", "1999", "", 1}));
    {
        // The trailer lies far beyond byte 100. The answer must be a read error, not the code for
        // a file without a tag.
        TShrinkingSource source(tmp.File("shrink.mp3"), 100);
        Tid3tag v1;
        EXPECT_EQ(v1.LoadFromSource(source), Id3v1Code::ReadError);
    }
}

TEST(TagFileSource, ReadsAtOffsetsAndRefusesShortReads)
{
    TempFolder tmp;
    tmp.Write("a.bin", Bytes("0123456789"));
    TFileByteSource file;
    ASSERT_EQ(file.Open(tmp.File("a.bin")), 0);
    EXPECT_EQ(file.Size(), 10u);
    char buf[4] = {};
    // 6 + 4 = 10 ends exactly at the file size and is still allowed.
    file.ReadAt(6, buf, 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    try {
        // 8 + 4 = 12 passes the end; the two bytes that exist must not be handed out as a success.
        file.ReadAt(8, buf, 4);
        ADD_FAILURE();
    } catch (const ETagSourceError& e) {
        EXPECT_EQ(e.Code, kTagReadError);
    }
    TMemoryByteSource memory(buf, 4);
    EXPECT_THROW(memory.ReadAt(1, buf, 4), ETagSourceError);
    // Cut to 32 bits, this offset would be 0 and the read would wrongly succeed.
    EXPECT_THROW(memory.ReadAt(uint64_t(1) << 40, buf, 1), ETagSourceError);
}

} // namespace
