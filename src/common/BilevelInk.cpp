/*
 * Finds the ink index by comparing the grey values of both colours.
 */
#include "common/BilevelInk.h"

int BilevelInkIndex(const QImage& image)
{
    const QList<QRgb> table = image.colorTable();
    if (table.size() < 2)
        return 0;
    return qGray(table[1]) < qGray(table[0]) ? 1 : 0;
}
