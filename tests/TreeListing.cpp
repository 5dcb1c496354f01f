/*
 * Renders a folder tree as text, so that two states of it can be compared as strings. TreeListing
 * writes a line for the folder itself, then Walk goes down depth first and takes each entry's
 * description from Describe. Links are described by lstat and readlink and not followed below the
 * top folder.
 */
#include "TreeListing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace kvtest {

namespace {

QString Describe(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return QStringLiteral("(gone)");
    // The mode is padded to four octal digits, as in 0644.
    const QString owner = QStringLiteral(" mode %1 uid %2").arg(st.st_mode & 07777, 4, 8, QChar(u'0')).arg(st.st_uid);
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(native.constData(), target, sizeof target);
        // readlink adds no terminating zero, so n gives the length; on failure the target is shown
        // empty.
        return QStringLiteral("link") + owner + QStringLiteral(" -> ") +
               QFile::decodeName(QByteArray(target, n > 0 ? n : 0));
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder") + owner;
    QFile file(path);
    // The type is tested before opening, since opening a pipe could block. A regular file that
    // cannot be opened is listed as "other" too.
    if (!S_ISREG(st.st_mode) || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("other") + owner;
    const QByteArray bytes = file.readAll();
    return QStringLiteral("file") + owner + QStringLiteral(" %1 bytes sha256 %2")
                                                .arg(bytes.size())
                                                .arg(QString::fromLatin1(
                                                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
}

void Walk(const QString& root, const QString& relative, QStringList& lines)
{
    const QDir dir(relative.isEmpty() ? root : root + u'/' + relative);
    // QDir::System brings in broken links, pipes and sockets; sorting by name keeps the order
    // repeatable.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString rel = relative.isEmpty() ? name : relative + u'/' + name;
        const QString path = root + u'/' + rel;
        // Names may hold line breaks: shown escaped so each entry stays one line.
        QString shown = rel;
        shown.replace(u'\n', QStringLiteral("\\n"));
        lines << shown + QStringLiteral(": ") + Describe(path);
        struct stat st {};
        // lstat reports a link to a folder as a link, so the recursion cannot run in circles
        // through one.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            Walk(root, rel, lines);
    }
}

} // namespace

std::string TreeListing(const QString& folder)
{
    struct stat st {};
    // A missing folder thus differs from an empty one, which still gives its "." line.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return "(absent)\n";
    QStringList lines{QStringLiteral(".: ") + Describe(folder)};
    Walk(folder, QString(), lines);
    return (lines.join(u'\n') + u'\n').toStdString();
}

} // namespace kvtest
