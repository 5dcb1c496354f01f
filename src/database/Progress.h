#pragma once
// Progress and cancel of the long database operations (assigning, export, import).

#include <QString>

#include <cstdint>
#include <functional>

// Shows the current step of a long operation (the status label of its dialog).
using TStatusText = std::function<void(const QString& text)>;

// A pump point of a long loop: lets pending events run (repaints, the cancel button), but only
// when 30 ms have passed since they last ran, so a tight loop is not slowed down by the event
// loop. It never sleeps.
class TEventPump {
public:
    using TClock = std::function<int64_t()>; // milliseconds of a monotonic clock
    using TProcess = std::function<void()>;

    static constexpr int64_t IntervalMs = 30;

    TEventPump(); // the steady clock and the application's event loop
    TEventPump(TClock clock, TProcess process);

    // True when the pending events ran.
    bool Pump();

private:
    TClock m_clock;
    TProcess m_process;
    bool m_ran = false;
    int64_t m_last = 0;
};

// The process-wide pump point of the window thread.
void PumpEvents();

// What a long operation asks of its caller: whether to stop, and a pump point.
class TProgress {
public:
    virtual ~TProgress() = default;
    virtual bool Cancelled() const = 0;
    virtual void Pump() = 0;
};

// The usual caller: a cancel flag that the caller's cancel button sets while events are pumped.
class TFlagProgress final : public TProgress {
public:
    explicit TFlagProgress(const bool& cancelFlag) : m_flag(cancelFlag) {}
    bool Cancelled() const override { return m_flag; }
    void Pump() override { PumpEvents(); }

private:
    const bool& m_flag;
};
