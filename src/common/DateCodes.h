#pragma once
// Date codes of the date categories: "datep" (the root), "yyyy", "yyyymm", "yyyymmdd".

#include "common/Typen.h"

#include <QString>

#include <cstdint>

// 0 not a date category, 1 the root "datep" (exact letter case), 2 a year (4 characters),
// 3 a month (6), 4 a day (8). The length decides; the characters are not checked.
uint8_t DateCodeKind(const QString& code);

// The day code "yyyymmdd" of a date.
QString DateToDateCode(TDateTime date);

// The caption of a date category: the year itself, the month's name, the two-digit day,
// Message62 for the root; empty for anything else. A month code whose characters 5 and 6 are
// not a month number 01..12 gives an empty caption (it is drawn, never raised).
QString DateCodeCaption(const QString& code);
