#pragma once
// Real databases opened in the program's database manager, and real folder trees to file,
// for the assistants' runs and windows.

#include "CanonicalDump.h"
#include "TestEnvironment.h"

#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/ServerInfo.h"
#include "database/engine/Statement.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kvtest {

class AssistantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<ScopedHome>();
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        savedStatus = DAOStatus;
        DAOStatus = 2;
        docs = home->path() + "/Dokumente/";
        QDir().mkpath(docs);
    }
    void TearDown() override
    {
        DatabaseManager.CloseAll();
        DAOStatus = savedStatus;
        units.reset();
        home.reset();
    }

    // A new database file opened as number serverID; kind 3 opens it read-only.
    int32_t OpenDatabase(int32_t serverID, const QString& description, const QString& defaultDataDir,
                         uint8_t kind = 0, const QString& folder = QString())
    {
        const QString dir = folder.isEmpty() ? home->path() + "/db" + QString::number(serverID) + "/" : folder;
        QDir().mkpath(dir);
        const QString file = dir + "Kartov" + QString::number(serverID) + ".krt";
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, description, defaultDataDir, false, DatabasePassword());
        TServerInfo info;
        EXPECT_TRUE(BuildServerInfo(file, info));
        // Only the standard database is writable on a local disk; the tests choose the kind.
        info.Kind = kind;
        info.ReadOnly = kind >= 3;
        info.ServerID = serverID;
        return DatabaseManager.AddDatabase(info);
    }
    static kv::db::Connection& Db(int32_t serverID)
    {
        return static_cast<TKRTDaten_Access*>(DatabaseManager.GetDatabase(serverID))->Db();
    }
    static QStringList Dump(int32_t serverID)
    {
        kvdbtest::TDumpOptions options;
        options.DocumentsByPath = true;
        return kvdbtest::CanonicalDump(Db(serverID), options);
    }
    static int Count(int32_t serverID, const char* sql)
    {
        kv::db::Statement st(Db(serverID), sql);
        return st.step() ? st.intValue(0) : -1;
    }
    // The full paths of the documents of a category.
    static std::set<QString> FilesOf(int32_t serverID, int32_t entID)
    {
        std::set<QString> paths;
        kv::db::Statement st(Db(serverID), "SELECT Dir_Name || File_Name FROM File JOIN Dir ON File_Dir_ID = Dir_ID "
                                           "JOIN Ent_File_Cross ON EFC_File_ID = File_ID WHERE EFC_Ent_ID = ?");
        st.bindInt(1, entID);
        while (st.step())
            paths.insert(st.textValue(0));
        return paths;
    }
    static std::set<QString> AllFiles(int32_t serverID)
    {
        std::set<QString> paths;
        kv::db::Statement st(Db(serverID), "SELECT Dir_Name || File_Name FROM File JOIN Dir ON File_Dir_ID = Dir_ID");
        while (st.step())
            paths.insert(st.textValue(0));
        return paths;
    }
    // Files below base, each holding its own name.
    static QStringList MakeFiles(const QString& base, const QStringList& names)
    {
        QStringList paths;
        for (const QString& n : names) {
            const QString p = base + n;
            EXPECT_TRUE(WriteTextFile(p, n.toUtf8()));
            paths << p;
        }
        return paths;
    }
    static std::set<QString> Set(const QStringList& l) { return {l.begin(), l.end()}; }

    std::unique_ptr<ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    QString docs; // ends in "/"
    uint8_t savedStatus = 0;
};

// A cancel flag that turns true at the n-th question (1-based), for a cancel at every point.
class CountdownProgress final : public TProgress {
public:
    explicit CountdownProgress(int cancelAt) : m_cancelAt(cancelAt) {}
    bool Cancelled() const override { return ++m_asked >= m_cancelAt; }
    void Pump() override
    {
        if (OnPump)
            OnPump();
    }
    int Asked() const { return m_asked; }
    std::function<void()> OnPump;

private:
    int m_cancelAt;
    mutable int m_asked = 0;
};

// Puts the given folders on network mounts of server srv; the rest of the machine on one disk.
class NetworkMounts : public kv::Environment {
public:
    explicit NetworkMounts(const QStringList& folders)
    {
        QByteArray text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
        int id = 2;
        for (const QString& folder : folders) {
            text += QByteArray::number(id) + " 1 0:" + QByteArray::number(40 + id) + " / " +
                    QFile::encodeName(QDir(folder).canonicalPath()) + " rw - nfs4 srv:/export rw\n";
            ++id;
        }
        m_file = m_dir.path() + QStringLiteral("/mountinfo");
        QFile f(m_file);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        setCurrent(this);
    }
    ~NetworkMounts() override { setCurrent(nullptr); }
    QString mountInfoPath() const override { return m_file; }
    QString sysBlockPath() const override { return m_dir.path() + QStringLiteral("/block"); }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

} // namespace kvtest
