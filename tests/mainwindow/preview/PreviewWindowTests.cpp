// The preview pane in the started window with real files: the debounce and loading on demand,
// pictures and their pages, a damaged picture, the text view's limits, and music.
#include "MainWindowFixture.h"
#include "PictureFiles.h"

#include "common/Messages.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/preview/PreviewDecisions.h"
#include "mainwindow/preview/PreviewPane.h"
#include "mainwindow/preview/TextPreview.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTextBlock>
#include <QTimer>

namespace kvtest {
namespace {

// Counts finished loads, not calls: a call scores only when PreviewShown goes from false to true
// across the base method. A call that finds the content already shown, or one that fails and
// leaves the flag false, adds nothing, so the tests can tell a skipped load from a repeated one.
struct CountingForm : TMainForm {
    int loads = 0; // content loads that finished
    void ShowPreviewContent(bool force) override
    {
        const bool before = PreviewShown;
        TMainForm::ShowPreviewContent(force);
        if (!before && PreviewShown)
            ++loads;
    }
};

// Plays nothing and writes each call as one line of text into the test's list, so that the order
// of stopping and playing can be compared as strings. The flag is formatted as a number:
// StopMusic(true) becomes "stop 1".
class RecordingMusic : public TPreviewMusic {
public:
    explicit RecordingMusic(QStringList& log) : m_log(log) {}
    void StopMusic(bool closeDevice) override { m_log << QStringLiteral("stop %1").arg(closeDevice); }
    void PreviewMusic(const QString& path) override { m_log << "play " + path; }

private:
    QStringList& m_log;
};

class PreviewWindowTest : public StartedWindowTest {
protected:
    // The base fixture prepares first, then its form is replaced by the counting one before the
    // window is shown, so that startup already runs through the override. The error sink is set
    // earlier still and collects messages from startup on.
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        SetErrorSink([this](QWidget*, const QString&, const QString& text) { errors << text; });
        auto* counting = new CountingForm;
        form.reset(counting);
        f = counting;
        f->resize(1000, 700);
        ASSERT_TRUE(ShowAndWaitForStartup(*f));
        f->SetPreviewVisible(true);
        Settle();
        // Stands in for the desktop's opener: the path is noted, nothing is launched, and true
        // reports success to the caller.
        f->FileList1->OpenUrl = [this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
        // Answers the question about starting a program with no, so a test can check that nothing
        // is opened after a refusal.
        f->FileList1->AskOpenProgram = [this](QWidget*, const QString& text) {
            asked << text;
            return false;
        };
        // Startup and showing the pane may have loaded something already; the tests count from
        // here.
        f->loads = 0;
    }
    // The sink's lambda captures this fixture, so it is taken out before the base class tears the
    // rest down.
    void TearDown() override
    {
        SetErrorSink({});
        StartedWindowTest::TearDown();
    }
    // Writes a file into the docs folder below the test's home and returns its full path. A failed
    // write is recorded as a test failure, but the path is still returned and the test goes on.
    QString File(const QString& name, const QByteArray& content = "x")
    {
        const QString p = home->path() + "/docs/" + name;
        EXPECT_TRUE(WriteTextFile(p, content));
        return p;
    }
    // Saves a picture of one colour; QImage takes the file format from the suffix of the name.
    // Tests give each picture its own size, so the size alone tells which one the pane has
    // decoded.
    QString Picture(const QString& name, QSize size, QColor colour = Qt::red)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString p = home->path() + "/docs/" + name;
        // QImage::save creates no folders, and a test may call this before anything else has made
        // docs.
        QDir().mkpath(home->path() + "/docs");
        EXPECT_TRUE(image.save(p));
        return p;
    }
    // Builds a record by hand, without asking a database. The description is the file name without
    // its last suffix, so "p9.bmp" gives "p9", which is the name the tests then expect in the
    // header.
    static TFileInfo Doc(const QString& path, int32_t fileID = 3)
    {
        TFileInfo d;
        d.ServerID = 1;
        d.FileID = fileID;
        d.FullPath = path;
        d.Description = QFileInfo(path).completeBaseName();
        return d;
    }
    // Runs the event loop until the viewer timer has fired.
    void WaitForTimer()
    {
        // The loop gives up after 5000 ms, so a timer that keeps being restarted cannot hang the
        // test run. Running out of time is not reported here; it can only show in the expectations
        // that follow.
        QElapsedTimer t;
        t.start();
        while (f->ViewerTimer->isActive() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Settle();
    }
    // Goes the way of a real request: RequestPreview only names the document, and the page is
    // filled once the viewer timer has fired. Tests that look at the state in between call
    // RequestPreview themselves.
    void Show(const TFileInfo& doc)
    {
        f->RequestPreview(doc);
        WaitForTimer();
    }
    TPreviewPane& pane() { return *f->ViewerPane; }
    QWidget* page() { return pane().ViewerPageControl->currentWidget(); }

    // The same object that form owns, kept under its derived type to reach loads; it must not be
    // deleted through this pointer.
    CountingForm* f = nullptr;
    // Filled by the callbacks set in SetUp: messages, paths handed to the opener, and questions
    // about starting a program.
    QStringList errors, opened, asked;
};

TEST_F(PreviewWindowTest, TenFocusChangesDecodeOnceAndTheSamePathIsNotLoadedAgain)
{
    TFileInfos docs;
    // The widths run from 40 to 49 and the ids from 1 to 10, so each document can be recognised by
    // its picture.
    for (int i = 0; i < 10; ++i)
        docs << Doc(Picture(QStringLiteral("p%1.bmp").arg(i), QSize(40 + i, 30)), i + 1);
    f->FileList1->SetDocuments(docs);
    // No events are processed between the selections, so the timer gets no chance to fire and all
    // ten fall into one waiting period.
    for (int i = 0; i < 10; ++i)
        f->FileList1->setCurrentIndex(f->FileList1->model()->index(i, 0));
    WaitForTimer();
    EXPECT_EQ(f->loads, 1);
    EXPECT_EQ(f->CurrentDocument.FullPath, docs[9].FullPath);
    // Width 40 + 9 = 49 belongs to the last picture, so the single load was for the final
    // selection and not for the first.
    EXPECT_EQ(pane().Picture().size(), QSize(49, 30));
    EXPECT_EQ(page(), pane().GrafikSheet);
    // The header names the document; the hidden status bar its path.
    EXPECT_EQ(f->MainLayout.VorschauHeaderPanel->text(), PreviewHeaderText(f->PreviewCaption, "p9"));
    EXPECT_EQ(pane().DokInhaltStatusPanel0->text(), docs[9].FullPath);

    // Both ways to a second load are tried: asking for the focused document again must not start
    // the timer, and a tab change must find the content already shown.
    f->RequestPreview(f->FileList1->GetFileNodeRec(f->FileList1->currentIndex()));
    EXPECT_FALSE(f->ViewerTimer->isActive());
    f->PlugInPageControlChange();
    EXPECT_EQ(f->loads, 1);
}

TEST_F(PreviewWindowTest, ARepeatedRequestForAnExplorerFileStartsNoNewCycle)
{
    QStringList log;
    f->SetPreviewMusic(std::make_unique<RecordingMusic>(log));
    const QString song = File("lied.wav", "RIFF");
    // As the explorer list names its focused file: no database, the pane's cached id.
    TFileInfo explorer;
    FillFileInfo(-1, -1, 0, song, QString(), nullptr, explorer);
    Show(explorer);
    ASSERT_EQ(page(), pane().MP3Sheet);
    ASSERT_EQ(log, (QStringList{"stop 1", "play " + song}));
    ASSERT_EQ(f->loads, 1);
    // The properties looked the file up; the shown record is no longer the request.
    ASSERT_TRUE(f->PropertiesShown);

    // Each selection change or file event in the folder asks again for the same file.
    for (int32_t cached : {0, -1, 0}) {
        // The id switches between 0 and -1 while the path stays the same. A comparison that
        // included the id would take this for another document and start the song afresh.
        explorer.FileID = cached;
        f->RequestPreview(explorer);
        EXPECT_FALSE(f->ViewerTimer->isActive()) << cached;
        EXPECT_TRUE(f->PreviewShown);
        EXPECT_TRUE(f->PropertiesShown);
    }
    WaitForTimer();
    EXPECT_EQ(f->loads, 1);
    // Still only the first stop and play. A reload could leave the same page showing, but it would
    // add lines here.
    EXPECT_EQ(log.size(), 2) << "the song plays on: " << log.join(u'|').toStdString();

    // Another file of the folder is a new cycle.
    TFileInfo other;
    FillFileInfo(-1, -1, 0, File("zwei.wav", "RIFF"), QString(), nullptr, other);
    Show(other);
    EXPECT_EQ(f->loads, 2);
    // Entries 0 and 1 belong to the first song, and entry 2 comes before the new play.
    // QStringList::value returns an empty string for a missing index, so a short log fails the
    // comparison instead of crashing.
    EXPECT_EQ(log.value(3), "play " + other.FullPath);
}

TEST_F(PreviewWindowTest, AHiddenPaneOrTheOtherTabLoadsOnDemand)
{
    f->SetPreviewVisible(false);
    // With the pane hidden, the cycle still runs and fills the properties, but the picture is not
    // decoded.
    Show(Doc(Picture("a.bmp", QSize(20, 20))));
    EXPECT_FALSE(f->PreviewShown);
    EXPECT_TRUE(f->PropertiesShown);
    EXPECT_EQ(f->loads, 0);
    f->VorschauActionExecute(); // shows the pane and follows the document at once
    EXPECT_TRUE(f->IsPreviewVisible());
    EXPECT_EQ(f->loads, 1);

    // The same delay for the other reason: the pane is visible, but its properties tab is in
    // front, so the count stays at 1 until the content tab is chosen.
    f->PlugInPageControl->setCurrentWidget(f->DokEigenschaftenSheet);
    Show(Doc(Picture("b.bmp", QSize(20, 20))));
    EXPECT_EQ(f->loads, 1);
    f->PlugInPageControl->setCurrentWidget(f->DokInhaltSheet); // PlugInPageControlChange
    Settle();
    EXPECT_EQ(f->loads, 2);
}

TEST_F(PreviewWindowTest, AThreePageTiffShowsItsPageTabs)
{
    const QString tif = home->path() + "/docs/three.tif";
    QDir().mkpath(home->path() + "/docs");
    // Three different sizes and colours, so that a page mixed up with another shows in both the
    // size and a pixel.
    ASSERT_TRUE(WriteTiffPages(tif, {{QSize(300, 200), Qt::red}, {QSize(100, 400), Qt::green},
                                     {QSize(50, 50), Qt::blue}}));
    Show(Doc(tif));
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    QTabBar& tabs = *pane().MultiSeitenTab;
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_TRUE(tabs.isVisible());
    EXPECT_EQ(tabs.tabText(0), Message114 + " 1");
    EXPECT_EQ(tabs.tabText(2), Message114 + " 3");
    EXPECT_EQ(pane().Picture().size(), QSize(300, 200));
    // There is no wait after this: changing the tab must decode the page at once, without the
    // viewer timer.
    tabs.setCurrentIndex(1);
    EXPECT_EQ(pane().Picture().size(), QSize(100, 400));
    EXPECT_EQ(QColor(pane().Picture().pixel(5, 5)), QColor(Qt::green));
    // Fitted into the scroll box by the smaller ratio.
    EXPECT_EQ(pane().VorschauImage->size(),
              *FitPreviewPicture(QSize(100, 400), pane().GrafikSB->size(), true));
    // A language switch renames the tabs at once and keeps the page shown.
    for (const char* code : {"DEU", "ENG"}) {
        // The language actions carry their code as data; the one matching is passed to the handler
        // as if the user had chosen it.
        for (QAction* language : f->SprachAktionen)
            if (language->data().toString() == QLatin1String(code))
                f->DEUActionExecute(language);
        EXPECT_EQ(tabs.tabText(2), QString::fromLatin1(code) == "DEU" ? "Seite 3" : "Page 3") << code;
        EXPECT_EQ(tabs.currentIndex(), 1);
        // Renaming the tabs must not send the picture back to page 1, whose size is 300 by 200.
        EXPECT_EQ(pane().Picture().size(), QSize(100, 400));
    }

    // Without scaling the picture keeps its own size; one-page pictures hide the tabs.
    f->BilderSkalierenAction->trigger();
    // This is checked without a new request, so switching the scaling off must resize the picture
    // already shown.
    EXPECT_EQ(pane().VorschauImage->size(), QSize(100, 400));
    Show(Doc(Picture("one.bmp", QSize(30, 30))));
    EXPECT_FALSE(tabs.isVisible());
    // The reader for the further pages must be gone as well, not just the tabs hidden.
    EXPECT_EQ(pane().PagePicture, nullptr);
}

TEST_F(PreviewWindowTest, ADamagedPictureIsReportedThePropertiesFollowAndTheNextTryLoadsAgain)
{
    // A good picture comes first, so that PreviewShown has been true and the failure must really
    // leave it false.
    Show(Doc(Picture("good.bmp", QSize(20, 20))));
    const QString bad = File("bad.jpg", "not a picture");
    Show(Doc(bad, 9));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(bad));
    // The flag stays false after a failure, and this is what makes the later retry possible: a tab
    // change loads only while the content does not count as shown.
    EXPECT_FALSE(f->PreviewShown);
    EXPECT_TRUE(f->PropertiesShown);
    EXPECT_EQ(f->MainLayout.VorschauHeaderPanel->text(), PreviewHeaderText(f->PreviewCaption, "bad"));

