#include "database/engine/Statement.h"

#include "database/engine/AsciiBytes.h"
#include "database/engine/Connection.h"
#include "database/engine/SqliteError.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <limits>

namespace kv::db {

namespace {
// Statement texts in error messages are cut to keep the messages readable.
QString Shortened(const QString& sql)
{
    constexpr qsizetype kMax = 200;
    return sql.size() <= kMax ? sql : sql.left(kMax) + QStringLiteral("...");
}

// The stored bytes of a text value, NULL as no bytes; false for a value of another type.
bool StoredText(sqlite3_value* value, const unsigned char*& bytes, int& n)
{
    const int type = sqlite3_value_type(value);
    if (type != SQLITE_TEXT && type != SQLITE_NULL)
        return false;
    bytes = type == SQLITE_TEXT ? sqlite3_value_text(value) : nullptr;
    n = bytes ? sqlite3_value_bytes(value) : 0;
    return true;
}
} // namespace

Statement::Statement(Connection& connection, const QString& sql) : m_db(connection.handle()), m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK)
        ThrowSqliteError(m_db, rc, QStringLiteral("Preparing \"%1\"").arg(Shortened(sql)));
    if (!m_stmt)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("The statement text is empty: \"%1\"").arg(Shortened(sql)));
    // Anything after the first statement other than blanks and comments is a second statement.
    sqlite3_stmt* second = nullptr;
    const qsizetype rest = utf8.size() - (tail - utf8.constData());
    rc = sqlite3_prepare_v2(m_db, tail, static_cast<int>(rest), &second, nullptr);
    sqlite3_finalize(second);
    if (rc != SQLITE_OK || second) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("More than one statement in \"%1\"").arg(Shortened(sql)));
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::checkBind(int rc, int index) const
{
    if (rc != SQLITE_OK)
        ThrowSqliteError(m_db, rc, QStringLiteral("Binding parameter %1 of \"%2\"").arg(QString::number(index), Shortened(m_sql)));
}

void Statement::bindInt(int index, int32_t value)
{
    checkBind(sqlite3_bind_int(m_stmt, index, value), index);
}

void Statement::bindInt64(int index, int64_t value)
{
    checkBind(sqlite3_bind_int64(m_stmt, index, value), index);
}

void Statement::bindDouble(int index, double value)
{
    checkBind(sqlite3_bind_double(m_stmt, index, value), index);
}

void Statement::bindText(int index, const QString& value)
{
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    // An empty but not null QString stays an empty text, not NULL.
    static const char16_t kEmpty = 0;
    const void* data = value.isEmpty() ? static_cast<const void*>(&kEmpty) : static_cast<const void*>(value.utf16());
    checkBind(sqlite3_bind_text16(m_stmt, index, data, static_cast<int>(value.size() * 2), SQLITE_TRANSIENT), index);
}

void Statement::bindNull(int index)
{
    checkBind(sqlite3_bind_null(m_stmt, index), index);
}

int Statement::parameterIndex(const char* name) const
{
    const int index = sqlite3_bind_parameter_index(m_stmt, name);
    if (index == 0)
        throw SqliteError(SQLITE_RANGE, QStringLiteral("No parameter %1 in \"%2\"").arg(QString::fromUtf8(name), Shortened(m_sql)));
    return index;
}

void Statement::clearBindings()
{
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return true;
    }
    m_hasRow = false;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        return false;
    }
    // The error of the step is the connection's error until the reset, so take it first.
    SqliteError error = MakeSqliteError(m_db, rc, QStringLiteral("Running \"%1\"").arg(Shortened(m_sql)));
    sqlite3_reset(m_stmt);
    throw error;
}

int Statement::execute()
{
    while (step()) {
    }
    return sqlite3_changes(m_db);
}

void Statement::reset()
{
    m_hasRow = false;
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(const QString& name) const
{
    // The names are read once per statement; rows look their columns up again and again.
    if (m_columnNames.isEmpty()) {
        const int count = columnCount();
        m_columnNames.reserve(count);
        for (int i = 0; i < count; ++i)
            m_columnNames.append(columnName(i));
    }
    // The callers spell the names as the tables do: an exact match first, which is cheap.
    for (int i = 0; i < m_columnNames.size(); ++i) {
        if (m_columnNames.at(i) == name)
            return i;
    }
    for (int i = 0; i < m_columnNames.size(); ++i) {
        if (m_columnNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw SqliteError(SQLITE_RANGE, QStringLiteral("No column %1 in \"%2\"").arg(name, Shortened(m_sql)));
}

void Statement::checkRow(int column) const
{
    if (!m_hasRow)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("No current row in \"%1\"").arg(Shortened(m_sql)));
    if (column < 0 || column >= columnCount())
        throw SqliteError(SQLITE_RANGE, QStringLiteral("No column %1 in \"%2\"").arg(QString::number(column), Shortened(m_sql)));
}

bool Statement::isNull(int column) const
{
    checkRow(column);
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int32_t Statement::intValue(int column) const
{
    const int64_t value = int64Value(column);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw SqliteError(SQLITE_MISMATCH, QStringLiteral("The value %1 of column %2 does not fit 32 bits")
                                               .arg(QString::number(value), columnName(column)));
    return static_cast<int32_t>(value);
}

int64_t Statement::int64Value(int column) const
{
    checkRow(column);
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::doubleValue(int column) const
{
    checkRow(column);
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::textValue(int column) const
{
    checkRow(column);
    // The column's value is looked up once: each column accessor finds it again (and takes
    // the connection's mutex), the value's own accessors read it directly.
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    // Most stored texts are ASCII: read from the stored bytes, without SQLite converting them
    // to UTF-16 in a buffer of its own first. Any other text takes SQLite's conversion.
    const unsigned char* bytes = nullptr;
    int n = 0;
    if (StoredText(value, bytes, n) && bytes && IsAsciiBytes(bytes, static_cast<size_t>(n)))
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes), n);
    const void* data = sqlite3_value_text16(value);
    if (!data)
        return QString();
    return QString(static_cast<const QChar*>(data), sqlite3_value_bytes16(value) / 2);
}

QString Statement::joinedTextValue(int first, int second) const
{
    checkRow(first);
    checkRow(second);
    const unsigned char* a = nullptr;
    const unsigned char* b = nullptr;
    int na = 0, nb = 0;
    if (StoredText(sqlite3_column_value(m_stmt, first), a, na) && StoredText(sqlite3_column_value(m_stmt, second), b, nb) &&
        IsAsciiBytes(a, size_t(na)) && IsAsciiBytes(b, size_t(nb))) {
        if (na + nb == 0)
            return QString();
        QString joined(na + nb, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(joined.data());
        std::copy(a, a + na, out);
        std::copy(b, b + nb, out + na);
        return joined;
    }
    return textValue(first) + textValue(second);
}

} // namespace kv::db
