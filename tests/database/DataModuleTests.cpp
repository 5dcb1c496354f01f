// The writable data module on real files: opening (with the upgrade), statements, the shared
// query, transactions with the outer rule, the INI row and compaction.
#include "DataModuleSupport.h"

#include "common/Messages.h"
#include "database/engine/SqliteError.h"

#include <sqlcipher/sqlite3.h>

using kv::db::Connection;
using kv::db::OpenOptions;
using kv::db::SqliteError;
using kv::db::Statement;
using namespace kvdbtest;

namespace {

// Runs TKRTDaten_Access and ReadDBIni on real files, each test with its own temporary folder and
// the engine counted as present. The usual course is to make a file, open a module on it, change
// something through the module and look at the result through the module or through a second
// connection, which sees only what was committed and fails on locks left behind. Besides opening
// and statements, the tests cover the nesting of transactions, and compaction, which replaces the
// file under the running module.
class DataModule : public ::testing::Test {
protected:
    EngineAvailable engine;
    TempFolder folder;
};

// Another connection that gives up at once when the file is locked.
std::unique_ptr<Connection> Impatient(const QString& file)
{
    // With no waiting time a lock left by the code under test shows as an error at once and not as
    // a delay that then passes.
    OpenOptions options;
    options.busyTimeoutMs = 0;
    return std::make_unique<Connection>(file, kKey, options);
}

} // namespace

TEST_F(DataModule, OpeningUpgradesAVersionZeroFileAndTakesItsFolder)
{
    const QString file = folder.file("Old.krt");
    // CreateDatabase alone leaves the file at version 0, unlike MakeDatabase, so the constructor
    // has an upgrade to do.
    TKRTDaten_AccessSchema::CreateDatabase(file, "Old", "/data/", false, kKey);
    TKRTDaten_Access module(InfoFor(file, 7, 0), kKey);

    EXPECT_EQ(CountRows(module.Db(), "SELECT DBVersion FROM INI"), CurrentDBVersion);
    EXPECT_EQ(CountRows(module.Db(), "SELECT count(*) FROM Entries WHERE Ent_DateCode = 'datep'"), 1);
    EXPECT_TRUE(module.IsConnected());
    EXPECT_EQ(module.ServerInfo.ServerID, 7);
    // InfoFor leaves DBDir empty; the module fills it from the path of the file, with a "/" at the
    // end.
    EXPECT_EQ(module.ServerInfo.DBDir, QFileInfo(file).absolutePath() + "/");
    EXPECT_EQ(module.ServerInfo.DBFile, file);
}

TEST_F(DataModule, ANetworkDatabaseIsWritableWhateverItsIniRowSays)
{
    const QString file = MakeDatabase(folder, "Net.krt", kKey, /*readOnly=*/true);
    TServerInfo info = InfoFor(file, 1, 1);
    // Both the INI row and the record passed in say read-only, and kind 1 overrides both. The
    // insert below shows that this holds for the file too, not just for the field.
    info.ReadOnly = true;
    TKRTDaten_Access module(info, kKey);
    EXPECT_FALSE(module.ServerInfo.ReadOnly);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES (?)", {"/net/"});
    EXPECT_EQ(CountOf(module.Db(), "Dir"), 1);
}

TEST_F(DataModule, OpeningRefusesWithoutTheEngineBeforeTouchingTheFile)
{
    const QString file = folder.file("Zero.krt");
    TKRTDaten_AccessSchema::CreateDatabase(file, "Zero", "", false, kKey);
    const QByteArray before = FileBytes(file);
    // Set after the file was made; the fixture's EngineAvailable puts the value from before the
    // test back.
    DAOStatus = 1;
    try {
        TKRTDaten_Access module(InfoFor(file), kKey);
        FAIL() << "opened without the engine";
    } catch (const EFehler& e) {
        EXPECT_EQ(e.message(), Message51);
    }
    EXPECT_EQ(FileBytes(file), before); // not upgraded
}

TEST_F(DataModule, OpeningFailuresPassUp)
{
    const QString file = MakeDatabase(folder, "Keyed.krt");
    EXPECT_THROW(TKRTDaten_Access(InfoFor(file), "another key!"), SqliteError);
    // A missing file is an error; opening must not create an empty database in its place.
    EXPECT_THROW(TKRTDaten_Access(InfoFor(folder.file("missing.krt")), kKey), SqliteError);
}

