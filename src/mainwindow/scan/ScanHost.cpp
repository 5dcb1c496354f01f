#include "mainwindow/scan/ScanHost.h"

#include "mainwindow/scan/ScanHostProcess.h"
#include "mainwindow/scan/ScanWire.h"

#include <sane/sane.h>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_hostRunning{false};

} // namespace

// Drivers read in threads of their own and stop them with pthread_cancel, set to act at any
// instruction: a reader can die inside the allocator with its lock held (SANE's test driver
// does so at the end of every pass), and each later allocation of the process then waits for
// ever. In the host such threads are kept to deferred cancellation: they end at their next
// blocking call (a read, a write, a sleep), which every reader loop makes. The program
// exports this symbol (see its CMakeLists), so the drivers it loads call this one.
extern "C" int pthread_setcanceltype(int type, int* oldType) noexcept
{
    using TReal = int (*)(int, int*);
    static const TReal real = reinterpret_cast<TReal>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (g_hostRunning && type == PTHREAD_CANCEL_ASYNCHRONOUS)
        type = PTHREAD_CANCEL_DEFERRED;
    return real ? real(type, oldType) : ENOSYS;
}

namespace kv::scanhost {

namespace {

using namespace kv::scanwire;

// How a reading ended; the values of TScanEnd.
enum : uint32_t { kDone = 0, kNoDocuments = 1, kCancelled = 2, kError = 3 };

class THost {
public:
    explicit THost(int fd) : m_fd(fd) {}

    int Run()
    {
        TMsg type{};
        std::string payload;
        while (ReadMessage(m_fd, -1, type, payload) == TReadResult::Ok) {
            if (type == TMsg::Exit)
                break;
            Handle(type, payload);
        }
        // Asked to end, or the program went away: the device is let go in either case.
        StopReading();
        if (m_handle)
            sane_close(m_handle);
        if (m_inited)
            sane_exit();
        return 0;
    }

private:
    void Reply(const TWireOut& out)
    {
        const std::lock_guard<std::mutex> lock(m_sendLock);
        SendMessage(m_fd, TMsg::Reply, out.Payload());
    }

    void Send(TMsg type, const void* data, size_t size)
    {
        const std::lock_guard<std::mutex> lock(m_sendLock);
        SendMessage(m_fd, type, data, size);
    }

    static std::string StatusText(SANE_Status status)
    {
        const char* text = sane_strstatus(status);
        return text ? text : std::string();
    }

    void Handle(TMsg type, const std::string& payload)
    {
        TWireIn in(payload);
        TWireOut out;
        if (!m_reading && m_reader.joinable())
            m_reader.join(); // the last reading's thread, done but for its return
        // Only a cancel reaches a running reading; the program asks nothing else meanwhile.
        if (m_reading && type != TMsg::Cancel) {
            Reply(out.I32(SANE_STATUS_DEVICE_BUSY).Text(StatusText(SANE_STATUS_DEVICE_BUSY)));
            return;
        }
        switch (type) {
        case TMsg::Hello: {
            SANE_Int version = 0;
            const SANE_Status status = m_inited ? SANE_STATUS_GOOD : sane_init(&version, nullptr);
            m_inited = status == SANE_STATUS_GOOD;
            Reply(out.I32(status).U32(kProtocolVersion));
            break;
        }
        case TMsg::Devices:
            Devices(out);
            Reply(out);
            break;
        case TMsg::Open: {
            const std::string name = in.Bytes();
            if (m_handle) {
                sane_close(m_handle);
                m_handle = nullptr;
            }
            SANE_Handle h = nullptr;
            SANE_Status status = m_inited ? sane_open(name.c_str(), &h) : SANE_STATUS_INVAL;
            if (status == SANE_STATUS_GOOD && !h)
                status = SANE_STATUS_INVAL;
            m_handle = status == SANE_STATUS_GOOD ? h : nullptr;
            Reply(out.I32(status).Text(StatusText(status)));
            break;
        }
        case TMsg::Close:
            if (m_handle)
                sane_close(m_handle);
            m_handle = nullptr;
            Reply(out);
            break;
        case TMsg::FindOption:
            FindOption(in.Bytes(), out);
            Reply(out);
            break;
        case TMsg::SetValue: {
            const int32_t index = in.I32();
            const std::string value = in.Bytes();
            const SANE_Status status = SetValue(index, value);
            Reply(out.I32(status).Text(StatusText(status)));
            break;
        }
        case TMsg::Start:
            StartReading(in.U32() != 0);
            break;
        case TMsg::Cancel:
            Cancel();
            break;
        default:
            Reply(out.I32(SANE_STATUS_UNSUPPORTED).Text(StatusText(SANE_STATUS_UNSUPPORTED)));
            break;
        }
    }

