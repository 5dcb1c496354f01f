/*
 * Decides which folders an installation may use and whether an uninstall may delete one
 * completely. Paths are first made absolute and, for the refusal rules, resolved through symbolic
 * links, so that different spellings of a folder compare equal. WriteInstallMarker leaves the file
 * that CanRemoveWholeFolder later demands, and that check applies the refusal rules once more
 * before it agrees.
 */
#include "support/InstallFolders.h"

#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// A relative folder counts from the current directory. cleanPath works on the text alone, so ".."
// parts are gone before any link is followed.
QString Cleaned(const QString& folder)
{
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

// The added slash keeps the match to whole path parts: "/usr" covers "/usr/local" but not
// "/usrdata".
bool IsBelowOrEqual(const QString& path, const QString& tree)
{
    return path == tree || path.startsWith(tree + u'/');
}

} // namespace

// Climbs until a folder exists and collects the missing tail in rest. For "/home/a/new/sub" with
// only "/home/a" present, rest becomes "/new/sub". If "/home/a" is a link to "/data/a", the result
// is "/data/a/new/sub".
QString ResolvedFolder(const QString& folder)
{
    QString existing = Cleaned(folder);
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        rest = existing.mid(slash) + rest;
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    // rest begins with a slash, so below the root it already is the full path; appending it to "/"
    // would double the slash.
    return Cleaned(canonical == QStringLiteral("/") && !rest.isEmpty() ? rest : canonical + rest);
}

bool IsRefusedInstallFolder(const QString& folder)
{
    const QString path = ResolvedFolder(folder);
    if (path == QStringLiteral("/"))
        return true;
    for (const QString& tree : kSystemTrees) {
        // Each tree is compared both resolved and as written, because a system folder such as
        // "/bin" may itself be a link into another tree.
        if (IsBelowOrEqual(path, ResolvedFolder(tree)) || IsBelowOrEqual(path, tree))
            return true;
    }
    const QString home = ResolvedFolder(kv::Environment::current().homeDir());
    // The home folder's ancestors hold other users' homes and the system.
    if (home == path || home.startsWith(path + u'/'))
        return true;
    for (const QString& refused : RefusedExactly()) {
        // Locations may be empty, and Cleaned would turn an empty one into the current directory,
        // so these are skipped.
        if (!refused.isEmpty() && (ResolvedFolder(refused) == path || Cleaned(refused) == path))
            return true;
    }
    return false;
}

bool WriteInstallMarker(const QString& folder)
{
    QSaveFile out(Cleaned(folder) + u'/' + QLatin1String(InstallMarkerName));
    return out.open(QIODevice::WriteOnly) && out.write("Kartovia\n") >= 0 && out.commit();
}

// Each condition can only forbid the removal. Callers must treat false as "do not delete the
// folder", whatever the cause.
bool CanRemoveWholeFolder(const QString& installDir, const QString& programName)
{
    if (installDir.isEmpty())
        return false;
    const QString path = Cleaned(installDir);
    const QFileInfo info(path);
    // Comparing with the canonical path also catches a link among the parent folders, which
    // isSymLink on the last part alone would miss.
    if (!info.isDir() || info.isSymLink() || info.canonicalFilePath() != path || IsRefusedInstallFolder(path))
        return false;
    struct stat self, parent;
    // A folder on another device than its parent is the root of a mounted file system.
    if (::lstat(QFile::encodeName(path).constData(), &self) != 0 ||
        ::lstat(QFile::encodeName(info.absolutePath()).constData(), &parent) != 0 || self.st_dev != parent.st_dev)
        return false; // a mount point
    const QFileInfo marker(path + u'/' + QLatin1String(InstallMarkerName));
    const QFileInfo program(path + u'/' + programName);
    // The marker must be a real file in this folder and not a link to one elsewhere; its content
    // is not looked at.
    return marker.isFile() && !marker.isSymLink() && program.isFile();
}
