/*
 * Moves typed messages over a stream socket, each an eight-byte header followed by its payload.
 * SendMessage and ReadMessage handle whole messages; TWireOut and TWireIn pack and unpack the
 * fields inside a payload. Fields carry no type or name and are read in the machine's own byte
 * order, so the reader must take them in the order they were written, on the same kind of machine.
 */
#include "mainwindow/scan/ScanWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kv::scanwire {

namespace {

// Sent just as it lies in memory. Length counts the payload without the header.
struct THeader {
    uint32_t Type;
    uint32_t Length;
};

using TClock = std::chrono::steady_clock;

// A begun message's rest must come within this; else the other side is taken as gone.
constexpr int kMessageRestMs = 10000;

// Waits until fd has bytes to read (or its end); timeoutMs < 0: without end.
TReadResult WaitReadable(int fd, int timeoutMs)
{
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return TReadResult::Closed;
        // Ok also covers a hang-up or an error on fd; the recv that follows tells these from data.
        return ready == 0 ? TReadResult::Timeout : TReadResult::Ok;
    }
}

// Reads exactly size bytes before the deadline (none with timeoutMs < 0).
TReadResult ReadExactly(int fd, char* out, size_t size, int timeoutMs, TClock::time_point start)
{
    size_t done = 0;
    // With size 0 the loop is skipped, so a message without payload needs no second wait.
    while (done < size) {
        int wait = -1;
        if (timeoutMs >= 0) {
            // The time left is worked out anew each round, so bytes that trickle in do not extend
            // the deadline: 4000 ms spent of 10000 leaves a wait of 6000.
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
            if (spent >= timeoutMs)
                return TReadResult::Timeout;
            wait = int(timeoutMs - spent);
        }
        const TReadResult ready = WaitReadable(fd, wait);
        if (ready != TReadResult::Ok)
            return ready;
        const ssize_t n = recv(fd, out + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return TReadResult::Closed;
        done += size_t(n);
    }
    return TReadResult::Ok;
}

} // namespace

TWireOut& TWireOut::Raw(const void* data, size_t size)
{
    m_bytes.append(static_cast<const char*>(data), size);
    return *this;
}

// The length goes first as four bytes: the text "adf" takes seven, a 3 and then its letters.
TWireOut& TWireOut::Bytes(const void* data, size_t size)
{
    U32(uint32_t(size));
    return Raw(data, size);
}

// A failure sticks: this and every later read give zeros, so a caller can read all fields and test
// Ok() once at the end.
bool TWireIn::Raw(void* out, size_t size)
{
    if (!m_ok || size_t(m_end - m_at) < size) {
        m_ok = false;
        std::memset(out, 0, size);
        return false;
    }
    std::memcpy(out, m_at, size);
    m_at += size;
    return true;
}

uint32_t TWireIn::U32()
{
    uint32_t v = 0;
    Raw(&v, sizeof v);
    return v;
}

int32_t TWireIn::I32()
{
    int32_t v = 0;
    Raw(&v, sizeof v);
    return v;
}

std::string TWireIn::Bytes()
{
    const uint32_t size = U32();
    // The length is checked against the bytes left before anything is allocated: a claimed 100
    // with 6 left gives an empty string and marks the input as failed.
    if (!m_ok || size_t(m_end - m_at) < size) {
        m_ok = false;
        return {};
    }
    std::string text(m_at, size);
    m_at += size;
    return text;
}

// Callers with several threads must hold a lock around this, since a short write is continued by a
// further sendmsg and another message could slip in between.
bool SendMessage(int fd, TMsg type, const void* data, size_t size)
{
    if (size > kMaxPayload)
        return false;
    THeader header{uint32_t(type), uint32_t(size)};
    iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(data), size}};
    msghdr message{};
    message.msg_iov = parts;
    // An empty message may come with a null data pointer, so its second part is left out.
    message.msg_iovlen = size ? 2 : 1;
    size_t left = sizeof header + size;
    while (left > 0) {
        // Without MSG_NOSIGNAL, writing after the other side has gone would raise SIGPIPE, which
        // ends the process by default; with it the call just fails.
        const ssize_t n = sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        left -= size_t(n);
        // A short write: go on after the bytes that went.
        size_t sent = size_t(n);
        // Skips the parts sent in full. With an 8-byte header and 100 bytes of payload, a write of
        // 50 drops the header and leaves sent at 42, so the payload goes on at byte 42 with 58 to
        // go.
        while (message.msg_iovlen > 0 && sent >= message.msg_iov[0].iov_len) {
            sent -= message.msg_iov[0].iov_len;
            ++message.msg_iov;
            --message.msg_iovlen;
        }
        if (message.msg_iovlen > 0) {
            message.msg_iov[0].iov_base = static_cast<char*>(message.msg_iov[0].iov_base) + sent;
            message.msg_iov[0].iov_len -= sent;
        }
    }
    return true;
}

TReadResult ReadMessage(int fd, int timeoutMs, TMsg& type, std::string& payload)
{
    // The wait is for a message to begin; once it has, it is read whole (its rest follows at
    // once), so a time-out never leaves half a message behind.
    if (const TReadResult ready = WaitReadable(fd, timeoutMs); ready != TReadResult::Ok)
        return ready;
    // Header and payload each get this time, so a call can last up to 20000 ms beyond timeoutMs.
    const int restMs = timeoutMs < 0 ? -1 : kMessageRestMs;
    THeader header{};
    if (ReadExactly(fd, reinterpret_cast<char*>(&header), sizeof header, restMs, TClock::now()) != TReadResult::Ok ||
        header.Length > kMaxPayload)
        return TReadResult::Closed;
    type = TMsg(header.Type);
    payload.resize(header.Length);
    // A time-out in the middle of a message is reported as Closed, because the next read would
    // start at the wrong byte.
    return ReadExactly(fd, payload.data(), payload.size(), restMs, TClock::now()) == TReadResult::Ok
               ? TReadResult::Ok
               : TReadResult::Closed;
}

} // namespace kv::scanwire
