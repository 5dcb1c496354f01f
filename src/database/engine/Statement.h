#pragma once
// One prepared statement with bound parameters and typed column reads. The statement is
// reset as soon as it has run to its end or failed, and finalized when the object goes, so
// no statement keeps a read lock on a shared file between two calls.

#include <QString>
#include <QStringList>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace kv::db {

class Connection;

class Statement {
public:
    // Prepares exactly one statement; text with a second statement is refused.
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are counted from 1 ("?", "?NNN") or named (":name", "@name", "$name").
    void bindInt(int index, int32_t value);
    void bindInt64(int index, int64_t value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString& value); // a null QString binds NULL
    void bindNull(int index);
    int parameterIndex(const char* name) const;     // raises when the statement has no such name
    void bindInt(const char* name, int32_t value) { bindInt(parameterIndex(name), value); }
    void bindInt64(const char* name, int64_t value) { bindInt64(parameterIndex(name), value); }
    void bindDouble(const char* name, double value) { bindDouble(parameterIndex(name), value); }
    void bindText(const char* name, const QString& value) { bindText(parameterIndex(name), value); }
    void bindNull(const char* name) { bindNull(parameterIndex(name)); }
    void clearBindings();

    // True when a row is current; false at the end, after which the statement is reset and
    // may run again with the same bindings.
    bool step();
    // Runs a statement that returns no rows (or ignores them); answers the changed row count.
    int execute();
    void reset();

    // Columns of the current row, counted from 0 or found by name without regard to ASCII
    // case. NULL reads as 0, 0.0 or an empty text.
    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const;     // raises when there is no such column
    bool isNull(int column) const;
    int32_t intValue(int column) const;             // raises when the value needs 64 bits
    int64_t int64Value(int column) const;
    double doubleValue(int column) const;
    QString textValue(int column) const;
    // textValue(first) + textValue(second), built in one piece where both are ASCII.
    QString joinedTextValue(int first, int second) const;
    bool isNull(const QString& name) const { return isNull(columnIndex(name)); }
    int32_t intValue(const QString& name) const { return intValue(columnIndex(name)); }
    int64_t int64Value(const QString& name) const { return int64Value(columnIndex(name)); }
    double doubleValue(const QString& name) const { return doubleValue(columnIndex(name)); }
    QString textValue(const QString& name) const { return textValue(columnIndex(name)); }

    QString sql() const { return m_sql; }

private:
    void checkBind(int rc, int index) const;
    void checkRow(int column) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    bool m_hasRow = false;
    mutable QStringList m_columnNames; // filled by the first look-up by name
};

} // namespace kv::db
