#pragma once
// The start and the end of the application services: main() creates one ProgramUnits after
// the application object and destroys it before the application object goes.
//
// Construction, in order: DemoDBEnabled; ExeName and AppDir; WinDir and TempDir (the first
// candidate that MakePrivateFolder accepts; empty when none is, see RefusedTempFolders); IniFile; ComputerName; DefaultLanguage; RunningFromCD; MyDocumentsDir and
// DesktopDir; ReadSettings, ReadFilters; CDMode.
// Destruction, in order: WriteSettings and WriteFilters (skipped in a second instance that
// only handed over: the running instance owns the file); IniFile freed; the language script
// freed; the instance lock released.

#include <QString>
#include <QStringList>

class ProgramUnits {
public:
    ProgramUnits();
    ~ProgramUnits();
    ProgramUnits(const ProgramUnits&) = delete;
    ProgramUnits& operator=(const ProgramUnits&) = delete;

    // The candidates for TempDir that were not private, when none was: the program must not
    // start then (StartRefusal). Empty when TempDir was found.
    const QStringList& RefusedTempFolders() const { return m_refusedTempFolders; }

private:
    QStringList m_refusedTempFolders;
};

// The candidates for the private temporary folder, in order: $XDG_RUNTIME_DIR/kartovia/ when
// that variable is set, then ~/.cache/kartovia/tmp/; each ending in "/".
QStringList TempFolderCandidates();
// The first candidate.
QString TempFolderPath();
// Creates folder (its missing parents as usual) and answers whether it is private: as lstat
// finds it afterwards, a folder of this user, no symbolic link, mode 0700. A folder of this
// user that others may read but not write is narrowed first (through a descriptor that
// refuses a link); one that others could write is refused, as it may hold their files. The
// lock, the socket and the scripts sh runs live there, so a folder someone else owns or
// reaches is never taken.
bool MakePrivateFolder(const QString& folder);
// The message that the program does not start because no candidate is private, naming them.
QString StartRefusal(const QStringList& refusedFolders);
