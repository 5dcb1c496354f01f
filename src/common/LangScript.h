#pragma once
// The language script: one text of sections per window and language, plus "Main" sections
// for the message table.

#include <QLocale>
#include <QString>
#include <QStringList>

// Line 1 of the loaded script; "ENG" until the script is loaded.
extern QString AvailableLanguages;

// (Re)loads the script: Lang.txt beside the program, else the built-in copy.
void LoadLangScript();
// Appends the lines of the section whose header line equals header (letter case ignored).
void GetSectionLines(const QString& header, QStringList& lines);
// Fills the message table from section "[Main-" + Optionen.Language + "]"; Qt's own texts
// follow the same language.
void LoadMessages();
// Replaces text with the trimmed value of the first line "key=value" of lines whose key equals
// key (letter case ignored); a missing key or an empty value leaves text as it is.
void SetMessageText(QString& text, const QString& key, const QStringList& lines);
// True when code occurs anywhere in AvailableLanguages.
bool IsLanguageAvailable(const QString& code);
// name := Monat1..Monat12 for month 1..12; any other month leaves name unchanged.
void MonthName(int month, QString& name);
// The script's code of a language: DAN, DEU, ESP, FIN, FRA, ITL, NED, NOR, POR, SWE, else ENG.
QString LanguageCodeOf(QLocale::Language language);
// Sets DefaultLanguage from the system locale.
void DefaultLanguageCode();
// Frees the loaded script (program end); the next GetSectionLines loads it again.
void FreeLangScript();
