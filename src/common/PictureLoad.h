#pragma once
// Loading pictures for the windows: every registered format of the Qt readers, the program's
// own PCX reader and its TIFF page reader, under one memory limit, so a hostile file fails
// like a damaged one.

#include <QImage>
#include <QString>

// The decoding limit of one picture in MiB.
constexpr int kPictureAllocationMiB = 512;

// The first picture of path; a null image and the reader's reason when it cannot be read.
QImage LoadPicture(const QString& path, QString* error = nullptr);

// Pages counted for TIFF files only; every other picture has one page. 0 when a TIFF cannot
// be opened.
int PicturePageCount(const QString& path);

// Page n (counted from 1) of a picture, decoded alone.
QImage LoadPicturePage(const QString& path, int page, QString* error = nullptr);
