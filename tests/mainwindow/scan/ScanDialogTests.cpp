// The device list and the scan dialog over SANE's test driver, driven as the user would.
#include "SaneFixture.h"

#include "common/Settings.h"
#include "mainwindow/scan/ScanAcquireForm.h"
#include "mainwindow/scan/ScanChoices.h"
#include "mainwindow/scan/ScanSourceForm.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kvtest;

// The form is never run with exec(): it is built, pressed and read directly, so result() and
// Device show what the OK button's click alone has set.
TEST(ScanSourceForm, ListsTheDevicesAndReportsTheChoice)
{
    const QList<TScanDevice> devices{{"test:0", "Noname", "frontend-tester", "virtual device"},
                                     {"net:host:x", "Acme", "Flachbett 9", "flatbed scanner"}};
    // The saved name matches the second entry, so row 1 can't be mistaken for a default of the
    // first row.
    TScanSourceForm form(nullptr, devices, QStringLiteral("net:host:x"));
    ASSERT_EQ(form.GeraeteListe->count(), 2);
    EXPECT_EQ(form.GeraeteListe->currentRow(), 1);
    // The row shows vendor, model and, in brackets, the device name; the fourth field, "flatbed
    // scanner", stays out of the text.
    EXPECT_EQ(form.GeraeteListe->item(1)->text(), QStringLiteral("Acme Flachbett 9 (net:host:x)"));
    // Moves off the saved device before OK, so Device has to come from the row chosen and not from
    // the name handed in.
    form.GeraeteListe->setCurrentRow(0);
    form.OKButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Device, QStringLiteral("test:0"));

    // An unknown saved device marks the first; no device leaves OK off.
    TScanSourceForm other(nullptr, devices, QStringLiteral("gone:1"));
    EXPECT_EQ(other.GeraeteListe->currentRow(), 0);
    TScanSourceForm none(nullptr, {}, QString());
    EXPECT_FALSE(none.OKButton->isEnabled());
}

