/*
 * Runs the scanner's driver in a child process and talks to it over one end of a socket pair.
 * Start spawns the child and exchanges Hello with it; after that Call pairs a request with its
 * reply, while Send and Read serve a reading, whose messages arrive without a request for each.
 * Once m_alive is false, requests are refused. Kill merely signals the process; collecting it is
 * left to Reap, which Stop, EndText and the destructor lead to, and m_reapLock keeps signalling
 * and collecting apart.
 */
#include "mainwindow/scan/ScanHostProcess.h"

#include "mainwindow/scan/ScanHost.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

using namespace kv::scanwire;

namespace {

std::mutex g_programLock;
QString g_program;

// How long the host may take to start and bring up the driver library.
constexpr int kHelloMs = 20000;

} // namespace

void TScanHostProcess::SetProgram(const QString& path)
{
    const std::lock_guard<std::mutex> lock(g_programLock);
    g_program = path;
}

// The link is resolved to the real path of the executable. If that file cannot be found the path
// is empty, and Start then refuses to run.
void TScanHostProcess::UseRunningProgram() { SetProgram(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()); }

QString TScanHostProcess::Program()
{
    const std::lock_guard<std::mutex> lock(g_programLock);
    return g_program;
}

TScanHostProcess::~TScanHostProcess()
{
    Stop(2000);
    if (m_fd >= 0)
        close(m_fd);
}

