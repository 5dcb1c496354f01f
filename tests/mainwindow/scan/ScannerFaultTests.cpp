// Drivers that hang or crash inside a read (the suite's own failing driver): a cancel, a
// close and the scanner's end come back within their bounds, the window thread runs on
// meanwhile, the dialog shows the end, and the scanner works again with a new host.
#include "SaneFixture.h"

#include "mainwindow/scan/ScanAcquireForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace kvtest;

namespace {

void UseFaultDriver()
{
    UseSaneConfig("sane-fault");
    // SANE's dll layer looks for drivers there first; only the hosts read it.
    qputenv("LD_LIBRARY_PATH", KV_FAULT_DRIVER_DIR);
}

// What "within the bound" allows: the cancel's and the host's end, and room for a loaded
// machine. A scanner that hangs never gets there.
constexpr qint64 kBoundMs = TScanner::kCancelBoundMs + TScanner::kExitGraceMs + 5000;

void Spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

// Counts the window thread's timer ticks: a blocked thread counts none.
struct TTicks {
    TTicks()
    {
        QObject::connect(&Timer, &QTimer::timeout, [this] { ++Count; });
        Timer.start(20);
    }
    QTimer Timer;
    int Count = 0;
};

} // namespace

TEST(ScannerFaults, AReadThatNeverReturnsIsCancelledWithinTheBound)
{
    UseFaultDriver();
    auto scanner = std::make_unique<TScanner>();
    QString error;
    ASSERT_TRUE(scanner->Open(QStringLiteral("kvfault:hang"), &error)) << error.toStdString();
    {
        // "Anhalten" in the dialog: the reading ends as cancelled, the dialog goes on.
        TScanAcquireForm form(*scanner, {});
        form.ScanButton->click();
        Spin(200); // the driver is inside its read
        ASSERT_TRUE(form.Reading());
        TTicks ticks;
        QElapsedTimer t;
        t.start();
        form.StopButton->click();
        ASSERT_TRUE(WaitForReading(form));
        EXPECT_LT(t.elapsed(), kBoundMs);
        EXPECT_GT(ticks.Count, 5);
        EXPECT_EQ(form.LastEnd(), TScanEnd::Cancelled);
        EXPECT_TRUE(form.StatusLabel->text().startsWith(form.CancelledText));
        EXPECT_TRUE(form.ScanButton->isEnabled());
        EXPECT_TRUE(form.FertigButton->isEnabled());
        EXPECT_FALSE(form.StopButton->isEnabled());

        // The device is had again by a new host: scanning again starts, and is stopped again.
        form.ScanButton->click();
        Spin(200);
        ASSERT_TRUE(form.Reading());
        form.StopButton->click();
        ASSERT_TRUE(WaitForReading(form));
        EXPECT_EQ(form.LastEnd(), TScanEnd::Cancelled);
    }
    EXPECT_EQ(scanner->Devices().size(), 3);

    // Closing the device and ending the scanner in the middle of such a reading.
    TScanRecorder rec(*scanner);
    ASSERT_TRUE(scanner->Start(false));
    Spin(200);
    QElapsedTimer t;
    t.start();
    scanner->Close();
    EXPECT_LT(t.elapsed(), kBoundMs);
    EXPECT_FALSE(scanner->IsOpen());
    ASSERT_TRUE(scanner->Open(QStringLiteral("kvfault:hang"), &error)) << error.toStdString();
    ASSERT_TRUE(scanner->Start(false));
    Spin(200);
    t.restart();
    scanner.reset();
    EXPECT_LT(t.elapsed(), kBoundMs);
    Spin(50);
    EXPECT_EQ(rec.Ends, 0); // a closed reading reports nothing
}

TEST(ScannerFaults, ADriverThatCrashesEndsTheReadingWithAMessage)
{
    UseFaultDriver();
    TScanner scanner;
    QString error;
    ASSERT_TRUE(scanner.Open(QStringLiteral("kvfault:crash"), &error)) << error.toStdString();
    std::vector<QImage> pages;
    TScanAcquireForm form(scanner, [&](const QImage& page, double, double) { pages.push_back(page); });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round); // the second round runs on a new host
        form.ScanButton->click();
        ASSERT_TRUE(WaitForReading(form));
        EXPECT_EQ(form.LastEnd(), TScanEnd::Error);
        EXPECT_TRUE(form.LastError().contains(QStringLiteral("stopped unexpectedly"))) << form.LastError().toStdString();
        EXPECT_TRUE(form.StatusLabel->text().startsWith(form.ErrorText.arg(form.LastError())));
        EXPECT_TRUE(form.ScanButton->isEnabled());
        EXPECT_TRUE(pages.empty());
    }
    EXPECT_TRUE(scanner.IsOpen());
    EXPECT_EQ(scanner.Devices().size(), 3);
}

TEST(ScannerFaults, DriverThreadsAreCancelledOnlyWhereTheyWait)
{
    // A reader thread stopped at any instruction may die holding the allocator's lock; the
    // host keeps drivers' threads to cancellation at their blocking calls.
    UseFaultDriver();
    TScanner scanner;
    QString error;
    ASSERT_TRUE(scanner.Open(QStringLiteral("kvfault:canceltype"), &error)) << error.toStdString();
    TScanRecorder rec(scanner);
    ASSERT_TRUE(scanner.Start(false));
    ASSERT_TRUE(rec.WaitForEnds(1));
    ASSERT_EQ(rec.End, TScanEnd::Done) << rec.Error.toStdString();
    ASSERT_EQ(rec.Pages.size(), 1u);
    EXPECT_EQ(rec.Pages[0].Page.pixel(0, 0), qRgb(255, 255, 255)); // black: the driver's setting was taken
}
