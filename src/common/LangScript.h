#pragma once
// The language script: one text of sections per window and language, plus "Main" sections
// for the message table.

#include <QString>
#include <QStringList>

// Line 1 of the loaded script; "ENG" until the script is loaded.
extern QString AvailableLanguages;

// (Re)loads the script: Lang.txt beside the program, else the built-in copy.
void LoadLangScript();
// Appends the lines of the section whose header line equals header (letter case ignored).
void GetSectionLines(const QString& header, QStringList& lines);
// Fills the message table from section "[Main-" + Optionen.Language + "]".
void LoadMessages();
// True when code occurs anywhere in AvailableLanguages.
bool IsLanguageAvailable(const QString& code);
// Sets DefaultLanguage from the system locale.
void DefaultLanguageCode();
// Frees the loaded script (program end).
void FreeLangScript();
