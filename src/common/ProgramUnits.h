#pragma once
// The start and the end of the application services: main() creates one ProgramUnits after
// the application object and destroys it before the application object goes.
//
// Construction, in order: DemoDBEnabled; ExeName and AppDir; WinDir and TempDir (created,
// mode 0700); IniFile; ComputerName; DefaultLanguage; RunningFromCD; MyDocumentsDir and
// DesktopDir; ReadSettings, ReadFilters; CDMode.
// Destruction, in order: WriteSettings and WriteFilters (skipped in a second instance that
// only handed over: the running instance owns the file); IniFile freed; the language script
// freed; the instance lock released.

#include <QString>

class ProgramUnits {
public:
    ProgramUnits();
    ~ProgramUnits();
    ProgramUnits(const ProgramUnits&) = delete;
    ProgramUnits& operator=(const ProgramUnits&) = delete;
};

// The private temporary folder: $XDG_RUNTIME_DIR/kartovia/, else ~/.cache/kartovia/tmp/,
// ending in "/".
QString TempFolderPath();
