// Dragged mails: the descriptor of the dragged items, safe names inside the target folder,
// and saving each item from its stream or storage.
#include "common/KvUTIL.h"
#include "common/TextDecoding.h"
#include "mainwindow/drop/OLEFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace {

const QString FileContents = QLatin1String(CFSTR_FILECONTENTS);

// Pops the busy cursor also when the reading ends by an exception.
struct BusyCursor {
    BusyCursor() { PushCursor(Qt::WaitCursor); }
    ~BusyCursor() { PopCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

bool IsTaken(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink(); // a dangling link holds its name too
}

// A name taken between the look-up and the exclusive create is tried again with the next
// free name; this many times at most.
constexpr int MaxNameAttempts = 100;

enum class TItemForm { Stream, Storage };

} // namespace

TFileGroupDescriptor ParseFileGroupDescriptor(const QByteArray& data)
{
    TFileGroupDescriptor out;
    if (data.isEmpty())
        return out;
    if (data.size() < 4) {
        out.Problems << QStringLiteral("Die Beschreibung der gezogenen Objekte ist zu kurz (%1 Bytes).").arg(data.size());
        return out;
    }
    const auto count = static_cast<uint32_t>(FirstLongOf(data));
    const qint64 present = (qint64(data.size()) - 4) / FileDescriptorSize;
    qint64 used = count;
    if (qint64(count) > present) {
        out.Problems << QStringLiteral("Die Beschreibung nennt %1 gezogene Objekte, enthält aber nur %2.")
                            .arg(QString::number(count), QString::number(present));
        used = present;
    }
    for (qint64 i = 0; i < used; ++i) {
        TGroupItem item;
        item.Index = int(i);
        const qsizetype at = qsizetype(4 + i * FileDescriptorSize + FileDescriptorNameOffset);
        const QByteArray field = data.mid(at, FileDescriptorNameSize);
        const qsizetype nul = field.indexOf('\0');
        if (nul < 0) {
            item.Problem = QStringLiteral("Der Name des gezogenen Objekts %1 ist nicht abgeschlossen.").arg(i + 1);
        } else {
            item.RawName = DecodeText(field.left(nul));
            item.FileName = SafeItemFileName(item.RawName, item.Problem);
        }
        out.Items << item;
    }
    return out;
}

QString SafeItemFileName(const QString& raw, QString& problem)
{
    problem.clear();
    QString name = RemoveChars(raw, {QChar(u'\t')});
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    bool control = false;
    for (QChar c : name)
        control = control || c.category() == QChar::Other_Control;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || control) {
        problem = QStringLiteral("Der Name \"%1\" eines gezogenen Objekts ist als Dateiname nicht zulässig.").arg(raw);
        return {};
    }
    return name;
}

QString UniqueFileName(const QString& path)
{
    const QString clean = RemoveChars(path, {QChar(u'\t')});
    const QString base = RemoveExt(clean);
    const QString ext = clean.mid(base.size());
    QString candidate = clean;
    for (int n = 1; IsTaken(candidate); ++n)
        candidate = QStringLiteral("%1_%2%3").arg(base, QString::number(n), ext);
    return candidate;
}

bool HasMailData(const DropSource* dataObject)
{
    return QueryDataFormat(dataObject, QLatin1String(CFSTR_FILEDESCRIPTOR)) &&
           QueryDataFormat(dataObject, FileContents, TYMED_ISTREAM);
}

namespace {

// Mails go into the database's own document folder, never anywhere else.
void CheckFolder(const QString& folder)
{
    if (folder.isEmpty())
        throw EFehler(QStringLiteral("Die Datenbank hat keinen Standard-Dokumentordner. Die Mails können nicht "
                                     "gespeichert werden."));
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        throw EFehler(QStringLiteral("Der Standard-Dokumentordner \"%1\" der Datenbank existiert nicht. Die Mails "
                                     "können nicht gespeichert werden.")
                          .arg(folder));
}

// Saves item i into folder under a free name; a record of the file when it was written whole.
void SaveItem(const DropSource* dataObject, const TGroupItem& item, TItemForm form, const QString& folder,
              TFileInfos& files, QStringList& problems)
{
    std::unique_ptr<QIODevice> stream;
    std::optional<TStorageItem> storage;
    if (form == TItemForm::Stream)
        stream = GetDataStream(dataObject, FileContents, item.Index);
    else
        storage = GetDataStorage(dataObject, FileContents, item.Index);
    if (!stream && !storage)
        return; // content that cannot be fetched is skipped
    if (item.FileName.isEmpty()) {
        problems << item.Problem;
        return;
    }
    CheckFolder(folder);
    Delay(1); // lets the window repaint during a long list of mails

    TSaveOutcome outcome;
    QString saved;
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        const QString path = UniqueFileName(PathJoin(folder, item.FileName));
        outcome = stream ? SaveStreamToFile(*stream, path, saved) : SaveStorageToFile(*storage, path, saved);
        if (!outcome.NameTaken)
            break;
    }
    if (!outcome.Ok) {
        problems << outcome.Error;
        return;
    }
    TFileInfo rec;
    FillFileInfo(-1, -1, -1, saved, QString(), nullptr, rec);
    files.append(rec);
}

void SaveItems(const DropSource* dataObject, TItemForm form, const QString& folder, TFileInfos& files,
               QStringList& problems)
{
    const TFileGroupDescriptor group =
        ParseFileGroupDescriptor(GetDataString(dataObject, QLatin1String(CFSTR_FILEDESCRIPTOR)));
    problems << group.Problems;
    for (const TGroupItem& item : group.Items)
        SaveItem(dataObject, item, form, folder, files, problems);
}

} // namespace

TFileInfos ReadOutlookMails(const DropSource* dataObject, const QString& folder, QStringList& problems)
{
    TFileInfos files;
    BusyCursor busy;
    if (!dataObject)
        return files;
    // Outlook Express hands its mails over as streams only.
    if (QueryDataFormat(dataObject, QLatin1String(CFSTR_ATHENA_MAIL)) ||
        QueryDataFormat(dataObject, QLatin1String(CFSTR_OE_MESSAGES))) {
        SaveItems(dataObject, TItemForm::Stream, folder, files, problems);
        return files;
    }
    if (!HasMailData(dataObject))
        return files;
    // Plain text beside the contents marks Outlook, whose messages come as storages.
    const bool outlook = QueryDataFormat(dataObject, QLatin1String(CF_TEXT_NAME));
    SaveItems(dataObject, outlook ? TItemForm::Storage : TItemForm::Stream, folder, files, problems);
    return files;
}
