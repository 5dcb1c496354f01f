#pragma once
// Turns the frames a scanner delivers into one page picture. Pure: it knows the scanner's
// parameter and byte layout but calls no driver, so damaged or hostile parameters and bytes
// can be fed to it directly. Everything is checked against the bytes that really arrived and
// against a byte cap; a refused frame never reads or writes outside its buffers.
//
// Pictures made: grey 1 bit -> Format_Mono with the colour table {white, black} (a set bit is
// black); grey 8 bit -> Grayscale8; grey 16 bit -> Grayscale16; colour (one frame or three
// single-colour frames in any order) -> RGB888. Colour at 16 bit is scaled down to 8 bit, since
// every file the scan is written to holds 8-bit colour; colour at 1 bit lights a channel
// for a set bit.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>

// The values of the driver's frame formats.
enum class TFrameFormat : int { Gray = 0, Rgb = 1, Red = 2, Green = 3, Blue = 4 };

// One frame's parameters as the driver reports them.
struct TFrameParams {
    int Format = 0;
    bool LastFrame = true;
    int BytesPerLine = 0;
    int PixelsPerLine = 0;
    int Lines = -1; // -1: not known until the frame ends
    int Depth = 8;
};

class TFrameAssembler {
public:
    // The raw bytes of one page (all its frames) may not exceed byteCap, its pixels pixelCap.
    static constexpr size_t kDefaultByteCap = size_t(1) << 30;
    static constexpr int64_t kDefaultPixelCap = int64_t(1) << 28;
    explicit TFrameAssembler(size_t byteCap = kDefaultByteCap, int64_t pixelCap = kDefaultPixelCap);

    // A frame begins; false (error set) when its parameters are refused or do not fit the
    // frames of the page begun before. A refused frame leaves the assembler empty.
    bool BeginFrame(const TFrameParams& params, QString* error = nullptr);
    // Bytes of the frame begun; false when they pass the cap (the page is then dropped).
    // Bytes beyond a known line count are ignored.
    bool Append(const char* data, size_t size, QString* error = nullptr);
    // The frame's bytes have ended. False when not even one whole line arrived or the frames
    // of a three-pass page disagree; the page is then dropped.
    bool EndFrame(QString* error = nullptr);
    // True once the last frame of the page has ended.
    bool PageComplete() const { return m_complete; }
    // The finished page (null before); the assembler is empty afterwards.
    QImage TakePage(QString* error = nullptr);
    // Drops what was collected.
    void Reset();

    // The bytes a line needs at least for the parameters; 0 when they are refused.
    static int64_t MinimumLineBytes(const TFrameParams& params);

private:
    struct TFrame {
        TFrameParams Params;
        QByteArray Bytes;
        int Lines = 0;
    };
    bool Fail(QString* error, const QString& text);
    QImage Build(QString* error) const;
    QImage BuildGray(const TFrame& f) const;
    QImage BuildRgb(const TFrame& f) const;
    QImage BuildThreePass() const;

    size_t m_byteCap;
    int64_t m_pixelCap;
    TFrame m_frames[3];      // Gray/Rgb use [0]; single colours by their channel
    int m_channelsDone = 0;  // bit mask of the single-colour frames ended
    int m_current = -1;      // the frame being filled, -1 none
    bool m_threePass = false;
    bool m_complete = false;
    size_t m_total = 0;      // bytes kept of the page
};
