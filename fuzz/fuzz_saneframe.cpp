// The frame assembler: frame parameters and bytes as a driver might send them, up to three
// frames to a page. Each frame is a 16-byte header (format, last frame, bytes a line, pixels a
// line, lines and depth as little-endian 16-bit values, lines signed, then 4 bytes giving how
// many data bytes follow) and its data.
#include "mainwindow/scan/SaneFrame.h"

#include <cstdint>
#include <cstring>

namespace {

int Read16(const uint8_t* p, bool isSigned)
{
    const uint16_t v = uint16_t(p[0] | (p[1] << 8));
    return isSigned ? int(int16_t(v)) : int(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A small cap, so that the fuzzer reaches it.
    TFrameAssembler assembler(1 << 20, 1 << 20);
    size_t at = 0;
    for (int frame = 0; frame < 3 && size - at >= 16; ++frame) {
        const uint8_t* h = data + at;
        TFrameParams p;
        p.Format = h[0] % 8;
        p.LastFrame = h[1] & 1;
        p.BytesPerLine = Read16(h + 2, false);
        p.PixelsPerLine = Read16(h + 4, false);
        p.Lines = Read16(h + 6, true);
        p.Depth = h[8];
        uint32_t length = 0;
        std::memcpy(&length, h + 12, 4);
        at += 16;
        const size_t bytes = std::min<size_t>(length, size - at);
        QString error;
        if (!assembler.BeginFrame(p, &error)) {
            if (error.isEmpty())
                __builtin_trap();
            continue;
        }
        // In uneven pieces, as reads arrive.
        for (size_t done = 0; done < bytes;) {
            const size_t piece = std::min<size_t>(bytes - done, 1 + (data[at + done] % 61));
            if (!assembler.Append(reinterpret_cast<const char*>(data + at + done), piece, &error))
                break;
            done += piece;
        }
        at += bytes;
        if (!assembler.EndFrame(&error))
            continue;
        if (assembler.PageComplete()) {
            const QImage page = assembler.TakePage(&error);
            // A complete page is a picture of the size its frames gave.
            if (page.isNull() || page.width() != p.PixelsPerLine || page.height() <= 0)
                __builtin_trap();
            if (page.width() > 0 && page.height() > 0)
                (void)page.pixel(page.width() - 1, page.height() - 1);
        }
    }
    return 0;
}
