#pragma once
// The demo song: an ID3v2.3 tag followed by a few seconds of silent MPEG-1 Layer III frames.

#include <QByteArray>
#include <QString>

struct TDemoSongTag {
    QString Title;  // TIT2
    QString Artist; // TPE1
    QString Album;  // TALB
    QString Year;   // TYER, four digits
};

// The tag of the demo database's "Kartovia Demo.mp3"; its length: about three seconds.
TDemoSongTag KartoviaDemoSongTag();
inline constexpr int kKartoviaDemoSongFrames = 115;

// The bytes of the whole MP3 file; frames is the number of audio frames (1152 samples each).
QByteArray MakeDemoSong(const TDemoSongTag& tag, int frames);

// A WAV file of silence: 16-bit mono PCM at 22.05 kHz, milliseconds long.
QByteArray MakeSilentWav(int milliseconds);
