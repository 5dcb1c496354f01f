#pragma once
// A picture of several pages while it is shown: it keeps the file and its page count and
// decodes one page at a time, so a multi-page TIFF is never decoded whole.

#include <QImage>
#include <QString>

#include <utility>

class TPagePicture {
public:
    TPagePicture(QString path, int pageCount) : m_path(std::move(path)), m_count(pageCount) {}

    const QString& Path() const { return m_path; }
    int PageCount() const { return m_count; }
    // Page n counted from 1; a null image with the reader's reason when it cannot be decoded.
    QImage Page(int n, QString* error = nullptr) const;

private:
    QString m_path;
    int m_count = 0;
};
