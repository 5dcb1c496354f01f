#pragma once
// A folder as a test compares it before and after a run: one line per entry below it, in name
// order, with its kind, its mode and (for a file) its size and a digest of its bytes, or (for
// a link) where it points. Two equal listings mean every file is byte for byte as it was.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace kvtest {

namespace detail {

inline void ListInto(const QString& root, const QString& relative, const QStringList& skip, QStringList& lines)
{
    const QString folder = relative.isEmpty() ? root : root + u'/' + relative;
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    for (const QString& name : names) {
        const QString rel = relative.isEmpty() ? name : relative + u'/' + name;
        if (skip.contains(rel))
            continue;
        const QByteArray path = QFile::encodeName(root + u'/' + rel);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            lines << rel + QStringLiteral(" (gone)");
            continue;
        }
        const QString mode = QString::number(st.st_mode & 07777, 8);
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            lines << rel + QStringLiteral(" link ") + QString::fromLocal8Bit(target, n < 0 ? 0 : int(n));
        } else if (S_ISDIR(st.st_mode)) {
            lines << rel + QStringLiteral("/ ") + mode;
            ListInto(root, rel, skip, lines);
        } else {
            QFile f(root + u'/' + rel);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (f.open(QIODevice::ReadOnly))
                hash.addData(&f);
            lines << rel + u' ' + mode + u' ' + QString::number(st.st_size) + u' '
                         + QString::fromLatin1(hash.result().toHex().left(16));
        }
    }
}

} // namespace detail

// Every entry below root; skip names relative paths (and everything below them) left out.
inline QStringList FolderListing(const QString& root, const QStringList& skip = {})
{
    QStringList lines;
    detail::ListInto(QDir::cleanPath(root), QString(), skip, lines);
    return lines;
}

} // namespace kvtest
