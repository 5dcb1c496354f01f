#pragma once
// Category paths as the merge compares them: one caption and date code per level, never a
// joined text, so a caption that contains "\" cannot pose as two levels.

#include "common/Typen.h"

#include <QString>

// One level of a category path.
struct TEntryPathLevel {
    QString Caption;
    QString DateCode;
};
using TEntryPathKey = QList<TEntryPathLevel>;

// The caption of a category: the date code's caption when the category has a date code,
// else its description.
QString EntryCaption(const TEntryInfo& entry);

// <0, 0 or >0, level by level: captions without regard to case for every letter (the order of
// the UNICODE_NOCASE collation), date codes exactly; a path sorts before its extensions.
int CompareEntryPathKeys(const TEntryPathKey& a, const TEntryPathKey& b);

// Groups a subtree (its root first, every category after its parent) by the path below the
// root: one record per path, in path order. The first category met with a path is EntID, the
// others follow in OtherIDs in the order met. A category whose parent does not come before it
// belongs to no group.
QList<TEntryMixHelp> GroupEntriesByPath(const TEntryInfos& subtree);
