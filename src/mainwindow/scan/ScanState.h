#pragma once
// The pages of one scan: the page last received at full resolution with its resolution, and
// every page appended to the multi-page TIFF being built in memory.

#include "common/TiffPageStream.h"

#include <QImage>
#include <QString>

#include <memory>

struct TScanPage {
    QImage Image;
    double XDpi = 0;
    double YDpi = 0;
};

struct TScanState {
    bool MultiPage = false;                 // pages are collected into PageStream
    TScanPage PageGraphic;                  // the page last counted, never a shown copy
    std::unique_ptr<TPageStream> PageStream; // the multi-page TIFF being built
    int PageCount = 0;                      // pages counted so far
    bool GotPage = false;                   // at least one page arrived

    // The state a scan begins with: collecting into a new stream.
    static TScanState Fresh();
};

// A page arrived: GotPage is set; while MultiPage is set the page is appended to PageStream
// (Group 4 for a 1-bit page, PackBits otherwise, with its resolution) and counted, and it
// becomes PageGraphic. A failed append leaves stream, count and PageGraphic as they were and
// answers false with the reason.
bool AddScannedPage(TScanState& state, const QImage& page, double xDpi, double yDpi, QString* error = nullptr);
