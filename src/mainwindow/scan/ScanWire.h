#pragma once
// The messages between the program and its scan host, the small process that runs the
// scanner's driver (see ScanHost.h). Each message is a header (type, payload length) and the
// payload, written over a local stream socket; numbers are in the machine's own order, since
// both ends are one program on one machine. Plain C++: the host side uses no Qt.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::scanwire {

// Raised whenever a message's layout changes: the program refuses a host of another version.
constexpr uint32_t kProtocolVersion = 1;

enum class TMsg : uint32_t {
    // Program to host. Every request but Start, Cancel and Exit gets one Reply.
    Hello = 1,      // starts the driver library; Reply: status, protocol version
    Devices = 2,    // Reply: status, count, then name, vendor, model, type of each
    Open = 3,       // name; Reply: status, status text
    Close = 4,      // Reply: empty
    FindOption = 5, // name; Reply: see ScanHost.cpp (WriteOption)
    SetValue = 6,   // index, value bytes; Reply: status, status text
    Start = 7,      // until empty (0/1); the reading messages below follow
    Cancel = 8,     // stops a running reading
    Exit = 9,       // closes the device, ends the driver library and the host
    // Host to program.
    Reply = 100,
    Frame = 101,    // format, last frame, bytes per line, pixels per line, lines, depth
    Data = 102,     // raw frame bytes
    FrameEnd = 103, // the frame's last byte came
    Ended = 104,    // how the reading ended (TScanEnd's value), the driver's text
};

// The largest payload either side accepts: a reading's data comes in 64 KiB pieces.
constexpr uint32_t kMaxPayload = 16u << 20;

// Builds a payload.
class TWireOut {
public:
    TWireOut& U32(uint32_t v) { return Raw(&v, sizeof v); }
    TWireOut& I32(int32_t v) { return Raw(&v, sizeof v); }
    TWireOut& Bytes(const void* data, size_t size);
    TWireOut& Text(const std::string& text) { return Bytes(text.data(), text.size()); }
    const std::string& Payload() const { return m_bytes; }

private:
    TWireOut& Raw(const void* data, size_t size);
    std::string m_bytes;
};

// Reads a payload; a read past its end yields zeros and marks the payload as damaged.
class TWireIn {
public:
    explicit TWireIn(const std::string& payload) : m_at(payload.data()), m_end(payload.data() + payload.size()) {}
    uint32_t U32();
    int32_t I32();
    std::string Bytes();
    bool Ok() const { return m_ok; }

private:
    bool Raw(void* out, size_t size);
    const char* m_at;
    const char* m_end;
    bool m_ok = true;
};

// Sends one whole message; false when the other side is gone. Never raises SIGPIPE.
bool SendMessage(int fd, TMsg type, const void* data, size_t size);
inline bool SendMessage(int fd, TMsg type, const std::string& payload = {})
{
    return SendMessage(fd, type, payload.data(), payload.size());
}

enum class TReadResult { Ok, Timeout, Closed };
// Reads one message, waiting at most timeoutMs for it (-1: without end). Closed also for a
// message that breaks the layout (a payload above kMaxPayload).
TReadResult ReadMessage(int fd, int timeoutMs, TMsg& type, std::string& payload);

} // namespace kv::scanwire
