#pragma once
// Small helpers the dialogs share: naming a control after its component and shortening a path
// to the room a label has.

#include <QFontMetrics>
#include <QString>

template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// path shortened in its middle to fit width pixels of metrics' font; unchanged when it fits or
// when no width is known yet.
QString MinimizeName(const QString& path, const QFontMetrics& metrics, int width);
