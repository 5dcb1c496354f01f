// A database file from a medium is read only when its schema is one the program writes: its
// own databases and export databases pass, anything with objects of its own does not.
#include "DataModuleSupport.h"
#include "DbTestSupport.h"

#include "database/KRTDM_ACCESS.h"
#include "database/KRTDM_Schema.h"
#include "database/MediumSchemaCheck.h"
#include "database/engine/Connection.h"
#include "database/engine/SqliteError.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kvdbtest;

namespace {

struct Tamper {
    const char* what;
    const char* sql; // run on a fresh program database; "|" between statements
};

TEST(MediumSchemaCheck, ProgramAndExportDatabasesPassAnythingElseIsRefused)
{
    TempFolder folder;
    const QString standard = folder.file("Kartov.krt");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(standard, QStringLiteral("DB"), folder.path(), false, kKey);
    EXPECT_TRUE(HasOnlyProgramSchema(standard, kKey));
    const QString exported = folder.file("KartovP.krt");
    TKRTDaten_Access::CreateExportDatabase(exported, QStringLiteral("Export"), kKey);
    EXPECT_TRUE(HasOnlyProgramSchema(exported, kKey));

    const Tamper cases[] = {
        {"a view", "CREATE VIEW Everything AS SELECT * FROM File"},
        {"a trigger", "CREATE TRIGGER Spy AFTER INSERT ON Dir BEGIN DELETE FROM File; END"},
        {"a table of its own", "CREATE TABLE Extra (x)"},
        {"an index of its own", "CREATE INDEX Ind_Extra ON File (File_Description)"},
        {"a missing index", "DROP INDEX Ind_EFC_File_ID"},
        {"a table made another way", "DROP TABLE SP_File_Cross|CREATE TABLE SP_File_Cross (SFC_File_ID, SFC_SP_ID)"},
    };
    int n = 0;
    for (const Tamper& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = folder.file(QStringLiteral("t%1.krt").arg(++n));
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("DB"), folder.path(), false, kKey);
        {
            kv::db::Connection db(file, kKey);
            for (const QString& sql : QString::fromLatin1(c.sql).split(u'|'))
                db.execute(sql);
        }
        EXPECT_FALSE(HasOnlyProgramSchema(file, kKey));
    }
    // A file that is no database of this key is an error for the caller.
    EXPECT_THROW(HasOnlyProgramSchema(standard, QStringLiteral("wrong")), kv::db::SqliteError);
}

TEST(MediumSchemaCheck, AFileOfThePreviousVersionPassesBeforeAndAfterItIsCarriedForward)
{
    // Media may carry files written by the previous version, and files a writable copy carried
    // forward (its tables made again, so their statements read differently).
    EngineAvailable engine;
    TempFolder folder;
    const QString file = folder.file("Old.krt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TEST_SOURCE_DIR "/fixtures/Version1.krt"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(HasOnlyProgramSchema(file, kKey));
    { TKRTDaten_Access carried(InfoFor(file), kKey); }
    EXPECT_TRUE(HasOnlyProgramSchema(file, kKey));
}

} // namespace