TEST_F(DataModule, ExecSQLBindsValuesAndAFailingStatementChangesNothing)
{
    TKRTDaten_Access module(InfoFor(MakeDatabase(folder, "A.krt")), kKey);
    // A value that would break a statement written as text is just a value.
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES (?)", {"/it's \"quoted\"/"});
    EXPECT_EQ(Column(module.Db(), "SELECT Dir_Name FROM Dir"), QStringList{"/it's \"quoted\"/"});
    try {
        // The same folder name a second time breaks the unique rule. The type of the exception
        // alone would not show that, so the catch asks for the reason.
        module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES (?)", {"/it's \"quoted\"/"});
        FAIL() << "duplicate accepted";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    // There is no Dir row with the number 999, so a document pointing to it has to be refused.
    EXPECT_THROW(module.ExecSQL("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('x', 999)"), SqliteError);
    // The one row is from the first insert; neither failed statement left anything.
    EXPECT_EQ(CountOf(module.Db(), "Dir"), 1);
    EXPECT_EQ(CountOf(module.Db(), "File"), 0);
}

TEST_F(DataModule, OpeningTheSharedQueryAgainEndsThePreviousResultSet)
{
    const QString file = MakeDatabase(folder, "Q.krt");
    // TestAccess is needed because the shared query is not public in the module.
    TestAccess module(InfoFor(file), kKey);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/a/')");
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/b/')");

    module.OpenInfoQuery("SELECT Dir_Name FROM Dir ORDER BY Dir_Name");
    ASSERT_TRUE(module.InfoQuery()->step()); // a result set in the middle holds a read lock
    // Opened while the first result set is still in the middle, without a CloseInfoQuery in
    // between: the call itself has to end the old statement.
    module.OpenInfoQuery("SELECT count(*) FROM Dir WHERE Dir_Name = ?", {"/b/"});
    EXPECT_EQ(module.InfoQuery()->sql(), "SELECT count(*) FROM Dir WHERE Dir_Name = ?");
    ASSERT_TRUE(module.InfoQuery()->step());
    EXPECT_EQ(module.InfoQuery()->intValue(0), 1);
    module.CloseInfoQuery();
    EXPECT_EQ(module.InfoQuery(), nullptr);

    // No statement of the module is left holding the file: another writer gets through.
    auto other = Impatient(file);
    // In SQLite's rollback-journal mode a commit cannot finish while another connection still
    // reads, so this commit would fail if either query had been left open.
    other->begin();
    other->execute("INSERT INTO Dir (Dir_Name) VALUES ('/c/')");
    EXPECT_NO_THROW(other->commit());
}

TEST_F(DataModule, AnOuterRollbackUndoesTheInnerCommits)
{
    TKRTDaten_Access module(InfoFor(MakeDatabase(folder, "T.krt")), kKey);
    module.BeginTrans(true);
    EXPECT_TRUE(module.InTransaction);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/outer/')");
    module.BeginTrans(false);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/inner/')");
    module.CommitTrans(false);
    EXPECT_TRUE(module.InTransaction);
    // The inner commit has not ended the engine's transaction: the depth is still 1, and therefore
    // the outer rollback can remove both rows, '/outer/' and '/inner/'.
    EXPECT_EQ(module.Db().transactionDepth(), 1);
    module.RollbackTrans(true);

    EXPECT_FALSE(module.InTransaction);
    EXPECT_EQ(module.Db().transactionDepth(), 0);
    EXPECT_EQ(CountOf(module.Db(), "Dir"), 0);
}

TEST_F(DataModule, InnerTransactionsWithoutAnOuterOneCommitAtOnce)
{
    const QString file = MakeDatabase(folder, "I.krt");
    TKRTDaten_Access module(InfoFor(file), kKey);
    module.BeginTrans(false);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/now/')");
    module.CommitTrans(false);
    EXPECT_EQ(module.Db().transactionDepth(), 0);
    // The module is still open, so a row seen here was really committed and not just visible on
    // the module's own connection.
    Connection other(file, kKey);
    EXPECT_EQ(Column(other, "SELECT Dir_Name FROM Dir"), QStringList{"/now/"});
}

TEST_F(DataModule, AnOuterCommitKeepsWhatTheRunWrote)
{
    const QString file = MakeDatabase(folder, "C.krt");
    TKRTDaten_Access module(InfoFor(file), kKey);
    module.BeginTrans(true);
    module.BeginTrans(false);
    // An inner rollback cannot take back a part of the run: this row survives it and is written by
    // the outer commit.
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/kept/')");
    module.RollbackTrans(false); // inside the outer transaction: does nothing
    module.CommitTrans(true);
    EXPECT_FALSE(module.InTransaction);
    Connection other(file, kKey);
    EXPECT_EQ(Column(other, "SELECT Dir_Name FROM Dir"), QStringList{"/kept/"});
}

TEST_F(DataModule, SetDBInfoWritesTheIniRowAndTheRecord)
{
    const QString file = MakeDatabase(folder, "S.krt");
    TKRTDaten_Access module(InfoFor(file), kKey);
    // The apostrophe would end a text literal early if the value were put into the statement as
    // text.
    module.SetDBInfo("Bob's files", "/home/bob/Docs/");
    EXPECT_EQ(module.ServerInfo.Description, "Bob's files");
    EXPECT_EQ(module.ServerInfo.DefaultDataDir, "/home/bob/Docs/");
    TDBIniDaten ini;
    // Read through a connection of its own, so it shows what is in the file and not what the
    // module holds in its record.
    ASSERT_TRUE(ReadDBIni(file, kKey, ini));
    EXPECT_EQ(ini.DBDesc, "Bob's files");
    EXPECT_EQ(ini.DefaultDataDir, "/home/bob/Docs/");

    // A description of 256 characters is too long. The refusal must come before the record is
    // changed, so that the record and the INI row do not drift apart.
    EXPECT_THROW(module.SetDBInfo(QString(256, u'x'), "/x/"), EFehler);
    EXPECT_EQ(module.ServerInfo.Description, "Bob's files");
}

TEST_F(DataModule, ReadDBIniReadsTheRowWithoutHoldingTheFile)
{
    const QString file = folder.file("Ini.krt");
    // Version 0 on purpose: ReadDBIni reads the row as it is and does not upgrade, so DBVersion is
    // still 0 below.
    TKRTDaten_AccessSchema::CreateDatabase(file, "Described", "/data/", true, kKey);
    TDBIniDaten ini;
    ASSERT_TRUE(ReadDBIni(file, kKey, ini));
    EXPECT_EQ(ini.DBID.size(), 36);
    EXPECT_EQ(ini.DBVersion, 0);
    EXPECT_TRUE(ini.ReadOnly);
    EXPECT_EQ(ini.DefaultDataDir, "/data/");
    EXPECT_EQ(ini.DBDesc, "Described");
    EXPECT_GT(ini.FD, 40000.0);
    {
        auto other = Impatient(file); // nothing of the reader holds the file
        // SQLite grants this only if no other connection holds a lock on the file. The COMMIT
        // after it releases the file for the next block.
        EXPECT_NO_THROW(other->execute("BEGIN EXCLUSIVE"));
        other->execute("COMMIT");
    }

    {
        Connection c(file, kKey);
        c.execute("DELETE FROM INI");
    }
    // An empty INI table gives false, and the old values must be gone from the record as well.
    ini.DBDesc = "stale";
    EXPECT_FALSE(ReadDBIni(file, kKey, ini));
    EXPECT_TRUE(ini.DBDesc.isEmpty());

    // A missing engine is an exception, to be told apart from the false for a missing row.
    DAOStatus = 1;
    EXPECT_THROW(ReadDBIni(file, kKey, ini), EFehler);
}

TEST_F(DataModule, CompactionShrinksTheFileAndTheModuleGoesOn)
{
    const QString file = MakeDatabase(folder, "Big.krt");
    TKRTDaten_Access module(InfoFor(file), kKey);
    // One transaction around the 2000 inserts, so the file is written with one commit and not with
    // one for each row.
    module.BeginTrans(false);
    // Makes each folder name over 200 characters long, about 400,000 in all, so that deleting all
    // but ten rows leaves a lot to reclaim.
    const QString padding(200, u'p');
    for (int i = 0; i < 2000; ++i)
        module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES (?)", {QStringLiteral("/%1/%2/").arg(i).arg(padding)});
    module.CommitTrans(false);
    module.ExecSQL("DELETE FROM Dir WHERE Dir_ID > 10");
    // Write permission for the group is set here because compaction puts a new file in place,
    // which would otherwise get default permissions.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    // Measured after the DELETE: SQLite normally keeps freed pages in the file, so it is the
    // compaction that makes it smaller.
    const qint64 before = QFileInfo(file).size();

    module.CompactDatabase();

    EXPECT_LT(QFileInfo(file).size(), before / 4);
    EXPECT_TRUE(module.IsConnected());
    // Goes through Db() again, as the module has to be connected to the new file by now.
    EXPECT_EQ(CountOf(module.Db(), "Dir"), 10);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/after/')");
    EXPECT_EQ(QFile::permissions(file) & QFile::WriteGroup, QFile::WriteGroup);
    // The temporary copy takes the name of the database with "$$$" as its extension and must not
    // be left behind.
    EXPECT_FALSE(QFileInfo::exists(folder.file("Big.$$$")));
    // The copy is keyed as before.
    EXPECT_EQ(CountOf(*std::make_unique<Connection>(file, kKey), "Dir"), 11);
    EXPECT_THROW(Connection(file, "another key!"), SqliteError);
}

TEST_F(DataModule, CompactionReplacesAStaleTemporaryFile)
{
    const QString file = MakeDatabase(folder, "Stale.krt");
    // This is the name the compaction needs for its copy; a file from an interrupted run must not
    // block it.
    ASSERT_TRUE(kvtest::WriteTextFile(folder.file("Stale.$$$"), "left over by an earlier run"));
    TKRTDaten_Access module(InfoFor(file), kKey);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/a/')");
    module.CompactDatabase();
    EXPECT_FALSE(QFileInfo::exists(folder.file("Stale.$$$")));
    EXPECT_EQ(Column(module.Db(), "SELECT Dir_Name FROM Dir"), QStringList{"/a/"});
}

TEST_F(DataModule, AFailedCompactionKeepsTheFileAndTheModuleOpen)
{
    const QString file = MakeDatabase(folder, "Keep.krt");
    TKRTDaten_Access module(InfoFor(file), kKey);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/a/')");
    // A temporary name that cannot be cleared stops the compaction before it starts.
    ASSERT_TRUE(QDir().mkpath(folder.file("Keep.$$$/inside")));

    // The folder "Keep.$$$" is not empty and so cannot be removed like a stale file.
    EXPECT_THROW(module.CompactDatabase(), EFehler);

    EXPECT_TRUE(module.IsConnected());
    EXPECT_EQ(Column(module.Db(), "SELECT Dir_Name FROM Dir"), QStringList{"/a/"});
    // Being open is not enough: the module must still write, and the new connection below finds
    // both rows in the file.
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/b/')");
    EXPECT_EQ(CountOf(*std::make_unique<Connection>(file, kKey), "Dir"), 2);
}

TEST_F(DataModule, CompactionInsideAnOpenTransactionIsRefusedAndLosesNothing)
{
    TKRTDaten_Access module(InfoFor(MakeDatabase(folder, "Run.krt")), kKey);
    module.BeginTrans(true);
    module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/pending/')");
    // Compaction exchanges the file, which would lose the pending row. The refusal leaves the
    // transaction open, and the commit after it still keeps the row.
    EXPECT_THROW(module.CompactDatabase(), EFehler);
    EXPECT_TRUE(module.InTransaction);
    module.CommitTrans(true);
    EXPECT_EQ(Column(module.Db(), "SELECT Dir_Name FROM Dir"), QStringList{"/pending/"});
}

TEST_F(DataModule, ClosingTheModuleAbandonsAnOpenTransaction)
{
    const QString file = MakeDatabase(folder, "Gone.krt");
    {
        // The block destroys the module in the middle of the run. SQLite rolls an open transaction
        // back when its connection closes, so '/half/' never reaches the other connection.
        TKRTDaten_Access module(InfoFor(file), kKey);
        module.BeginTrans(true);
        module.ExecSQL("INSERT INTO Dir (Dir_Name) VALUES ('/half/')");
    }
    Connection other(file, kKey);
    EXPECT_EQ(CountOf(other, "Dir"), 0);
}
