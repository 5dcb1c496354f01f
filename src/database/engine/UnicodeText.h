#pragma once
// Case-insensitive text comparison for every letter, not only ASCII: SQLite's own NOCASE
// collation and LIKE fold A-Z alone, so "Ä" and "ä" would differ. Every connection registers
// the collation UNICODE_NOCASE and replaces like() with the functions below.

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

// Installs UNICODE_NOCASE and like(X,Y) / like(X,Y,Z) on the connection.
void RegisterUnicodeText(sqlite3* db);

} // namespace kv::db
