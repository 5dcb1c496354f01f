// The device list and the scan dialog over SANE's test driver, driven as the user would.
#include "SaneFixture.h"

#include "common/Settings.h"
#include "mainwindow/scan/ScanAcquireForm.h"
#include "mainwindow/scan/ScanSourceForm.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// The loop has to process events, since the end of a reading is delivered to this thread through
// them. It returns at once when nothing is being read, and false if the reading still runs after
// 30 s.
bool WaitForReading(TScanAcquireForm& form)
{
    QElapsedTimer t;
    t.start();
    while (form.Reading() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return !form.Reading();
}

} // namespace

TEST(ScanSourceForm, ListsTheDevicesAndReportsTheChoice)
{
    const QList<TScanDevice> devices{{"test:0", "Noname", "frontend-tester", "virtual device"},
                                     {"net:host:x", "Acme", "Flachbett 9", "flatbed scanner"}};
    // The last argument is the saved device name. It matches the second entry, so row 1 is marked
    // before any click.
    TScanSourceForm form(nullptr, devices, QStringLiteral("net:host:x"));
    ASSERT_EQ(form.GeraeteListe->count(), 2);
    EXPECT_EQ(form.GeraeteListe->currentRow(), 1);
    // The entry joins the second and third fields and puts the device name in brackets; the
    // description in the fourth field does not appear.
    EXPECT_EQ(form.GeraeteListe->item(1)->text(), QStringLiteral("Acme Flachbett 9 (net:host:x)"));
    form.GeraeteListe->setCurrentRow(0);
    // The click runs its handlers before it returns, so result and Device can be read without
    // running the dialog's own event loop.
    form.OKButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Device, QStringLiteral("test:0"));

    // An unknown saved device marks the first; no device leaves OK off.
    TScanSourceForm other(nullptr, devices, QStringLiteral("gone:1"));
    EXPECT_EQ(other.GeraeteListe->currentRow(), 0);
    TScanSourceForm none(nullptr, {}, QString());
    EXPECT_FALSE(none.OKButton->isEnabled());
}

