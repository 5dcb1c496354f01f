#pragma once
// The music player frame: plays one file on a player device and shows the song's tag. The
// preview's music page and the play-list window embed it as "MusicPlayer"; the host applies
// its language-script texts and, in the play list, handles the next and previous buttons.

#include "media/MediaDevice.h"

#include <QFrame>

#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

class TPlayerFrame : public QFrame {
    Q_OBJECT
public:
    // Without a device the frame plays on Qt Multimedia.
    explicit TPlayerFrame(QWidget* parent = nullptr, std::unique_ptr<TMediaDevice> device = nullptr);
    ~TPlayerFrame() override;

    QGroupBox* MP3InfoGB = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* ArtistLabel = nullptr;
    QLabel* AlbumLabel = nullptr;
    QLabel* YearLabel = nullptr;
    QLabel* GenreLabel = nullptr;
    QLabel* CommentLabel = nullptr;
    QWidget* Toolbar = nullptr;
    QToolButton* PlayButton = nullptr;
    QToolButton* PauseButton = nullptr;
    QToolButton* StopButton = nullptr;
    QToolButton* PrevButton = nullptr;
    QToolButton* NextButton = nullptr;
    QLabel* ErrorLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTimer* PlayerTimer = nullptr;

    bool AutoNext = false;
    bool Embedded = false;

    void PlayFile(const QString& fileName, bool showPrevNext);
    void StopPlay(bool closeDevice);
    void SetEmbedded(bool value) { Embedded = value; }

    void PlayButtonClick();
    void PauseButtonClick();
    void StopButtonClick();
    void PlayerTimerTimer();
    void ProgressBarMouseDown(int x);

    // While the frame clicks NextButton itself because a song stopped (or never started).
    bool AdvancingByItself() const { return ByItself; }
    // The last PlayFile failed to start, or its song met an error.
    bool StartFailed() const { return Failed; }
    TMediaDevice& Device() { return *Player; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTagInfo(const QString& fileName);
    void ClickNextByItself();
    void DeviceError();

    std::unique_ptr<TMediaDevice> Player;
    bool ByItself = false;
    bool Failed = false;
};
