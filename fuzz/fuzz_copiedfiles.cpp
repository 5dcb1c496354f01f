// The clipboard's file lists: the desktop's copied-files list and the URL list, as parsed
// data and through the clipboard data that carries both.
#include "common/CopiedFiles.h"

#include <QByteArray>
#include <QMimeData>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TCopiedFiles copied = ParseCopiedFiles(bytes);
    const QStringList urls = ParseUriList(bytes);
    for (const QString& path : copied.Paths + urls)
        if (!path.startsWith(u'/'))
            std::abort(); // only absolute local paths come out
    QMimeData mime;
    mime.setData(QLatin1String(UriListMimeType), bytes);
    (void)CopiedFilesOf(&mime);
    mime.setData(QLatin1String(CopiedFilesMimeType), bytes);
    (void)CopiedFilesOf(&mime);
    // What was read is written and read back unchanged.
    if (ParseCopiedFiles(EncodeCopiedFiles(copied.Paths, copied.Cut)).Paths != copied.Paths)
        std::abort();
    return 0;
}