TEST(ScanAcquireForm, ScansPagesStopsAndCancels)
{
    UseSaneConfig("sane");
    TScanner scanner;
    ASSERT_TRUE(scanner.Open(QStringLiteral("test:0")));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("br-x"), 20.0));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("br-y"), 20.0));
    std::vector<QImage> pages;
    // The callback keeps a reference to pages, and the form works on scanner. Both are declared
    // before the form and so outlive it.
    TScanAcquireForm form(scanner, [&](const QImage& page, double, double) { pages.push_back(page); });

    // The device's options are offered; a choice reaches the device.
    ASSERT_TRUE(form.ModusBox->isVisibleTo(&form));
    EXPECT_GE(form.ModusBox->findText(QStringLiteral("Color")), 0);
    // The form has not been shown yet, so isVisible would be false for every box; isVisibleTo
    // tells whether the box would appear along with the form.
    EXPECT_TRUE(form.TiefeBox->isVisibleTo(&form));
    const int colour = form.ModusBox->findText(QStringLiteral("Color"));
    form.ModusBox->setCurrentIndex(colour);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so
    // the test emits it by hand.
    emit form.ModusBox->activated(colour);
    EXPECT_EQ(scanner.Option(QStringLiteral("mode")).Value.toString(), QStringLiteral("Color"));
    const int resolution = form.AufloesungBox->findText(QStringLiteral("75"));
    ASSERT_GE(resolution, 0);
    // The box is not moved to the entry first; the choice reaches the form through the signal's
    // argument.
    emit form.AufloesungBox->activated(resolution);
    EXPECT_DOUBLE_EQ(scanner.Option(QStringLiteral("resolution")).Value.toDouble(), 75.0);

    // Each press of "Scannen" on the flatbed brings one page.
    for (int i = 1; i <= 2; ++i) {
        form.ScanButton->click();
        // The buttons must change within the click itself, since no event has been processed since
        // then.
        EXPECT_FALSE(form.ScanButton->isEnabled());
        EXPECT_TRUE(form.StopButton->isEnabled());
        ASSERT_TRUE(WaitForReading(form));
        EXPECT_EQ(form.LastEnd(), TScanEnd::Done);
    }
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].format(), QImage::Format_RGB888);
    EXPECT_EQ(form.PagesReceived(), 2);
    EXPECT_TRUE(form.StatusLabel->text().contains(QLatin1Char('2')));
    EXPECT_TRUE(form.FertigButton->isEnabled());

    // The feeder: pages until it is empty (the test device's feeder gives ten sheets, counted
    // from the device's opening, the flatbed's two among them).
    const int feeder = form.QuelleBox->findText(QStringLiteral("Automatic Document Feeder"));
    ASSERT_GE(feeder, 0);
    emit form.QuelleBox->activated(feeder);
    form.ScanButton->click();
    ASSERT_TRUE(WaitForReading(form));
    // Running out of sheets ends the reading with NoDocuments, whereas a single flatbed page ends
    // with Done.
    EXPECT_EQ(form.LastEnd(), TScanEnd::NoDocuments);
    // Two flatbed pages and eight from the feeder.
    EXPECT_EQ(pages.size(), 10u);

    // A jam is shown and keeps the pages.
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("source"), QStringLiteral("Flatbed")));
    // The test driver answers reads with the status chosen here. The source went back to the
    // flatbed first, because the feeder is empty and would end the reading by itself.
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_JAMMED")));
    form.ScanButton->click();
    ASSERT_TRUE(WaitForReading(form));
    EXPECT_EQ(form.LastEnd(), TScanEnd::Error);
    // Only the beginning is compared, so the label may carry more text after the error.
    EXPECT_TRUE(form.StatusLabel->text().startsWith(form.ErrorText.arg(form.LastError())));
    EXPECT_EQ(pages.size(), 10u);

    // "Anhalten" stops a slow page; the dialog stays.
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-return-value"), QStringLiteral("Default")));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-delay"), true));
    // A long delay together with reads of at most 64 bytes keeps the page unfinished while the
    // next button is pressed. At full speed the reading could end with Done before the stop took
    // effect.
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-delay-duration"), 200000.0));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-limit"), true));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-limit-size"), 64.0));
    form.ScanButton->click();
    form.StopButton->click();
    ASSERT_TRUE(WaitForReading(form));
    EXPECT_EQ(form.LastEnd(), TScanEnd::Cancelled);
    EXPECT_EQ(pages.size(), 10u);

    // "Abbrechen" during a reading stops it and ends the dialog.
    form.show();
    // The slow-read options are still set, so this reading is also under way when the dialog is
    // cancelled.
    form.ScanButton->click();
    form.AbbruchButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The dialog has its result before the reading is over. Waiting here lets the reading end
    // before form and scanner are destroyed, and shows that no late page is added.
    ASSERT_TRUE(WaitForReading(form));
    EXPECT_EQ(pages.size(), 10u);
}

TEST(ScanAcquireForm, TranslatedTexts)
{
    UseSaneConfig("sane");
    TScanner scanner;
    ASSERT_TRUE(scanner.Open(QStringLiteral("test:0")));
    // The language is set before the forms are built, because their texts are checked right after
    // construction.
    Optionen.Language = QStringLiteral("ENG");
    TScanAcquireForm form(scanner, {});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Scan"));
    EXPECT_EQ(form.FertigButton->text(), QStringLiteral("Done"));
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("Pages scanned: 0"));
    TScanSourceForm source(nullptr, {}, QString());
    EXPECT_EQ(source.windowTitle(), QStringLiteral("Select scanner"));
    // Optionen is shared by the whole process, so it goes back to its defaults for later tests.
    // The checks since the language was set are all EXPECTs, which do not leave the test early, so
    // a failed one cannot skip this line.
    Optionen = TOptionen{};
}