    void Devices(TWireOut& out)
    {
        const SANE_Device** devices = nullptr;
        const SANE_Status status = m_inited ? sane_get_devices(&devices, SANE_FALSE) : SANE_STATUS_INVAL;
        uint32_t count = 0;
        if (status == SANE_STATUS_GOOD && devices)
            while (devices[count])
                ++count;
        out.I32(status).U32(count);
        const auto text = [](const char* s) { return std::string(s ? s : ""); };
        for (uint32_t i = 0; i < count; ++i)
            out.Text(text(devices[i]->name))
                .Text(text(devices[i]->vendor))
                .Text(text(devices[i]->model))
                .Text(text(devices[i]->type));
    }

    // Found (0/1), index, type, size, cap, constraint type, the constraint (strings: count and
    // texts; words: count and words; range: min, max, quant), value status, value bytes.
    void FindOption(const std::string& name, TWireOut& out)
    {
        const SANE_Option_Descriptor* d = nullptr;
        SANE_Int index = 1;
        for (; m_handle; ++index) {
            d = sane_get_option_descriptor(m_handle, index);
            if (!d || (d->name && name == d->name))
                break;
        }
        if (!d) {
            out.U32(0);
            return;
        }
        out.U32(1).I32(index).I32(d->type).I32(d->size).I32(d->cap).I32(d->constraint_type);
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list) {
            uint32_t count = 0;
            while (d->constraint.string_list[count])
                ++count;
            out.U32(count);
            for (uint32_t i = 0; i < count; ++i)
                out.Text(d->constraint.string_list[i]);
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
            const SANE_Word count = std::max<SANE_Word>(d->constraint.word_list[0], 0);
            out.U32(uint32_t(count));
            for (SANE_Word i = 1; i <= count; ++i)
                out.I32(d->constraint.word_list[i]);
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
            out.U32(3).I32(d->constraint.range->min).I32(d->constraint.range->max).I32(d->constraint.range->quant);
        } else {
            out.U32(0);
        }
        SANE_Status status = SANE_STATUS_INVAL;
        std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, SANE_Int(sizeof(SANE_Word)))) + 1, 0);
        const bool valued = d->type != SANE_TYPE_GROUP && d->type != SANE_TYPE_BUTTON;
        if (SANE_OPTION_IS_ACTIVE(d->cap) && valued)
            status = sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
        out.I32(status);
        out.Bytes(buffer.data(), status == SANE_STATUS_GOOD ? buffer.size() : 0);
    }

    SANE_Status SetValue(int32_t index, const std::string& value)
    {
        const SANE_Option_Descriptor* d = m_handle && index > 0 ? sane_get_option_descriptor(m_handle, index) : nullptr;
        if (!d)
            return SANE_STATUS_INVAL;
        std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, SANE_Int(sizeof(SANE_Word)))), 0);
        std::memcpy(buffer.data(), value.data(), std::min(value.size(), buffer.size()));
        return sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
    }

    void StartReading(bool untilEmpty)
    {
        StopReading();
        if (!m_handle) {
            SendEnded(kError, StatusText(SANE_STATUS_INVAL));
            return;
        }
        m_cancel = false;
        m_reading = true;
        m_reader = std::thread([this, untilEmpty] { ReadPages(untilEmpty); });
    }

    void Cancel()
    {
        m_cancel = true;
        // The driver is told to cancel only while a page is being read (some drivers stop
        // threads of their own then, and must not be asked between pages).
        const std::lock_guard<std::mutex> lock(m_cancelLock);
        if (m_pageStarted)
            sane_cancel(m_handle);
    }

    void StopReading()
    {
        if (m_reading)
            Cancel();
        if (m_reader.joinable())
            m_reader.join();
        m_reading = false;
    }

    void SendEnded(uint32_t end, const std::string& text)
    {
        TWireOut out;
        out.U32(end).Text(text);
        Send(TMsg::Ended, out.Payload().data(), out.Payload().size());
    }

    // The reading itself: frames go to the program as the driver delivers them.
    void ReadPages(bool untilEmpty)
    {
        std::vector<SANE_Byte> buffer(size_t(1) << 16);
        uint32_t end = kDone;
        std::string text;
        const auto failed = [&](SANE_Status status) {
            if (status == SANE_STATUS_CANCELLED || m_cancel) {
                end = kCancelled;
            } else if (status == SANE_STATUS_NO_DOCS) {
                end = kNoDocuments;
            } else {
                end = kError;
                text = StatusText(status);
            }
        };
        for (bool more = true; more;) {
            if (m_cancel) {
                end = kCancelled;
                break;
            }
            SANE_Status status = sane_start(m_handle);
            if (status != SANE_STATUS_GOOD) {
                failed(status);
                break;
            }
            {
                const std::lock_guard<std::mutex> lock(m_cancelLock);
                m_pageStarted = true;
            }
            if (m_cancel) {
                end = kCancelled; // asked before the page began
                break;
            }
            SANE_Parameters p{};
            status = sane_get_parameters(m_handle, &p);
            if (status != SANE_STATUS_GOOD) {
                failed(status);
                break;
            }
            TWireOut frame;
            frame.I32(p.format).I32(p.last_frame != SANE_FALSE).I32(p.bytes_per_line).I32(p.pixels_per_line)
                .I32(p.lines).I32(p.depth);
            Send(TMsg::Frame, frame.Payload().data(), frame.Payload().size());
            bool frameOk = true;
            for (;;) {
                SANE_Int length = 0;
                status = sane_read(m_handle, buffer.data(), SANE_Int(buffer.size()), &length);
                if (status == SANE_STATUS_EOF)
                    break;
                if (status != SANE_STATUS_GOOD) {
                    failed(status);
                    frameOk = false;
                    break;
                }
                if (length < 0 || size_t(length) > buffer.size()) {
                    end = kError;
                    text = "the scanner delivered more bytes than asked for";
                    frameOk = false;
                    break;
                }
                if (length > 0)
                    Send(TMsg::Data, buffer.data(), size_t(length));
            }
            if (!frameOk)
                break;
            Send(TMsg::FrameEnd, nullptr, 0);
            if (m_cancel) {
                end = kCancelled; // the page cut short by the cancel is no page
                break;
            }
            if (p.last_frame == SANE_FALSE)
                continue; // the next colour frame of a three-pass page
            more = untilEmpty;
        }
        {
            const std::lock_guard<std::mutex> lock(m_cancelLock);
            m_pageStarted = false;
            sane_cancel(m_handle);
        }
        if (m_cancel && end == kError)
            end = kCancelled; // what the driver reports after a cancel follows from it
        // Before the message: the program may ask the next thing as soon as it has it.
        m_reading = false;
        SendEnded(end, text);
    }

    const int m_fd;
    bool m_inited = false;
    SANE_Handle m_handle = nullptr;
    std::mutex m_sendLock;
    std::thread m_reader;
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_cancel{false};
    std::mutex m_cancelLock;
    bool m_pageStarted = false;
};

} // namespace

int RunScanHost(int fd)
{
    g_hostRunning = true;
    return THost(fd).Run();
}

int RunScanHostIfAsked(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kHostArgument) == 0) {
        // A driver that writes to standard output must not mix with anything: it goes to the log.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        const int code = RunScanHost(kHostFd);
        // The program's own clean-up (its static objects) is not the host's business.
        _exit(code);
    }
    TScanHostProcess::UseRunningProgram();
    return -1;
}

} // namespace kv::scanhost
