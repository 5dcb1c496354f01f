// The TIFF memory reader: counting and decoding pages from hostile bytes, and every decoded
// (small, opaque) page written again by the page stream and read back unchanged.
#include "common/TiffPageStream.h"
#include "common/TiffPages.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace {

void CheckRewrite(const QImage& page)
{
    if (page.hasAlphaChannel() || qint64(page.width()) * page.height() > 4096)
        return;
    TPageStream stream;
    QString error;
    if (!stream.AppendPage(page, 300, 300, &error))
        __builtin_trap();
    const QImage again = TiffPage(stream.Bytes(), 1, &error);
    if (again.convertToFormat(QImage::Format_RGBA64) != page.convertToFormat(QImage::Format_RGBA64))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Not copied: a read past the end lands outside the fuzzer's buffer, where ASan sees it.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const int count = TiffPageCount(bytes, &error);
    // A count or a reason, never both and never neither.
    if (count == 0 || (count < 0) == error.isEmpty())
        __builtin_trap();
    for (int n = 1; n <= std::min(count, 3); ++n) {
        QString pageError;
        const QImage page = TiffPage(bytes, n, &pageError);
        if (page.isNull() == pageError.isEmpty())
            __builtin_trap();
        if (!page.isNull())
            CheckRewrite(page);
    }
    if (count > 0 && !TiffPage(bytes, count + 1).isNull())
        __builtin_trap();
    return 0;
}
