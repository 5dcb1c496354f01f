// The scanner over SANE's test driver: the device list, options, and pages of every kind the
// driver can make, read on the worker and delivered on this thread.
#include "SaneFixture.h"

#include "mainwindow/scan/ScanChoices.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvtest;

namespace {

// An open test device scanning a small area (20 x 30 mm) at 50 dpi.
std::unique_ptr<TScanner> OpenTestDevice()
{
    // The configuration has to be chosen before the TScanner exists, because the object starts
    // SANE.
    UseSaneConfig("sane");
    auto scanner = std::make_unique<TScanner>();
    QString error;
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns one. After a failure here the caller still gets the scanner.
    EXPECT_TRUE(scanner->Open(QStringLiteral("test:0"), &error)) << error.toStdString();
    EXPECT_TRUE(scanner->SetOption(QStringLiteral("resolution"), 50.0, &error)) << error.toStdString();
    // The corner is given in millimetres. At 50 dpi the area comes to about 39 by 59 pixels, which
    // keeps each reading short.
    EXPECT_TRUE(scanner->SetOption(QStringLiteral("br-x"), 20.0, &error)) << error.toStdString();
    EXPECT_TRUE(scanner->SetOption(QStringLiteral("br-y"), 30.0, &error)) << error.toStdString();
    return scanner;
}

} // namespace

TEST(Scanner, NoDriverNoDevice)
{
    // With this configuration SANE offers no driver. That must show as an unavailable source
    // manager and an empty list, not as an error the caller has to handle.
    UseSaneConfig("sane-none");
    TScanner scanner;
    EXPECT_FALSE(scanner.SourceManagerAvailable());
    EXPECT_TRUE(scanner.Devices().isEmpty());
}

TEST(Scanner, DevicesOfTheConfiguration)
{
    UseSaneConfig("sane");
    // The second round shows that ending SANE and starting it again within one process gives the
    // same list.
    for (int round = 0; round < 2; ++round) {
        // SANE ended with the first object: the next one starts it again.
        TScanner scanner;
        EXPECT_TRUE(scanner.SourceManagerAvailable());
        const QList<TScanDevice> devices = scanner.Devices();
        ASSERT_EQ(devices.size(), 1);
        EXPECT_EQ(devices[0].Name, QStringLiteral("test:0"));
        EXPECT_TRUE(devices[0].Label().contains(QStringLiteral("test:0")));
        // One object drives SANE at a time.
        TScanner second;
        // The refused object is destroyed before the first one at the end of the round, and must
        // not disturb the state the next round starts from.
        EXPECT_FALSE(second.SourceManagerAvailable());
    }
}

TEST(Scanner, OptionsAreReadAndSet)
{
    auto scanner = OpenTestDevice();
    const TScanOption mode = scanner->Option(QStringLiteral("mode"));
    EXPECT_TRUE(mode.Usable());
    EXPECT_TRUE(mode.Choices.contains(QStringLiteral("Color")));
    const TScanOption depth = scanner->Option(QStringLiteral("depth"));
    // The depth is a list of fixed numbers, while the resolution below is a range; TScanOption
    // keeps the two apart by Numbers and HasRange.
    EXPECT_EQ(depth.Numbers, (QList<double>{1, 8, 16}));
    const TScanOption resolution = scanner->Option(QStringLiteral("resolution"));
    EXPECT_TRUE(resolution.HasRange);
    EXPECT_DOUBLE_EQ(resolution.Value.toDouble(), 50.0);
    EXPECT_TRUE(scanner->SetOption(QStringLiteral("source"), QStringLiteral("Automatic Document Feeder")));
    EXPECT_EQ(scanner->Option(QStringLiteral("source")).Value.toString(), QStringLiteral("Automatic Document Feeder"));
    QString error;
    // "Infrarot" is not among the choices of the mode, so the value is refused and the error text
    // is filled.
    EXPECT_FALSE(scanner->SetOption(QStringLiteral("mode"), QStringLiteral("Infrarot"), &error));
    EXPECT_FALSE(error.isEmpty());
    // An unknown name is refused as well. Reading it gives an option of kind None, so callers can
    // ask for options a device may lack.
    EXPECT_FALSE(scanner->SetOption(QStringLiteral("no-such-option"), 1));
    EXPECT_EQ(scanner->Option(QStringLiteral("no-such-option")).Kind, TScanOption::TKind::None);
    // The dialog's resolutions lie in the range and include the value set.
    const QList<double> offered = OfferedResolutions(resolution);
    EXPECT_TRUE(offered.contains(50.0));
    EXPECT_TRUE(offered.contains(300.0));
    // Only the two ends are compared, so this covers the whole list as long as it runs upwards.
    EXPECT_GE(offered.first(), resolution.Min);
    EXPECT_LE(offered.last(), resolution.Max);
}

