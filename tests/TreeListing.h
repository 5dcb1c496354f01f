#pragma once
// A listing of a folder tree for before/after comparisons: one line a name, sorted, with its
// kind, mode, owner and, for a file, the SHA-256 of its bytes (for a link, its target). Links
// are listed, never followed.

#include <QString>

#include <string>

namespace kvtest {

// The tree below folder; names are relative to it. An absent folder lists as "(absent)".
std::string TreeListing(const QString& folder); // printable when a test fails

} // namespace kvtest
