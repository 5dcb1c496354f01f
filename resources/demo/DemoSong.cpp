#include "DemoSong.h"

namespace {

void AppendBigEndian32(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>((value >> 24) & 0xff));
    out.append(static_cast<char>((value >> 16) & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
    out.append(static_cast<char>(value & 0xff));
}

// A text frame of ID3v2.3: id, size of the body (plain 32 bits in this version), two flag
// bytes, then the body: encoding 0 (ISO-8859-1) and the text.
QByteArray TextFrame(const char* id, const QString& text)
{
    const QByteArray body = QByteArray(1, '\0') + text.toLatin1();
    QByteArray frame(id, 4);
    AppendBigEndian32(frame, static_cast<quint32>(body.size()));
    frame.append(2, '\0');
    frame.append(body);
    return frame;
}

// The tag size in the header is "synchsafe": four bytes of seven bits each.
void AppendSynchsafe(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>((value >> 21) & 0x7f));
    out.append(static_cast<char>((value >> 14) & 0x7f));
    out.append(static_cast<char>((value >> 7) & 0x7f));
    out.append(static_cast<char>(value & 0x7f));
}

// One MPEG-1 Layer III frame of silence: 128 kbit/s, 44.1 kHz, mono, no CRC, no padding,
// so 144 * 128000 / 44100 = 417 bytes. Side information and main data all zero mean
// zero-length granules, which every decoder plays as silence.
QByteArray SilentFrame()
{
    constexpr int kFrameBytes = 417;
    QByteArray frame(kFrameBytes, '\0');
    frame[0] = static_cast<char>(0xff); // sync
    frame[1] = static_cast<char>(0xfb); // sync, MPEG-1, Layer III, no CRC
    frame[2] = static_cast<char>(0x90); // bitrate index 9 (128 kbit/s), 44.1 kHz, no padding
    frame[3] = static_cast<char>(0xc4); // mono, original, no emphasis
    return frame;
}

} // namespace

TDemoSongTag KartoviaDemoSongTag()
{
    return {QStringLiteral("Kartovia Demo"), QStringLiteral("Kartovia"), QStringLiteral("Kartovia Demo"),
            QStringLiteral("2024")};
}

QByteArray MakeDemoSong(const TDemoSongTag& tag, int frames)
{
    QByteArray frameData;
    frameData += TextFrame("TIT2", tag.Title);
    frameData += TextFrame("TPE1", tag.Artist);
    frameData += TextFrame("TALB", tag.Album);
    frameData += TextFrame("TYER", tag.Year);

    QByteArray out("ID3", 3);
    out.append(static_cast<char>(3)); // version 2.3
    out.append('\0');                 // revision
    out.append('\0');                 // no flags
    AppendSynchsafe(out, static_cast<quint32>(frameData.size()));
    out += frameData;

    const QByteArray silence = SilentFrame();
    for (int i = 0; i < frames; ++i)
        out += silence;
    return out;
}

QByteArray MakeSilentWav(int milliseconds)
{
    constexpr quint32 kRate = 22050;
    constexpr quint32 kBytesPerSample = 2;
    const quint32 dataBytes = kRate * static_cast<quint32>(milliseconds) / 1000 * kBytesPerSample;
    auto little32 = [](QByteArray& out, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto little16 = [](QByteArray& out, quint16 v) {
        out.append(static_cast<char>(v & 0xff));
        out.append(static_cast<char>(v >> 8));
    };
    QByteArray out("RIFF", 4);
    little32(out, 36 + dataBytes);
    out.append("WAVEfmt ", 8);
    little32(out, 16);                      // size of the format chunk
    little16(out, 1);                       // PCM
    little16(out, 1);                       // mono
    little32(out, kRate);
    little32(out, kRate * kBytesPerSample); // bytes per second
    little16(out, kBytesPerSample);         // block align
    little16(out, 16);                      // bits per sample
    out.append("data", 4);
    little32(out, dataBytes);
    out.append(QByteArray(static_cast<int>(dataBytes), '\0'));
    return out;
}
