/*
 * Lists a templates folder as a tree of menu entries and creates new documents by copying a
 * template's bytes. Rebuild fills the tree through the recursive ListShellNewEntries, which keeps
 * only paths and names; no template is opened until CreateFile runs. A template can therefore
 * vanish or change after it was listed, so CreateFile checks it again when opening it. System
 * calls pass their errno value up through err, and CreateFile turns it into the message for the
 * user.
 */
#include "common/ShellNewMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool IsBackupName(const QString& name)
{
    return name.endsWith(QLatin1Char('~')) || name.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive);
}

// Opens a template for reading without blocking on a FIFO; only a regular file is kept open.
int OpenRegularFile(const QString& path, int& err)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat st {};
    // The check is made on the open descriptor, not on the path, so it holds for the very file
    // that is read afterwards. EINVAL stands for "not a regular file", for which the system sets
    // no error.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = EINVAL;
        ::close(fd);
        return -1;
    }
    return fd;
}

bool CopyAll(int from, int to, int& err)
{
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            return false;
        }
        if (n == 0)
            return true;
        const char* p = buf;
        // write may take only part of the block: if 4096 of 10000 bytes go out, the next round
        // starts at p + 4096 with 5904 left. A result of 0 is reported as a full disk, since
        // repeating it might never end.
        while (n > 0) {
            const ssize_t w = ::write(to, p, size_t(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                err = w < 0 ? errno : ENOSPC;
                return false;
            }
            p += w;
            n -= w;
        }
    }
}

bool CaptionLess(const TShellNewEntry& a, const TShellNewEntry& b)
{
    // Sub-menus first, then the templates; each without regard to case.
    if (bool(a.Item) != bool(b.Item))
        return !a.Item;
    const int c = a.Caption.compare(b.Caption, Qt::CaseInsensitive);
    // Captions that differ only in case, such as "Brief" and "brief", are ordered by exact
    // compare; std::sort would otherwise leave their order open.
    return c != 0 ? c < 0 : a.Caption < b.Caption;
}

} // namespace

TShellNewItem::TShellNewItem(QString extension, QString fileTypeName, QString templatePath)
    : m_extension(std::move(extension)), m_fileTypeName(std::move(fileTypeName)), m_templatePath(std::move(templatePath))
{
}

bool TShellNewItem::CreateFile(const QString& path, QString& error) const
{
    int err = 0;
    int source = -1;
    // The template is opened before the target is created, so an unreadable one leaves no empty
    // document. Without a template source stays -1 and the new file stays empty.
    if (!m_templatePath.isEmpty()) {
        source = OpenRegularFile(m_templatePath, err);
        if (source < 0) {
            error = QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden: %2").arg(m_templatePath, SystemError(err));
            return false;
        }
    }
    int target;
    do {
        // O_EXCL makes an existing name fail, even a dangling link. The umask reduces the mode
        // 0666.
        target = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (target < 0 && errno == EINTR);
    if (target < 0) {
        err = errno;
        if (source >= 0)
            ::close(source);
        error = QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(path, SystemError(err));
        return false;
    }
    bool ok = source < 0 || CopyAll(source, target, err);
    if (source >= 0)
        ::close(source);
    // Some file systems report a failed write only at close, so its result counts too. An earlier
    // copy error is kept, as it names the first cause.
    if (::close(target) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        // This point is reached only after the exclusive open succeeded, so the file removed is
        // the one created here.
        QFile::remove(path);
        error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, SystemError(err));
    }
    return ok;
}

void TemplateNameParts(const QString& fileName, QString& extension, QString& fileTypeName)
{
    // A dot at position 0 does not start an extension. "Brief.dotx" gives ".dotx" and "Brief",
    // "a.tar.gz" gives ".gz" and "a.tar".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    extension = dot > 0 ? fileName.mid(dot) : QString();
    fileTypeName = dot > 0 ? fileName.left(dot) : fileName;
}

QList<TShellNewEntry> ListShellNewEntries(const QString& folder)
{
    QList<TShellNewEntry> entries;
    if (folder.isEmpty())
        return entries;
    const QDir dir(folder);
    const QFileInfoList infos = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        if (name.startsWith(QLatin1Char('.')) || IsBackupName(name))
            continue;
        if (info.isDir()) {
            if (info.isSymLink())
                continue;
            TShellNewEntry sub;
            sub.Caption = name;
            sub.Children = ListShellNewEntries(info.absoluteFilePath());
            // A sub-folder with nothing usable in it gets no menu line.
            if (!sub.Children.isEmpty())
                entries.append(std::move(sub));
            continue;
        }
        struct stat st {};
        // stat follows links, so a link to a regular file passes and a dangling one is skipped.
        if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        QString extension;
        QString typeName;
        TemplateNameParts(name, extension, typeName);
        TShellNewEntry entry;
        entry.Caption = typeName;
        entry.Item = std::make_shared<TShellNewItem>(extension, typeName, info.absoluteFilePath());
        entries.append(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), CaptionLess);
    return entries;
}

TShellNewMenu::TShellNewMenu(QString templatesFolder) : m_folder(std::move(templatesFolder)) {}

QString TShellNewMenu::UserTemplatesFolder()
{
    const QString folder = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::TemplatesLocation));
    // xdg-user-dirs switches a folder off by naming the home folder; listing the whole home
    // as templates would be wrong.
    if (folder.isEmpty() || folder == QDir::cleanPath(QDir::homePath()))
        return {};
    return folder;
}

void TShellNewMenu::Rebuild()
{
    // The constructor does not read the folder, so the menu is empty until the first call. Each
    // call replaces the whole list.
    m_entries = ListShellNewEntries(m_folder);
}
