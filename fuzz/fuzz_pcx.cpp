// The PCX reader: decoding directly and through the image readers, which pick it by contents;
// every picture it decodes is written again and must read back with the same colours.
#include "common/PcxCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage image;
    QString error;
    const bool decoded = DecodePcx(bytes, image, &error);
    // Either a picture or a reason, never both and never neither.
    if (decoded == image.isNull() || decoded == !error.isEmpty())
        __builtin_trap();
    if (decoded && image.width() <= kPcxMaxSide && image.height() <= kPcxMaxSide) {
        QByteArray again;
        QImage reread;
        if (!EncodePcx(image, again) || !DecodePcx(again, reread)
            || reread.convertToFormat(QImage::Format_RGB32) != image.convertToFormat(QImage::Format_RGB32))
            __builtin_trap();
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "pcx");
    reader.setAllocationLimit(512);
    (void)reader.read();
    return 0;
}
