#pragma once
// The PCX codec as an image format of Qt's own, linked into the program as a static plugin,
// so every QImageReader of the program reads PCX files and a QImageWriter of format "pcx"
// writes them.

#include <QImageIOHandler>
#include <QImageIOPlugin>

class TPcxImageHandler : public QImageIOHandler {
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    bool write(const QImage& image) override;
    QVariant option(ImageOption option) const override;
    bool supportsOption(ImageOption option) const override;
};

class TPcxImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "PcxImagePlugin.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format = QByteArray()) const override;
};
