/*
 * Runs an installation in a fixed order: refusals, program copy, then all that depends on the
 * folder the copy went to. Whether the folder is the installation's own is asked before the copy,
 * since the copied program would make an empty folder look occupied. Steps after the copy do not
 * undo it when they fail; the outcome still reports success. Results go to the returned outcome
 * and also to the globals InstalledExeName and Optionen.
 */
#include "support/Installation.h"

#include "common/InstallCopy.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "support/DemoDBFunctions.h"
#include "support/DesktopEntry.h"
#include "support/InstallFolders.h"
#include "support/RefFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr QFileDevice::Permissions kMenuEntryMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Desktops start entries on the desktop only when they are executable.
constexpr QFileDevice::Permissions kDesktopEntryMode =
    kMenuEntryMode | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

} // namespace

void WriteShortcuts(const QString& installedExe, bool desktop, bool startMenu)
{
    const QString folder = QFileInfo(installedExe).absolutePath();
    TDesktopEntry entry{QStringLiteral("Kartovia"), installedExe, {}, PathJoin(folder, QLatin1String(InstalledIconName)),
                        folder + u'/'};
    // The two places are independent: without a desktop folder the menu entries are still tried.
    if (desktop && !DesktopDir.isEmpty() && QDir().mkpath(DesktopDir))
        (void)WriteDesktopEntry(PathJoin(DesktopDir, QLatin1String(DesktopEntryName)), entry, kDesktopEntryMode);
    if (!startMenu)
        return;
    QString menu;
    ProgramsMenuFolder(false, menu);
    if (menu.isEmpty())
        return;
    const QString sub = PathJoin(menu, QLatin1String(StartMenuSubFolder));
    if (!QDir().mkpath(sub))
        return;
    (void)WriteDesktopEntry(PathJoin(sub, QLatin1String(DesktopEntryName)), entry, kMenuEntryMode);
    // The help entry is a copy, so it starts the same program with the same icon; only its name
    // and the "/h" argument differ.
    TDesktopEntry help = entry;
    help.Name = Message184;
    help.Arguments = {QStringLiteral("/h")};
    (void)WriteDesktopEntry(PathJoin(sub, QLatin1String(HelpDesktopEntryName)), help, kMenuEntryMode);
}

TInstallOutcome InstallProgram(const TInstallChoice& choice)
{
    TInstallOutcome outcome;
    // This return and the next leave InstalledExeName as it was; from the copy on it is
    // overwritten.
    if (!CanWriteIni(WinDir)) {
        outcome.Message = Message183;
        return outcome;
    }
    const QString folder = choice.Folder.trimmed();
    if (folder.isEmpty()) {
        outcome.Message = Message47;
        return outcome;
    }
    // Nothing is written before the copy has succeeded, and never into a folder that an
    // uninstall could not remove on its own. A folder that holds files of its own gets no
    // marker but the list of what this installation wrote, so that only those go again.
    const bool ownFolder = IsOwnInstallFolder(folder);
    // A refused folder and a failed copy both end as an empty name, so one test and one message
    // serve both.
    InstalledExeName = IsRefusedInstallFolder(folder)
                           ? QString()
                           : (choice.Program.isEmpty() ? InstallCopyProgram(folder)
                                                       : InstallCopyProgram(folder, choice.Program));
    if (InstalledExeName.isEmpty()) {
        outcome.Message = FormatMessage(Message46, folder);
        return outcome;
    }
    outcome.InstalledExe = InstalledExeName;
    // Taken from the copied program's path rather than from the entered text, so the later steps
    // work on the folder that really received it.
    const QString dir = QFileInfo(InstalledExeName).absolutePath();
    if (ownFolder)
        (void)WriteInstallMarker(dir);
    // Names are relative to dir, the form WriteInstalledFiles accepts. The program is listed at
    // once, as the copy has succeeded; the icon follows only if it could be written.
    QStringList written{QLatin1String(ExeFileName)};
    if (ExtractResourceToFile(QStringLiteral("LOGO"), QLatin1String(InstalledIconName),
                              PathJoin(dir, QLatin1String(InstalledIconName))))
        written << QLatin1String(InstalledIconName);
    if (DemoDBEnabled) {
        CreateDemoDB(PathJoin(dir, QStringLiteral("DemoDB")));
        for (const char* name : DemoFileNames) {
            const QString demo = QStringLiteral("DemoDB/") + QString::fromUtf8(name);
            // Each demo file is looked up on disk, so one that is absent does not enter the list.
            if (QFileInfo::exists(PathJoin(dir, demo)))
                written << demo;
        }
    }
    // One run writes either the marker or the list, never both; CanRemoveWholeFolder accepts only
    // the marker.
    if (!ownFolder)
        (void)WriteInstalledFiles(dir, written);
    outcome.InstallRun = true;

    // Without a reference address the setting keeps its former value.
    if (const auto ref = RefEMailOf(AppDir))
        Optionen.RefEMail = *ref;
    WriteShortcuts(InstalledExeName, choice.Desktop, choice.StartMenu);
    // Set only after the copy, so a refused installation leaves the stored address unchanged.
    Optionen.EMail = choice.EMail;
    outcome.Message = Message125;
    return outcome;
}
