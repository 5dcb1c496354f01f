#include "ByteSource.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileByteSource::~TFileByteSource()
{
    Close();
}

uint16_t TFileByteSource::Open(const std::string& path)
{
    Close();
    // O_NONBLOCK keeps the open of a FIFO or device from waiting; only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return kTagOpenFailed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kTagOpenFailed;
    }
    Fd = fd;
    FileSize = static_cast<uint64_t>(st.st_size);
    return 0;
}

void TFileByteSource::Close()
{
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
    FileSize = 0;
}

void TFileByteSource::ReadAt(uint64_t offset, void* buffer, size_t count)
{
    if (Fd < 0)
        throw ETagSourceError(kTagReadError);
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const ssize_t got = ::pread(Fd, out, count, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ETagSourceError(errno == EIO ? kTagIOError : kTagReadError);
        }
        // The file got shorter since it was measured: others may write it while we read.
        if (got == 0)
            throw ETagSourceError(kTagReadError);
        out += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
}

void TMemoryByteSource::ReadAt(uint64_t offset, void* buffer, size_t count)
{
    if (offset > Length || count > Length - offset)
        throw ETagSourceError(kTagReadError);
    if (count > 0)
        std::memcpy(buffer, Bytes + offset, count);
}
