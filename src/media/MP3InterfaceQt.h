#pragma once
// The song information in the windows' terms: a QString path and QString texts.

#include <QString>

bool GetMP3Info(const QString& fileName, QString& title, QString& artist, QString& album, QString& year,
                QString& genre, QString& comment);
