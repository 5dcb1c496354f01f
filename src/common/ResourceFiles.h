#pragma once
// Writing a resource built into the program to a file.

#include <QString>

// Writes the Qt resource resPath (":/...") to fileName, creating its folder when missing.
// An existing fileName is replaced in one step (write to a temporary file, then rename), so a
// failure leaves it as it was. False on any error.
bool ExtractResource(const QString& resPath, const QString& fileName);
