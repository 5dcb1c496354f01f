/*
 * Decides which folders an installation may take and keeps the two records an uninstall goes by: a
 * marker in a folder of its own, or a list of names in a folder shared with other files. Paths are
 * compared as text, so they are cleaned, and for the refusals also resolved through links, before
 * they meet. Names from the list are checked when they are added and again, against the disk, when
 * they are read back. Removing a whole folder needs the marker, the program and a path that is not
 * refused.
 */
#include "support/InstallFolders.h"

#include "common/NewFile.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

QString Cleaned(const QString& folder)
{
    // Cleaning works on the text alone and resolves no links. A relative name is taken from the
    // current folder, and so is an empty one, which is why callers for whom empty means "none"
    // test for it first.
    QString path = QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir::current().absoluteFilePath(folder));
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The folders themselves are refused; what lies below them may be chosen.
QStringList RefusedExactly()
{
    const kv::Environment& env = kv::Environment::current();
    QStringList folders{env.homeDir(),      env.configHome(),   env.dataHome(),      env.cacheHome(),
                        env.runtimeDir(),   env.desktopDir(),   env.documentsDir(),  env.templatesDir(),
                        QStringLiteral("/tmp"), QStringLiteral("/var"), QStringLiteral("/opt"),
                        QStringLiteral("/srv"), QStringLiteral("/run"), QStringLiteral("/home"),
                        QStringLiteral("/root"), QStringLiteral("/media"), QStringLiteral("/mnt")};
    for (const auto location : {QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
                                QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation,
                                QStandardPaths::PublicShareLocation})
        folders << QStandardPaths::writableLocation(location);
    return folders;
}

// The system's own trees: neither they nor anything below them.
const QStringList kSystemTrees{"/bin",  "/boot", "/dev",   "/etc", "/lib", "/lib32", "/lib64",
                               "/libx32", "/proc", "/sbin", "/sys", "/usr", "/var/lib"};

bool IsBelowOrEqual(const QString& path, const QString& tree)
{
    // The added "/" keeps "/usrlocal" from counting as part of "/usr".
    return path == tree || path.startsWith(tree + u'/');
}

} // namespace

QString ResolvedFolder(const QString& folder)
{
    QString existing = Cleaned(folder);
    QString rest;
    // Moves trailing names into rest until something exists. With only "/opt" present, "/opt/a/b"
    // ends as existing "/opt" and rest "/a/b".
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        rest = existing.mid(slash) + rest;
        // A slash at 0 would leave an empty string, which never equals "/", so the root is put in
        // by hand.
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    // rest starts with "/", so joining it to a canonical "/" would double the slash; there rest
    // alone is the path.
    return Cleaned(canonical == QStringLiteral("/") && !rest.isEmpty() ? rest : canonical + rest);
}

bool IsRefusedInstallFolder(const QString& folder)
{
    const QString path = ResolvedFolder(folder);
    if (path == QStringLiteral("/"))
        return true;
    for (const QString& tree : kSystemTrees) {
        // Where "/bin" is a link to "/usr/bin", the choice and the tree both resolve to "/usr/bin"
        // and still meet. The second test covers the tree under its plain name.
        if (IsBelowOrEqual(path, ResolvedFolder(tree)) || IsBelowOrEqual(path, tree))
            return true;
    }
    const QString home = ResolvedFolder(kv::Environment::current().homeDir());
    // The home folder's ancestors hold other users' homes and the system.
    if (home == path || home.startsWith(path + u'/'))
        return true;
    for (const QString& refused : RefusedExactly()) {
        // An empty entry would resolve to the current folder and refuse that by mistake. Only
        // equality counts here: "/opt" is refused, "/opt/kartovia" is not.
        if (!refused.isEmpty() && (ResolvedFolder(refused) == path || Cleaned(refused) == path))
            return true;
    }
    return false;
}

bool WriteInstallMarker(const QString& folder)
{
    // QSaveFile writes to a temporary file and commit puts it under the final name, so a failed
    // write leaves no half-written marker.
    QSaveFile out(Cleaned(folder) + u'/' + QLatin1String(InstallMarkerName));
    return out.open(QIODevice::WriteOnly) && out.write("Kartovia\n") >= 0 && out.commit();
}

