/*
 * Works with position plus size throughout, because QRect's own bottom() and right() lie one pixel
 * short of that.
 */
#include "PlayListGeometry.h"

QRect CompactGeometry(const QRect& window, int headerTop, int headerHeight, int playerHeight, const QRect& mainWindow)
{
    const int height = headerTop * 2 + playerHeight + headerHeight + 8;
    const int left = mainWindow.x() + mainWindow.width() - 4 - window.width();
    const int top = mainWindow.y() + mainWindow.height() - 4 - height;
    return QRect(left, top, window.width(), height);
}

QRect RestoredGeometry(const QRect& window, int savedHeight, const QRect& mainWindow)
{
    QRect r(window.x(), window.y(), window.width(), savedHeight);
    const int mainBottom = mainWindow.y() + mainWindow.height();
    // With the main window ending at 800, a window at 600 restored to height 300 would reach 900
    // and moves up to 496.
    if (r.y() + r.height() > mainBottom)
        r.moveTop(mainBottom - 4 - r.height());
    return r;
}

bool DropsAfter(int y, const QRect& entry)
{
    return y >= entry.y() + entry.height() * 2 / 3;
}