TEST(Scanner, PagesOfEveryKind)
{
    struct Case {
        const char* name;
        // Set in the order listed, so a switch comes before the option that refines it: three-pass
        // before three-pass-order, read-limit before read-limit-size.
        std::vector<std::pair<const char*, QVariant>> options;
        QImage::Format format;
        QRgb corner; // the top left pixel
    };
    // 16-bit grey keeps its depth, while colour ends as RGB888 at 1, 8 and 16 bits alike. The
    // black and white lineart cases together catch a swapped meaning of the bit. In "small reads"
    // 13 bytes are less than one grey line, so lines must be joined from several reads.
    const Case cases[] = {
        {"grey", {{"mode", "Gray"}, {"depth", 8.0}}, QImage::Format_Grayscale8, qRgb(0, 0, 0)},
        {"grey 16 bit", {{"mode", "Gray"}, {"depth", 16.0}}, QImage::Format_Grayscale16, qRgb(0, 0, 0)},
        {"lineart", {{"mode", "Gray"}, {"depth", 1.0}}, QImage::Format_Mono, qRgb(0, 0, 0)},
        {"lineart white", {{"mode", "Gray"}, {"depth", 1.0}, {"test-picture", "Solid white"}}, QImage::Format_Mono,
         qRgb(255, 255, 255)},
        {"colour", {{"mode", "Color"}, {"depth", 8.0}, {"test-picture", "Solid white"}}, QImage::Format_RGB888,
         qRgb(255, 255, 255)},
        {"colour 1 bit", {{"mode", "Color"}, {"depth", 1.0}}, QImage::Format_RGB888, qRgb(0, 0, 0)},
        {"colour 16 bit", {{"mode", "Color"}, {"depth", 16.0}, {"test-picture", "Solid white"}},
         QImage::Format_RGB888, qRgb(255, 255, 255)},
        {"three-pass", {{"mode", "Color"}, {"three-pass", true}, {"three-pass-order", "GBR"}, {"test-picture", "Solid white"}},
         QImage::Format_RGB888, qRgb(255, 255, 255)},
        {"padded lines", {{"mode", "Gray"}, {"ppl-loss", 7.0}}, QImage::Format_Grayscale8, qRgb(0, 0, 0)},
        {"hand scanner, lines unknown", {{"mode", "Gray"}, {"hand-scanner", true}}, QImage::Format_Grayscale8,
         qRgb(0, 0, 0)},
        {"small reads", {{"mode", "Gray"}, {"read-limit", true}, {"read-limit-size", 13.0}}, QImage::Format_Grayscale8,
         qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device for each case, so no option of an earlier case remains set. The previous
        // scanner is gone by then, as only one object can drive SANE.
        auto scanner = OpenTestDevice();
        for (const auto& [name, value] : c.options) {
            QString error;
            ASSERT_TRUE(scanner->SetOption(QString::fromLatin1(name), value, &error)) << name << ": " << error.toStdString();
        }
        // The recorder has to exist before Start, or a page or an end could be missed.
        TScanRecorder rec(*scanner);
        ASSERT_TRUE(scanner->Start(false));
        EXPECT_FALSE(scanner->Start(false)); // one reading at a time
        // The pages are read on a worker, so the results may be looked at only after the end has
        // arrived.
        ASSERT_TRUE(rec.WaitForEnds(1));
        EXPECT_EQ(rec.End, TScanEnd::Done) << rec.Error.toStdString();
        EXPECT_FALSE(scanner->Reading());
        ASSERT_EQ(rec.Pages.size(), 1u);
        const TScannedPage& p = rec.Pages[0];
        EXPECT_EQ(p.Page.format(), c.format);
        EXPECT_DOUBLE_EQ(p.XDpi, 50.0);
        EXPECT_DOUBLE_EQ(p.YDpi, 50.0);
        // 30 mm at 50 dpi are 59 lines; a hand scanner's length is its own.
        if (std::string(c.name).find("hand") == std::string::npos) {
            // 30 / 25.4 * 50 = 59.06, of which 59 whole lines remain.
            EXPECT_EQ(p.Page.height(), 59);
        }
        // 20 / 25.4 * 50 = 39.4, so a width above 20 also shows that the millimetres were not
        // taken for pixels.
        EXPECT_GT(p.Page.width(), 20);
        EXPECT_EQ(p.Page.pixel(0, 0), c.corner);
    }
}

TEST(Scanner, FeederJamAndCancel)
{
    {
        // The feeder gives ten sheets, then reports that it is empty.
        auto scanner = OpenTestDevice();
        ASSERT_TRUE(scanner->SetOption(QStringLiteral("source"), QStringLiteral("Automatic Document Feeder")));
        TScanRecorder rec(*scanner);
        // With true the scanner goes on from sheet to sheet until the feeder is empty; with false
        // it reads a single page. The ten sheets share one end, so waiting for the first end
        // covers them all.
        ASSERT_TRUE(scanner->Start(true));
        ASSERT_TRUE(rec.WaitForEnds(1));
        EXPECT_EQ(rec.End, TScanEnd::NoDocuments);
        EXPECT_EQ(rec.Pages.size(), 10u);
    }
    {
        // A jam after two pages: both stay, the error is reported.
        auto scanner = OpenTestDevice();
        TScanRecorder rec(*scanner);
        // WaitForEnds counts all ends since the recorder was made, hence i here and 3 after the
        // jam.
        for (int i = 1; i <= 2; ++i) {
            ASSERT_TRUE(scanner->Start(false));
            ASSERT_TRUE(rec.WaitForEnds(i));
        }
        // Set only after the two good pages, and between readings, since options are refused while
        // one runs.
        ASSERT_TRUE(scanner->SetOption(QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_JAMMED")));
        ASSERT_TRUE(scanner->Start(false));
        ASSERT_TRUE(rec.WaitForEnds(3));
        EXPECT_EQ(rec.End, TScanEnd::Error);
        EXPECT_FALSE(rec.Error.isEmpty());
        EXPECT_EQ(rec.Pages.size(), 2u);
    }
    {
        // Cancel while a slow page is read: no page, the end says cancelled.
        auto scanner = OpenTestDevice();
        ASSERT_TRUE(scanner->SetOption(QStringLiteral("read-delay"), true));
        // The delay and the small reads together stretch the page over many slow steps. Without
        // them the reading could be over before SetOption and Cancel are called, and the test
        // would prove nothing.
        ASSERT_TRUE(scanner->SetOption(QStringLiteral("read-delay-duration"), 200000.0));
        ASSERT_TRUE(scanner->SetOption(QStringLiteral("read-limit"), true));
        ASSERT_TRUE(scanner->SetOption(QStringLiteral("read-limit-size"), 64.0));
        TScanRecorder rec(*scanner);
        ASSERT_TRUE(scanner->Start(false));
        EXPECT_FALSE(scanner->SetOption(QStringLiteral("mode"), QStringLiteral("Color"))); // not while reading
        scanner->Cancel();
        // Cancel is followed by an end like any other reading, so the caller waits for it here
        // too.
        ASSERT_TRUE(rec.WaitForEnds(1));
        EXPECT_EQ(rec.End, TScanEnd::Cancelled);
        EXPECT_TRUE(rec.Pages.empty());
    }
    {
        // Closing in the middle of a reading stops it; nothing arrives afterwards.
        auto scanner = OpenTestDevice();
        ASSERT_TRUE(scanner->SetOption(QStringLiteral("read-delay"), true));
        TScanRecorder rec(*scanner);
        ASSERT_TRUE(scanner->Start(false));
        scanner->Close();
        EXPECT_FALSE(scanner->Reading());
        // Gives anything still queued for this thread a chance to arrive. Without these turns the
        // zero counts below would hold even if a late page were waiting.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        // Here Close differs from Cancel: not even an end is reported.
        EXPECT_EQ(rec.Ends, 0);
        EXPECT_TRUE(rec.Pages.empty());
    }
}

TEST(Scanner, FeederNames)
{
    // The letter case does not matter, and words after "ADF" do not either.
    for (const char* feeder : {"ADF", "Automatic Document Feeder", "ADF Duplex", "adf front"})
        EXPECT_TRUE(IsFeederSource(QString::fromLatin1(feeder))) << feeder;
    for (const char* flat : {"Flatbed", "Transparency Adapter", ""})
        EXPECT_FALSE(IsFeederSource(QString::fromLatin1(flat))) << flat;
}
