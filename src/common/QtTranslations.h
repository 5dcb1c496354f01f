#pragma once
// Qt's own texts (the standard buttons of message and button boxes, the file dialogs, the
// type names of the explorer) in the language the program shows, from the catalogues the
// desktop installs with Qt.

#include <QString>
#include <QStringList>

// Qt's names of a script language ("DEU", ...), best first; none for English, whose texts
// are Qt's own.
QStringList QtLocaleNames(const QString& language);

// The application's Qt catalogues become those of language, replacing the ones before; a
// language without installed catalogues shows Qt's English. Without an application object
// nothing happens.
void UseQtTranslations(const QString& language);
