#pragma once
// What an import reports to its caller besides success: how much it added and which rows of
// the export database it could not take over.

#include <QString>
#include <QStringList>

#include <cstdint>

struct TImportResult {
    int32_t Categories = 0;        // categories added or found (date categories)
    int32_t Documents = 0;         // documents added or found at their path
    int32_t Assignments = 0;       // category assignments added
    int32_t Phrases = 0;           // search phrases added or found
    int32_t PhraseAssignments = 0; // phrase assignments added
    int32_t Duplicates = 0;        // assignments the target held already (a repeated import)
    QStringList Warnings;          // one line per row that could not be taken over

    bool HasWarnings() const { return !Warnings.isEmpty(); }
};

// The warnings as one text for a single message: at most maxLines lines, then a count of
// the rest. Empty when there are none.
QString ImportWarningSummary(const TImportResult& result, int maxLines = 20);
