#pragma once
// replaced by the document services
// The key every database file of the program is protected with. Never logged or shown.

#include <QString>

QString DatabasePassword();
