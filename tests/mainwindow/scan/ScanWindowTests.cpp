// The scan in a started window over a real database and SANE's test driver: the scan dialog
// scripted as the user would press it, the pending scanned document, its take-over, and the
// files written (TIFF pages and compression checked by tiffinfo, JPEG tables read directly).
#include "../properties/PropertiesWindowFixture.h"
#include "SaneFixture.h"

#include "common/IniFile.h"
#include "common/KvUTIL.h"
#include "dialogs/ScanStatusFenster.h"
#include "mainwindow/preview/PreviewDecisions.h"
#include "mainwindow/preview/PreviewPane.h"
#include "mainwindow/scan/ScanAcquireForm.h"
#include "mainwindow/scan/ScanSourceForm.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

using namespace kvtest;

namespace {

// One press in the scan dialog: set a device option, or press "Scannen" and wait.
struct TStep {
    const char* Option = nullptr; // none: press "Scannen"
    QVariant Value;
};
const TStep kScan{};
TStep Opt(const char* option, QVariant value) { return TStep{option, std::move(value)}; }

struct TTiffInfo {
    int Pages = 0;
    QStringList Compressions;
};

TTiffInfo TiffInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("tiffinfo"), {path});
    EXPECT_TRUE(p.waitForFinished(30000));
    TTiffInfo info;
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("TIFF Directory at offset")))
            ++info.Pages;
        if (line.contains(QLatin1String("Compression Scheme:")))
            info.Compressions << line.section(u':', 1).trimmed();
    }
    return info;
}

// Every value of every quantisation table of a JPEG file; empty when there is none.
std::vector<int> JpegQuantValues(const QByteArray& jpeg)
{
    std::vector<int> values;
    for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        if (uchar(jpeg[at]) != 0xFF)
            break;
        const uchar marker = uchar(jpeg[at + 1]);
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        if (marker == 0xDA)
            break; // the picture data begins
        if (marker == 0xDB) {
            for (qsizetype t = at + 4; t < at + 2 + length;) {
                const bool wide = (uchar(jpeg[t]) >> 4) != 0;
                ++t;
                for (int i = 0; i < 64; ++i, t += wide ? 2 : 1)
                    values.push_back(wide ? (uchar(jpeg[t]) << 8) | uchar(jpeg[t + 1]) : uchar(jpeg[t]));
            }
        }
        at += 2 + length;
    }
    return values;
}

class ScanWindowTest : public PropertiesWindowTest {
protected:
    void SetUp() override
    {
        UseSaneConfig("sane");
        PropertiesWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        form->ScanMessage = [this](const QString& text) { messages << text; };
    }

    // Runs the scan action on the focused category with the dialog pressed by steps, ended
    // with "Fertig" (or "Abbrechen" when cancel). Checks what must hold while it runs.
    void Scan(const std::vector<TStep>& steps, bool cancel = false)
    {
        dialogShown = false;
        form->ShowScanDialog = [&](TScanAcquireForm& dialog) {
            dialogShown = true;
            // The window is disabled, the notice shown; neither dialog is its child.
            EXPECT_FALSE(form->isEnabled());
            EXPECT_TRUE(form->ScanNotice && form->ScanNotice->isVisible());
            EXPECT_EQ(form->ScanNotice->parentWidget(), nullptr);
            EXPECT_EQ(dialog.parentWidget(), nullptr);
            EXPECT_TRUE(dialog.isEnabled());
            // The test device keeps its options from one opening to the next.
            std::vector<TStep> all{Opt("mode", "Gray"), Opt("depth", 8.0), Opt("source", "Flatbed"),
                                   Opt("read-return-value", "Default"), Opt("resolution", 50.0)};
            all.insert(all.end(), steps.begin(), steps.end());
            for (const TStep& step : all) {
                if (step.Option) {
                    QString error;
                    EXPECT_TRUE(form->Scanner->SetOption(QString::fromLatin1(step.Option), step.Value, &error))
                        << step.Option << ": " << error.toStdString();
                    continue;
                }
                dialog.ScanButton->click();
                QElapsedTimer t;
                t.start();
                while (dialog.Reading() && t.elapsed() < 30000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            }
            return cancel ? int(QDialog::Rejected) : int(QDialog::Accepted);
        };
        EXPECT_TRUE(Execute("DokScannenAction"));
        Settle();
        // Undone in every case.
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(form->ScanNotice.isNull());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(form->Scanner->IsOpen());
    }
    // Takes the pending document over into the category Privat; the path written.
    QString TakeOver()
    {
        Mark({QStringLiteral("Privat")});
        EXPECT_TRUE(Execute("DokEigenschaftenUebernehmenAction"));
        // Taken over, the stored record is the current document.
        return form->PendingDocument || form->CurrentDocument.FileID < 0 ? QString() : form->CurrentDocument.FullPath;
    }
    QStringList Tabs() const
    {
        QStringList tabs;
        QTabBar* bar = form->ViewerPane->MultiSeitenTab;
        for (int i = 0; i < bar->count(); ++i)
            tabs << bar->tabText(i);
        return tabs;
    }

    bool dialogShown = false;
};

} // namespace

