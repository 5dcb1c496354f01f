/*
 * Presents offered data through one interface, DropSource, and marks drags that begin in this
 * process. TMimeDropSource computes its answers from the QMimeData on each call, while
 * TMemoryDropSource looks them up in maps filled beforehand by its setters. In both, a file list
 * travels as NUL-terminated UTF-8 paths or as bytes in the same form. Internal drags go a separate
 * way: MakeInternalDragData writes a header, the view name and a payload, and IsInternalDrag reads
 * them back in the same order and accepts them only if they carry this process's id and token.
 */
#include "mainwindow/drop/DropSource.h"

#include "common/CopiedFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QUrl>
#include <QUuid>

TStorageItem TStorageItem::Stream(const QString& name, const QByteArray& data)
{
    TStorageItem item;
    item.Name = name;
    // Must be set, since a new item counts as a storage by default.
    item.IsStorage = false;
    item.Data = data;
    return item;
}

TStorageItem TStorageItem::Storage(const QString& name, std::vector<TStorageItem> children)
{
    TStorageItem item;
    item.Name = name;
    item.Children = std::move(children);
    return item;
}

// The pointer leads into Children, so it holds only while this item lives and its children are not
// changed. Of several children with one name the first is found.
const TStorageItem* TStorageItem::Child(const QString& name) const
{
    for (const TStorageItem& c : Children) {
        if (c.Name == name)
            return &c;
    }
    return nullptr;
}

bool DropSource::Offers(const QString& format, int media) const
{
    if (format.isEmpty())
        return false;
    for (const TDropFormat& f : Formats()) {
        // All requested bits must be present: media 5 (bytes and stream) does not match a format
        // offered with 4 alone, since 4 & 5 is 4. The search goes on after such a miss, because a
        // name may be listed more than once.
        if (f.Name == format && (f.Media & media) == media)
            return true;
    }
    return false;
}

QByteArray EncodeFileList(const QStringList& paths)
{
    QByteArray out;
    for (const QString& p : paths) {
        out += p.toUtf8();
        // The NUL also follows the last path: "/a" and "/b" give six bytes.
        out += '\0';
    }
    return out;
}

QStringList DecodeFileList(const QByteArray& bytes)
{
    QStringList out;
    for (const QByteArray& piece : bytes.split('\0')) {
        // Splitting at the final NUL leaves an empty piece at the end, which is no path. Empty
        // paths in the list are therefore lost on the way through both functions.
        if (!piece.isEmpty())
            out << QString::fromUtf8(piece);
    }
    return out;
}

// ---- the desktop's drops and clipboard ----

namespace {

const QString UriListMime = QLatin1String(UriListMimeType);
const QString GnomeFilesMime = QLatin1String(CopiedFilesMimeType);
const QString PlainTextMime = QStringLiteral("text/plain");

QStringList LocalPathsOf(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& u : urls) {
        if (u.isLocalFile() && !u.toLocalFile().isEmpty())
            out << u.toLocalFile();
    }
    return out;
}

} // namespace

// Keeps the bare pointer without taking ownership, so the mime data must outlive this object. Null
// is allowed and acts as an empty offer.
TMimeDropSource::TMimeDropSource(const QMimeData* mime) : m_mime(mime) {}

QStringList TMimeDropSource::LocalFiles() const
{
    if (!m_mime)
        return {};
    if (m_mime->hasFormat(UriListMime)) {
        const QStringList files = LocalPathsOf(m_mime->urls());
        // A URI list may hold only web addresses; then the second format still gets its chance.
        if (!files.isEmpty())
            return files;
    }
    if (m_mime->hasFormat(GnomeFilesMime))
        return ParseCopiedFiles(m_mime->data(GnomeFilesMime)).Paths;
    return {};
}

QList<TDropFormat> TMimeDropSource::Formats() const
{
    QList<TDropFormat> out;
    if (!m_mime)
        return out;
    // Tests the file list itself rather than the MIME type, so CF_HDROP is not announced when Data
    // would find no local file to deliver.
    if (!LocalFiles().isEmpty())
        out << TDropFormat{QLatin1String(CF_HDROP_NAME), TYMED_HGLOBAL};
    if (m_mime->hasFormat(PlainTextMime))
        out << TDropFormat{QLatin1String(CF_TEXT_NAME), TYMED_HGLOBAL};
    for (const QString& f : m_mime->formats())
        out << TDropFormat{f, TYMED_HGLOBAL};
    return out;
}

std::optional<QByteArray> TMimeDropSource::Data(const QString& format) const
{
    if (!m_mime)
        return std::nullopt;
    if (format == QLatin1String(CF_HDROP_NAME)) {
        const QStringList files = LocalFiles();
        if (files.isEmpty())
            return std::nullopt;
        return EncodeFileList(files);
    }
    if (format == QLatin1String(CF_TEXT_NAME)) {
        if (!m_mime->hasFormat(PlainTextMime))
            return std::nullopt;
        return m_mime->text().toUtf8();
    }
    if (!m_mime->hasFormat(format))
        return std::nullopt;
    return m_mime->data(format);
}

