#pragma once
// The icons of file types from the desktop's MIME database and icon theme, one per extension.
// They stand in for the system image lists: a view asks for the icon and draws it at
// SysIconSize. Use from the GUI thread only.

#include <QIcon>
#include <QString>

// The icon for files with extension ext ("doc" or ".doc"), found by name only, without
// touching the disk: the theme icon of the MIME type, else its generic icon, else the theme's
// plain file icon, else the fallback. A null icon when there is none of them. Cached per
// extension.
QIcon SysIcon(const QString& ext);

// The icon for files of a type the icon theme has nothing for, as on a desktop without an
// icon theme. The widget layer gives the style's file icon. Empties the cache.
void SetSysIconFallback(const QIcon& icon);

// The pixel size of the small (16) and large (32) icons.
int SysIconSize(bool large);

// Empties the cache (after the icon theme changed).
void ClearSysIconCache();
