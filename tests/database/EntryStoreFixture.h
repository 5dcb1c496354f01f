#pragma once
// A writable data module on a new database file in a temporary folder, with helpers that build
// category trees and assignments and read the tables back without the store's own operations.

#include "DbTestSupport.h"

#include "common/EnvironmentProbes.h"
#include "database/KRTDM_ACCESS.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace kvdbtest {

class EntryStoreTest : public ::testing::Test {
protected:
    static constexpr int32_t kServerID = 7;

    void SetUp() override { OpenNewDatabase(QStringLiteral("entries.krt")); }

    // A new database file in the test's folder, in place of the one open before.
    void OpenNewDatabase(const QString& name)
    {
        DAOStatus = 2;
        db.reset();
        m_dirID = 0;
        TServerInfo info;
        info.Kind = 0;
        info.ServerID = kServerID;
        info.DBFile = m_folder.file(name);
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(info.DBFile, QStringLiteral("Test"), m_folder.path(),
                                                         false, kKey);
        db = std::make_unique<TKRTDaten_Access>(info, kKey);
        dateRoot = Scalar(QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode = 'datep'"));
    }

    // A new ordinary category; parent 0 is the top level.
    int32_t Add(int32_t parent, const QString& description)
    {
        return db->AddEntry(parent, description, QString()).EntID;
    }

    // A document row (its folder made on first use), written past the document store.
    int32_t AddFile(const QString& name)
    {
        if (m_dirID == 0) {
            db->ExecSQL(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/docs/')"));
            m_dirID = static_cast<int32_t>(db->Db().lastInsertRowId());
        }
        db->ExecSQL(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES (?, ?, ?)"),
                    {name, m_dirID, name});
        return static_cast<int32_t>(db->Db().lastInsertRowId());
    }

    void Assign(int32_t fileID, int32_t entID)
    {
        db->ExecSQL(QStringLiteral("INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)"),
                    {fileID, entID});
    }

    int Scalar(const QString& sql) { return CountRows(db->Db(), sql); }
    int EntryCount() { return Scalar(QStringLiteral("SELECT count(*) FROM Entries")); }

    // The document names of a category, sorted.
    QStringList FilesOf(int32_t entID)
    {
        return Column(db->Db(), QStringLiteral("SELECT File_Name FROM File JOIN Ent_File_Cross ON EFC_File_ID = File_ID "
                                               "WHERE EFC_Ent_ID = %1 ORDER BY File_Name")
                                    .arg(entID));
    }

    // Every category as "caption/caption/..." (captions from the table, top level first) with
    // its documents: "T/X [d1,d2]". Built by SQL so it does not rest on the store's own walk.
    QStringList Outline()
    {
        return Column(db->Db(),
                      QStringLiteral(
                          "WITH RECURSIVE p(id, path) AS ("
                          " SELECT Ent_ID, Ent_Description FROM Entries WHERE Ent_ParentID IS NULL"
                          " UNION ALL SELECT e.Ent_ID, p.path || '/' || e.Ent_Description"
                          " FROM Entries e JOIN p ON e.Ent_ParentID = p.id) "
                          "SELECT path || ifnull(' [' || (SELECT group_concat(n, ',') FROM (SELECT File_Name AS n "
                          " FROM File JOIN Ent_File_Cross ON EFC_File_ID = File_ID WHERE EFC_Ent_ID = p.id "
                          " ORDER BY File_Name)) || ']', '') FROM p WHERE path NOT LIKE 'datep%' ORDER BY path"));
    }

    // Both tables row by row, NULL told apart from empty text.
    QStringList Snapshot()
    {
        QStringList rows = Column(db->Db(), QStringLiteral("SELECT quote(Ent_ID) || ',' || quote(Ent_Description) || ',' || "
                                                           "quote(Ent_ParentID) || ',' || quote(Ent_DateCode) "
                                                           "FROM Entries ORDER BY Ent_ID"));
        rows << Column(db->Db(), QStringLiteral("SELECT EFC_File_ID || '>' || EFC_Ent_ID FROM Ent_File_Cross "
                                                "ORDER BY EFC_File_ID, EFC_Ent_ID"));
        return rows;
    }

    TempFolder m_folder;
    std::unique_ptr<TKRTDaten_Access> db;
    int32_t dateRoot = 0;

private:
    int32_t m_dirID = 0;
};

} // namespace kvdbtest
