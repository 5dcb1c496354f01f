// The player frame on a scripted device: the tag, AutoNext, the tick, the buttons, seeking and
// failed starts.
#include "ScriptedDevice.h"
#include "TagBuilder.h"
#include "media/widgets/PlayerFrameUnit.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Holds one frame on a scripted device. A test sets the device's mode, position and failures by
// hand, calls the frame's handlers directly and compares the calls the device recorded.
class PlayerFrameTest : public ::testing::Test {
protected:
    PlayerFrameTest()
    {
        auto device = std::make_unique<TScriptedDevice>();
        // Taken before the move, which empties the unique_ptr. Ownership goes to the frame, so
        // this pointer is only for looking in and scripting.
        Device = device.get();
        Frame = std::make_unique<TPlayerFrame>(nullptr, std::move(device));
        Frame->resize(400, 200);
        // The flag has to be read during the click: it is true only while the tick advances and
        // false again once the tick returns. ByItself therefore gets one entry per click, in step
        // with NextClicks.
        QObject::connect(Frame->NextButton, &QToolButton::clicked, [this] {
            ++NextClicks;
            ByItself << Frame->AdvancingByItself();
        });
    }
    // The QFile closes on return, so the bytes are on disk before the caller uses the path. The
    // open is checked with EXPECT because ASSERT works only in functions returning void.
    QString Write(const QString& name, const TBytes& bytes)
    {
        QFile f(Tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return Tmp.filePath(name);
    }
    // The order is title, artist, album, year, genre, comment. Id3v1Trailer takes the comment
    // before the genre, so {"Song", "Band", "Disc", "2001", "Note", 13} is expected here as ...,
    // "Pop", "Note".
    QStringList Values() const
    {
        return {Frame->TitleLabel->text(), Frame->ArtistLabel->text(), Frame->AlbumLabel->text(),
                Frame->YearLabel->text(),  Frame->GenreLabel->text(),  Frame->CommentLabel->text()};
    }

    // Declared before Frame and so destroyed after it: the files outlive the frame that plays
    // them.
    QTemporaryDir Tmp;
    TScriptedDevice* Device = nullptr;
    std::unique_ptr<TPlayerFrame> Frame;
    int NextClicks = 0;
    QList<bool> ByItself;
};

// One frame plays all the cases in turn, so each also proves that the values of the file before
// are replaced: "Loud" must clear Band, Disc and 2001.
TEST_F(PlayerFrameTest, ShowsTheTagAndStarts)
{
    using namespace std::string_literals;
    // Longer than the 128 bytes of an ID3v1 trailer, so the file without a tag has a full
    // trailer's worth of zeros at its end and fails on the content, not on its size.
    const TBytes audio(200, 0);
    const QString wrong = QStringLiteral("Wrong or no ID3 tag information");
    struct TCase {
        const char* Name;
        QString Path;
        QStringList Want;
    };
    // Genre 255 has no name and shows as "?". A NUL inside an ID3v2 frame separates values and
    // becomes "/", while in ID3v1 it ends the text; the s suffix keeps that NUL in the string. The
    // wav file carries a valid trailer and still shows the message, since its extension rules the
    // tag out.
    const TCase cases[] = {
        {"mp3", Write("a.mp3", audio + Id3v1Trailer({"Song", "Band", "Disc", "2001", "Note", 13})),
         {"Song", "Band", "Disc", "2001", "Pop", "Note"}},
        {"capital extension", Write("b.MP3", audio + Id3v1Trailer({"Loud", "", "", "", "", 255})), {"Loud", "", "", "", "?", ""}},
        {"values of a frame joined", Write("c.mp3", TTagBuilder().Text("TIT2", "Name\0rest"s).Build() + audio),
         {"Name/rest", "", "", "", "", ""}},
        {"ID3v1 text up to its NUL", Write("f.mp3", audio + Id3v1Trailer({"Name\0rest"s, "", "", "", "", 255})),
         {"Name", "", "", "", "?", ""}},
        {"mp3 without tag", Write("d.mp3", audio), {wrong, wrong, wrong, wrong, wrong, wrong}},
        {"wav", Write("e.wav", audio + Id3v1Trailer({"Song", "", "", "", "", 1})), {wrong, wrong, wrong, wrong, wrong, wrong}},
    };
    for (const TCase& c : cases) {
        Device->Calls.clear();
        Frame->PlayFile(c.Path, false);
        EXPECT_EQ(Values(), c.Want) << c.Name;
        // Close comes first even when nothing has been opened before, and a file without a tag is
        // played all the same.
        EXPECT_EQ(Device->Calls, QStringList({"Close", "Open " + c.Path, "Play"})) << c.Name;
        EXPECT_TRUE(Frame->AutoNext);
        EXPECT_TRUE(Frame->PlayerTimer->isActive());
        EXPECT_EQ(Frame->PlayerTimer->interval(), 500);
        // The frame is never shown in this test, so isVisible() would be false for every child;
        // isVisibleTo() asks only whether the label itself is hidden.
        EXPECT_FALSE(Frame->ErrorLabel->isVisibleTo(Frame.get()));
        EXPECT_FALSE(Frame->StartFailed());
        EXPECT_FALSE(Frame->NextButton->isVisibleTo(Frame.get()));
    }
    // The second argument decides whether the next and previous buttons show; the loop passed
    // false.
    Frame->PlayFile(cases[0].Path, true);
    EXPECT_TRUE(Frame->NextButton->isVisibleTo(Frame.get()));
    EXPECT_TRUE(Frame->PrevButton->isVisibleTo(Frame.get()));
}

TEST_F(PlayerFrameTest, FailedStartShowsTheErrorAndAdvancesAtTheNextTick)
{
    const QString path = Write("broken.mp3", TBytes(10, 1));
    Device->FailingOpens << path;
    Frame->PlayFile(path, true);
    EXPECT_TRUE(Frame->ErrorLabel->isVisibleTo(Frame.get()));
    EXPECT_TRUE(Frame->StartFailed());
    EXPECT_TRUE(Frame->AutoNext);
    // Called directly instead of waiting for the timer. The failed start left AutoNext on, so this
    // tick clicks NextButton as it would after a finished song.
    Frame->PlayerTimerTimer();
    EXPECT_EQ(NextClicks, 1);
    EXPECT_EQ(ByItself, QList<bool>{true});
    EXPECT_FALSE(Frame->AdvancingByItself());
    // An error the device reports later also shows.
    Device->FailingOpens.clear();
    // The same path now opens, so a new start has to take back the error of the last one.
    Frame->PlayFile(path, true);
    EXPECT_FALSE(Frame->ErrorLabel->isVisibleTo(Frame.get()));
    Device->OnError();
    EXPECT_TRUE(Frame->ErrorLabel->isVisibleTo(Frame.get()));
    EXPECT_TRUE(Frame->StartFailed());
}

TEST_F(PlayerFrameTest, TickFollowsTheSongAndAdvancesOnlyWithAutoNext)
{
    const QString path = Write("a.wav", TBytes(100, 0));
    Frame->PlayFile(path, true);
    EXPECT_EQ(Frame->ProgressBar->maximum(), 0); // the length is not known yet
    Device->SongLength = 4000;
    Device->SongPosition = 1000;
    Frame->PlayerTimerTimer();
    EXPECT_EQ(Frame->ProgressBar->maximum(), 4000);
    EXPECT_EQ(Frame->ProgressBar->value(), 1000);
    Device->CurrentMode = TMediaMode::Paused;
    Device->SongPosition = 1500;
    // A paused song still moves the bar but does not count as ended, although AutoNext is on.
    Frame->PlayerTimerTimer();
    EXPECT_EQ(Frame->ProgressBar->value(), 1500);
    EXPECT_EQ(NextClicks, 0);
    // Ended by itself: the position goes to 0 and the next song is asked for.
    Device->CurrentMode = TMediaMode::Other;
    Frame->PlayerTimerTimer();
    EXPECT_EQ(Frame->ProgressBar->value(), 0);
    EXPECT_EQ(NextClicks, 1);
    // After the pause button nothing advances by itself.
    Frame->PlayFile(path, true);
    // The first click pauses and the second resumes, but neither turns AutoNext back on. The end
    // of the song then leaves NextClicks at the 1 from above.
    Frame->PauseButtonClick();
    Frame->PauseButtonClick();
    EXPECT_FALSE(Frame->AutoNext);
    Device->CurrentMode = TMediaMode::Other;
    Frame->PlayerTimerTimer();
    EXPECT_EQ(NextClicks, 1);
}

TEST_F(PlayerFrameTest, Buttons)
{
    const QString path = Write("a.wav", TBytes(100, 0));
    Frame->PlayFile(path, true);
    struct TCase {
        const char* Name;
        TMediaMode Before;
        std::function<void()> Click;
        QStringList Calls;
        TMediaMode After;
        bool AutoNext;
    };
    const TCase cases[] = {
        {"play while playing restarts", TMediaMode::Playing, [&] { Frame->PlayButtonClick(); }, {"Rewind", "Play"},
         TMediaMode::Playing, true},
        {"play while stopped", TMediaMode::Other, [&] { Frame->PlayButtonClick(); }, {"Play"}, TMediaMode::Playing, true},
        {"pause", TMediaMode::Playing, [&] { Frame->PauseButtonClick(); }, {"Pause"}, TMediaMode::Paused, false},
        {"pause again resumes", TMediaMode::Paused, [&] { Frame->PauseButtonClick(); }, {"Pause"}, TMediaMode::Playing, false},
        {"stop", TMediaMode::Playing, [&] { Frame->StopButtonClick(); }, {"Stop", "Rewind"}, TMediaMode::Other, false},
        {"StopPlay on a paused song leaves it", TMediaMode::Paused, [&] { Frame->StopPlay(true); }, {}, TMediaMode::Paused, false},
        {"StopPlay closes", TMediaMode::Playing, [&] { Frame->StopPlay(true); }, {"Stop", "Rewind", "Close"}, TMediaMode::Other, false},
        {"StopPlay keeps the device", TMediaMode::Playing, [&] { Frame->StopPlay(false); }, {"Stop", "Rewind"}, TMediaMode::Other, false},
    };
    for (const TCase& c : cases) {
        Device->CurrentMode = c.Before;
        // Set anew for each case, so that none depends on what an earlier Close left behind.
        Device->OpenFile = path;
        Device->Calls.clear();
        // Starts from the opposite of the wanted value, so a match proves that the click set the
        // flag. StopPlay on a paused song must clear it even though it makes no device call.
        Frame->AutoNext = !c.AutoNext;
        c.Click();
        EXPECT_EQ(Device->Calls, c.Calls) << c.Name;
        EXPECT_EQ(Device->CurrentMode, c.After) << c.Name;
        EXPECT_EQ(Frame->AutoNext, c.AutoNext) << c.Name;
    }
    // Play failing while the next button shows: the next song instead.
    Device->FailPlay = true;
    Device->CurrentMode = TMediaMode::Other;
    Frame->PlayButtonClick();
    EXPECT_EQ(NextClicks, 1);
    // The click came from the play button, not from the tick, so the flag is false here.
    EXPECT_EQ(ByItself, QList<bool>{false});
}

TEST_F(PlayerFrameTest, SeekOnTheProgressBar)
{
    const QString path = Write("a.wav", TBytes(100, 0));
    Frame->PlayFile(path, true);
    // Shown so that the layout gives the bar its real width, from which the expected positions are
    // worked out.
    Frame->show();
    const int width = Frame->ProgressBar->width();
    ASSERT_GT(width, 0);
    struct TCase {
        const char* Name;
        qint64 Length;
        int X;
        qint64 Want; // -1: no seek at all
    };
    const qint64 huge = qint64(1) << 40; // the product needs 64 bits
    // The target is Length * X / width in whole numbers, with X held to the bar. On a bar 400
    // wide, X = 300 of 8000 gives 6000; -30 gives 0 and 50 past the right edge gives the full
    // 8000.
    const TCase cases[] = {
        {"three quarters", 8000, width * 3 / 4, 8000 * qint64(width * 3 / 4) / width},
        {"left of the bar", 8000, -30, 0},
        {"right of the bar", 8000, width + 50, 8000},
        {"large length", huge, width / 2, huge * (width / 2) / width},
        {"unknown length", 0, width / 2, -1},
    };
    for (const TCase& c : cases) {
        Device->SongLength = c.Length;
        Device->CurrentMode = TMediaMode::Playing;
        Device->Calls.clear();
        // Turned off first, so the check below shows that a seek turns AutoNext on again.
        Frame->AutoNext = false;
        Frame->ProgressBarMouseDown(c.X);
        if (c.Want < 0) {
            EXPECT_TRUE(Device->Calls.isEmpty()) << c.Name;
            continue;
        }
        EXPECT_EQ(Device->Calls, QStringList({"Pause", QStringLiteral("Seek %1").arg(c.Want), "Play"})) << c.Name;
        EXPECT_TRUE(Frame->AutoNext) << c.Name;
    }
    // A bar without width would mean dividing by zero. The length is known here, so only the width
    // can be the reason that no call is made.
    Frame->ProgressBar->resize(0, 10);
    Device->SongLength = 8000;
    Device->Calls.clear();
    Frame->ProgressBarMouseDown(5);
    EXPECT_TRUE(Device->Calls.isEmpty());
}

} // namespace
