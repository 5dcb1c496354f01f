/*
 * Connects the PCX codec to Qt's picture reading and writing. The plugin recognises the format by
 * name or header and creates a handler bound to the device, which passes whole buffers to
 * DecodePcx and EncodePcx. Detection only peeks, so the header is still there for the read that
 * follows.
 */
#include "common/PcxImagePlugin.h"

#include "common/PcxCodec.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

bool TPcxImageHandler::canRead() const
{
    if (!device() || !LooksLikePcx(device()->peek(128)))
        return false;
    setFormat("pcx");
    return true;
}

bool TPcxImageHandler::read(QImage* image)
{
    if (!device())
        return false;
    // The picture is read whole, but never more than its largest decodable size.
    const QByteArray data = device()->read(kPictureByteLimit + 128 + 769);
    return DecodePcx(data, *image);
}

bool TPcxImageHandler::write(const QImage& image)
{
    QByteArray data;
    if (!device() || !EncodePcx(image, data))
        return false;
    // A partial write counts as failure.
    return device()->write(data) == data.size();
}

QVariant TPcxImageHandler::option(ImageOption option) const
{
    if (option == Size && device()) {
        const QByteArray head = device()->peek(128);
        // This check also ensures the 128 bytes that word indexes. The size follows from the
        // header corners, without decoding.
        if (LooksLikePcx(head)) {
            const auto word = [&](int at) { return int(uint8_t(head[at]) | (uint8_t(head[at + 1]) << 8)); };
            return QSize(word(8) - word(4) + 1, word(10) - word(6) + 1);
        }
    }
    return {};
}

bool TPcxImageHandler::supportsOption(ImageOption option) const { return option == Size; }

QImageIOPlugin::Capabilities TPcxImagePlugin::capabilities(QIODevice* device, const QByteArray& format) const
{
    if (format.compare("pcx", Qt::CaseInsensitive) == 0)
        return CanRead | CanWrite;
    // With no format named, only the content can decide, which needs an open device; then reading
    // alone is offered.
    if (!format.isEmpty() || !device || !device->isOpen())
        return {};
    return device->isReadable() && LooksLikePcx(device->peek(128)) ? CanRead : Capabilities{};
}

QImageIOHandler* TPcxImagePlugin::create(QIODevice* device, const QByteArray& format) const
{
    auto* handler = new TPcxImageHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("pcx") : format);
    // The caller takes ownership of the handler.
    return handler;
}
