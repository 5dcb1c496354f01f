#pragma once
// What a drop or the clipboard offers, independent of where it comes from: the formats by
// name, the bytes of a format, and per item index a stream or a storage (a small tree of
// named streams and sub-storages). TMimeDropSource reads a QMimeData; TMemoryDropSource is
// filled by hand (tests, and formats that arrive from other platforms).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QMimeData;

// Kinds of medium a format can be handed over in (bit values of the platform's medium kinds).
enum : int {
    TYMED_HGLOBAL = 1, // the bytes of the format
    TYMED_ISTREAM = 4, // a stream per item index
    TYMED_ISTORAGE = 8, // a storage per item index
};

// Standard format names: the format number as decimal text.
inline constexpr const char* CF_TEXT_NAME = "1";
inline constexpr const char* CF_HDROP_NAME = "15";

// One format on offer and the medium kinds it comes in.
struct TDropFormat {
    QString Name;
    int Media = TYMED_HGLOBAL;
};

// A storage or a stream inside a storage. The root is a storage whose name is not used.
struct TStorageItem {
    QString Name;
    bool IsStorage = true;
    QByteArray ClassID;                 // 16 bytes or empty; storages only
    QByteArray Data;                    // streams only
    std::vector<TStorageItem> Children; // storages only, in order

    static TStorageItem Stream(const QString& name, const QByteArray& data);
    static TStorageItem Storage(const QString& name, std::vector<TStorageItem> children = {});
    // The direct child of that name, nullptr when there is none.
    const TStorageItem* Child(const QString& name) const;
};

class DropSource {
public:
    virtual ~DropSource() = default;

    virtual QList<TDropFormat> Formats() const = 0;
    // The bytes of a format offered as TYMED_HGLOBAL; nullopt when it cannot be had.
    virtual std::optional<QByteArray> Data(const QString& format) const = 0;
    // A new stream with the content of item index (-1: all items), open for reading;
    // nullptr when it cannot be had. The caller owns it.
    virtual std::unique_ptr<QIODevice> Stream(const QString& format, int index) const = 0;
    virtual std::optional<TStorageItem> Storage(const QString& format, int index) const = 0;

    // True when format is offered in every medium kind of media (names match exactly).
    bool Offers(const QString& format, int media = TYMED_HGLOBAL) const;
};

// The file list of a drop (CF_HDROP) as bytes: UTF-8 paths, each followed by a NUL.
QByteArray EncodeFileList(const QStringList& paths);
QStringList DecodeFileList(const QByteArray& bytes);

// A drop or the clipboard of this desktop. Files come from text/uri-list, else from
// x-special/gnome-copied-files, and are offered as CF_HDROP; text/plain as CF_TEXT; every
// MIME type also under its own name. Streams and storages are never offered here.
class TMimeDropSource : public DropSource {
public:
    explicit TMimeDropSource(const QMimeData* mime);

    QList<TDropFormat> Formats() const override;
    std::optional<QByteArray> Data(const QString& format) const override;
    std::unique_ptr<QIODevice> Stream(const QString& format, int index) const override;
    std::optional<TStorageItem> Storage(const QString& format, int index) const override;

    // The local files of the drop, in order.
    QStringList LocalFiles() const;

private:
    const QMimeData* m_mime;
};

// A drop source filled by hand.
class TMemoryDropSource : public DropSource {
public:
    using TStreamFactory = std::function<std::unique_ptr<QIODevice>()>;

    // Offers format in media; a later call for the same name adds media kinds.
    void Offer(const QString& format, int media = TYMED_HGLOBAL);
    // Offers format as TYMED_HGLOBAL with these bytes.
    void SetData(const QString& format, const QByteArray& bytes);
    // Offers format as TYMED_ISTREAM; item index reads these bytes.
    void SetStream(const QString& format, int index, const QByteArray& bytes);
    // The same with a stream of the caller's making (for one that fails while read).
    void SetStream(const QString& format, int index, TStreamFactory factory);
    void SetStorage(const QString& format, int index, const TStorageItem& storage);

    QList<TDropFormat> Formats() const override;
    std::optional<QByteArray> Data(const QString& format) const override;
    std::unique_ptr<QIODevice> Stream(const QString& format, int index) const override;
    std::optional<TStorageItem> Storage(const QString& format, int index) const override;

private:
    QList<TDropFormat> m_formats;
    QMap<QString, QByteArray> m_data;
    QMap<QPair<QString, int>, TStreamFactory> m_streams;
    QMap<QPair<QString, int>, TStorageItem> m_storages;
};

// Drags inside the program carry this MIME type with the source view's name and the
// dragging process, so a drag from another running copy is never taken for our own.
inline constexpr const char* InternalDragMime = "application/x-kartovia-internal";

// New drag data (owned by the caller, usually handed to a QDrag).
QMimeData* MakeInternalDragData(const QString& view, const QByteArray& payload = {});
// True when mime is a drag of this very process; view (and payload) then name its source.
bool IsInternalDrag(const QMimeData* mime, QString* view = nullptr, QByteArray* payload = nullptr);