TEST_F(ScanWindowTest, ScansBecomeFiledDocuments)
{
    struct Case {
        const char* name;
        int format; // ScanSaveFormat
        std::vector<TStep> steps;
        QString extension;
        int pages;
        QString compression; // of every page; empty for a JPEG
    };
    const TStep lineart = Opt("depth", 1.0);
    const Case cases[] = {
        {"one lineart page as JPEG", 2, {lineart, kScan}, ".jpg", 1, {}},
        {"three colour pages", 2, {Opt("mode", "Color"), kScan, kScan, kScan}, ".tiff", 3, "PackBits"},
        {"feeder, lineart", 1, {lineart, Opt("source", "Automatic Document Feeder"), kScan}, ".tiff", 10,
         "CCITT Group 4"},
        {"jam after two pages", 3, {kScan, kScan, Opt("read-return-value", "SANE_STATUS_JAMMED"), kScan}, ".tiff", 2,
         "PackBits"},
        {"a setting outside the formats writes JPEG", 9, {kScan}, ".jpg", 1, {}},
        {"one grey page as TIFF", 3, {kScan}, ".tif", 1, "PackBits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Optionen.ScanSaveFormat = c.format;
        Focus(QStringLiteral("Projekte"));
        Scan(c.steps);
        ASSERT_TRUE(dialogShown);
        ASSERT_TRUE(form->PendingDocument);
        EXPECT_EQ(form->PendingDocument->Kind, 2);
        EXPECT_EQ(form->ScanState.PageCount, c.pages);
        EXPECT_EQ(form->DescEdit->text(), Message26);
        // The pages are on the picture page before anything is written, with a tab each.
        EXPECT_EQ(form->PlugInPageControl->currentWidget(), form->DokInhaltSheet);
        EXPECT_EQ(form->ViewerPane->ViewerPageControl->currentWidget(), form->ViewerPane->GrafikSheet);
        if (c.pages > 1) {
            ASSERT_EQ(Tabs().size(), c.pages);
            EXPECT_EQ(Tabs().first(), PageTabText(1));
            EXPECT_EQ(Tabs().last(), PageTabText(c.pages));
        }
        EXPECT_EQ(Marked(), (std::set<QString>{QStringLiteral("Projekte")}));
        EXPECT_TRUE(QDir(docs).entryList(QDir::Files).isEmpty());

        const QString written = TakeOver();
        ASSERT_FALSE(written.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_EQ(written, docs + u'/' + Message26 + c.extension);
        EXPECT_FALSE(form->PendingDocument);
        if (c.compression.isEmpty()) {
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray jpeg = file.readAll();
            const std::vector<int> q = JpegQuantValues(jpeg);
            ASSERT_FALSE(q.empty());
            EXPECT_TRUE(std::all_of(q.begin(), q.end(), [](int v) { return v == 1; })); // quality 100
            const QImage back = QImage::fromData(jpeg);
            EXPECT_EQ(back.format(), QImage::Format_Grayscale8);
            EXPECT_EQ(qRound(back.dotsPerMeterX() / 39.37007874015748), 50);
        } else {
            const TTiffInfo info = TiffInfo(written);
            EXPECT_EQ(info.Pages, c.pages);
            EXPECT_EQ(info.Compressions, QStringList(QVector<QString>(c.pages, c.compression)));
        }
        // Filed under the marked categories, and gone from the folder for the next case.
        EXPECT_TRUE(DatabaseManager.GetFileInfoByPath(serverID, written).FileID >= 0);
        DatabaseManager.RemoveAllAssignments(serverID, DatabaseManager.GetFileInfoByPath(serverID, written).FileID);
        QFile::remove(written);
        Mark({QStringLiteral("Privat")}, false);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ScanWindowTest, CancelKeepsThePendingScanWhole)
{
    Optionen.ScanSaveFormat = 2;
    Focus(QStringLiteral("Projekte"));
    Scan({Opt("mode", "Color"), kScan, kScan});
    ASSERT_TRUE(form->PendingDocument);
    Type(form->DescEdit, QStringLiteral(" vom Amt"));
    Mark({QStringLiteral("Briefe")});
    const QByteArray pages = form->ScanState.PageStream->Bytes();

    // A rescan that is cancelled, one that ends without a page, and one whose pages are
    // dropped by "Abbrechen" leave everything as it was.
    Focus(QStringLiteral("Privat"));
    Scan({}, true);
    Scan({});
    Scan({kScan}, true);
    ASSERT_TRUE(form->PendingDocument);
    EXPECT_EQ(form->DescEdit->text(), Message26 + QStringLiteral(" vom Amt"));
    EXPECT_EQ(Marked(), (std::set<QString>{QStringLiteral("Projekte"), QStringLiteral("Briefe")}));
    EXPECT_EQ(form->ScanState.PageCount, 2);
    EXPECT_EQ(form->ScanState.PageStream->Bytes(), pages);
    EXPECT_EQ(Tabs().size(), 2);

    // A failed write keeps the stream and the pending document: the name is taken meanwhile.
    const QString tiff = docs + u'/' + Message26 + QStringLiteral(" vom Amt.tiff");
    form->WriteScannedDocument = [this, tiff](const QString& fileName) {
        if (!QFile::exists(tiff)) {
            EXPECT_TRUE(WriteTextFile(tiff, "da")); // after the free name was found
        }
        return form->WriteScanDocument(fileName);
    };
    const QString written = TakeOver();
    EXPECT_EQ(written, docs + u'/' + Message26 + QStringLiteral(" vom Amt_2.tiff"));
    EXPECT_EQ(TiffInfo(written).Pages, 2);
    QFile kept(tiff);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("da")); // an existing ".tiff" is never overwritten
}

TEST_F(ScanWindowTest, AnExistingTiffIsNotOverwritten)
{
    const QString taken = docs + u'/' + Message26 + QStringLiteral(".tiff");
    ASSERT_TRUE(WriteTextFile(taken, "alt"));
    Focus(QStringLiteral("Projekte"));
    Scan({kScan, kScan});
    const QString written = TakeOver();
    EXPECT_EQ(written, docs + u'/' + Message26 + QStringLiteral("_2.tiff"));
    EXPECT_EQ(TiffInfo(written).Pages, 2);
    QFile old(taken);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("alt"));
    EXPECT_FALSE(form->ScanState.PageStream); // freed once written
}

TEST_F(ScanWindowTest, JpegOfAPageOfNoFittingColourIsNotFiled)
{
    Optionen.ScanSaveFormat = 2;
    Focus(QStringLiteral("Projekte"));
    Scan({kScan});
    ASSERT_TRUE(form->PendingDocument);
    form->ScanState.PageGraphic.Image = QImage(); // nothing that converts
    const QString written = TakeOver();
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(form->PendingDocument); // stays for another try
    EXPECT_TRUE(QDir(docs).entryList(QDir::Files).isEmpty());
}

TEST_F(ScanWindowTest, ChoosingTheScannerStoresTheDevice)
{
    form->ShowScanSourceDialog = [](TScanSourceForm& f) {
        EXPECT_EQ(f.GeraeteListe->count(), 1);
        f.OKButton->click();
        return f.result();
    };
    EXPECT_TRUE(Execute("ScannerWaehlenAction"));
    EXPECT_EQ(IniFile->ReadString(QStringLiteral("SCANNER"), QStringLiteral("Device"), QString()),
              QStringLiteral("test:0"));
    // Neither scan action is placed in the menu bar; the tree's pop-up menu scans.
    EXPECT_TRUE(form->Baum1->BaumPopupMenu()->actions().contains(form->Actions().Action("DokScannenAction")));
}

// Without any scanner both actions say so; the window comes back from the failed scan.
class ScanWindowNoDeviceTest : public PropertiesWindowTest {
protected:
    void SetUp() override
    {
        UseSaneConfig("sane-none");
        PropertiesWindowTest::SetUp();
    }
};

TEST_F(ScanWindowNoDeviceTest, NoScannerGivesMessage156)
{
    form->ScanMessage = [this](const QString& text) { messages << text; };
    EXPECT_TRUE(Execute("ScannerWaehlenAction"));
    EXPECT_EQ(messages, QStringList{Message156});
    Focus(QStringLiteral("Projekte"));
    form->ShowScanDialog = [](TScanAcquireForm&) {
        ADD_FAILURE() << "no dialog without a device";
        return 0;
    };
    EXPECT_FALSE(Execute("DokScannenAction"));
    EXPECT_EQ(errors, QStringList{Message156});
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->ScanNotice.isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(form->PendingDocument);
}
