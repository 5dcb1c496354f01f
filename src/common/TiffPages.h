#pragma once
// Reading the pages of a TIFF picture held in memory (a scan before it is written). The bytes
// come from outside, so the directories, sizes and strip addresses are checked against the bytes
// present before anything is decoded, pages and pixels are capped, and every libtiff message goes
// to the error string of the call.

#include "common/PictureLoad.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// More pages than this are refused as damaged.
constexpr int kTiffPageLimit = 10000;
// Pages with more pixels than this are refused (four bytes a pixel within the picture limit).
constexpr qint64 kTiffPixelLimit = qint64(kPictureAllocationMiB) * 1024 * 1024 / 4;

// The number of pages; -1 with the reason when the bytes are no TIFF the reader accepts. Pages
// after a damaged directory are not counted.
int TiffPageCount(const QByteArray& data, QString* error = nullptr);

// Page n counted from 1, with its resolution as dots per metre; a null image with the reason
// when it cannot be decoded.
QImage TiffPage(const QByteArray& data, int n, QString* error = nullptr);
