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
