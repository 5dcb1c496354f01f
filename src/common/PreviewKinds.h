#pragma once
// How a file type is previewed, and the extension of a scan format.

#include <QString>

#include <cstdint>

// True when one of the first 255 ";"-separated tokens of list equals ext, letter case ignored.
// An empty ext is in no list.
bool ExtInList(const QString& ext, const QString& list);

// True when files of ext are pictures the program reads: a format of the Qt image readers, or
// "pcx", which the program decodes itself.
bool IsPictureExt(const QString& ext);

// With a leading "." removed: 0 ext is not in the setting AutoExt, 1 a picture, 3 "mp3" or
// "wav" (any letter case), 2 any other extension in AutoExt.
uint8_t PreviewKind(const QString& ext);

// The preview kind of fileName's extension is kind and the file exists.
bool IsPreviewKind(const QString& fileName, uint8_t kind);

// The extension of the setting ScanSaveFormat: 1 ".bmp", 2 ".jpg", 3 ".tif", 4 ".pcx";
// empty for any other number.
QString ScanFileExt(int format);
