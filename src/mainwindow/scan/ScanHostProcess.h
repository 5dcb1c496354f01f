#pragma once
// The program's side of the scan host (see ScanHost.h): starts the host process, asks it and
// reads its answers within time bounds, and ends it, by force when it does not answer. One
// object is one host process; a host that died or was ended stays dead (Alive() false), and
// the owner starts a new object.

#include "mainwindow/scan/ScanWire.h"

#include <QString>

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class TScanHostProcess {
public:
    // The program started as host: the one main() named (UseRunningProgram), else the one set.
    static void SetProgram(const QString& path);
    static void UseRunningProgram();
    static QString Program();

    TScanHostProcess() = default;
    ~TScanHostProcess();
    TScanHostProcess(const TScanHostProcess&) = delete;
    TScanHostProcess& operator=(const TScanHostProcess&) = delete;

    // Starts the host and its driver library; false with the reason.
    bool Start(QString* error);
    bool Alive() const { return m_alive; }

    // One request and its reply within timeoutMs. No reply in time: the host is ended, the
    // result is empty and error says why.
    std::optional<std::string> Call(kv::scanwire::TMsg type, const std::string& payload, int timeoutMs,
                                    QString* error);
    // A request without reply; any thread.
    bool Send(kv::scanwire::TMsg type, const std::string& payload = {});
    // The next message of a reading (one thread at a time).
    kv::scanwire::TReadResult Read(int timeoutMs, kv::scanwire::TMsg& type, std::string& payload);

    // Asks the host to end and waits graceMs for it; then ends it by force.
    void Stop(int graceMs);
    // Ends the host at once; any thread.
    void Kill();
    // After the host's socket closed: how it ended, for the user ("... (signal 11)").
    QString EndText();

private:
    void Reap(int graceMs);

    pid_t m_pid = -1;
    int m_fd = -1;
    std::atomic<bool> m_alive{false};
    std::mutex m_sendLock;
    std::mutex m_reapLock;
    int m_status = 0; // waitpid's status once reaped
    bool m_reaped = false;
};
