#pragma once
// The installation's run: the checks, the program copy and, only after it succeeded, the
// marker, icon, demo folder, reference address and shortcuts.

#include <QString>

struct TInstallChoice {
    QString Folder;        // the program folder as entered
    bool Desktop = true;   // an entry on the desktop
    bool StartMenu = true; // the two entries in the start menu
    QString EMail;
    QString Program;       // the program to copy; empty: the running one
};

struct TInstallOutcome {
    bool InstallRun = false; // the program was copied; the first start records its folder
    QString InstalledExe;    // the installed program
    QString Message;         // the refusal or the success text
};

// The desktop folder's entry and the start-menu folder with its two entries, each written
// on its own; a failure of one is skipped.
void WriteShortcuts(const QString& installedExe, bool desktop, bool startMenu);

// Runs the installation; sets InstalledExeName, the settings' RefEMail (from Ref.txt in
// AppDir) and EMail.
TInstallOutcome InstallProgram(const TInstallChoice& choice);
