/*
 * Plays one song at a time through a TMediaDevice and mirrors the device's state in the tag
 * labels, the progress bar and ErrorLabel. PlayFile opens and starts the song, then starts
 * PlayerTimer, whose ticks poll the device for length and position. A tick that finds the song
 * neither playing nor paused clicks NextButton, but only while AutoNext is set. Code that halts or
 * moves the song on purpose therefore clears AutoNext first. Errors come either as exceptions from
 * device calls or through the OnError callback, and in PlayFile both set Failed and show
 * ErrorLabel.
 */
#include "PlayerFrameUnit.h"

#include "mainwindow/ApplicationEvents.h"
#include "media/MP3InterfaceQt.h"
#include "media/QtMediaDevice.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The style's media icons are dark on the black bar: the buttons show silver symbols instead.
QToolButton* MakeButton(QWidget* parent, const char* name, const QString& symbol, const char* hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(symbol);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The hint goes through QLatin1String and must stay Latin-1, while the symbol is a QString
    // because characters such as U+25B6 lie outside it.
    b->setToolTip(QLatin1String(hint));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QLatin1String(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A tag's text shows up to its first NUL.
QString UpToNul(const QString& text)
{
    // indexOf gives -1 without a NUL and the text stays whole; for "Abc" followed by two NULs it
    // gives 3 and "Abc" remains.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

TPlayerFrame::TPlayerFrame(QWidget* parent, std::unique_ptr<TMediaDevice> device)
    : QFrame(parent), Player(std::move(device))
{
    setObjectName(QStringLiteral("MusicPlayer"));
    if (!Player)
        Player = std::make_unique<TQtMediaDevice>();
    // Player must be set by now, hence the fallback device above. The callback captures this, so
    // the destructor has to take it back.
    Player->OnError = [this] { DeviceError(); };

    MP3InfoGB = new QGroupBox(QStringLiteral(" MP3 - Infos "), this);
    MP3InfoGB->setObjectName(QStringLiteral("MP3InfoGB"));
    Label1 = MakeLabel(MP3InfoGB, "Label1", "Title");
    Label2 = MakeLabel(MP3InfoGB, "Label2", "Artist");
    Label3 = MakeLabel(MP3InfoGB, "Label3", "Album");
    Label4 = MakeLabel(MP3InfoGB, "Label4", "Year");
    Label5 = MakeLabel(MP3InfoGB, "Label5", "Genre");
    Label6 = MakeLabel(MP3InfoGB, "Label6", "Comment");
    TitleLabel = MakeLabel(MP3InfoGB, "TitleLabel", "?");
    ArtistLabel = MakeLabel(MP3InfoGB, "ArtistLabel", "?");
    AlbumLabel = MakeLabel(MP3InfoGB, "AlbumLabel", "?");
    YearLabel = MakeLabel(MP3InfoGB, "YearLabel", "?");
    GenreLabel = MakeLabel(MP3InfoGB, "GenreLabel", "?");
    CommentLabel = MakeLabel(MP3InfoGB, "CommentLabel", "?");
    auto* grid = new QGridLayout(MP3InfoGB);
    // Captions and values pair up by index, and the index is also the grid row; a new tag field
    // needs an entry in both lists at the same place.
    const QList<QLabel*> captions{Label1, Label2, Label3, Label4, Label5, Label6};
    const QList<QLabel*> values{TitleLabel, ArtistLabel, AlbumLabel, YearLabel, GenreLabel, CommentLabel};
    for (int i = 0; i < captions.size(); ++i) {
        grid->addWidget(captions[i], i, 0);
        grid->addWidget(values[i], i, 1);
        values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    grid->setColumnStretch(1, 1);

    Toolbar = new QWidget(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    // A plain child widget does not paint its background by itself; without this the black Window
    // colour would not show.
    Toolbar->setAutoFillBackground(true);
    QPalette pal = Toolbar->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, Qt::black);
    pal.setColor(QPalette::ButtonText, QColor(192, 192, 192));
    Toolbar->setPalette(pal);
    PlayButton = MakeButton(Toolbar, "PlayButton", QStringLiteral("\u25B6"), "Play");
    PauseButton = MakeButton(Toolbar, "PauseButton", QStringLiteral("\u275A\u275A"), "Pause");
    StopButton = MakeButton(Toolbar, "StopButton", QStringLiteral("\u25A0"), "Stop");
    PrevButton = MakeButton(Toolbar, "PrevButton", QStringLiteral("\u25C0\u25C0"), "Previous song");
    NextButton = MakeButton(Toolbar, "NextButton", QStringLiteral("\u25B6\u25B6"), "Next song");
    ErrorLabel = MakeLabel(Toolbar, "ErrorLabel", "Error");
    ErrorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ErrorLabel->hide();
    auto* bar = new QHBoxLayout(Toolbar);
    bar->setContentsMargins(2, 2, 6, 2);
    for (QToolButton* b : {PlayButton, PauseButton, StopButton, PrevButton, NextButton})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(ErrorLabel);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(10);
    ProgressBar->setRange(0, 0); // no song yet
    // QProgressBar has no click signal, so its mouse presses are caught in eventFilter.
    ProgressBar->installEventFilter(this);

    PlayerTimer = new QTimer(this);
    PlayerTimer->setObjectName(QStringLiteral("PlayerTimer"));
    // The timer is only set up here and first runs after PlayFile. At 500 ms the end of a song is
    // noticed up to about half a second late.
    PlayerTimer->setInterval(500);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(MP3InfoGB);
    layout->addWidget(Toolbar);
    layout->addWidget(ProgressBar);

    connect(PlayButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { PlayButtonClick(); }, this); });
    connect(PauseButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { PauseButtonClick(); }, this); });
    connect(StopButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { StopButtonClick(); }, this); });
    connect(PlayerTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { PlayerTimerTimer(); }, this); });
}

