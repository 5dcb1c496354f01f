#pragma once
// Shared pieces of the database tests: a temporary folder per test and the key the files
// are made with.

#include "database/engine/Connection.h"
#include "database/engine/Statement.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvdbtest {

inline const QString kKey = QStringLiteral("Test-Key-9#");

class TempFolder {
public:
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// An empty keyed database file with one table t(a INTEGER, b TEXT).
inline void MakeSimpleFile(const QString& path, const QString& key = kKey)
{
    auto c = kv::db::Connection::createNew(path, key);
    c->execute(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"));
}

inline int CountRows(kv::db::Connection& c, const QString& sql)
{
    kv::db::Statement st(c, sql);
    return st.step() ? st.intValue(0) : -1;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every text of column 0 of the statement's rows, in order.
inline QStringList Column(kv::db::Connection& c, const QString& sql)
{
    QStringList out;
    kv::db::Statement st(c, sql);
    while (st.step())
        out << st.textValue(0);
    return out;
}

} // namespace kvdbtest
