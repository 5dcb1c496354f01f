#pragma once
// What the scan dialog offers and how it reads a choice.

#include "mainwindow/scan/Scanner.h"

#include <QList>
#include <QString>

// True when a source option's value names a document feeder ("ADF", "Automatic Document
// Feeder", "ADF Duplex", ...), which is read until it is empty.
bool IsFeederSource(const QString& source);

// The resolutions offered for an option: its listed values, else common values within its
// range (with the range's ends); its current value always among them; ascending.
QList<double> OfferedResolutions(const TScanOption& option);