TPlayerFrame::~TPlayerFrame()
{
    // Player is a member and is destroyed after this body. Without the reset, an error reported
    // during its teardown would call into a frame that is already being destroyed.
    Player->OnError = nullptr;
}

void TPlayerFrame::ShowTagInfo(const QString& fileName)
{
    const QList<QLabel*> values{TitleLabel, ArtistLabel, AlbumLabel, YearLabel, GenreLabel, CommentLabel};
    // The six texts are in the order of the values list, which is also the argument order of
    // GetMP3Info.
    QString texts[6];
    // The suffix is tested first, so GetMP3Info never sees other files: "Song.MP3" passes,
    // "song.ogg" goes straight to the message.
    const bool mp3 = QFileInfo(fileName).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
    if (mp3 && GetMP3Info(fileName, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5])) {
        for (int i = 0; i < 6; ++i)
            values[i]->setText(UpToNul(texts[i]));
    } else {
        for (QLabel* l : values)
            l->setText(QStringLiteral("Wrong or no ID3 tag information"));
    }
}

void TPlayerFrame::PlayFile(const QString& fileName, bool showPrevNext)
{
    ShowTagInfo(fileName);
    // Both the flag and the timer are off while the device changes songs, so the gap between Close
    // and Play is not taken for a song's end.
    AutoNext = false;
    PlayerTimer->stop();
    ProgressBar->setMaximum(0);
    ProgressBar->setValue(0);
    try {
        Player->Close();
        // Cleared after Close, so an error reported while the old song closes does not count
        // against the new one.
        Failed = false;
        Player->Open(fileName);
        // The device reports 64-bit lengths but the bar takes int: a negative length becomes 0 and
        // one beyond the int range becomes its maximum.
        ProgressBar->setMaximum(static_cast<int>(std::clamp<qint64>(Player->Length(), 0, std::numeric_limits<int>::max())));
        Player->Play();
        // OnError may have set Failed during Open or Play without an exception; the error label
        // then has to stay.
        if (!Failed)
            ErrorLabel->hide();
    } catch (const std::exception&) {
        Failed = true;
        ErrorLabel->show();
    }
    // The timer starts after a failure too. With AutoNext set below, its next tick finds no active
    // song and clicks NextButton, which is how a list gets past a file that will not play.
    PlayerTimer->start();
    PrevButton->setVisible(showPrevNext);
    NextButton->setVisible(showPrevNext);
    AutoNext = true;
}