std::unique_ptr<QIODevice> TMimeDropSource::Stream(const QString&, int) const { return nullptr; }

std::optional<TStorageItem> TMimeDropSource::Storage(const QString&, int) const { return std::nullopt; }

// ---- filled by hand ----

void TMemoryDropSource::Offer(const QString& format, int media)
{
    for (TDropFormat& f : m_formats) {
        if (f.Name == format) {
            // Adding bits keeps one entry per name at its first position: a stream and later a
            // storage under one name give 4 | 8 = 12.
            f.Media |= media;
            return;
        }
    }
    m_formats << TDropFormat{format, media};
}

void TMemoryDropSource::SetData(const QString& format, const QByteArray& bytes)
{
    Offer(format, TYMED_HGLOBAL);
    m_data.insert(format, bytes);
}

void TMemoryDropSource::SetStream(const QString& format, int index, const QByteArray& bytes)
{
    // The lambda holds its own copy of the bytes and makes a new buffer per call, so each reader
    // starts at the beginning. The data is set before opening because QBuffer ignores setData
    // while open.
    SetStream(format, index, [bytes]() -> std::unique_ptr<QIODevice> {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    });
}

void TMemoryDropSource::SetStream(const QString& format, int index, TStreamFactory factory)
{
    Offer(format, TYMED_ISTREAM);
    // Format and index together form the key, so -1 is an entry of its own and never falls back to
    // single items. Setting the same pair again replaces the factory.
    m_streams.insert({format, index}, std::move(factory));
}

void TMemoryDropSource::SetStorage(const QString& format, int index, const TStorageItem& storage)
{
    Offer(format, TYMED_ISTORAGE);
    m_storages.insert({format, index}, storage);
}

QList<TDropFormat> TMemoryDropSource::Formats() const { return m_formats; }

std::optional<QByteArray> TMemoryDropSource::Data(const QString& format) const
{
    const auto it = m_data.constFind(format);
    if (it == m_data.constEnd())
        return std::nullopt;
    return *it;
}

std::unique_ptr<QIODevice> TMemoryDropSource::Stream(const QString& format, int index) const
{
    const auto it = m_streams.constFind({format, index});
    // An empty factory counts as no stream; calling it would throw std::bad_function_call.
    if (it == m_streams.constEnd() || !*it)
        return nullptr;
    return (*it)();
}

std::optional<TStorageItem> TMemoryDropSource::Storage(const QString& format, int index) const
{
    const auto it = m_storages.constFind({format, index});
    if (it == m_storages.constEnd())
        return std::nullopt;
    return *it;
}

// ---- drags inside the program ----

namespace {

constexpr quint32 InternalDragMagic = 0x4B564452; // "KVDR"
// IsInternalDrag refuses any other number, so a changed layout needs a new one.
constexpr quint16 InternalDragVersion = 1;

// Made once per process: together with the process id it tells this copy of the program
// from any other, also one that got the same id in another namespace or after a restart.
const QByteArray& ProcessToken()
{
    static const QByteArray token = QUuid::createUuid().toRfc4122();
    return token;
}

} // namespace

QMimeData* MakeInternalDragData(const QString& view, const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writer and reader pin the same stream format, so the encoding does not depend on the Qt
    // default.
    out.setVersion(QDataStream::Qt_6_0);
    out << InternalDragMagic << InternalDragVersion << qint64(QCoreApplication::applicationPid())
        << ProcessToken() << view << payload;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(InternalDragMime), bytes);
    return mime;
}

bool IsInternalDrag(const QMimeData* mime, QString* view, QByteArray* payload)
{
    if (!mime || !mime->hasFormat(QLatin1String(InternalDragMime)))
        return false;
    const QByteArray bytes = mime->data(QLatin1String(InternalDragMime));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    qint64 pid = 0;
    QByteArray token;
    QString v;
    QByteArray p;
    in >> magic >> version >> pid >> token >> v >> p;
    // The status is tested once after all reads: data that ended too early has set it by then, and
    // the fields cannot be relied on.
    if (in.status() != QDataStream::Ok || magic != InternalDragMagic || version != InternalDragVersion)
        return false;
    // The process id alone could be repeated, so the token must match as well.
    if (pid != qint64(QCoreApplication::applicationPid()) || token != ProcessToken())
        return false;
    // The outputs are written only after every check has passed; on false the caller's variables
    // stay untouched.
    if (view)
        *view = v;
    if (payload)
        *payload = p;
    return true;
}
