#pragma once
// Program-wide folders, names and constants noted once at start.

#include <QString>

#include <cstdint>

extern QString ExeName;          // full path of the running binary
extern QString AppDir;           // its folder, ending in "/"
extern QString WinDir;           // folder of Kartov.ini ($XDG_CONFIG_HOME/Kartovia), no trailing "/"
extern QString TempDir;          // private temporary folder (mode 0700), ending in "/"
extern QString ComputerName;     // at most 15 characters
extern QString DefaultLanguage;  // language code from the system locale
extern bool RunningFromCD;       // the binary lies on a CD-ROM mount
extern bool CDMode;              // true when RunningFromCD
extern bool DemoDBEnabled;       // true once the settings unit is initialised
extern QString MyDocumentsDir;
extern QString DesktopDir;
extern QString InstalledExeName; // program path written by an installation in this run

inline constexpr const char* ProgramVersion = "1.3";
inline constexpr int32_t ProgramBuild = 4;
inline constexpr const char* IniFileName = "Kartov.ini";
inline constexpr const char* LangFileName = "Lang.txt";
inline constexpr const char* ExeFileName = "kartovia";
inline constexpr const char* LogoFileName = "KVLogo.bmp";
inline constexpr const char* PlayListExt = ".kpl";
inline constexpr int32_t MaxLogoWidth = 200;
inline constexpr const char* MainWindowCaption = "Kartovia   ";
// The title of the program's message boxes that have none of their own.
inline constexpr const char* MessageBoxTitle = "Kartovia";
