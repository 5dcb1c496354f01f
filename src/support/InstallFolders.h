#pragma once
// Which folders an installation may take and when an uninstall may remove a whole folder.

#include <QString>
#include <QStringList>

// Left in the folder an installation writes to; the whole folder goes only with it in place.
inline constexpr const char* InstallMarkerName = ".kartovia-install";

// The folder with symbolic links resolved as far as it exists, the rest appended; no
// trailing "/" (except for "/" itself).
QString ResolvedFolder(const QString& folder);
// True for "/", the home folder and its ancestors, the XDG base and user folders themselves
// and the system folders (and anything below those that hold the system).
bool IsRefusedInstallFolder(const QString& folder);
// Writes the marker into folder; false when it cannot be written.
bool WriteInstallMarker(const QString& folder);
// True when installDir may go as a whole: it exists, is no symbolic link and no mount point,
// its path is canonical, it is not refused, and it holds our marker and programName.
bool CanRemoveWholeFolder(const QString& installDir, const QString& programName);