// One scanner and one form serve the whole sequence, and each part starts from the state the last
// one left. The page total carries through: 2 from the flatbed, 10 after the feeder, then still 10
// after the jam, the stop and the cancel. Inserting a scan or moving a part changes the later
// counts.
TEST(ScanAcquireForm, ScansPagesStopsAndCancels)
{
    UseSaneConfig("sane");
    TScanner scanner;
    ASSERT_TRUE(scanner.Open(QStringLiteral("test:0")));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("br-x"), 20.0));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("br-y"), 20.0));
    std::vector<QImage> pages;
    // The form works on the scanner and the callback on the vector, both by reference, so both are
    // declared before the form and outlive it.
    TScanAcquireForm form(scanner, [&](const QImage& page, double, double) { pages.push_back(page); });

    // The device's options are offered; a choice reaches the device.
    ASSERT_TRUE(form.ModusBox->isVisibleTo(&form));
    EXPECT_GE(form.ModusBox->findText(QStringLiteral("Color")), 0);
    EXPECT_TRUE(form.TiefeBox->isVisibleTo(&form));
    const int colour = form.ModusBox->findText(QStringLiteral("Color"));
    form.ModusBox->setCurrentIndex(colour);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test has to
    // emit it for the form to pass the mode on.
    emit form.ModusBox->activated(colour);
    EXPECT_EQ(scanner.Option(QStringLiteral("mode")).Value.toString(), QStringLiteral("Color"));
    const int resolution = form.AufloesungBox->findText(QStringLiteral("75"));
    // findText gives -1 for a missing entry; stopping here keeps that index from being sent as a
    // choice.
    ASSERT_GE(resolution, 0);
    emit form.AufloesungBox->activated(resolution);
    EXPECT_DOUBLE_EQ(scanner.Option(QStringLiteral("resolution")).Value.toDouble(), 75.0);

    // Each press of "Scannen" on the flatbed brings one page.
    for (int i = 1; i <= 2; ++i) {
        form.ScanButton->click();
        // The click only starts the reading. The buttons are checked before the event loop runs
        // again, while the page is still outstanding.
        EXPECT_FALSE(form.ScanButton->isEnabled());
        EXPECT_TRUE(form.StopButton->isEnabled());
        ASSERT_TRUE(WaitForReading(form));
        EXPECT_EQ(form.LastEnd(), TScanEnd::Done);
    }
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].format(), QImage::Format_RGB888);
    EXPECT_EQ(form.PagesReceived(), 2);
    // Only the digit is looked for, so the check holds whatever language the status text is in.
    EXPECT_TRUE(form.StatusLabel->text().contains(QLatin1Char('2')));
    EXPECT_TRUE(form.FertigButton->isEnabled());

    // The feeder: pages until it is empty (the test device's feeder gives ten sheets, counted
    // from the device's opening, the flatbed's two among them).
    const int feeder = form.QuelleBox->findText(QStringLiteral("Automatic Document Feeder"));
    ASSERT_GE(feeder, 0);
    emit form.QuelleBox->activated(feeder);
    // A single press reads on until the feeder is empty: 2 flatbed pages plus 8 sheets make the 10
    // expected below.
    form.ScanButton->click();
    ASSERT_TRUE(WaitForReading(form));
    EXPECT_EQ(form.LastEnd(), TScanEnd::NoDocuments);
    EXPECT_EQ(pages.size(), 10u);

    // A jam is shown and keeps the pages.
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("source"), QStringLiteral("Flatbed")));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_JAMMED")));
    form.ScanButton->click();
    ASSERT_TRUE(WaitForReading(form));
    EXPECT_EQ(form.LastEnd(), TScanEnd::Error);
    EXPECT_TRUE(form.StatusLabel->text().startsWith(form.ErrorText.arg(form.LastError())));
    EXPECT_EQ(pages.size(), 10u);

    // "Anhalten" stops a slow page; the dialog stays.
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-return-value"), QStringLiteral("Default")));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-delay"), true));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-delay-duration"), 200000.0));
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-limit"), true));
    // Small reads together with the delay draw the page out, so the stop arrives while it is still
    // being read.
    ASSERT_TRUE(scanner.SetOption(QStringLiteral("read-limit-size"), 64.0));
    form.ScanButton->click();
    form.StopButton->click();
    ASSERT_TRUE(WaitForReading(form));
    EXPECT_EQ(form.LastEnd(), TScanEnd::Cancelled);
    // The page broken off is not delivered, not even in part.
    EXPECT_EQ(pages.size(), 10u);

    // "Abbrechen" during a reading stops it and ends the dialog.
    form.show();
    form.ScanButton->click();
    form.AbbruchButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The dialog has its result at once, but the reading winds down through the event loop; it
    // must have ended before form and scanner are destroyed.
    ASSERT_TRUE(WaitForReading(form));
    EXPECT_EQ(pages.size(), 10u);
}

TEST(ScanAcquireForm, TranslatedTexts)
{
    UseSaneConfig("sane");
    TScanner scanner;
    ASSERT_TRUE(scanner.Open(QStringLiteral("test:0")));
    // Set before either form is built, since the texts are checked right after construction.
    Optionen.Language = QStringLiteral("ENG");
    TScanAcquireForm form(scanner, {});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Scan"));
    EXPECT_EQ(form.FertigButton->text(), QStringLiteral("Done"));
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("Pages scanned: 0"));
    TScanSourceForm source(nullptr, {}, QString());
    EXPECT_EQ(source.windowTitle(), QStringLiteral("Select scanner"));
    // Optionen is global, so the defaults are put back for later tests. The checks after the
    // language change are all EXPECTs, so a failed one still reaches this line.
    Optionen = TOptionen{};
}

