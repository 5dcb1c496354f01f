// The play-list file reader: no path it gives holds a line break or is relative, and what it
// read, written again, reads back the same; bytes it refuses are refused with EFehler only.
#include "common/Typen.h"
#include "media/PlayListFile.h"

#include <QByteArray>
#include <QDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<TPlayListLine> lines;
    try {
        lines = ParsePlayList(bytes);
    } catch (const EFehler&) {
        if (DecodePlayListText(bytes))
            __builtin_trap();
        return 0;
    }
    for (const TPlayListLine& l : lines)
        if (l.Path.isEmpty() || l.Path.contains(u'\r') || l.Path.contains(u'\n') || !QDir::isAbsolutePath(l.Path))
            __builtin_trap();
    QByteArray written;
    if (!FormatPlayList(lines, written))
        __builtin_trap();
    const QList<TPlayListLine> again = ParsePlayList(written);
    if (again.size() != lines.size())
        __builtin_trap();
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (again[i].FileID != lines[i].FileID || again[i].Path != lines[i].Path)
            __builtin_trap();
    return 0;
}
