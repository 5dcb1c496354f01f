#pragma once
// Shortening a path to the room a label has; naming controls comes from DialogParts.

#include "dialogs/DialogParts.h"

#include <QFontMetrics>
#include <QString>

// path shortened in its middle to fit width pixels of metrics' font; unchanged when it fits or
// when no width is known yet.
QString MinimizeName(const QString& path, const QFontMetrics& metrics, int width);
