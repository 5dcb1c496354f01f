#pragma once
// The program settings record and the routines that read and write it in Kartov.ini.

#include <QString>
#include <QStringList>

#include <cstdint>

struct TOptionen {
    QString FileColumns = QStringLiteral("3");
    QString PanelWidth = QStringLiteral("275; 418; 300");
    QString ImportPath;
    QString ExportPath;
    bool ShowDefaultPath = true;
    QString BorderColors = QStringLiteral("12895428;10724259;16082954;16744448;16436124;12040119");
    int32_t ScanSaveFormat = 2;
    bool MitGroesseUndZeit = true;
    bool ShowErgebnis = true;
    bool ShowWinExplorer = true;
    bool ShowPreview = true;
    QString Language;
    QString Buttons = QStringLiteral("6;7;12;13");
    bool Locale = false;
    QString AutoExt = QStringLiteral("txt;htm;html;bmp;jpg;jpeg;tif;tiff;gif;pcx;mp3;wav");
    bool ReadOnlyTree = false;
    int32_t SlideSec = 3;
    QString EMail;
    QString RefEMail;
    QString InstallDir;
    QString DemoIP;
    int32_t DemoPort = 8999;
};

// The one settings record of the program.
extern TOptionen Optionen;

class TIniFile;

// The settings file Kartov.ini in WinDir; created and freed by ProgramUnits. Null outside
// that lifetime: then reads give the defaults and writes do nothing.
extern TIniFile* IniFile;

// The saved extension filters of section FILTERS, "name -> ext;ext" or a bare "ext;ext".
extern QStringList Filters;

// Database files listed in SERVERS that could not be opened at start (a share not mounted,
// a medium not inserted). The start-up fills it; WriteServers keeps these entries so that a
// database that is merely absent in one run is offered again in the next. Remove an entry
// here when the user deliberately drops that database.
extern QStringList UnopenedServers;

// Section GUI into Optionen. Missing or malformed values give the defaults: "3",
// "275; 418; 300", ShowDefaultPath true, the six default colours, empty DemoIP and 8999
// DemoPort always; AppDir for ImportPath and ExportPath; DefaultLanguage for Language;
// every other field keeps what it holds.
void ReadSettings();
// Optionen to section GUI in the order of the record (DemoIP and DemoPort are never
// written; other keys of the section stay). All keys reach the file in one write or, when
// the file cannot be written, none; errors are swallowed.
void WriteSettings();
// The values of section SERVERS in file order; key names are ignored, empty values kept.
QStringList ReadServers();
// Replaces section SERVERS by Server0, Server1, ... with list in its order, followed by
// the entries of UnopenedServers that are not empty and not already written (exact path
// compare). One write; errors are swallowed.
void WriteServers(const QStringList& list);
// Fills Filters from section FILTERS in file order; no keys gives the three default filters.
void ReadFilters();
// Replaces section FILTERS by Filter0, Filter1, ... with Filters. One write; errors swallowed.
void WriteFilters();
// Key of section LIVEUPDATE: reads into value (its current text is the default) or, with
// write, stores value. A failing write raises EFehler.
void LiveUpdateValue(const QString& key, QString& value, bool write);
// True when Kartov.ini in folder can be written. The check creates the folder as a write
// would, then creates, writes, flushes and removes a uniquely named temporary file beside
// the settings file; it never touches the sections of an existing Kartov.ini. An existing
// Kartov.ini must also be readable, since writes refuse to replace a file they cannot read.
bool CanWriteIni(const QString& folder);
