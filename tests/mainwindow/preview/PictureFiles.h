#pragma once
// Picture files for the preview tests: multi-page TIFF written with libtiff, and PCX written
// by a small encoder of the test's own.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

namespace kvtest {

// One page per entry, each filled with its colour.
bool WriteTiffPages(const QString& path, const QList<QPair<QSize, QColor>>& pages);

// An 8-bit PCX with the trailing palette (rle) or a 24-bit one of three planes.
QByteArray EncodePcx(QSize size, QColor colour, bool palette, bool rle);

} // namespace kvtest
