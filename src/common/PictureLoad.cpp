#include "common/PictureLoad.h"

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
    return std::max(reader.imageCount(), 1);
}

QImage LoadPicturePage(const QString& path, int page, QString* error)
{
    QImageReader reader(path);
    Prepare(reader);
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
