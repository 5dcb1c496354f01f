/*
 * Elides path text for labels, treating widths below one as unknown.
 */
#include "dialogs/DialogText.h"

QString MinimizeName(const QString& path, const QFontMetrics& metrics, int width)
{
    if (width <= 0)
        return path;
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}
