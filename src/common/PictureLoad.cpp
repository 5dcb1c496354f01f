#include "common/PictureLoad.h"

#include "common/TiffPages.h"

#include <QFile>
#include <QImageReader>
#include <QtPlugin>

#include <algorithm>

// The PCX reader is linked in with this unit, so every load through it reads PCX.
Q_IMPORT_PLUGIN(TPcxImagePlugin)

namespace {

void Prepare(QImageReader& reader)
{
    reader.setAllocationLimit(kPictureAllocationMiB);
    // Orientation tags are shown as the file says, not turned.
    reader.setAutoTransform(false);
}

bool IsTiff(const QImageReader& reader)
{
    const QByteArray format = reader.format();
    return format == "tiff" || format == "tif";
}

// TIFF files are read whole and decoded by the page reader the scans use, so a file shows as
// the standard tools show it (tiles, alpha of every kind, one orientation rule for every page
// kind). A file larger than the decoding limit is refused like one that decodes larger.
bool ReadTiffFile(const QString& path, QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > qint64(kPictureAllocationMiB) * 1024 * 1024) {
        if (error)
            *error = QStringLiteral("picture too large");
        return false;
    }
    bytes = file.readAll();
    return true;
}

} // namespace

QImage LoadPicture(const QString& path, QString* error)
{
    return LoadPicturePage(path, 1, error);
}

int PicturePageCount(const QString& path)
{
    QImageReader reader(path);
    Prepare(reader);
    if (!reader.canRead())
        return IsTiff(reader) ? 0 : 1;
    if (!IsTiff(reader))
        return 1;
    QByteArray bytes;
    return ReadTiffFile(path, bytes, nullptr) ? std::max(TiffPageCount(bytes), 0) : 0;
}

QImage LoadPicturePage(const QString& path, int page, QString* error)
{
    QImageReader reader(path);
    Prepare(reader);
    if (reader.canRead() && IsTiff(reader)) {
        QByteArray bytes;
        return ReadTiffFile(path, bytes, error) ? TiffPage(bytes, page, error) : QImage();
    }
    if (page > 1 && !reader.jumpToImage(page - 1)) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}
