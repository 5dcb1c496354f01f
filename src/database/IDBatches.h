#pragma once
// Lists of ids handed to the engine in bounded pieces: a statement with "IN (?, ?, ...)"
// takes at most IDBatchSize ids, so very long lists never meet the engine's limits.

#include "common/Typen.h"

#include <QString>

inline constexpr qsizetype IDBatchSize = 500;

// The next batch of ids from position on (at most IDBatchSize); position moves past it.
// Empty when the list is used up, which ends a batch loop.
TIntArray NextIDList(const TIntArray& ids, qsizetype& position);

// "(?,?,...,?)" with one parameter per id of the batch.
QString InListPlaceholders(qsizetype count);
