#pragma once
// SANE on its test driver only: SANE_CONFIG_DIR names a folder of this suite (no trailing
// ":", so no system configuration is read), set before the scanner first starts SANE.

#include "mainwindow/scan/ScanAcquireForm.h"
#include "mainwindow/scan/ScanHostProcess.h"
#include "mainwindow/scan/Scanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <vector>

namespace kvtest {

// "sane" holds one test device, "sane-none" no driver at all. Each scan host reads the
// variable when it starts; a test case keeps to one folder all the same. The hosts are the
// program built beside this suite.
inline void UseSaneConfig(const char* folder)
{
    qputenv("SANE_CONFIG_DIR", QByteArray(KV_SANE_FIXTURES) + '/' + folder);
    TScanHostProcess::SetProgram(QStringLiteral(KV_SCAN_HOST_PROGRAM));
}

struct TScannedPage {
    QImage Page;
    double XDpi = 0;
    double YDpi = 0;
};

// Records what one scanner delivers.
struct TScanRecorder {
    explicit TScanRecorder(TScanner& scanner)
    {
        QObject::connect(&scanner, &TScanner::pageReceived, &scanner,
                         [this](const QImage& page, double x, double y) {
                             // Read on the worker, delivered on this thread.
                             if (QThread::currentThread() != QCoreApplication::instance()->thread())
                                 ++OffThread;
                             Pages.push_back({page, x, y});
                         });
        QObject::connect(&scanner, &TScanner::readingEnded, &scanner, [this](TScanEnd end, const QString& error, int) {
            End = end;
            Error = error;
            ++Ends;
        });
    }
    // Runs the event loop until `ends` readings have ended (or 30 s passed).
    bool WaitForEnds(int ends)
    {
        QElapsedTimer t;
        t.start();
        while (Ends < ends && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        return Ends >= ends && OffThread == 0;
    }
    std::vector<TScannedPage> Pages;
    TScanEnd End = TScanEnd::Done;
    QString Error;
    int Ends = 0;
    int OffThread = 0;
};

// Runs the event loop until the dialog's reading has ended (or 30 s passed).
inline bool WaitForReading(TScanAcquireForm& form)
{
    QElapsedTimer t;
    t.start();
    while (form.Reading() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return !form.Reading();
}

} // namespace kvtest
