/*
 * Collects what belongs to the installation, builds the lines of a shell script that removes it,
 * and starts that script detached. CurrentUninstallTargets fills the structure that
 * CanRemoveInstallation and BuildUninstallScript read; RunUninstallScript then writes the lines
 * and passes the process id the script waits for. Building the lines deletes nothing, so the
 * removal begins only once the script runs and that process has ended.
 */
#include "support/UninstallScript.h"

#include "common/KvUTIL.h"
#include "common/NewFile.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "support/DesktopEntry.h"
#include "support/InstallFolders.h"
#include "support/UpdateScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

TUninstallTargets CurrentUninstallTargets()
{
    TUninstallTargets t;
    t.Folder = Optionen.InstallDir;
    // Without an install folder Program stays empty, and the script then gets no line for it.
    if (!t.Folder.isEmpty())
        t.Program = PathJoin(t.Folder, QLatin1String(ExeFileName));
    t.FolderRemovable = CanRemoveWholeFolder(t.Folder, QLatin1String(ExeFileName));
    // The single files matter only when the folder cannot go as a whole.
    if (!t.FolderRemovable)
        t.InstalledFiles = InstalledFiles(t.Folder);
    QString menu;
    ProgramsMenuFolder(false, menu);
    t.StartMenuFolder = PathJoin(menu, QLatin1String(StartMenuSubFolder));
    t.DesktopEntries = {PathJoin(DesktopDir, QLatin1String(DesktopEntryName)),
                        PathJoin(t.StartMenuFolder, QLatin1String(DesktopEntryName)),
                        PathJoin(t.StartMenuFolder, QLatin1String(HelpDesktopEntryName))};
    t.SettingsFile = PathJoin(WinDir, QLatin1String(IniFileName));
    return t;
}

bool CanRemoveInstallation(const TUninstallTargets& targets)
{
    return !targets.Folder.isEmpty() && (targets.FolderRemovable || !targets.InstalledFiles.isEmpty());
}

namespace {

// Removes the listed files, then the folders they leave empty, deepest first, up to and with
// the program folder; a folder that still holds anything stays.
void AppendInstalledFilesRemoval(const TUninstallTargets& targets, QStringList& lines)
{
    // Cleaned of a trailing "/", so that the prefix test below, which adds one, works.
    const QString top = QDir::cleanPath(targets.Folder);
    QStringList folders;
    for (const QString& file : targets.InstalledFiles) {
        lines << QStringLiteral("rm -f -- %1").arg(ShellQuoted(file));
        QString dir = QFileInfo(file).absolutePath();
        // The "/" keeps "/opt/kart2" from counting as inside "/opt/kart". For "/opt/kart/a/b/f"
        // the loop collects "/opt/kart/a/b" and "/opt/kart/a", then stops at the top.
        while (dir.startsWith(top + u'/')) {
            if (!folders.contains(dir))
                folders << dir;
            dir = QFileInfo(dir).absolutePath();
        }
    }
    // More slashes means deeper. A parent can only be empty after its subfolders are gone, so they
    // must come first.
    std::stable_sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    // Added after the sorting, as the program folder has to be tried last.
    folders << top;
    for (const QString& dir : folders)
        lines << QStringLiteral("rmdir -- %1 2>/dev/null").arg(ShellQuoted(dir));
}

} // namespace

QStringList BuildUninstallScript(const TUninstallTargets& targets, bool wholeFolder, int timeoutSeconds)
{
    // "kill -0" sends no signal and only tests whether the process exists. At the time-out the
    // script exits before it reaches any removal line.
    QStringList lines{QStringLiteral("#!/bin/sh"),
                      QStringLiteral("# Removes the installed program once the running one has ended."),
                      QStringLiteral("pid=\"$1\""),
                      QStringLiteral("waited=0"),
                      // Linux removes a running program's name at once, so the script waits
                      // for the process rather than for its file.
                      QStringLiteral("while kill -0 \"$pid\" 2>/dev/null; do"),
                      QStringLiteral("  if [ \"$waited\" -ge %1 ]; then rm -f -- \"$0\"; exit 1; fi").arg(timeoutSeconds),
                      QStringLiteral("  sleep 1"),
                      QStringLiteral("  waited=$((waited + 1))"),
                      QStringLiteral("done")};
    // The recursive removal needs the caller's wish, a removable folder and a path that is not
    // empty. If neither this nor the file list applies, only the program file goes, even when
    // wholeFolder was asked for. --one-file-system keeps rm out of other file systems mounted
    // below the folder.
    if (wholeFolder && targets.FolderRemovable && !targets.Folder.isEmpty())
        lines << QStringLiteral("rm -rf --one-file-system -- %1").arg(ShellQuoted(QDir::cleanPath(targets.Folder)));
    else if (wholeFolder && CanRemoveInstallation(targets))
        AppendInstalledFilesRemoval(targets, lines);
    else if (!targets.Program.isEmpty())
        lines << QStringLiteral("rm -f -- %1").arg(ShellQuoted(targets.Program));
    for (const QString& entry : targets.DesktopEntries) {
        const QString quoted = ShellQuoted(entry);
        // An entry goes only if one of its lines starts with our key and "=". Both values are
        // filled in by one arg call, so a "%1" within the path stays as it is.
        lines << QStringLiteral("if grep -q '^%1=' -- %2 2>/dev/null; then rm -f -- %2; fi")
                     .arg(QLatin1String(InstallDirKey), quoted);
    }
    if (!targets.SettingsFile.isEmpty())
        lines << QStringLiteral("rm -f -- %1").arg(ShellQuoted(targets.SettingsFile));
    // Comes after the desktop entries, since rmdir removes only an empty folder.
    if (!targets.StartMenuFolder.isEmpty())
        lines << QStringLiteral("rmdir -- %1 2>/dev/null").arg(ShellQuoted(targets.StartMenuFolder));
    lines << QStringLiteral("rm -f -- \"$0\"");
    return lines;
}

bool RunUninstallScript(const QStringList& lines, const QString& tempDir, qint64 pid, QString& error)
{
    const QString script = PathJoin(tempDir, QLatin1String(UninstallScriptName));
    if (!WriteNewFile(script, (lines.join(u'\n') + u'\n').toUtf8(), error))
        return false;
    // The script is the shell's "$0", which it deletes at its end, and the pid arrives as "$1".
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {script, QString::number(pid)})) {
        // A script that never started cannot delete itself.
        QFile::remove(script);
        error = QStringLiteral("%1 cannot be started").arg(script);
        return false;
    }
    return true;
}
