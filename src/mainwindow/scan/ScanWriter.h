#pragma once
// Writing a scanned document when the user takes it over: several pages as one ".tiff", one
// page in the format of the setting ScanSaveFormat. Every file is created new (never over an
// existing one) and removed again unless it was written completely.

#include "mainwindow/scan/ScanState.h"

#include <QImage>
#include <QString>

// The setting's scan format; any value outside 1-4 counts as JPEG (2).
int ScanFormatOrJpeg(int scanSaveFormat);

// Readies a page for a JPEG file: 1-bit and 16-bit grey pages (and indexed grey ones) become
// 256 grey levels, every other page not yet 256 grey or true colour becomes true colour.
// False when the page is still neither (it cannot be converted).
bool PrepareJpegScan(QImage& graphic);

enum class TScanWriteResult {
    Written,       // finalName is complete on disk
    NameTaken,     // the name was taken between the choice and the write
    NoFreeName,    // no free ".tiff" name (error holds the reason's message)
    ColourRefused, // a JPEG of a page of no fitting colour format
    NothingToWrite,
    Failed         // error holds the reason; nothing is left on disk
};

// Writes the scan for the chosen fileName. A multi-page scan goes to a free name with the
// extension ".tiff" in the same folder, and its stream is freed only once that file is
// written; a single page (PageGraphic) is written in scanSaveFormat with its resolution: JPEG
// at quality 100, TIFF compressed as the pages of a multi-page scan are.
TScanWriteResult WriteScanFile(TScanState& state, int scanSaveFormat, const QString& fileName, QString& finalName,
                               QString& error);
