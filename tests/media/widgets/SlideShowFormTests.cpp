// The slide show offscreen: stepping with Space and Backspace, Pause, the arrows, files
// deleted meanwhile, the automatic step after a load, the fit, and a picture that decodes
// to nothing.
#include "common/Settings.h"
#include "mainwindow/ApplicationEvents.h"
#include "media/widgets/SlideShowFenster.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop in short slices until done() holds or ms have passed. The condition is asked
// once more at the end, so one that came true in the last slice still counts. A condition that is
// never true makes this a plain wait with events running.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Keeps the loop from spinning at full load while no events are queued.
        QThread::msleep(5);
    }
    return done();
}

class SlideShowTest : public ::testing::Test {
protected:
    // SlideSec is a global setting that the tests change; saving and restoring it keeps one test's
    // interval out of the next.
    void SetUp() override { SavedSec = Optionen.SlideSec; }
    void TearDown() override { Optionen.SlideSec = SavedSec; }
    QString Picture(const QString& name, QSize size = QSize(40, 30))
    {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::darkGreen);
        const QString path = Tmp.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Only FullPath is set, and the file need not exist: the tests also pass paths that were never
    // written or are deleted later.
    TFileInfos Files(const QStringList& paths)
    {
        TFileInfos files;
        for (const QString& p : paths) {
            TFileInfo f;
            f.FullPath = p;
            files << f;
        }
        return files;
    }
    static void Key(QWidget* w, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers at once, so the effect of a key can be checked on the next line.
        QApplication::sendEvent(w, &press);
    }

    QTemporaryDir Tmp;
    int SavedSec = 3;
};

