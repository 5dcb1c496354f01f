#pragma once
// Shared pieces of the data-module tests: database files made in a temporary folder, their
// description records, fixture rows written with plain statements, and the engine switch.

#include "DbTestSupport.h"
#include "FixtureMounts.h"
#include "TestEnvironment.h"

#include "common/EnvironmentProbes.h"
#include "common/Typen.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/SqliteError.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace kvdbtest {

// The engine counts as present while the object lives.
class EngineAvailable {
public:
    EngineAvailable() : m_saved(DAOStatus) { DAOStatus = 2; }
    ~EngineAvailable() { DAOStatus = m_saved; }
    EngineAvailable(const EngineAvailable&) = delete;
    EngineAvailable& operator=(const EngineAvailable&) = delete;

private:
    uint8_t m_saved;
};

// A complete database file at the current version.
inline QString MakeDatabase(const TempFolder& folder, const QString& name, const QString& key = kKey,
                            bool readOnly = false)
{
    const QString file = folder.file(name);
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Test ") + name,
                                                     folder.path() + QStringLiteral("/docs/"), readOnly, key);
    return file;
}

inline TServerInfo InfoFor(const QString& file, int32_t serverID = 1, uint8_t kind = 0)
{
    TServerInfo info;
    info.Kind = kind;
    info.ServerID = serverID;
    info.DBFile = file;
    info.Description = QStringLiteral("Test");
    return info;
}

// A writable module that shows its shared query to the tests.
class TestAccess : public TKRTDaten_Access {
public:
    TestAccess(const TServerInfo& info, const QString& password) : TKRTDaten_Access(info, password) {}
    kv::db::Statement* InfoQuery() const { return m_infoQuery.get(); }
};

inline int32_t InsertDir(kv::db::Connection& db, const QString& name)
{
    kv::db::Statement st(db, QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES (?)"));
    st.bindText(1, name);
    st.execute();
    return static_cast<int32_t>(db.lastInsertRowId());
}

inline int32_t InsertFile(kv::db::Connection& db, int32_t dirID, const QString& name,
                          const QString& description = QString())
{
    kv::db::Statement st(db, QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID, File_Description) "
                                            "VALUES (?, ?, ?)"));
    st.bindText(1, name);
    st.bindInt(2, dirID);
    st.bindText(3, description);
    st.execute();
    return static_cast<int32_t>(db.lastInsertRowId());
}

inline int32_t InsertEntry(kv::db::Connection& db, const QString& caption)
{
    kv::db::Statement st(db, QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES (?)"));
    st.bindText(1, caption);
    st.execute();
    return static_cast<int32_t>(db.lastInsertRowId());
}

inline void Assign(kv::db::Connection& db, int32_t fileID, int32_t entID)
{
    kv::db::Statement st(db, QStringLiteral("INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)"));
    st.bindInt(1, fileID);
    st.bindInt(2, entID);
    st.execute();
}

inline int CountOf(kv::db::Connection& db, const QString& table)
{
    return CountRows(db, QStringLiteral("SELECT count(*) FROM ") + table);
}

// Installs a mount table that puts the given folders on the given file systems (for example
// "iso9660" for a CD), the rest of the machine on one fixed disk.
class MountsFor : public kvtest::FixtureMounts {
public:
    explicit MountsFor(const QList<QPair<QString, QString>>& mounts) : kvtest::FixtureMounts(Lines(mounts)) {}

private:
    static QList<kvtest::FixtureMount> Lines(const QList<QPair<QString, QString>>& mounts)
    {
        QList<kvtest::FixtureMount> lines;
        for (const auto& [folder, fsType] : mounts)
            lines.append({folder, fsType});
        return lines;
    }
};

} // namespace kvdbtest
