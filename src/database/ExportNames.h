#pragma once
// The flat names of an export folder: every document lies directly beside the export
// database, so each one needs a name of its own there, and no name may reach outside the
// folder or take the place of the program's own files.

#include <QString>
#include <QStringList>

// The last path component of a stored file name; empty when that component is empty, "."
// or "..", which name no file of their own.
QString PlainFileName(const QString& storedName);

// The files the export writes itself: the export database, the program, its autorun and
// reference files and the logo. No document takes one of these names.
QStringList ReservedExportNames();

// One flat name per plain name, in the same order. A document keeps its name unless an
// earlier document or a reserved file already has it; then it takes the first
// "name_n.ext" (n = 1, 2, ...) that is neither given yet nor the name of a later document.
// Names compare without regard to case. exportFileName, when given, is the export database's
// actual name: it is reserved too, with the files the engine keeps beside it while it writes
// (its journal).
QStringList MakeUniqueExportNames(const QStringList& names, const QString& exportFileName = QString());
