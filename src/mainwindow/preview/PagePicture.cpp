/*
 * Counts the pages once at construction and decodes a single page on demand, from memory or from
 * the file.
 */
#include "mainwindow/preview/PagePicture.h"

#include "common/PictureLoad.h"
#include "common/TiffPages.h"

#include <algorithm>

// m_tiff is declared before m_count, so the count reads bytes already moved in.
TPagePicture::TPagePicture(QByteArray tiff, QString* error)
    : m_tiff(std::move(tiff)), m_inMemory(true), m_count(std::max(TiffPageCount(m_tiff, error), 0))
{
}

QImage TPagePicture::Page(int n, QString* error) const
{
    if (n < 1 || n > m_count) {
        if (error)
            *error = QStringLiteral("no such page");
        return {};
    }
    return m_inMemory ? TiffPage(m_tiff, n, error) : LoadPicturePage(m_path, n, error);
}
