#pragma once
// File masks of the file lists: a folder, "/" and a name pattern with "*" and "?".

#include <QString>

struct TFileMask {
    QString folder;  // "." when the mask names no folder
    QString pattern; // the last part; empty when the mask ends in "//" or is empty
};

// Splits a mask after dropping one trailing "/".
TFileMask SplitFileMask(const QString& mask);
bool HasWildcards(const QString& pattern);
// "*" matches any run of characters, "?" one character, everything else itself (case
// matters, as in the file system). A pattern ending in ".*" also matches a name without that
// extension, so "*.*" matches every name, dotless ones included.
bool MatchesFilePattern(const QString& name, const QString& pattern);