TEST(ScanAcquireForm, ADeviceStartingBelowADotAnInchScansAtAUsableResolution)
{
    // The test driver as it starts: no option set here. It starts at 50/65536 dpi.
    UseSaneConfig("sane");
    TScanner scanner;
    ASSERT_TRUE(scanner.Open(QStringLiteral("test:0")));
    std::vector<std::pair<QImage, double>> pages;
    TScanAcquireForm form(scanner, [&](const QImage& page, double xDpi, double) { pages.emplace_back(page, xDpi); });
    // Building the form is enough to raise the resolution; nothing has been chosen or pressed yet.
    // Box and device must both show the new value.
    EXPECT_EQ(form.AufloesungBox->currentText(), QStringLiteral("200"));
    EXPECT_DOUBLE_EQ(scanner.Option(QStringLiteral("resolution")).Value.toDouble(), 200.0);
    const double widthMm = scanner.Option(QStringLiteral("br-x")).Value.toDouble() -
                           scanner.Option(QStringLiteral("tl-x")).Value.toDouble();
    form.ScanButton->click();
    ASSERT_TRUE(WaitForReading(form));
    ASSERT_EQ(form.LastEnd(), TScanEnd::Done) << form.LastError().toStdString();
    ASSERT_EQ(pages.size(), 1u);
    // The pixels and the resolution the page is labelled with agree.
    EXPECT_DOUBLE_EQ(pages[0].second, 200.0);
    // Millimetres to inches to dots: an area 80 mm wide would give 80 / 25.4 * 200, about 630
    // pixels. The tolerance of 2 allows for rounding.
    EXPECT_NEAR(pages[0].first.width(), widthMm / 25.4 * 200, 2.0);
}

// Needs no device: the options are filled in by hand and passed straight to UsableResolution.
TEST(ScanAcquireForm, UsableResolutionOfADeviceStartingBelowADot)
{
    const auto range = [](double value, double min, double max, double step) {
        TScanOption o;
        o.Kind = TScanOption::TKind::Fixed;
        o.Active = o.Settable = true;
        o.HasRange = true;
        o.Min = min;
        o.Max = max;
        o.Step = step;
        o.Value = value;
        return o;
    };
    const auto list = [](double value, QList<double> numbers) {
        TScanOption o;
        o.Kind = TScanOption::TKind::Int;
        o.Active = o.Settable = true;
        o.Numbers = std::move(numbers);
        o.Value = value;
        return o;
    };
    // Same range as the first case and also below a dot, so only the missing Settable can account
    // for the different result.
    TScanOption fixedOnly = range(0.0007, 1, 1200, 1);
    fixedOnly.Settable = false;
    TScanOption unlisted = list(0.5, {});
    // An empty wanted means the resolution is left alone. Otherwise the result is the permitted
    // value nearest 200: a range of 300 to 1200 gives 300, and one ending at 150 gives 150. Steps
    // count from the minimum, so 1 + 28 * 7 = 197 wins over 204. In the list 75, 150, 300 the
    // distances are 125, 50 and 100, hence 150.
    const struct {
        const char* name;
        TScanOption option;
        std::optional<double> wanted;
    } cases[] = {
        {"the test driver's range", range(50.0 / 65536, 1, 1200, 1), 200},
        {"a range above 200", range(0.5, 300, 1200, 0), 300},
        {"a range below 200", range(0.5, 1, 150, 0), 150},
        {"a range's steps", range(0.5, 1, 1200, 7), 197},
        {"a range wholly below a dot", range(0.5, 0, 0.9, 0), std::nullopt},
        {"the nearest listed value", list(0, {75, 150, 300}), 150},
        {"listed values below a dot are passed over", list(0, {0.5, 600}), 600},
        {"no range and no list", unlisted, 200},
        {"a usable value stays", range(75, 1, 1200, 1), std::nullopt},
        {"an option that cannot be set", fixedOnly, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsableResolution(c.option), c.wanted) << c.name;
}
