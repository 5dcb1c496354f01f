#pragma once
// Which folders an installation may take and when an uninstall may remove a whole folder.

#include <QString>
#include <QStringList>

// Left in a folder the installation created or found empty; the whole folder goes only with
// it in place.
inline constexpr const char* InstallMarkerName = ".kartovia-install";
// Left instead in a folder that held files of its own: the names, relative to the folder and
// one a line, of the files the installations wrote there. Only those go.
inline constexpr const char* InstalledFilesName = ".kartovia-files";

// The folder with symbolic links resolved as far as it exists, the rest appended; no
// trailing "/" (except for "/" itself).
QString ResolvedFolder(const QString& folder);
// True for "/", the home folder and its ancestors, the XDG base and user folders themselves
// and the system folders (and anything below those that hold the system).
bool IsRefusedInstallFolder(const QString& folder);
// Writes the marker into folder; false when it cannot be written.
bool WriteInstallMarker(const QString& folder);
// True when folder may take the marker: it does not exist, holds nothing (hidden names count)
// or holds the marker of an earlier installation already.
bool IsOwnInstallFolder(const QString& folder);
// Adds names (relative to folder) to the list of installed files in folder, keeping the names
// listed before; false when it cannot be written.
bool WriteInstalledFiles(const QString& folder, const QStringList& names);
// The files the list in installDir names, as full paths, that still are regular files inside
// it reached without a link, followed by the list itself; empty without a list. A name that
// leads out of the folder is passed over.
QStringList InstalledFiles(const QString& installDir);
// True when installDir may go as a whole: it exists, is no symbolic link and no mount point,
// its path is canonical, it is not refused, and it holds our marker and programName.
bool CanRemoveWholeFolder(const QString& installDir, const QString& programName);
