/*
 * Begins a scan's state and takes pages into it; when MultiPage is off or the stream is gone, a
 * page only sets GotPage and still counts as success.
 */
#include "mainwindow/scan/ScanState.h"

TScanState TScanState::Fresh()
{
    TScanState state;
    state.MultiPage = true;
    state.PageStream = std::make_unique<TPageStream>();
    return state;
}

bool AddScannedPage(TScanState& state, const QImage& page, double xDpi, double yDpi, QString* error)
{
    state.GotPage = true;
    if (!state.MultiPage || !state.PageStream)
        return true;
    if (!state.PageStream->AppendPage(page, xDpi, yDpi, error))
        return false;
    state.PageGraphic = TScanPage{page, xDpi, yDpi};
    ++state.PageCount;
    return true;
}
