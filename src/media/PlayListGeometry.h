#pragma once
// Where the play-list window goes in compact mode and back: pure functions of the geometries.

#include <QRect>

// Compact: the height of the header and the player frame alone; the window's right and bottom
// edges 4 pixels inside those of the main window.
QRect CompactGeometry(const QRect& window, int headerTop, int headerHeight, int playerHeight, const QRect& mainWindow);
// Restored: the saved height; moved up to 4 pixels above the main window's bottom edge only
// when it would reach below it.
QRect RestoredGeometry(const QRect& window, int savedHeight, const QRect& mainWindow);
// A drop on the lower part of an entry counts as after it; on its upper part or middle as before.
bool DropsAfter(int y, const QRect& entry);