TEST_F(SlideShowTest, StepsWrapAndPauseShowsPlay)
{
    // A long interval keeps the automatic step from moving the index between the checks.
    Optionen.SlideSec = 60;
    TSlideShowForm form(nullptr, Files({Picture("a.bmp"), Tmp.filePath("notes.txt"), Picture("b.bmp"), Picture("c.bmp")}));
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.CurrentIndex, 0);
    // The text file counts in the total and keeps its index although it is never shown, so Space
    // goes from 0 to 2 while the total stays 4.
    EXPECT_EQ(form.Toolbar->text(), "1 / 4");
    EXPECT_EQ(form.UnterschriftLabel->text(), "a.bmp");
    Key(&form, Qt::Key_Space);
    EXPECT_EQ(form.CurrentIndex, 2); // the text file is no picture
    Key(&form, Qt::Key_Space);
    Key(&form, Qt::Key_Space);
    EXPECT_EQ(form.CurrentIndex, 0); // wrapped
    Key(&form, Qt::Key_Backspace);
    EXPECT_EQ(form.CurrentIndex, 3); // wrapped back
    EXPECT_EQ(form.Toolbar->text(), "4 / 4");
    // The gauge counts from 1: index 3 shows as 4.
    EXPECT_EQ(form.Gauge1->value(), 4);
    form.AnfangButton->click();
    EXPECT_EQ(form.CurrentIndex, 0);
    form.EndeButton->click();
    EXPECT_EQ(form.CurrentIndex, 3);
    Key(&form, Qt::Key_Pause);
    EXPECT_FALSE(form.Playing);
    EXPECT_EQ(form.StopPlayButton->text(), "Play");
    Key(&form, Qt::Key_Pause);
    EXPECT_TRUE(form.Playing);
    EXPECT_EQ(form.StopPlayButton->text(), "Stop");
    // A focused push button takes Space as a click. Without focus on any of these, the key reaches
    // the form and steps the show.
    for (QPushButton* b : {form.StopPlayButton, form.WeiterButton, form.ZurueckButton, form.SchliessenButton})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    Key(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SlideShowTest, ArrowsScrollByFifteen)
{
    Optionen.SlideSec = 60;
    TSlideShowForm form(nullptr, Files({Picture("a.bmp")}));
    form.show();
    // The picture arrives only after show() has returned. Waiting for it keeps its fit from coming
    // after the resize below.
    ASSERT_TRUE(WaitFor([&] { return !form.Bild->pixmap().isNull(); }, 2000));
    // A fitted picture leaves nothing to scroll; a larger area shows the step.
    form.SBContent->resize(form.SB->viewport()->width() + 200, form.SB->viewport()->height() + 200);
    // Lets the scroll area take in the new size; the scroll bars need a range before the keys can
    // move them.
    QApplication::processEvents();
    Key(&form, Qt::Key_Right);
    Key(&form, Qt::Key_Down);
    // Two steps of 15 make 30, and the single Up further down leaves 15.
    Key(&form, Qt::Key_Down);
    EXPECT_EQ(form.SB->horizontalScrollBar()->value(), 15);
    EXPECT_EQ(form.SB->verticalScrollBar()->value(), 30);
    Key(&form, Qt::Key_Left);
    Key(&form, Qt::Key_Up);
    EXPECT_EQ(form.SB->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(form.SB->verticalScrollBar()->value(), 15);
}

TEST_F(SlideShowTest, FileDeletedMeanwhileIsSkippedAndOneSecondSteps)
{
    Optionen.SlideSec = 1;
    const QString b = Picture("b.bmp");
    TSlideShowForm form(nullptr, Files({Picture("a.bmp"), b, Picture("c.bmp")}));
    EXPECT_EQ(form.PlayTimer->interval(), 1000);
    form.show();
    ASSERT_TRUE(WaitFor([&] { return !form.Bild->pixmap().isNull(); }, 2000));
    QFile::remove(b);
    // The clock starts once the first picture is there, because the step is timed from the load.
    // The lower bound of 800 allows for the delay in noticing the load, the upper one for a slow
    // machine.
    QElapsedTimer loaded;
    loaded.start();
    ASSERT_TRUE(WaitFor([&] { return form.CurrentIndex == 2; }, 3000));
    const qint64 ms = loaded.elapsed();
    EXPECT_GE(ms, 800);
    EXPECT_LE(ms, 2500);
}

TEST_F(SlideShowTest, CurrentFileDeletedHaltsTheAdvance)
{
    Optionen.SlideSec = 1;
    const QString a = Picture("a.bmp");
    TSlideShowForm form(nullptr, Files({a, Picture("b.bmp")}));
    // Deleted after the form got its list, so the check for the file has to happen when the slide
    // is shown.
    QFile::remove(a);
    form.show();
    // a is gone before the show began: the first slide is b.
    EXPECT_EQ(form.CurrentIndex, 1);
    ASSERT_TRUE(WaitFor([&] { return !form.Bild->pixmap().isNull(); }, 2000));
    QFile::remove(Tmp.filePath("b.bmp"));
    // Both files are gone by now, so neither call finds a picture to show.
    form.ShowSlide(0);
    form.ShowSlide(1);
    // Gives events 400 ms to run, so a timer started late would be noticed. The result is always
    // false and is ignored.
    WaitFor([] { return false; }, 400);
    EXPECT_FALSE(form.PlayTimer->isActive());
}

// Seconds become milliseconds, held to 1 to 60 seconds. 100000000 seconds would be 100000000000
// ms, more than a 32-bit int holds, so the limit has to apply before such a product is stored in
// one.
TEST_F(SlideShowTest, IntervalIsClamped)
{
    EXPECT_EQ(SlideInterval(0), 1000);
    EXPECT_EQ(SlideInterval(-5), 1000);
    EXPECT_EQ(SlideInterval(5), 5000);
    EXPECT_EQ(SlideInterval(60), 60000);
    EXPECT_EQ(SlideInterval(100000000), 60000);
}

TEST_F(SlideShowTest, LargePictureIsFittedAndCentred)
{
    Optionen.SlideSec = 60;
    TSlideShowForm form(nullptr, Files({Picture("big.bmp", QSize(4000, 3000))}));
    form.show();
    ASSERT_TRUE(WaitFor([&] { return !form.Bild->pixmap().isNull(); }, 4000));
    const QSize box = form.SB->size();
    const QRect g = form.Bild->geometry();
    EXPECT_LE(g.width(), box.width());
    EXPECT_LE(g.height(), box.height());
    // One side must touch the box, or the picture would be smaller than it could be. In a box of
    // 1000 x 600, a 4000 x 3000 picture becomes 800 x 600 and fills the height only.
    EXPECT_TRUE(g.width() == box.width() || g.height() == box.height());
    // Decoded at the fitted size, not at 4000 x 3000.
    EXPECT_EQ(form.Bild->pixmap().size(), g.size());
    // The timer for the next step runs once the picture has loaded, even with a single file.
    EXPECT_TRUE(form.PlayTimer->isActive());
}

TEST_F(SlideShowTest, ACameraPhotoStoredTurnedIsFittedUpright)
{
    // Stored landscape, marked in its EXIF data as turned a quarter: upright it is a portrait
    // twice as high as wide, for the fit and for the decoding alike.
    Optionen.SlideSec = 60;
    QImage stored(3000, 1500, QImage::Format_RGB32);
    stored.fill(Qt::darkBlue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(stored.save(&buffer, "JPG"));
    // A camera's EXIF block right after the start marker: one IFD entry, Orientation = 6.
    const QByteArray tiff = QByteArray("MM\0\x2A\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                            QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + QByteArray(4, '\0');
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker: 6 + 26 + 2 = 34 here.
    const int length = int(exif.size()) + 2;
    // Position 2 is right behind the two-byte start marker. The length goes in high byte first, as
    // JPEG requires.
    jpeg.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif);
    const QString path = Tmp.filePath("camera.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(jpeg), jpeg.size());
    // Closed so that the buffered bytes are on disk before the readers below open the file.
    file.close();
    // Checks the hand-made block itself first. size() still gives the stored 3000 x 1500, so the
    // turn has to be applied to it before the fit.
    ASSERT_EQ(QImageReader(path).transformation(), QImageIOHandler::TransformationRotate90);
    ASSERT_EQ(QImageReader(path).size(), stored.size());

    TSlideShowForm form(nullptr, Files({path}));
    form.show();
    ASSERT_TRUE(WaitFor([&] { return !form.Bild->pixmap().isNull(); }, 4000));
    const QSize box = form.SB->size();
    const QRect g = form.Bild->geometry();
    EXPECT_LE(g.height(), box.height());
    EXPECT_LE(g.width(), box.width());
    // The width is rounded to whole pixels, and one pixel there changes the doubled value by 2.
    EXPECT_NEAR(g.height(), 2 * g.width(), 2) << g.width() << " x " << g.height();
    EXPECT_EQ(form.Bild->pixmap().size(), g.size());
}

TEST_F(SlideShowTest, PictureThatDecodesToNothingIsAnError)
{
    Optionen.SlideSec = 60;
    const QString bad = Tmp.filePath("bad.bmp");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xD8\xFF\xE0 garbage that is no picture");
    f.close();
    QStringList shown;
    // Collects the error texts in the list, where the test can read them. Set before the form
    // exists, so that no error of the load is missed.
    SetErrorSink([&](QWidget*, const QString&, const QString& text) { shown << text; });
    TSlideShowForm form(nullptr, Files({bad}));
    form.show();
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }, 2000));
    EXPECT_TRUE(shown.first().contains(QStringLiteral("bad.bmp")));
    EXPECT_TRUE(form.Bild->pixmap().isNull());
    // A picture that fails to load does not start the timer for the next step.
    EXPECT_FALSE(form.PlayTimer->isActive());
    // The sink refers to the local list, so it is taken out before the list goes away.
    SetErrorSink({});
}

} // namespace
