#pragma once
// Which of the two indexes of a 1-bit picture is ink. Qt makes such pictures with either order
// (a new one has black at 0, a converted one white at 0), so the colour table decides.

#include <QImage>

// 0 or 1: the darker colour of the table; without a full table Qt's own order, black at 0.
int BilevelInkIndex(const QImage& image);
