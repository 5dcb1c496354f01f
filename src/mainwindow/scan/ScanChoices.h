#pragma once
// What the scan dialog offers and how it reads a choice.

#include "mainwindow/scan/Scanner.h"

#include <QList>
#include <QString>

#include <optional>

// True when a source option's value names a document feeder ("ADF", "Automatic Document
// Feeder", "ADF Duplex", ...), which is read until it is empty.
bool IsFeederSource(const QString& source);

// The resolutions offered for an option: its listed values, else common values within its
// range (with the range's ends); its current value always among them; ascending.
QList<double> OfferedResolutions(const TScanOption& option);

// The resolution to give a device that starts at one below a dot an inch (SANE's test driver
// starts at 50/65536 dpi, and would scan a page of one pixel): 200 dpi, or the allowed value
// nearest to it. Empty when the option's value is usable, or the option cannot be set.
std::optional<double> UsableResolution(const TScanOption& option);
