#pragma once
// Fitting a picture into its parent: the geometry of the image control and how it draws.

#include <QRect>
#include <QSize>

struct TImageFit {
    QRect geometry;       // the control's place in the parent's client area
    bool stretch = false; // the picture is scaled to the control
    bool center = false;  // the picture is centred in the control
};

// A picture larger than the parent in either direction is scaled down by the smaller of the
// two ratios (sizes truncated) and stretched; otherwise it keeps its size and is centred.
// The control is then centred in the client area where that is larger (integer halves),
// else placed at 0.
TImageFit FitImage(QSize picture, QSize parent, QSize parentClient);
