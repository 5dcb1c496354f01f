// How a selection reaches the preview: only a new path restarts the short timer, and the timer
// shows the document once.
#include "MainWindowFixture.h"

#include "mainwindow/results/ResultList.h"

#include <QTabWidget>
#include <QTimer>

namespace {

using kvtest::StartedWindowTest;

// Checks how the window turns selections into previews through CurrentDocument, a single-shot
// timer and the two flags for what has been shown. RequestPreview stores a document with a new
// path, clears the flags and starts the timer; ViewerTimerTimer then shows the document and sets
// PropertiesShown. The tests either call that handler directly or let the event loop fire the
// timer.
TFileInfo Doc(const QString& path, int serverID, int fileID)
{
    TFileInfo rec;
    rec.FullPath = path;
    rec.ServerID = serverID;
    rec.FileID = fileID;
    return rec;
}

class PreviewSeamTest : public StartedWindowTest {};

TEST_F(PreviewSeamTest, StartsWithNoDocumentAndTwoTabs)
{
    TMainForm& f = Start();
    EXPECT_TRUE(f.CurrentDocument.FullPath.isEmpty());
    EXPECT_EQ(f.CurrentDocument.ServerID, -1);
    EXPECT_EQ(f.CurrentDocument.FileID, -1);
    ASSERT_NE(f.PlugInPageControl, nullptr);
    EXPECT_EQ(f.PlugInPageControl->count(), 2);
    EXPECT_EQ(f.PlugInPageControl->widget(0), f.DokInhaltSheet);
    EXPECT_EQ(f.PlugInPageControl->widget(1), f.DokEigenschaftenSheet);
    EXPECT_TRUE(f.ViewerTimer->isSingleShot());
    EXPECT_EQ(f.ViewerTimer->interval(), 100);
}

TEST_F(PreviewSeamTest, SamePathDoesNothingAnotherOneClearsAndRestarts)
{
    TMainForm& f = Start();
    f.RequestPreview(Doc(QStringLiteral("/a/b.txt"), 1, 7));
    EXPECT_TRUE(f.ViewerTimer->isActive());
    // Calling the handler directly avoids waiting 100 ms, and the check after it proves that the
    // handler stops a timer still running.
    f.ViewerTimerTimer();
    EXPECT_FALSE(f.ViewerTimer->isActive());
    EXPECT_TRUE(f.PropertiesShown);

    // The same path with other ids keeps what is shown.
    f.RequestPreview(Doc(QStringLiteral("/a/b.txt"), 2, 9));
    // 7 and not 9: only the path is compared, so the ids of the ignored request are dropped with
    // it.
    EXPECT_EQ(f.CurrentDocument.FileID, 7);
    EXPECT_TRUE(f.PropertiesShown);
    EXPECT_FALSE(f.ViewerTimer->isActive());

    // Another path, and an empty one every time.
    f.RequestPreview(Doc(QStringLiteral("/a/c.txt"), 1, 8));
    EXPECT_EQ(f.CurrentDocument.FileID, 8);
    EXPECT_FALSE(f.PropertiesShown);
    EXPECT_FALSE(f.PreviewShown);
    EXPECT_TRUE(f.ViewerTimer->isActive());
    f.ViewerTimerTimer();
    f.RequestPreview(Doc(QString(), -1, -1));
    EXPECT_FALSE(f.PropertiesShown);
    EXPECT_TRUE(f.ViewerTimer->isActive());
}

TEST_F(PreviewSeamTest, TimerShowsTheDocumentOnceAfterTheLastRequest)
{
    // A window whose content preview counts its calls.
    struct CountingForm : TMainForm {
        int shown = 0;
        void ShowPreviewContent(bool) override { ++shown; }
    };
    auto* counting = new CountingForm;
    form.reset(counting);
    counting->resize(1000, 700);
    ASSERT_TRUE(kvtest::ShowAndWaitForStartup(*counting));
    // Calls made during startup are not the subject, so the count starts again here.
    counting->shown = 0;
    counting->RequestPreview(Doc(QStringLiteral("/x/1"), -1, -1));
    counting->RequestPreview(Doc(QStringLiteral("/x/2"), -1, -1));
    counting->RequestPreview(Doc(QStringLiteral("/x/3"), -1, -1));
    QElapsedTimer t;
    t.start();
    // The timer needs a running event loop to fire; the five-second limit keeps a timer that never
    // stops from hanging the test.
    while (counting->ViewerTimer->isActive() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The first two requests were overtaken before their 100 ms ran out, so only /x/3 is shown.
    EXPECT_EQ(counting->shown, 1);
    EXPECT_EQ(counting->CurrentDocument.FullPath, QStringLiteral("/x/3"));
    EXPECT_TRUE(counting->PropertiesShown);
}

} // namespace
