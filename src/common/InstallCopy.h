#pragma once
// Copying the running program into its installation folder.

#include <QString>

// Creates folder with all missing levels and copies the running program into it as
// ExeFileName. Answers the installed program's path, or empty when the folder cannot be made
// or the copy fails. When the running program is that file already, nothing is copied or
// deleted and its path is the answer. An older program there is replaced in one step
// (temporary file, then rename); the copy keeps the program's permissions.
QString InstallCopyProgram(const QString& folder);
// The same with the program to copy given (runningProgram: the file that is running).
QString InstallCopyProgram(const QString& folder, const QString& runningProgram);
