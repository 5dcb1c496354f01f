/*
 * Plays one local file through Qt's player. Open checks the file and sets the source, Play starts
 * it, and both player signals run into Failed, which keeps Error set until the next Open or Close.
 * Mode looks at Error before the player's own state, so a failed song does not count as playing.
 */
#include "QtMediaDevice.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>

#include <sys/stat.h>

void ChooseMediaBackend()
{
    // Qt picks its backend when multimedia is first used, so this has to run before a player is
    // created. A non-empty value from the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

TQtMediaDevice::TQtMediaDevice(QObject* parent)
    : QObject(parent), Player(new QMediaPlayer(this)), Output(new QAudioOutput(this))
{
    Player->setAudioOutput(Output);
    connect(Player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
        if (error != QMediaPlayer::NoError)
            Failed();
    });
    connect(Player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            Failed();
    });
}

TQtMediaDevice::~TQtMediaDevice() = default;

void TQtMediaDevice::Failed()
{
    // One bad file can raise both signals; the first one sets Error and the second ends here, so
    // OnError runs once per failure.
    if (Error)
        return;
    // Set before the callback, so that Mode already answers Other inside OnError, and an Open made
    // there is not marked as failed afterwards.
    Error = true;
    if (OnError)
        OnError();
}

void TQtMediaDevice::Open(const QString& fileName)
{
    Close();
    // A FIFO or device would block the backend's reading thread and then the program.
    struct stat st {};
    const QByteArray path = QFile::encodeName(fileName);
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EMediaError("not a regular file: " + fileName.toStdString());
    Error = false;
    Player->setSource(QUrl::fromLocalFile(fileName));
}

void TQtMediaDevice::Close()
{
    Player->stop();
    Player->setSource(QUrl());
    Error = false;
}

void TQtMediaDevice::Play()
{
    if (Player->source().isEmpty())
        throw EMediaError("no song is open");
    Player->play();
}

void TQtMediaDevice::Pause()
{
    // Works as a toggle: a second call resumes, and a stopped player stays stopped.
    if (Player->playbackState() == QMediaPlayer::PlayingState)
        Player->pause();
    else if (Player->playbackState() == QMediaPlayer::PausedState)
        Player->play();
}

void TQtMediaDevice::Stop() { Player->stop(); }

void TQtMediaDevice::Rewind() { Player->setPosition(0); }

qint64 TQtMediaDevice::Length() const { return Player->duration(); }

qint64 TQtMediaDevice::Position() const { return Player->position(); }

void TQtMediaDevice::Seek(qint64 position) { Player->setPosition(position); }

TMediaMode TQtMediaDevice::Mode() const
{
    if (Error)
        return TMediaMode::Other;
    switch (Player->playbackState()) {
    case QMediaPlayer::PlayingState:
        return TMediaMode::Playing;
    case QMediaPlayer::PausedState:
        return TMediaMode::Paused;
    default:
        return TMediaMode::Other;
    }
}
