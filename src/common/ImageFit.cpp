#include "common/ImageFit.h"

#include <algorithm>
#include <cstdint>

TImageFit FitImage(QSize picture, QSize parent, QSize parentClient)
{
    TImageFit fit;
    int64_t width = std::max(picture.width(), 0);
    int64_t height = std::max(picture.height(), 0);
    if (width > parent.width() || height > parent.height()) {
        // factor = the smaller of pw/width and ph/height; the sizes are width*factor and
        // height*factor truncated, computed as exact fractions so no rounding of the factor
        // can lose a pixel. A zero side gives no ratio; the other side decides alone.
        const int64_t pw = std::max(parent.width(), 0);
        const int64_t ph = std::max(parent.height(), 0);
        const bool byWidth = height == 0 || (width > 0 && pw * height <= ph * width);
        if (width == 0 && height == 0) {
            // nothing to scale
        } else if (byWidth) {
            height = height * pw / width;
            width = pw;
        } else {
            width = width * ph / height;
            height = ph;
        }
        fit.stretch = true;
    } else {
        fit.center = true;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const int left = parentClient.width() > w ? (parentClient.width() - w) / 2 : 0;
    const int top = parentClient.height() > h ? (parentClient.height() - h) / 2 : 0;
    fit.geometry = QRect(left, top, w, h);
    return fit;
}
