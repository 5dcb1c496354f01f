#pragma once
// A picture of several pages while it is shown: it keeps the file (or the TIFF bytes of a scan
// not yet written) and its page count and decodes one page at a time, so a multi-page TIFF is
// never decoded whole.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <utility>

class TPagePicture {
public:
    TPagePicture(QString path, int pageCount) : m_path(std::move(path)), m_count(pageCount) {}
    // TIFF bytes in memory, counted at once: 0 pages (and the reason) when they are refused.
    // The bytes are shared, not copied; drop the picture before the buffer it came from grows.
    explicit TPagePicture(QByteArray tiff, QString* error = nullptr);

    // Empty for a picture in memory.
    const QString& Path() const { return m_path; }
    bool InMemory() const { return m_inMemory; }
    int PageCount() const { return m_count; }
    // Page n counted from 1; a null image with the reader's reason when it cannot be decoded.
    QImage Page(int n, QString* error = nullptr) const;

private:
    QString m_path;
    QByteArray m_tiff;
    bool m_inMemory = false;
    int m_count = 0;
};
