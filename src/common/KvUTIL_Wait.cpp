// Waiting with a live event loop, and the nested busy cursor.
#include "common/KvUTIL.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
int32_t g_cursorCount = 0;
bool g_cursorOverridden = false; // we hold one entry on the application's override stack

QGuiApplication* guiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()); }
} // namespace

void Delay(uint32_t ms)
{
    const qint64 wanted = ms;
    QElapsedTimer clock; // monotonic, so no wrap-around to care for
    clock.start();
    if (!QAbstractEventDispatcher::instance()) {
        // No event loop in this thread: nothing to process, so just wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    QTimer wake; // ends the wait for events when the time is up
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 left = wanted - clock.elapsed();
        if (left <= 0)
            return;
        wake.start(static_cast<int>(std::min<qint64>(left, 1000)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void PushCursor(Qt::CursorShape cursor)
{
    ++g_cursorCount;
    if (!guiApp())
        return;
    if (g_cursorOverridden) {
        QGuiApplication::changeOverrideCursor(QCursor(cursor));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(cursor));
        g_cursorOverridden = true;
    }
}

void PopCursor()
{
    --g_cursorCount;
    if (g_cursorCount > 0)
        return;
    g_cursorCount = 0;
    if (g_cursorOverridden && guiApp())
        QGuiApplication::restoreOverrideCursor();
    g_cursorOverridden = false;
}

int32_t CursorCount() { return g_cursorCount; }