    // Repaired, the next showing of the tab loads it.
    QImage(10, 10, QImage::Format_RGB32).save(bad, "JPG");
    // No new request is made; the document is still the current one and its path is read again.
    // The size of 10 by 10 proves the repaired file was used.
    f->PlugInPageControlChange();
    EXPECT_TRUE(f->PreviewShown);
    EXPECT_EQ(pane().Picture().size(), QSize(10, 10));
}

TEST_F(PreviewWindowTest, PagesOfMissingUnknownAndNoDocument)
{
    // This file is never created, so the page for missing files appears and names the path.
    Show(Doc(home->path() + "/docs/gone.txt"));
    EXPECT_EQ(page(), pane().VorschauDateiExistiertNichtSheet);
    EXPECT_EQ(pane().DateiNichtGefundenLabel->text(), home->path() + "/docs/gone.txt");

    const QString doc = File("brief.doc");
    Show(Doc(doc));
    EXPECT_EQ(page(), pane().VorschauUnbekanntSheet);
    // Sent straight to the label, so the click does not depend on where the label lies in the
    // window. The same event serves for both files below.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(pane().KeineVorschauStartProgramLabel, &click);
    EXPECT_EQ(opened, QStringList{doc});

    // A program is started only after asking.
    const QString script = File("run.sh", "#!/bin/sh\n");
    // The owner's execute right is added to make the script count as a program.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    Show(Doc(script));
    QCoreApplication::sendEvent(pane().KeineVorschauStartProgramLabel, &click);
    EXPECT_EQ(asked.size(), 1);
    // Still the one entry from brief.doc: the question was answered with no, so the script was not
    // handed on.
    EXPECT_EQ(opened.size(), 1);

    Show(TMainForm::NoDocument());
    EXPECT_EQ(page(), pane().VorschauKeinDokSheet);
}

TEST_F(PreviewWindowTest, TheTextViewOnlyRenders)
{
    // A server on this machine counts what reaches it.
    QTcpServer server;
    // Without a port given, the system picks a free one, which is then written into the page's
    // image address.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    const QString port = QString::number(server.serverPort());
    Picture("local.png", QSize(7, 5));
    // The page holds one example of each case: a script, a picture from the network, a picture
    // lying next to the page, two links that lead out and one that stays inside.
    const QString html = File("page.htm", QStringLiteral(
        "<html><head><script>document.write('SCRIPTRAN')</script></head><body>"
        "<p id=top>Oben</p><img src='http://127.0.0.1:%1/x.png'><img src='local.png'>"
        "<a href='javascript:alert(1)'>js</a><a href='file:///bin/sh'>sh</a><a href='#top'>top</a>"
        "</body></html>").arg(port).toUtf8());
    Show(Doc(html));
    EXPECT_EQ(page(), pane().HTMLViewerSheet);
    TPreviewBrowser& view = *pane().ViewerBrowserAlt;
    EXPECT_FALSE(view.toPlainText().contains("SCRIPTRAN"));
    EXPECT_TRUE(view.toPlainText().contains("Oben"));
    // Asks the view directly, as the document does while rendering. The relative name must be
    // found in the page's own folder, while the address on the server must yield nothing.
    const QVariant local = view.loadResource(QTextDocument::ImageResource, QUrl("local.png"));
    EXPECT_FALSE(local.toByteArray().isEmpty());
    EXPECT_TRUE(view.loadResource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:" + port + "/x.png")).isNull());
    for (const char* link : {"javascript:alert(1)", "file:///bin/sh"}) {
        emit view.anchorClicked(QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(pane().DokInhaltStatusPanel0->text(), QString::fromLatin1(link)); // a hint only
    }
    emit view.anchorClicked(QUrl("#top"));
    // Handles waiting events for up to 100 ms, so that a connection attempted by the view would be
    // counted before the check.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(connections, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PreviewWindowTest, LongTextIsCutAndBytesAreNoText)
{
    QByteArray big;
    big.reserve(50 * 1024 * 1024);
    // Each line has 99 letters and a line break, 100 bytes in all. 50 MiB are 52428800 bytes, so
    // exactly 524288 lines fill the reserved space.
    const QByteArray line = QByteArray(99, 'z') + '\n';
    while (big.size() < 50 * 1024 * 1024)
        big += line;
    Show(Doc(File("big.txt", big)));
    EXPECT_EQ(page(), pane().HTMLViewerSheet);
    // QTextDocument counts its closing paragraph separator as a character, hence the one extra.
    // The lower bound below keeps an empty or almost empty view from passing.
    EXPECT_LE(pane().ViewerBrowserAlt->document()->characterCount(), kTextPreviewLimit + 1);
    EXPECT_GT(pane().ViewerBrowserAlt->document()->characterCount(), kTextPreviewLimit / 2);

    // The length is given because the zero bytes would otherwise end the string after "ELF": 4 + 3
    // + 2 = 9. The literal is split so that the E is not read as another hex digit of \x7F.
    Show(Doc(File("prog.txt", QByteArray("\x7F" "ELF\0\0\0\x01\x02", 9))));
    EXPECT_EQ(pane().ViewerBrowserAlt->toPlainText(), Message148);
}

TEST_F(PreviewWindowTest, MusicPlaysOnlyWithARegisteredPlayer)
{
    const QString song = File("lied.mp3", "ID3");
    // Taking the player away must turn the music file into one without a preview, not into an
    // error.
    f->SetPreviewMusic(nullptr); // the window registers its own player
    Show(Doc(song));
    EXPECT_EQ(page(), pane().VorschauUnbekanntSheet);
    QStringList log;
    f->SetPreviewMusic(std::make_unique<RecordingMusic>(log));
    Show(Doc(File("zwei.wav", "RIFF")));
    EXPECT_EQ(page(), pane().MP3Sheet);
    EXPECT_EQ(log, (QStringList{"stop 1", "play " + home->path() + "/docs/zwei.wav"}));
    // A search stops it and empties the preview.
    f->RunSearch(TDBSuchAuftrag{});
    WaitForTimer();
    // Entries 0 and 1 came from showing the song, so the third must be the stop caused by the
    // search.
    EXPECT_EQ(log.value(2), "stop 1");
    EXPECT_EQ(page(), pane().VorschauKeinDokSheet);
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

TEST_F(PreviewWindowTest, TheLanguageScriptTranslatesThePagesTheActionsAndTheHeader)
{
    QAction* english = nullptr;
    for (QAction* a : f->SprachAktionen)
        if (a->data().toString() == QLatin1String("ENG"))
            english = a;
    ASSERT_NE(english, nullptr);
    // A .doc file brings up the page without a preview, and its short name x makes the header
    // expected at the end easy to read.
    Show(Doc(File("x.doc"), 4));
    // The texts must change in place: nothing is requested again, and the header is put together
    // anew from the translated caption and the name already shown.
    f->DEUActionExecute(english);
    EXPECT_EQ(pane().KeineVorschauLabel->text(), QStringLiteral("No preview"));
    EXPECT_EQ(pane().KeineVorschauStartProgramLabel->text(), QStringLiteral("Open file with linked program"));
    EXPECT_EQ(pane().KeinDokLabel->text(), QStringLiteral("No document selected"));
    EXPECT_EQ(f->BilderSkalierenAction->text(), QStringLiteral("Scale pictures"));
    EXPECT_EQ(f->Actions().Action("DoksVerschiebenAction")->text(), QStringLiteral("Move to"));
    EXPECT_EQ(f->TrashRefusedMessage, QStringLiteral("These files could not be moved to the trash:"));
    EXPECT_EQ(f->PreviewCaption, QStringLiteral("Preview"));
    EXPECT_EQ(f->MainLayout.VorschauHeaderPanel->text(), QStringLiteral("Preview [x]"));
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

TEST_F(PreviewWindowTest, TheWheelOverAnUnscaledPictureScrollsThreeSteps)
{
    f->BilderSkalierenAction->trigger(); // unscaled
    ASSERT_FALSE(f->BilderSkalierenAction->isChecked());
    // 4000 pixels of height are far more than the window's 700, so the unscaled picture must be
    // scrollable. If it were fitted, the bar would have no range, and the check below would stop
    // the test.
    Show(Doc(Picture("tall.bmp", QSize(300, 4000))));
    Settle();
    QScrollBar* bar = pane().GrafikSB->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // An angle of 120 is one notch of an ordinary wheel, and the negative sign scrolls down. Only
    // the angle is given, no pixel distance.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pane().GrafikSB->viewport(), &down);
    EXPECT_EQ(bar->value(), 3 * bar->singleStep());
}

} // namespace
} // namespace kvtest