void TPlayerFrame::DeviceError()
{
    Failed = true;
    ErrorLabel->show();
}

void TPlayerFrame::ClickNextByItself()
{
    // click() runs the connected slots before it returns, so a directly connected handler that
    // asks AdvancingByItself() sees true here and false for a user's click.
    ByItself = true;
    NextButton->click();
    ByItself = false;
}

void TPlayerFrame::PlayerTimerTimer()
{
    const TMediaMode mode = Player->Mode();
    // A paused song counts as active, so pausing never advances the list.
    const bool active = mode == TMediaMode::Playing || mode == TMediaMode::Paused;
    if (active) {
        // The length of a song is known only a while after it started.
        const int length = static_cast<int>(std::clamp<qint64>(Player->Length(), 0, std::numeric_limits<int>::max()));
        if (length != ProgressBar->maximum())
            ProgressBar->setMaximum(length);
        // With minimum and maximum both 0 the bar is in its busy display, so no position is set
        // until a length is known.
        if (ProgressBar->maximum() != 0)
            ProgressBar->setValue(static_cast<int>(std::clamp<qint64>(Player->Position(), 0, ProgressBar->maximum())));
    } else {
        ProgressBar->setValue(0);
    }
    if (!active && AutoNext)
        ClickNextByItself();
}

void TPlayerFrame::PlayButtonClick()
{
    AutoNext = false;
    // Play on a running song starts it again from the beginning; in any other mode it just asks
    // the device to play.
    if (Player->Mode() == TMediaMode::Playing) {
        Player->Rewind();
        Player->Play();
    } else {
        try {
            Player->Play();
        } catch (const std::exception&) {
            // isVisibleTo looks at the button's own hidden state even when the whole frame is not
            // on screen. After PlayFile with showPrevNext false there is no next song to try, and
            // the failure passes silently.
            if (NextButton->isVisibleTo(this))
                NextButton->click();
        }
    }
    AutoNext = true;
}

void TPlayerFrame::PauseButtonClick()
{
    // AutoNext stays off after a pause until PlayButtonClick, a click on the progress bar or
    // another PlayFile sets it again.
    AutoNext = false;
    try {
        Player->Pause();
    } catch (const std::exception&) {
        if (NextButton->isVisibleTo(this))
            NextButton->click();
    }
}

void TPlayerFrame::StopButtonClick()
{
    AutoNext = false;
    Player->Stop();
    Player->Rewind();
}

void TPlayerFrame::ProgressBarMouseDown(int x)
{
    const qint64 length = Player->Length();
    const int width = ProgressBar->width();
    // Without a width or a known length there is nowhere to go.
    if (width <= 0 || length <= 0)
        return;
    AutoNext = false;
    if (Player->Mode() == TMediaMode::Playing)
        Player->Pause();
    const qint64 clamped = std::clamp(x, 0, width);
    // The product is 64-bit, so a long song does not overflow it. Multiplying before dividing
    // keeps the precision: length 200000, width 400 and x 100 give 50000, while 100 / 400 first
    // would give 0.
    Player->Seek(length * clamped / width);
    Player->Play();
    AutoNext = true;
}

bool TPlayerFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProgressBar && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = static_cast<int>(mouse->position().x());
        RunGuarded([this, x] { ProgressBarMouseDown(x); }, this);
        // The press is consumed here; other events go on to the base class.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TPlayerFrame::StopPlay(bool closeDevice)
{
    // Cleared before the mode test, so the automatic step is off even when nothing is playing and
    // the rest is skipped.
    AutoNext = false;
    if (Player->Mode() != TMediaMode::Playing)
        return;
    Player->Stop();
    ProgressBar->setValue(0);
    Player->Rewind();
    if (closeDevice)
        Player->Close();
}
