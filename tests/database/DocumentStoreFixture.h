#pragma once
// Fixture of the document, assignment, phrase and list tests: a real database file made by the
// schema's own creation, opened through the writable data module, and real files in a
// temporary folder.
#include "DbTestSupport.h"
#include "TestEnvironment.h"

#include "common/EnvironmentProbes.h"
#include "common/Settings.h"
#include "database/KRTDM_ACCESS.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kvdbtest {

inline constexpr int32_t kServerID = 7;
inline constexpr int32_t kOtherServerID = 8;

// Every statement text the connection runs while the object lives (trigger bodies excluded).
class StatementLog {
public:
    explicit StatementLog(kv::db::Connection& c) : m_db(c.handle())
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementLog::Callback, this);
    }
    ~StatementLog() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    QStringList all;
    QStringList starting(const QString& prefix) const
    {
        QStringList out;
        for (const QString& s : all) {
            if (s.startsWith(prefix, Qt::CaseInsensitive))
                out << s;
        }
        return out;
    }

private:
    static int Callback(unsigned, void* self, void* stmt, void* text)
    {
        const char* sql = static_cast<const char*>(text);
        if (sql && sql[0] == '-' && sql[1] == '-')
            return 0; // a trigger's statement
        static_cast<StatementLog*>(self)->all << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        return 0;
    }
    sqlite3* m_db;
};

// Opens module type M (TKRTDaten_Access or a test subclass) on a new database.
template <class M = TKRTDaten_Access>
class StoreFixtureT : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedDAO = DAOStatus;
        m_savedWithSize = Optionen.MitGroesseUndZeit;
        DAOStatus = 2;
        ASSERT_TRUE(m_files.isValid());
        dbFile = temp.file(QStringLiteral("Kartov.krt"));
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(dbFile, QStringLiteral("Test"), m_files.path(), false,
                                                         kKey);
        Reopen();
    }
    void TearDown() override
    {
        module.reset();
        DAOStatus = m_savedDAO;
        Optionen.MitGroesseUndZeit = m_savedWithSize;
    }
    void Reopen()
    {
        module.reset();
        TServerInfo info;
        info.Kind = 0;
        info.ServerID = kServerID;
        info.DBFile = dbFile;
        module = std::make_unique<M>(info, kKey);
    }

    kv::db::Connection& Db() { return module->Db(); }
    int Count(const QString& sql) { return CountRows(Db(), sql); }
    QStringList Texts(const QString& sql) { return Column(Db(), sql); }

    // A real file below the temporary folder (folders made as needed); answers its path.
    QString MakeFile(const QString& relative, const QByteArray& content = "x")
    {
        const QString path = m_files.path() + QLatin1Char('/') + relative;
        EXPECT_TRUE(kvtest::WriteTextFile(path, content)) << path.toStdString();
        return path;
    }
    QString FilesDir() const { return m_files.path() + QLatin1Char('/'); }

    // A category of this database, made with plain SQL; answers its Ent_ID.
    int32_t Category(const QString& caption, int32_t parent = 0)
    {
        module->ExecSQL(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, Ent_DateCode) "
                                       "VALUES (?, ?, NULL)"),
                        {caption, parent > 0 ? QVariant(parent) : QVariant()});
        return static_cast<int32_t>(Db().lastInsertRowId());
    }
    static TEntryInfo Entry(int32_t entID, int32_t serverID = kServerID)
    {
        TEntryInfo e;
        e.Kind = 2;
        e.ServerID = serverID;
        e.EntID = entID;
        return e;
    }
    static TFileInfo Doc(const QString& path, int32_t serverID = -1, const QString& description = QString())
    {
        TFileInfo f;
        f.ServerID = serverID;
        f.FileID = -1;
        f.FullPath = path;
        f.Description = description;
        return f;
    }
    // The day code the store should take for a file: its birth date, else its modification date.
    static QString ExpectedDayCode(const QString& path)
    {
        const QFileInfo fi(path);
        const QDateTime t = fi.birthTime().isValid() ? fi.birthTime() : fi.lastModified();
        return t.date().toString(QStringLiteral("yyyyMMdd"));
    }
    // Ent_IDs a document is assigned to, ascending.
    QStringList AssignedTo(int32_t fileID)
    {
        return Texts(QStringLiteral("SELECT EFC_Ent_ID FROM Ent_File_Cross WHERE EFC_File_ID = %1 "
                                    "ORDER BY EFC_Ent_ID")
                         .arg(fileID));
    }
    int32_t DayEntry(const QString& code)
    {
        return CountRows(Db(), QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode = '%1'").arg(code));
    }

    TempFolder temp;
    QString dbFile;
    std::unique_ptr<M> module;

private:
    QTemporaryDir m_files;
    uint8_t m_savedDAO = 0;
    bool m_savedWithSize = true;
};

using StoreFixture = StoreFixtureT<>;

// A progress whose poll number k (counted from 1) answers "stop"; 0 never stops.
class CountingProgress final : public TProgress {
public:
    explicit CountingProgress(int stopAtPoll = 0) : m_stopAt(stopAtPoll) {}
    bool Cancelled() const override
    {
        ++polls;
        return m_stopAt > 0 && polls >= m_stopAt;
    }
    void Pump() override { ++pumps; }
    mutable int polls = 0;
    int pumps = 0;

private:
    int m_stopAt;
};

} // namespace kvdbtest
