// The walk over the formats of a drop source and the routines for one format.
#include "mainwindow/drop/OLEFormats.h"

#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>

int ClipboardFormatID(const QString& name)
{
    if (name.isEmpty())
        return 0;
    // Only one or two digits can be a standard number: "15" gives 15, while "0", "17" and "015"
    // fall through and are registered like other names.
    bool digits = name.size() <= 2;
    for (QChar c : name)
        digits = digits && c >= u'0' && c <= u'9';
    if (digits) {
        const int n = name.toInt();
        if (n >= 1 && n <= 16)
            return n;
    }
    // Registered names: one number per name for the life of the process.
    static QMutex mutex;
    static QHash<QString, int> registered;
    static int next = 0xC000;
    QMutexLocker lock(&mutex);
    const QString key = name.toCaseFolded();
    const auto it = registered.constFind(key);
    if (it != registered.constEnd())
        return *it;
    // 0xC000 to 0xFFFF leaves room for 16384 names; after that new names get 0, while those
    // already registered keep their numbers.
    if (next > 0xFFFF)
        return 0;
    registered.insert(key, next);
    return next++;
}

namespace {

// The source's own entry for format number id.
std::optional<TDropFormat> FindFormat(const DropSource* dataObject, int id)
{
    // Names left without a number share the 0, so matching on it would pair unrelated formats.
    if (!dataObject || id == 0)
        return std::nullopt;
    // Comparing numbers rather than strings ignores letter case; the entry returned keeps the
    // source's spelling, which later calls pass back to it.
    for (const TDropFormat& f : dataObject->Formats()) {
        if (ClipboardFormatID(f.Name) == id)
            return f;
    }
    return std::nullopt;
}

std::optional<TDropFormat> FindFormat(const DropSource* dataObject, const QString& name, int tymed)
{
    auto f = FindFormat(dataObject, ClipboardFormatID(name));
    // Every requested kind must be offered, so asking for stream and storage together fails on a
    // format that comes as a stream alone.
    if (!f || (f->Media & tymed) != tymed)
        return std::nullopt;
    return f;
}

} // namespace

// ---- TEnumFormats ----

TEnumFormats::TEnumFormats(const DropSource* dataObject) { SetDataObject(dataObject); }

TEnumFormats::~TEnumFormats()
{
    FreeMedium();
    SetDataObject(nullptr);
}

void TEnumFormats::SetDataObject(const DropSource* dataObject)
{
    m_dataObject = dataObject;
    if (!dataObject)
        return;
    m_enumerator = dataObject->Formats();
    m_hasEnumerator = true;
    Reset();
}

bool TEnumFormats::Reset()
{
    m_valid = false;
    m_index = 0;
    if (!m_hasEnumerator || !m_dataObject)
        return false;
    m_position = 0;
    return true;
}

bool TEnumFormats::Next()
{
    // Counts the calls since Reset(), the failing one too: with two formats the third call returns
    // false and leaves the index at 3.
    ++m_index;
    m_valid = false;
    if (m_hasEnumerator && m_dataObject && m_position < m_enumerator.size()) {
        const TDropFormat& f = m_enumerator.at(m_position++);
        m_formatEtc = TFormatEtc{ClipboardFormatID(f.Name), f.Name, -1, f.Media};
        m_valid = true;
    }
    return m_valid;
}

bool TEnumFormats::OffersFormat(int format)
{
    if (!Reset())
        return false;
    // Stops on the match, which leaves the walk standing there for a following GetData(); a miss
    // leaves it past the end.
    while (Next()) {
        if (m_formatEtc.Format == format)
            return true;
    }
    return false;
}

void TEnumFormats::FreeMedium()
{
    if (m_hasMedium)
        m_medium = TStgMedium{};
    m_hasMedium = false;
}

