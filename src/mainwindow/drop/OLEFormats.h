#pragma once
// Reading drops and the clipboard through a DropSource: the walk over the offered formats
// (TEnumFormats), the helper routines for one format, the file group descriptor of dragged
// items, and the saving of dragged mails into a database's document folder.

#include "common/Typen.h"
#include "mainwindow/drop/DropSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;

// ---- format numbers ----

// Standard format numbers read here.
enum : int {
    CF_TEXT = 1,
    CF_HDROP = 15,
};

// 0 for an empty name; the number for a decimal name from 1 to 16; otherwise the number
// registered for the name in this process (letter case ignored, from 0xC000 on, the same
// name always the same number; 0 once the numbers are used up).
int ClipboardFormatID(const QString& name);

// ---- the walk over the formats ----

// The format the walk stands on.
struct TFormatEtc {
    int Format = 0;   // ClipboardFormatID of Name
    QString Name;     // the name as the source spells it
    int Lindex = -1;  // item index; -1 = all
    int Tymed = 0;    // the medium kinds the format comes in
};

// Data fetched for one format.
struct TStgMedium {
    int Tymed = 0;
    QByteArray Bytes;                   // TYMED_HGLOBAL
    std::unique_ptr<QIODevice> Stream;  // TYMED_ISTREAM
    std::optional<TStorageItem> Storage; // TYMED_ISTORAGE
};

class TEnumFormats {
public:
    explicit TEnumFormats(const DropSource* dataObject);
    ~TEnumFormats();
    TEnumFormats(const TEnumFormats&) = delete;
    TEnumFormats& operator=(const TEnumFormats&) = delete;

    const DropSource* DataObject() const { return m_dataObject; }
    // Takes a new source (not owned) and starts a new walk over its formats.
    void SetDataObject(const DropSource* dataObject);

    // False without a source (no enumerator).
    bool Reset();
    bool Next();
    bool OffersFormat(int format);
    void FreeMedium();
    // Fetches the current format in the kinds of tymed; nullptr unless the walk stands on a
    // format that comes in every one of them and the source hands it over.
    const TStgMedium* GetData(int tymed);

    // The names of the file list of that format, in order (empty when not offered).
    QStringList GetDropFileList(int format);
    QStringList GetDroppedFiles() { return GetDropFileList(CF_HDROP); }
    bool HasDroppedFiles() { return OffersFormat(CF_HDROP); }

    const TFormatEtc& FormatEtc() const { return m_formatEtc; }
    bool Valid() const { return m_valid; }
    int Index() const { return m_index; }

private:
    const DropSource* m_dataObject = nullptr;
    bool m_hasEnumerator = false;
    QList<TDropFormat> m_enumerator; // the formats offered when the walk began
    int m_position = 0;
    TFormatEtc m_formatEtc;
    bool m_hasMedium = false;
    bool m_valid = false;
    int m_index = 0;
    TStgMedium m_medium;
};

// ---- one format ----

// True when the source offers the format named name in every medium kind of tymed.
bool QueryDataFormat(const DropSource* dataObject, const QString& name, int tymed = TYMED_HGLOBAL);
// The bytes of the format (all of them, slack included); empty when it cannot be had.
QByteArray GetDataString(const DropSource* dataObject, const QString& name);
// Item index of the format as a stream or a storage; nothing when it cannot be had.
std::unique_ptr<QIODevice> GetDataStream(const DropSource* dataObject, const QString& name, int index);
std::optional<TStorageItem> GetDataStorage(const DropSource* dataObject, const QString& name, int index);

// The first 4 bytes of data as a little-endian signed number; 0 when data is shorter.
int32_t FirstLongOf(const QByteArray& data);

// The pieces of text between the delimiters, in order; the piece after the last delimiter is
// always added (so "" gives one empty piece and a trailing delimiter a last empty piece).
QStringList SplitAtDelimiters(const QString& text, const QList<QChar>& delimiters);
// The lowest 1-based position in text of any delimiter; 0 when there is none.
int FirstDelimiterPos(const QList<QChar>& delimiters, const QString& text);

// ---- saving ----

struct TSaveOutcome {
    bool Ok = false;
    bool NameTaken = false; // nothing was written because a file of that name exists
    QString Error;          // why it failed (German, for the user)
};

// Writes the stream, from its start to its end, into a new file fileName; never replaces a
// file. A read or write error removes the part written. savedName := fileName.
TSaveOutcome SaveStreamToFile(QIODevice& stream, const QString& fileName, QString& savedName);
// Writes the storage as a new compound file fileName, the same way.
TSaveOutcome SaveStorageToFile(const TStorageItem& storage, const QString& fileName, QString& savedName);

// ---- dragged items ----

// The descriptor block of dragged items: a 4-byte count, then 332 bytes per item with an
// 8-bit, NUL-terminated file name of at most 260 bytes from byte 72 on.
inline constexpr int FileDescriptorSize = 332;
inline constexpr int FileDescriptorNameOffset = 72;
inline constexpr int FileDescriptorNameSize = 260;

struct TGroupItem {
    int Index = 0;       // the item index of its content
    QString RawName;     // the name as it stands in the descriptor
    QString FileName;    // the name to save under; empty when refused
    QString Problem;     // why it was refused
};

struct TFileGroupDescriptor {
    QList<TGroupItem> Items; // one per whole descriptor present, at most the count given
    QStringList Problems;    // inconsistencies of the block itself
};

TFileGroupDescriptor ParseFileGroupDescriptor(const QByteArray& data);

// A name of a dragged item fit to be saved inside a folder: tabs removed, only the part
// after the last "/" or "\"; empty (and problem set) for an empty name, ".", "..", or a
// name with a control character.
QString SafeItemFileName(const QString& raw, QString& problem);

// ---- mails ----

// True when the source offers "FileGroupDescriptor" and "FileContents" as a stream.
bool HasMailData(const DropSource* dataObject);

// Saves the dragged mails into folder (the target database's default document folder) and
// answers a record per completely saved file. Items that cannot be fetched are skipped;
// items refused or not saved, and inconsistencies of the descriptor, add a line to problems.
// An empty folder, or one that does not exist, raises EFehler when there is a mail to save.
TFileInfos ReadOutlookMails(const DropSource* dataObject, const QString& folder, QStringList& problems);

// path without tabs, or with "_1", "_2", ... before its extension while that name is taken.
QString UniqueFileName(const QString& path);
