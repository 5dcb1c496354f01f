#pragma once
// Turns a search request into the statement that finds its documents in one database.
// Pure: it reads only the request and the database number and touches no database.

#include "common/Typen.h"

#include <QString>
#include <QVariantList>

#include <cstdint>

// A statement text with "?" placeholders and the values bound to them, in text order.
struct TSqlStatement {
    QString Sql;
    QVariantList Values;

    bool IsEmpty() const { return Sql.isEmpty(); }
};

// The escape character of every LIKE pattern the database layer builds ("... LIKE ? ESCAPE '\'").
inline constexpr char16_t LikeEscapeChar = u'\\';

// Text in which the LIKE wildcards "%" and "_" and the escape character are escaped, so that
// it matches itself literally inside a pattern.
QString EscapeLikeText(const QString& text);

// True when a request entry is a category (kind 2) of database ServerID.
bool IsOwnCategory(const TEntryInfo& entry, int32_t serverID);

// The category and phrase statement of a search request of kind 0 or 1 for database ServerID.
// Words are bound as "%word%" patterns, never written into the text; category ids are
// written as decimal numbers. Empty when this database has nothing to search.
TSqlStatement BuildSearchStatement(const TDBSuchAuftrag& request, int32_t serverID);

// The engine's limits a search statement can meet: each word binds three values, and each
// word and each AND group adds levels to the statement's expression tree. SQLite refuses
// more than 999 values and a tree deeper than 1000 levels.
inline constexpr int MaxSearchValues = 999;
inline constexpr int MaxSearchDepth = 1000;

// Raises EFehler naming the limit a request of kind 0 or 1 would pass, so that a search too
// large for the engine is refused before any database runs it.
void CheckSearchSize(const TDBSuchAuftrag& request);
