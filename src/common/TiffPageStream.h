#pragma once
// The pages of a scan collected into one multi-page TIFF in memory. Each page becomes a new
// directory after the earlier ones, which are never rewritten (only the link to the new page
// is set), so appending stays linear in the bytes written. A 1-bit page is written CCITT Group 4,
// every other one PackBits; the resolution is kept in dots per inch.

#include "common/TiffMemory.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Classic TIFF addresses 4 GiB; the stream stops a little before.
constexpr qint64 kTiffStreamByteLimit = qint64(4) * 1024 * 1024 * 1024 - 1024 * 1024;

class TPageStream {
public:
    explicit TPageStream(qint64 byteLimit = kTiffStreamByteLimit);
    ~TPageStream();
    TPageStream(const TPageStream&) = delete;
    TPageStream& operator=(const TPageStream&) = delete;

    // Appends page with its resolution. Format_Mono and Format_MonoLSB pages (the darker colour
    // of their table is black) become bilevel, Grayscale8/16 grey, 16-bit colour formats 16-bit
    // RGB(A), every other format 8-bit RGB, or RGBA when it has alpha. On failure false with the
    // reason, and the stream stays at its last good page.
    bool AppendPage(const QImage& page, double xDpi, double yDpi, QString* error = nullptr);

    int PageCount() const { return m_count; }
    // A complete TIFF file of the pages appended so far (empty before the first). The buffer is
    // shared: a copy kept while another page is appended makes that append copy it whole.
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    TTiffMemory m_memory;
    TTiffHandle m_tiff;
    int m_count = 0;
};
