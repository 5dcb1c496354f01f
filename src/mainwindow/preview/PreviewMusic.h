#pragma once
// The preview's music player, registered by the music work. Without one, music files show the
// no-preview page and there is nothing to stop.

#include <QString>

class TPreviewMusic {
public:
    virtual ~TPreviewMusic() = default;
    // Stops what plays; closeDevice also gives the output device back.
    virtual void StopMusic(bool closeDevice) = 0;
    // Shows the player for path on the music page and starts it.
    virtual void PreviewMusic(const QString& path) = 0;
};
