#include "PlayListFile.h"

#include "common/PreviewKinds.h"
#include "common/TextDecoding.h"
#include "common/Typen.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <sys/stat.h>

QList<TPlayListLine> ParsePlayList(const QByteArray& bytes)
{
    QList<TPlayListLine> out;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = DecodeText(bytes).split(lineEnd);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString path = line.mid(eq + 1);
        // Only absolute paths name a file; anything else would depend on the current folder.
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            continue;
        bool ok = false;
        const int id = line.left(eq).trimmed().toInt(&ok);
        out << TPlayListLine{ok ? id : -1, path};
    }
    return out;
}

bool FormatPlayList(const QList<TPlayListLine>& lines, QByteArray& bytes)
{
    bytes.clear();
    for (const TPlayListLine& l : lines) {
        if (l.Path.contains(u'\r') || l.Path.contains(u'\n'))
            return false;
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
    const QByteArray bytes = file.read(kMaxPlayListBytes + 1);
    if (bytes.size() > kMaxPlayListBytes)
        throw EFehler(QStringLiteral("The play list %1 is larger than 16 MiB.").arg(fileName));
    return ParsePlayList(bytes);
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
        if (info.FullPath.isEmpty()) {
            info.FullPath = line.Path;
            info.FileID = -1;
        }
        entries << info;
    }
    return entries;
}
