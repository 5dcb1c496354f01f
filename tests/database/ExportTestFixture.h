#pragma once
// Shared pieces of the export and import tests: databases filled by plain statements, the
// documents' files on disk, the category tree and result list as the window hands them on,
// and a progress that counts its cancel points and can cancel at any one of them.

#include "DbTestSupport.h"

#include "common/EnvironmentProbes.h"
#include "database/ExportTypes.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/Progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <memory>
#include <ostream>

// Readable failure output for texts and text lists.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kvdbtest {

// Bytes that differ from file to file and cross several copy chunks.
inline QByteArray SampleBytes(int size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 131 + seed * 17 + (i >> 8)) & 0xff);
    return b;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A database made by the schema unit and filled by direct inserts.
class TFixtureDb {
public:
    explicit TFixtureDb(const QString& file, const QString& description = QStringLiteral("Quelle"),
                        const QString& key = kKey)
    {
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, description, QString(), false, key);
        m_db = std::make_unique<kv::db::Connection>(file, key);
    }
    kv::db::Connection& db() { return *m_db; }
    void close() { m_db.reset(); }

    int32_t Entry(int32_t parent, const QString& caption, const QString& code = QString())
    {
        kv::db::Statement st(*m_db, QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, Ent_DateCode) "
                                                   "VALUES (?, ?, ?)"));
        st.bindText(1, caption);
        if (parent)
            st.bindInt(2, parent);
        else
            st.bindNull(2);
        if (code.isEmpty())
            st.bindNull(3);
        else
            st.bindText(3, code);
        st.execute();
        return static_cast<int32_t>(m_db->lastInsertRowId());
    }
    int32_t IdOfCode(const QString& code)
    {
        kv::db::Statement st(*m_db, QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode = ?"));
        st.bindText(1, code);
        const int32_t id = st.step() ? st.intValue(0) : 0;
        st.reset();
        return id;
    }
    // The day category with its root, year and month, each captioned with its code.
    int32_t DateEntry(const QString& code)
    {
        if (const int32_t id = IdOfCode(code))
            return id;
        const int32_t parent = code == QLatin1String("datep") ? 0
                               : code.size() == 4             ? DateEntry(QStringLiteral("datep"))
                                                              : DateEntry(code.left(code.size() - 2));
        return Entry(parent, code, code);
    }
    int32_t Dir(const QString& folder)
    {
        kv::db::Statement find(*m_db, QStringLiteral("SELECT Dir_ID FROM Dir WHERE Dir_Name = ?"));
        find.bindText(1, folder);
        if (find.step()) {
            const int32_t id = find.intValue(0);
            find.reset();
            return id;
        }
        kv::db::Statement st(*m_db, QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES (?)"));
        st.bindText(1, folder);
        st.execute();
        return static_cast<int32_t>(m_db->lastInsertRowId());
    }
    // A document row; the file is written too unless bytes is null.
    int32_t File(const QString& folder, const QString& name, const QString& description,
                 const QByteArray& bytes = QByteArray())
    {
        if (!bytes.isNull()) {
            EXPECT_TRUE(WriteBytes(folder + name, bytes));
        }
        kv::db::Statement st(*m_db, QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID, File_Description) "
                                                   "VALUES (?, ?, ?)"));
        st.bindText(1, name);
        st.bindInt(2, Dir(folder));
        st.bindText(3, description);
        st.execute();
        return static_cast<int32_t>(m_db->lastInsertRowId());
    }
    void Assign(int32_t file, int32_t entry) { Pair("INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)", file, entry); }
    int32_t Phrase(const QString& text)
    {
        kv::db::Statement st(*m_db, QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)"));
        st.bindText(1, text);
        st.execute();
        return static_cast<int32_t>(m_db->lastInsertRowId());
    }
    void AssignPhrase(int32_t file, int32_t phrase) { Pair("INSERT INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, ?)", file, phrase); }

private:
    void Pair(const char* sql, int32_t a, int32_t b)
    {
        kv::db::Statement st(*m_db, QString::fromLatin1(sql));
        st.bindInt(1, a);
        st.bindInt(2, b);
        st.execute();
    }
    std::unique_ptr<kv::db::Connection> m_db;
};

// The category tree as the main window hands it on: the database's root node, then every
// category in tree order (children by id), marked where marked(id) says so.
inline TExportEntries TreeOf(kv::db::Connection& db, int32_t serverID, const std::function<bool(int32_t)>& marked)
{
    QHash<int32_t, QList<int32_t>> children;
    {
        kv::db::Statement st(db, QStringLiteral("SELECT Ent_ID, Ent_ParentID FROM Entries ORDER BY Ent_ID"));
        while (st.step())
            children[st.intValue(1)].append(st.intValue(0));
    }
    TExportEntries out;
    TExportEntry root;
    root.Info.Kind = 1;
    root.Info.ServerID = serverID;
    root.Info.EntID = serverID;
    root.Marked = true; // a marked root is no category and is never exported
    out << root;
    std::function<void(int32_t, int)> walk = [&](int32_t parent, int level) {
        for (const int32_t id : children.value(parent)) {
            TExportEntry e;
            e.Info.Kind = 2;
            e.Info.ServerID = serverID;
            e.Info.EntID = id;
            e.Info.ParentID = parent;
            e.Marked = marked(id);
            e.Level = level;
            out << e;
            walk(id, level + 1);
        }
    };
    walk(0, 1);
    return out;
}

inline TExportDocuments ListOf(int32_t serverID, const QList<int32_t>& ids, const QSet<int32_t>& selected = {})
{
    TExportDocuments out;
    for (const int32_t id : ids) {
        TExportDocument d;
        d.Info.ServerID = serverID;
        d.Info.FileID = id;
        d.Selected = selected.contains(id);
        out << d;
    }
    return out;
}

inline std::unique_ptr<TKRTDaten_Access> OpenModule(const QString& file, int32_t serverID = 1)
{
    DAOStatus = 2;
    TServerInfo info;
    info.Kind = 0;
    info.ServerID = serverID;
    info.DBFile = file;
    return std::make_unique<TKRTDaten_Access>(info, kKey);
}

// Counts the cancel tests; answers true at test number cancelAt (counted from 1).
class TCountingProgress final : public TProgress {
public:
    explicit TCountingProgress(int cancelAt = 0) : m_cancelAt(cancelAt) {}
    bool Cancelled() const override { return ++m_polls == m_cancelAt; }
    void Pump() override { ++m_pumps; }
    int polls() const { return m_polls; }
    int pumps() const { return m_pumps; }

private:
    int m_cancelAt;
    mutable int m_polls = 0;
    int m_pumps = 0;
};

} // namespace kvdbtest
