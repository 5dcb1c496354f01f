// The player frame and the play list on the real Qt Multimedia device (GStreamer, no sound
// server needed): short silent songs in a temporary folder.
#include "DemoSong.h"
#include "media/QtMediaDevice.h"
#include "media/widgets/PlayListFenster.h"
#include "media/widgets/PlayerFrameUnit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs the event loop until done() or the time is up; answers done().
bool WaitFor(const std::function<bool()>& done, int ms)
{
    // done() is asked before any event runs and once more at the end, so it may be called again
    // after it has answered true. A condition that is always false makes this a plain wait during
    // which the player keeps working.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// Plays short generated songs through the real device and watches the play list and the player
// move on by themselves. Each test writes its files, builds a form or a frame, and then uses
// WaitFor, since the device and the player's timer work only while events are processed. Times are
// upper limits or wide ranges because a real device does not answer at an exact moment. The form
// is kept in a QPointer so that clean-up can tell whether it still exists.
class RealDeviceTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(Tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Tmp.filePath(name);
    }
    TFileInfos Files(const QStringList& paths)
    {
        TFileInfos files;
        for (const QString& p : paths) {
            TFileInfo f;
            f.FullPath = p;
            f.FileID = -1;
            files << f;
        }
        return files;
    }
    void TearDown() override
    {
        if (Form) {
            // The player is told to stop and close the device before the form goes, while the
            // frame and its device are both still whole.
            Form->MusicPlayer->StopPlay(true);
            delete Form.data();
        }
    }
    QString Current() const
    {
        const int row = Form->Model()->CurrentRow();
        // No current row gives an empty name, which the waiting conditions can compare like any
        // other.
        return row < 0 ? QString() : QFileInfo(Form->Model()->Item(row).File.FullPath).fileName();
    }

    QTemporaryDir Tmp;
    QPointer<TPlayListForm> Form;
};

TEST_F(RealDeviceTest, SongsPlayInOrderAndTheFirstFollowsTheLast)
{
    const QString a = Write("A.wav", MakeSilentWav(1000));
    const QString b = Write("B.mp3", MakeDemoSong({"Bee", "Band", "", "2020"}, 38));
    const QString c = Write("C.wav", MakeSilentWav(1000));
    Form = new TPlayListForm(nullptr, Files({a, b, c}), {});
    // A is current as soon as the form is built, so it is entered here. The condition below adds a
    // name only when it differs from the last one.
    QStringList order{Current()};
    const bool done = WaitFor(
        [&] {
            if (Current() != order.last())
                order << Current();
            return order.size() >= 4;
        },
        12000);
    EXPECT_TRUE(done);
    // WaitFor asks the condition again after the fourth name, which could add a fifth; mid() keeps
    // the comparison to four.
    EXPECT_EQ(order.mid(0, 4), QStringList({"A.wav", "B.mp3", "C.wav", "A.wav"}));
    EXPECT_FALSE(Form->MusicPlayer->ErrorLabel->isVisibleTo(Form));
}

TEST_F(RealDeviceTest, PauseAndResumeStopTheAdvanceAtThatSongsEnd)
{
    const QString a = Write("A.wav", MakeSilentWav(1200));
    const QString b = Write("B.wav", MakeSilentWav(1200));
    Form = new TPlayListForm(nullptr, Files({a, b}), {});
    TPlayerFrame* player = Form->MusicPlayer;
    // The real device starts in its own time, so pausing before it reports Playing would not test
    // a pause during play.
    ASSERT_TRUE(WaitFor([&] { return player->Device().Mode() == TMediaMode::Playing; }, 3000));
    player->PauseButton->click();
    EXPECT_EQ(player->Device().Mode(), TMediaMode::Paused);
    player->PauseButton->click();
    ASSERT_TRUE(WaitFor([&] { return player->Device().Mode() == TMediaMode::Playing; }, 2000));
    // A ends and nothing follows.
    EXPECT_TRUE(WaitFor([&] { return player->Device().Mode() != TMediaMode::Playing; }, 4000));
    // This waits for more than two of the player's 500 ms ticks, enough for a wrong advance to B
    // to show.
    WaitFor([] { return false; }, 1200);
    EXPECT_EQ(Current(), "A.wav");
    // Play enables the advance again.
    player->PlayButton->click();
    // A is played once more from the click on, 1.2 seconds, before B follows; the limit leaves
    // room for both starts.
    EXPECT_TRUE(WaitFor([&] { return Current() == "B.wav"; }, 5000));
}

TEST_F(RealDeviceTest, ClickAtThreeQuartersSeeksThere)
{
    TPlayerFrame frame;
    frame.resize(400, 120);
    frame.show();
    frame.PlayFile(Write("long.wav", MakeSilentWav(8000)), false);
    // The device knows the length first and the bar learns it at a later tick, so both are awaited
    // before the click.
    ASSERT_TRUE(WaitFor([&] { return frame.Device().Length() > 0 && frame.ProgressBar->maximum() > 0; }, 4000));
    const qint64 length = frame.Device().Length();
    frame.ProgressBarMouseDown(frame.ProgressBar->width() * 3 / 4);
    WaitFor([] { return false; }, 300);
    const qint64 at = frame.Device().Position();
    // For a length of 8000 the target is 6000 and the accepted range 5800 to 7000. It reaches
    // further upwards because the song plays on during the wait.
    EXPECT_GE(at, length * 3 / 4 - 200);
    EXPECT_LE(at, length * 3 / 4 + 1000);
    frame.StopPlay(true);
}

TEST_F(RealDeviceTest, BrokenAndFifoEntriesAreSkippedAndAllBrokenStops)
{
    const QString broken = Write("broken.mp3", QByteArray(5000, '\x17'));
    const QString fifo = Tmp.filePath("fifo.wav");
    // Opening a FIFO for reading blocks until someone writes to it, and nobody does here. An entry
    // like this would hang the window if it were simply opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Three seconds keep this song playing long enough for the check of the mode after the check
    // of the name.
    const QString good = Write("good.wav", MakeSilentWav(3000));
    QElapsedTimer timer;
    timer.start();
    Form = new TPlayListForm(nullptr, Files({fifo, broken, good}), {});
    EXPECT_LT(timer.elapsed(), 1000); // the FIFO never blocks
    EXPECT_TRUE(WaitFor([&] { return Current() == "good.wav"; }, 4000));
    EXPECT_TRUE(WaitFor([&] { return Form->MusicPlayer->Device().Mode() == TMediaMode::Playing; }, 3000));
    delete Form.data();

    // Only broken entries: one round, then the list rests.
    Form = new TPlayListForm(nullptr, Files({fifo, broken}), {});
    int changes = 0;
    QString last = Current();
    WaitFor(
        [&] {
            if (Current() != last) {
                ++changes;
                last = Current();
            }
            return false;
        },
        4000);
    // Four seconds hold about eight ticks, so a list that went round without end would change far
    // more often than twice.
    EXPECT_LE(changes, 2);
    // AutoNext being off shows that the list has given up, and is not merely between two tries.
    EXPECT_FALSE(Form->MusicPlayer->AutoNext);
}

} // namespace
