#pragma once
// Case-insensitive text comparison for every letter, not only ASCII: SQLite's own NOCASE
// collation and LIKE fold A-Z alone, so "Ä" and "ä" would differ. Every connection registers
// the collation UNICODE_NOCASE and replaces like() with the functions below. No table names
// the collation (files stay readable by any SQLite client); statements use it by name, and
// files of older versions that still name it in their schema keep working.

#include <QString>

struct sqlite3;

namespace kv::db {

inline constexpr const char* UnicodeNoCaseCollation = "UNICODE_NOCASE";
// The escape character the program's patterns use with "LIKE ? ESCAPE '\'".
inline constexpr char16_t LikeEscapeChar = u'\\';

// Compares code point by code point after simple Unicode case folding: <0, 0 or >0.
// A total order that never depends on the locale, so indexes built with it stay valid.
int CompareNoCase(const QString& a, const QString& b);

// SQL LIKE: '%' matches any run of characters, '_' exactly one, every other character itself
// without regard to case; escape (when not null) makes the next pattern character literal.
bool LikeMatch(const QString& pattern, const QString& text, QChar escape = QChar());

// The text as a LIKE pattern that matches it literally ('%', '_' and the escape character
// escaped with LikeEscapeChar), for "LIKE ? ESCAPE '\'".
QString EscapeLike(const QString& text);

// The text with every code point case-folded, as CompareNoCase sees it: two texts compare
// equal exactly when their folded forms are the same code points.
QString FoldCase(const QString& text);

// The form a text is stored in when a plain index must keep it unique without regard to case
// (search phrases): lower case, then folded. Applying it twice changes nothing more.
QString LowerFolded(const QString& text);

// A GLOB pattern that matches every text holding a code point LowerFolded would change. A
// CHECK with "NOT GLOB" keeps such texts out, so any SQLite client writes the stored form too.
QString UnfoldedTextGlob();

// Installs UNICODE_NOCASE and like(X,Y) / like(X,Y,Z) on the connection.
void RegisterUnicodeText(sqlite3* db);

} // namespace kv::db
