#pragma once
// The uninstall: a POSIX sh script in the temporary folder waits until the running program
// (its pid) has ended, removes the installed program or the whole program folder, our
// desktop entries, the settings file and the empty start-menu folder, and deletes itself.

#include <QString>
#include <QStringList>

inline constexpr const char* UninstallScriptName = "KartovUI.sh";
// Seconds the script waits for the program to end; then it removes nothing.
inline constexpr int UninstallScriptTimeoutSeconds = 60;

struct TUninstallTargets {
    QString Program;          // the installed program: InstallDir + its file name
    QString Folder;           // InstallDir
    bool FolderRemovable = false; // CanRemoveWholeFolder of Folder
    QStringList InstalledFiles;   // when it is not: InstalledFiles of Folder
    QStringList DesktopEntries;   // removed only when they carry our key
    QString SettingsFile;
    QString StartMenuFolder;  // removed only when empty
};

// The targets of this installation: from the setting InstallDir, DesktopDir, the user's
// start-menu folder and WinDir.
TUninstallTargets CurrentUninstallTargets();
// Whether wholeFolder means anything for targets: the folder or its listed files can go.
bool CanRemoveInstallation(const TUninstallTargets& targets);

// The script's lines. When the whole folder is wanted, it goes when Folder is removable;
// otherwise the installed files go, then their emptied folders and Folder if they are empty.
// Else only the program goes.
QStringList BuildUninstallScript(const TUninstallTargets& targets, bool wholeFolder,
                                 int timeoutSeconds = UninstallScriptTimeoutSeconds);

// Writes lines to UninstallScriptName in tempDir as a new file (a stale one, or a link under
// its name, is removed, never written through) and starts it detached as /bin/sh script pid.
// False with error set when it cannot be written or started.
bool RunUninstallScript(const QStringList& lines, const QString& tempDir, qint64 pid, QString& error);
