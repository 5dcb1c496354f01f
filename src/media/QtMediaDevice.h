#pragma once
// The player device on Qt Multimedia: a QMediaPlayer with a QAudioOutput always attached
// (without one, playback never advances). Errors arrive later than the open, and the player
// may stay in its playing state after one, so the mode is "other" from an error until the
// next open.

#include "media/MediaDevice.h"

#include <QObject>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

class TQtMediaDevice : public QObject, public TMediaDevice {
    Q_OBJECT
public:
    explicit TQtMediaDevice(QObject* parent = nullptr);
    ~TQtMediaDevice() override;

    void Open(const QString& fileName) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Rewind() override;
    qint64 Length() const override;
    qint64 Position() const override;
    void Seek(qint64 position) override;
    TMediaMode Mode() const override;

private:
    void Failed();

    QMediaPlayer* Player;
    QAudioOutput* Output;
    bool Error = false;
};
