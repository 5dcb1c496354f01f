#include "common/ImageFit.h"

#include <algorithm>
#include <cmath>

TImageFit FitImage(QSize picture, QSize parent, QSize parentClient)
{
    TImageFit fit;
    int width = std::max(picture.width(), 0);
    int height = std::max(picture.height(), 0);
    if (width > parent.width() || height > parent.height()) {
        // A zero side gives no ratio; the other side decides alone.
        const double fx = width > 0 ? static_cast<double>(parent.width()) / width : INFINITY;
        const double fy = height > 0 ? static_cast<double>(parent.height()) / height : INFINITY;
        const double factor = std::max(std::min(fx, fy), 0.0);
        width = static_cast<int>(std::trunc(width * factor));
        height = static_cast<int>(std::trunc(height * factor));
        fit.stretch = true;
        fit.center = false;
    } else {
        fit.stretch = false;
        fit.center = true;
    }
    const int left = parentClient.width() > width ? (parentClient.width() - width) / 2 : 0;
    const int top = parentClient.height() > height ? (parentClient.height() - height) / 2 : 0;
    fit.geometry = QRect(left, top, width, height);
    return fit;
}
