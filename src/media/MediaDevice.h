#pragma once
// The player device the music frame drives: open, close, play, pause (a toggle), stop, rewind,
// length, position, seek and mode. Times are milliseconds; a length of 0 is not known yet.

#include <QString>

#include <functional>
#include <stdexcept>

enum class TMediaMode { Playing, Paused, Other };

// A file the device cannot open or play.
class EMediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMediaDevice {
public:
    virtual ~TMediaDevice() = default;
    // Throws EMediaError when the file cannot be opened (anything but a regular file at once).
    virtual void Open(const QString& fileName) = 0;
    virtual void Close() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0; // pauses a playing song, resumes a paused one
    virtual void Stop() = 0;
    virtual void Rewind() = 0;
    virtual qint64 Length() const = 0;
    virtual qint64 Position() const = 0;
    virtual void Seek(qint64 position) = 0;
    virtual TMediaMode Mode() const = 0;
    // Called when playing fails after the open, which may come a while later.
    std::function<void()> OnError;
};

// Sets QT_MEDIA_BACKEND to gstreamer unless it is set: that backend plays without a sound
// server; the other one fails without an audio output. Call before the first player is made.
void ChooseMediaBackend();
