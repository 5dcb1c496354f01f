#pragma once
// A database file that arrives from outside (a medium, opened without being asked for) is
// read only when its schema is one this program writes.

#include <QString>

// True when the file's schema is exactly that of a program database or of an export
// database. Errors of opening (no database, a wrong key) pass up.
bool HasOnlyProgramSchema(const QString& fileName, const QString& password);
