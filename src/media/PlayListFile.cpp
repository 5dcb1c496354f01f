/*
 * Turns play-list bytes into lines of id and path, and back. Reading a file goes from the file
 * checks through DecodePlayListText to ParsePlayListText; ParsePlayList takes the same way for
 * bytes already in memory. Saving formats all lines in memory before it opens the target.
 * PlayListEntries is a separate step that turns parsed lines into file records through the
 * caller's lookup. The functions share no changing state.
 */
#include "PlayListFile.h"

#include "common/PreviewKinds.h"
#include "common/TextDecoding.h"
#include "common/Typen.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <sys/stat.h>

namespace {

QString NoEncodingMessage()
{
    return QStringLiteral("is in no encoding a play list is read in (UTF-8, UTF-16 with a byte-order mark, "
                          "Windows-1252)");
}

QList<TPlayListLine> ParsePlayListText(const QString& text)
{
    QList<TPlayListLine> out;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    for (const QString& line : lines) {
        // Only the first "=" separates, so a path may hold more of them: "7=/music/a=b.mp3" gives
        // id 7 and path "/music/a=b.mp3".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString path = line.mid(eq + 1);
        // Only absolute paths name a file; anything else would depend on the current folder.
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            continue;
        bool ok = false;
        const int id = line.left(eq).trimmed().toInt(&ok);
        // An id that is no number or does not fit an int becomes -1 and the line stays, since
        // PlayListEntries goes by the path alone.
        out << TPlayListLine{ok ? id : -1, path};
    }
    return out;
}

} // namespace

std::optional<QString> DecodePlayListText(const QByteArray& bytes)
{
    QString text;
    const bool little = bytes.startsWith("\xFF\xFE");
    const bool big = bytes.startsWith("\xFE\xFF");
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    // UTF-8 can be tried first because the bytes FF and FE never occur in it: a file with a UTF-16
    // mark always fails that decoding and arrives here.
    if (utf8.hasError() && (little || big)) {
        // An editor's "Unicode": the mark says the byte order.
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        text = utf16.decode(bytes.mid(2));
        if (utf16.hasError())
            return std::nullopt;
        // A high surrogate followed by a low one is stepped over as a pair; D83D DE00 passes,
        // while either half alone refuses the whole text.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                return std::nullopt;
        }
    } else if (utf8.hasError()) {
        text = DecodeWindows1252(bytes);
    } else if (text.startsWith(QChar(0xFEFF))) {
        // A mark left in the text would stick to the first line's id, which would then fail to
        // parse and become -1.
        text.remove(0, 1);
    }
    // UTF-16 without a mark can pass as UTF-8: "1=" in little-endian order is 31 00 3D 00, all
    // valid single bytes.
    if (text.contains(QChar(u'\0')))
        return std::nullopt;
    return text;
}

QList<TPlayListLine> ParsePlayList(const QByteArray& bytes)
{
    const std::optional<QString> text = DecodePlayListText(bytes);
    if (!text)
        throw EFehler(QStringLiteral("The play list ") + NoEncodingMessage() + u'.');
    return ParsePlayListText(*text);
}

bool FormatPlayList(const QList<TPlayListLine>& lines, QByteArray& bytes)
{
    bytes.clear();
    for (const TPlayListLine& l : lines) {
        if (l.Path.contains(u'\r') || l.Path.contains(u'\n'))
            return false;
        // The two-argument arg() replaces both places in one pass, so a path that contains "%1" is
        // written unchanged. After a false return, bytes still holds the lines before the refused
        // one.
        bytes += QStringLiteral("%1=%2\r\n").arg(QString::number(l.FileID), l.Path).toUtf8();
    }
    return true;
}

QList<TPlayListLine> ReadPlayListFile(const QString& fileName)
{
    // Only a regular file is opened: a FIFO would block the program.
    struct stat st {};
    const QByteArray path = QFile::encodeName(fileName);
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EFehler(QStringLiteral("The play list %1 is not a file that can be read.").arg(fileName));
    if (st.st_size > kMaxPlayListBytes)
        throw EFehler(QStringLiteral("The play list %1 is larger than 16 MiB.").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFehler(QStringLiteral("The play list %1 cannot be read: %2").arg(fileName, file.errorString()));
    // The file may have grown since stat(); asking for one byte more than the limit shows that
    // without reading it all.
    const QByteArray bytes = file.read(kMaxPlayListBytes + 1);
    if (bytes.size() > kMaxPlayListBytes)
        throw EFehler(QStringLiteral("The play list %1 is larger than 16 MiB.").arg(fileName));
    const std::optional<QString> text = DecodePlayListText(bytes);
    if (!text)
        throw EFehler(QStringLiteral("The play list %1 ").arg(fileName) + NoEncodingMessage() + u'.');
    return ParsePlayListText(*text);
}

void SavePlayList(const QString& fileName, const QList<TPLItemData>& entries)
{
    QList<TPlayListLine> lines;
    for (const TPLItemData& e : entries)
        lines << TPlayListLine{e.File.FileID, e.File.FullPath};
    QByteArray bytes;
    if (!FormatPlayList(lines, bytes))
        throw EFehler(QStringLiteral("A path with a line break cannot be written to the play list %1.").arg(fileName));
    QSaveFile file(fileName);
    // The data goes to a temporary file that replaces the target only in commit(). If an earlier
    // step fails, commit() is not reached and the old list stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFehler(QStringLiteral("The play list %1 cannot be written: %2").arg(fileName, file.errorString()));
}

TFileInfos PlayListEntries(const QList<TPlayListLine>& lines, const std::function<TFileInfo(const QString&)>& lookup)
{
    TFileInfos entries;
    for (const TPlayListLine& line : lines) {
        if (!IsPreviewKind(line.Path, 3))
            continue;
        TFileInfo info = lookup(line.Path);
        // An empty FullPath is how lookup reports an unknown file. The id stored in the line is
        // not used in either case.
        if (info.FullPath.isEmpty()) {
            info.FullPath = line.Path;
            info.FileID = -1;
        }
        entries << info;
    }
    return entries;
}
