#pragma once
// A database's contents as sorted text lines, independent of ids, so that two databases
// (a source and the result of an export and an import) can be compared as a whole:
//   "C a/b/c"            a category by its path of captions ("[code]" appended for date codes)
//   "D key"              a document
//   "A key -> a/b"       a category assignment
//   "P phrase"           a search phrase
//   "S key -> phrase"    a phrase assignment
// Duplicates stay (two categories of one path give two lines).

#include "database/engine/Connection.h"

#include <QString>
#include <QStringList>

namespace kvdbtest {

struct TDumpOptions {
    // Only the categories below this path (its captions joined by "/"), with paths relative
    // to it, besides the date categories; empty: every category.
    QString Under;
    // Documents by full path (folder + name) instead of by description.
    bool DocumentsByPath = false;
};

QStringList CanonicalDump(kv::db::Connection& db, const TDumpOptions& options = {});

} // namespace kvdbtest