const TStgMedium* TEnumFormats::GetData(int tymed)
{
    // The earlier medium goes first, even if this fetch then fails, so a pointer from a previous
    // call must no longer be used.
    FreeMedium();
    if (!m_valid || !m_dataObject || tymed == 0 || (m_formatEtc.Tymed & tymed) != tymed)
        return nullptr;
    TStgMedium medium;
    // One medium kind is handed over; the narrowest asked for wins, as a data object does.
    if (tymed & TYMED_HGLOBAL) {
        auto bytes = m_dataObject->Data(m_formatEtc.Name);
        if (!bytes)
            return nullptr;
        medium.Tymed = TYMED_HGLOBAL;
        medium.Bytes = *bytes;
    } else if (tymed & TYMED_ISTREAM) {
        medium.Stream = m_dataObject->Stream(m_formatEtc.Name, m_formatEtc.Lindex);
        if (!medium.Stream)
            return nullptr;
        medium.Tymed = TYMED_ISTREAM;
    } else if (tymed & TYMED_ISTORAGE) {
        medium.Storage = m_dataObject->Storage(m_formatEtc.Name, m_formatEtc.Lindex);
        if (!medium.Storage)
            return nullptr;
        medium.Tymed = TYMED_ISTORAGE;
    } else {
        return nullptr;
    }
    m_medium = std::move(medium);
    m_hasMedium = true;
    return &m_medium;
}

QStringList TEnumFormats::GetDropFileList(int format)
{
    QStringList out;
    if (!OffersFormat(format))
        return out;
    // OffersFormat() has just put the walk on the format that GetData() reads from; a format that
    // doesn't come as TYMED_HGLOBAL gives an empty list.
    if (const TStgMedium* m = GetData(TYMED_HGLOBAL))
        out = DecodeFileList(m->Bytes);
    FreeMedium();
    return out;
}

// ---- one format ----

bool QueryDataFormat(const DropSource* dataObject, const QString& name, int tymed)
{
    // A 0 would pass the mask test for whatever media the format has, hence the replacement.
    return FindFormat(dataObject, name, tymed == 0 ? TYMED_HGLOBAL : tymed).has_value();
}

QByteArray GetDataString(const DropSource* dataObject, const QString& name)
{
    // A null source ends here as well, since FindFormat() answers nothing for it, so the call
    // below needs no test of its own.
    const auto f = FindFormat(dataObject, name, TYMED_HGLOBAL);
    if (!f)
        return {};
    return dataObject->Data(f->Name).value_or(QByteArray());
}

std::unique_ptr<QIODevice> GetDataStream(const DropSource* dataObject, const QString& name, int index)
{
    const auto f = FindFormat(dataObject, name, TYMED_ISTREAM);
    if (!f)
        return nullptr;
    return dataObject->Stream(f->Name, index);
}

std::optional<TStorageItem> GetDataStorage(const DropSource* dataObject, const QString& name, int index)
{
    const auto f = FindFormat(dataObject, name, TYMED_ISTORAGE);
    if (!f)
        return std::nullopt;
    return dataObject->Storage(f->Name, index);
}

int32_t FirstLongOf(const QByteArray& data)
{
    if (data.size() < 4)
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
    // Unsigned bytes keep values from 0x80 up from spreading their sign: 02 01 00 00 gives 258,
    // and FF FF FF FF gives -1 after the copy.
    const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    int32_t n;
    std::memcpy(&n, &u, sizeof n);
    return n;
}

QStringList SplitAtDelimiters(const QString& text, const QList<QChar>& delimiters)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (delimiters.contains(text.at(i))) {
            out << text.mid(start, i - start);
            // For "a;b;" split at ";", start goes from 0 to 2 to 4, giving "a" and "b" here and
            // the empty last piece after the loop.
            start = i + 1;
        }
    }
    out << text.mid(start);
    return out;
}

int FirstDelimiterPos(const QList<QChar>& delimiters, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (delimiters.contains(text.at(i)))
            return int(i + 1);
    }
    return 0;
}