bool TScanHostProcess::Start(QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QByteArray program = QFile::encodeName(Program());
    if (program.isEmpty())
        return fail(QStringLiteral("no program is set to run the scanner's driver"));
    // Both ends are close-on-exec. The dup2 in the child clears that flag on its copy, so kHostFd
    // is the one end that survives the exec.
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    int child = ends[1];
    if (child == kv::scanhost::kHostFd) {
        // dup2 onto itself would keep close-on-exec: move it out of the way first.
        child = fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
        close(ends[1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child, kv::scanhost::kHostFd);
    // The host inherits none of the program's files (databases, locks, sockets).
    posix_spawn_file_actions_addclosefrom_np(&actions, kv::scanhost::kHostFd + 1);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(kv::scanhost::kHostArgument), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's end must not stay open here: while this process held a copy, the host's death
    // would not show as the end of the stream, and Read would wait for its time-out instead.
    close(child);
    if (spawned != 0) {
        close(ends[0]);
        return fail(QStringLiteral("%1: %2").arg(QFile::decodeName(program), QString::fromLocal8Bit(strerror(spawned))));
    }
    // These three are set before the Hello, since Call refuses to send while m_alive is false and
    // the clean-up needs the pid.
    m_pid = pid;
    m_fd = ends[0];
    m_alive = true;
    QString why;
    const std::optional<std::string> reply = Call(TMsg::Hello, {}, kHelloMs, &why);
    if (!reply)
        return fail(why);
    TWireIn in(*reply);
    const int32_t status = in.I32();
    const uint32_t version = in.U32();
    // Ok() is checked once after both fields, because a short reply makes every later field read
    // as zero and keeps the failure.
    if (!in.Ok() || version != kProtocolVersion) {
        Stop(0);
        return fail(QStringLiteral("the scanner's host program is of another version"));
    }
    if (status != 0) {
        Stop(2000);
        return fail(QStringLiteral("SANE cannot be initialised"));
    }
    return true;
}

// Sends the request and takes the next message as its answer, so it must not run while a reading
// is delivering messages. Replies carry no number to match them to a request; after a time-out the
// host is therefore killed, as its late reply would be taken for the answer to the next call.
std::optional<std::string> TScanHostProcess::Call(TMsg type, const std::string& payload, int timeoutMs, QString* error)
{
    const auto fail = [error](const QString& text) -> std::optional<std::string> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (!m_alive)
        return fail(QStringLiteral("the scanner's driver has ended"));
    if (!Send(type, payload))
        return fail(EndText());
    TMsg replyType{};
    std::string reply;
    switch (Read(timeoutMs, replyType, reply)) {
    case TReadResult::Ok:
        if (replyType == TMsg::Reply)
            return reply;
        Kill();
        return fail(QStringLiteral("the scanner's driver gave an answer out of turn"));
    case TReadResult::Timeout:
        Kill();
        return fail(QStringLiteral("the scanner's driver does not answer"));
    case TReadResult::Closed:
        break;
    }
    return fail(EndText());
}

bool TScanHostProcess::Send(TMsg type, const std::string& payload)
{
    if (!m_alive)
        return false;
    // A cancel may come from another thread than the one making calls; the lock keeps the bytes of
    // two messages from mixing.
    const std::lock_guard<std::mutex> lock(m_sendLock);
    return SendMessage(m_fd, type, payload);
}

TReadResult TScanHostProcess::Read(int timeoutMs, TMsg& type, std::string& payload)
{
    if (m_fd < 0)
        return TReadResult::Closed;
    const TReadResult r = ReadMessage(m_fd, timeoutMs, type, payload);
    // A time-out leaves the host alive, so the caller may simply read again.
    if (r == TReadResult::Closed)
        m_alive = false;
    return r;
}

// Also collects a host that Kill has already signalled: m_alive is false then, so nothing is sent
// and Reap follows directly. A second call finds m_reaped set and returns at once.
void TScanHostProcess::Stop(int graceMs)
{
    if (m_pid <= 0)
        return;
    if (m_alive) {
        Send(TMsg::Exit);
        // Also a host that never reads again sees the end of its input.
        shutdown(m_fd, SHUT_WR);
    }
    m_alive = false;
    Reap(graceMs);
}

void TScanHostProcess::Kill()
{
    m_alive = false;
    // Once the process is collected, the system may give its pid to another one. Checking m_reaped
    // under the lock keeps the signal from reaching a stranger.
    const std::lock_guard<std::mutex> lock(m_reapLock);
    if (m_pid > 0 && !m_reaped)
        kill(m_pid, SIGKILL);
}

void TScanHostProcess::Reap(int graceMs)
{
    const std::lock_guard<std::mutex> lock(m_reapLock);
    if (m_pid <= 0 || m_reaped)
        return;
    using TClock = std::chrono::steady_clock;
    // Polls instead of blocking in waitpid, so the wait stays bounded. An error other than EINTR
    // also ends it, since there is then no child left to wait for. With graceMs 2000, Reap takes
    // about 3000 ms at most: the grace, then 1000 after SIGKILL.
    const auto waitFor = [this](int ms) {
        const auto until = TClock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const pid_t done = waitpid(m_pid, &m_status, WNOHANG);
            if (done == m_pid || (done < 0 && errno != EINTR))
                return true;
            if (TClock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    m_reaped = true;
    if (waitFor(graceMs))
        return;
    kill(m_pid, SIGKILL);
    if (waitFor(1000))
        return;
    // A process stuck in the kernel (a device that does not answer) dies when the kernel lets
    // it; someone must still collect it, but not the window.
    std::thread([pid = m_pid] {
        // The thread works on its own copy of the pid and a local status, because the object may
        // be destroyed before the process ends.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // A bare signal number is a valid wait status for a process ended by that signal, so EndText
    // reports signal 9 here.
    m_status = SIGKILL;
}

// Collects the process first, because m_status means nothing before that. A host that left with
// exit code 0 gets the general text at the end.
QString TScanHostProcess::EndText()
{
    m_alive = false;
    Reap(1000);
    if (WIFSIGNALED(m_status))
        return QStringLiteral("the scanner's driver stopped unexpectedly (signal %1)").arg(WTERMSIG(m_status));
    if (WIFEXITED(m_status) && WEXITSTATUS(m_status) != 0)
        return QStringLiteral("the scanner's driver stopped unexpectedly (exit code %1)").arg(WEXITSTATUS(m_status));
    return QStringLiteral("the scanner's driver stopped unexpectedly");
}
