#pragma once
// The shortcuts of an installation: freedesktop desktop entries. Each one we write carries
// InstallDirKey, so the uninstall removes only entries of ours.

#include <QFileDevice>
#include <QString>
#include <QStringList>

inline constexpr const char* InstallDirKey = "X-Kartovia-InstallDir";
inline constexpr const char* DesktopEntryName = "Kartovia.desktop";
inline constexpr const char* HelpDesktopEntryName = "Kartovia Help.desktop";
inline constexpr const char* StartMenuSubFolder = "Kartovia";
// The icon the installation puts into the program folder.
inline constexpr const char* InstalledIconName = "kartovia.png";

struct TDesktopEntry {
    QString Name;
    QString Program;       // absolute path of the program
    QStringList Arguments; // passed as they stand
    QString Icon;          // absolute path of the icon
    QString InstallDir;
};

// One argument of an Exec line: in double quotes with ", `, $ and \ escaped by a backslash
// and % doubled (the quoting rule), then with the string escapes of the file applied.
QString DesktopExecArgument(const QString& argument);
// The Exec value: program and arguments, each quoted.
QString DesktopExecLine(const QString& program, const QStringList& arguments);
// A string value of the file: backslash, newline, tab and carriage return escaped.
QString DesktopStringValue(const QString& text);

// The whole file.
QString DesktopEntryText(const TDesktopEntry& entry);
// Writes the entry to file in one step (a temporary file renamed over it) with permissions.
bool WriteDesktopEntry(const QString& file, const TDesktopEntry& entry, QFileDevice::Permissions permissions);
// True when the text, read as the desktops' key-file reader reads it, carries InstallDirKey in
// its group [Desktop Entry]; a text that reader refuses carries nothing.
bool DesktopEntryHasOurKey(const QByteArray& text);
// The same for a file (false when it cannot be read).
bool IsOurDesktopEntry(const QString& file);
