/*
 * Lets a busy loop run pending events at intervals, through one shared pump that starts on the
 * first call.
 */
#include "database/Progress.h"

#include <QCoreApplication>

#include <chrono>
#include <utility>

namespace {

int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

TEventPump::TEventPump() : TEventPump(SteadyMs, ProcessPendingEvents) {}

TEventPump::TEventPump(TClock clock, TProcess process) : m_clock(std::move(clock)), m_process(std::move(process)) {}

bool TEventPump::Pump()
{
    const int64_t now = m_clock();
    if (m_ran && now - m_last < IntervalMs)
        return false;
    // Time is noted before the events run, so a handler that pumps again within 30 ms returns at
    // once instead of nesting.
    m_ran = true;
    m_last = now;
    m_process();
    return true;
}

void PumpEvents()
{
    static TEventPump pump;
    pump.Pump();
}
