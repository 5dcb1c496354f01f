#include "mainwindow/preview/PagePicture.h"

#include "common/PictureLoad.h"

QImage TPagePicture::Page(int n, QString* error) const
{
    if (n < 1 || n > m_count) {
        if (error)
            *error = QStringLiteral("no such page");
        return {};
    }
    return LoadPicturePage(m_path, n, error);
}