bool IsOwnInstallFolder(const QString& folder)
{
    const QString path = Cleaned(folder);
    const QFileInfo info(path);
    // exists() follows links and answers false for a dangling one; isSymLink keeps such a link
    // from passing as a free name.
    if (!info.exists() && !info.isSymLink())
        return true;
    const QDir dir(path);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The list of names is also empty when path is a plain file, which isDir turns away.
    if (names.isEmpty())
        return info.isDir();
    const QFileInfo marker(path + u'/' + QLatin1String(InstallMarkerName));
    return marker.isFile() && !marker.isSymLink();
}

namespace {

QStringList ListedNames(const QString& listFile)
{
    QFile in(listFile);
    if (QFileInfo(listFile).isSymLink() || !in.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    // The text ends in a newline, so the split yields an empty last piece, which is dropped along
    // with repeats: "a\nb\nb\n" gives "a" and "b".
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line);
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

// A plain name below the folder: relative, clean, no ".." and not the list itself.
bool IsPlainRelativeName(const QString& name)
{
    // Comparing with the cleaned form rejects "./a", "a//b" and "a/". A leading ".." survives
    // cleaning, so "../a" needs the test of its own.
    return !name.isEmpty() && !QDir::isAbsolutePath(name) && QDir::cleanPath(name) == name &&
           !name.split(u'/').contains(QStringLiteral("..")) && name != QLatin1String(InstalledFilesName);
}

} // namespace

bool WriteInstalledFiles(const QString& folder, const QStringList& names)
{
    const QString listFile = Cleaned(folder) + u'/' + QLatin1String(InstalledFilesName);
    QStringList all = ListedNames(listFile);
    for (const QString& name : names) {
        // A name with a newline would come back as two entries. Unfit names are skipped silently;
        // the result tells only whether the list was written.
        if (IsPlainRelativeName(name) && !name.contains(u'\n') && !all.contains(name))
            all << name;
    }
    // Written anew, never through what stands under the name.
    QString error;
    return WriteNewFile(listFile, (all.join(u'\n') + u'\n').toUtf8(), error);
}

QStringList InstalledFiles(const QString& installDir)
{
    if (installDir.isEmpty())
        return {};
    const QString folder = Cleaned(installDir);
    const QFileInfo dir(folder);
    // Each path below is compared with its canonical form, which can match only when the folder
    // itself is canonical.
    if (!dir.isDir() || dir.isSymLink() || dir.canonicalFilePath() != folder)
        return {};
    const QString listFile = folder + u'/' + QLatin1String(InstalledFilesName);
    const QFileInfo list(listFile);
    if (!list.isFile() || list.isSymLink())
        return {};
    QStringList files;
    // A listed file that is gone or was replaced by a link is left out. If "DemoDB" has become a
    // link to another folder, "DemoDB/x" resolves elsewhere and is not answered.
    for (const QString& name : ListedNames(listFile)) {
        const QString path = folder + u'/' + name;
        const QFileInfo file(path);
        // canonicalFilePath resolves every link on the way: equal only when there is none.
        if (IsPlainRelativeName(name) && file.isFile() && !file.isSymLink() && file.canonicalFilePath() == path)
            files << path;
    }
    // Standing last, the list outlives the files it names when a caller deletes in this order.
    files << listFile;
    return files;
}

bool CanRemoveWholeFolder(const QString& installDir, const QString& programName)
{
    if (installDir.isEmpty())
        return false;
    const QString path = Cleaned(installDir);
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink() || info.canonicalFilePath() != path || IsRefusedInstallFolder(path))
        return false;
    // A folder on another device than its parent is the root of a mounted file system. If either
    // lstat fails the answer is no as well.
    struct stat self, parent;
    if (::lstat(QFile::encodeName(path).constData(), &self) != 0 ||
        ::lstat(QFile::encodeName(info.absolutePath()).constData(), &parent) != 0 || self.st_dev != parent.st_dev)
        return false; // a mount point
    const QFileInfo marker(path + u'/' + QLatin1String(InstallMarkerName));
    const QFileInfo program(path + u'/' + programName);
    // An empty programName gives a path ending in "/", which is no regular file, so the answer is
    // then false.
    return marker.isFile() && !marker.isSymLink() && program.isFile();
}
