#pragma once
// What connecting a database does when a database of the same identity is open already.

#include "common/Typen.h"

enum class TConnectStep {
    OpenNew,    // nothing of that identity is open
    Reopen,     // the same file, or a read-only one: closed and opened again
    RefuseCopy, // another file of an open writable database: the open one stays
};

// open: the open database of the same identity, or nullptr. A copy of a writable database
// (a file copied onto a stick, say) must not close the one being worked on: it would drop out
// of the databases that are opened again next time.
TConnectStep DecideConnect(const TServerInfo* open, const TServerInfo& info);
