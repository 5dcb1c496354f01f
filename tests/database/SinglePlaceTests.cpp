// The portable database module: read-only, one module per file in the program, never
// upgraded, documents found beside the database file.
#include "DataModuleSupport.h"

#include "common/Messages.h"
#include "common/Settings.h"
#include "database/KRTDM_ACCESSSinglePlace.h"
#include "database/engine/SqliteError.h"

using kv::db::Connection;
using kv::db::OpenOptions;
using kv::db::SqliteError;
using kv::db::Statement;
using namespace kvdbtest;

namespace {

// GoogleTest builds a new fixture for each test, so no database file or engine object passes from
// one test to the next. Members are destroyed in reverse order after the test body, when the
// modules and connections local to that body are already closed.
class SinglePlace : public ::testing::Test {
protected:
    EngineAvailable engine;
    TempFolder folder;
};

// Tries to write through another connection that gives up at once when the file is locked.
bool OtherWriterGetsThrough(const QString& file)
{
    // A true result leaves a mark: the '/other/' row is committed and stays in the file.
    OpenOptions options;
    // With no waiting time a locked file reports busy at once, and the test need not sit out a
    // timeout.
    options.busyTimeoutMs = 0;
    try {
        Connection other(file, kKey, options);
        other.begin();
        other.execute("INSERT INTO Dir (Dir_Name) VALUES ('/other/')");
        other.commit();
        return true;
    } catch (const SqliteError& e) {
        // Only the busy error counts as being locked out. Another failure, such as a wrong key, is
        // thrown on and fails the test, so it can't pass for a working lock.
        if (e.isBusy())
            return false;
        throw;
    }
}

} // namespace

TEST_F(SinglePlace, DocumentsAreFoundBesideTheDatabaseFile)
{
    // Made on one machine with its documents in one folder ...
    const QString made = MakeDatabase(folder, "Made.krt");
    int32_t reportID = 0;
    {
        // The inner scope closes this connection before the file is renamed below.
        Connection c(made, kKey);
        // The stored folder belongs to the other machine. None of the paths checked later may
        // contain it, although the row still does.
        const int32_t dir = InsertDir(c, "/mnt/stick/originals/");
        reportID = InsertFile(c, dir, "Report.txt", "The report");
        InsertFile(c, dir, "Missing.txt", "Not copied");
    }
    // ... and now lying in another folder together with the documents.
    ASSERT_TRUE(QDir().mkpath(folder.file("cd")));
    const QString file = folder.file("cd/Export.krt");
    ASSERT_TRUE(QFile::rename(made, file));
    ASSERT_TRUE(kvtest::WriteTextFile(folder.file("cd/Report.txt"), "content"));

    // Optionen is shared by the whole program, so the old value is put back once both rows are
    // read.
    const bool savedSizes = Optionen.MitGroesseUndZeit;
    Optionen.MitGroesseUndZeit = true;
    TKRTDaten_AccessSinglePlace module(InfoFor(file, 4, 3), kKey);
    // Descending order puts Report.txt before Missing.txt, so the first step yields the file that
    // exists and the second the one that doesn't.
    Statement rows(module.Db(), "SELECT T1.*, T2.Dir_Name FROM File T1, Dir T2 "
                                "WHERE T1.File_Dir_ID = T2.Dir_ID ORDER BY File_Name DESC");
    ASSERT_TRUE(rows.step());
    const TFileInfo report = module.ReadFileInfo(TStatementRow(rows));
    ASSERT_TRUE(rows.step());
    const TFileInfo missing = module.ReadFileInfo(TStatementRow(rows));
    Optionen.MitGroesseUndZeit = savedSizes;

    const QString beside = QFileInfo(file).absolutePath() + "/";
    EXPECT_EQ(module.ServerInfo.DBDir, beside);
    EXPECT_EQ(report.FullPath, beside + "Report.txt");
    EXPECT_EQ(report.FileID, reportID);
    EXPECT_EQ(report.ServerID, 4);
    EXPECT_EQ(report.Description, "The report");
    // The file holds only seven bytes, so the size in KB may be close to zero. The bound of 0.0
    // merely separates a file that was found from the -1.0 of one that wasn't.
    EXPECT_GE(report.SizeKB, 0.0); // the file was found there
    EXPECT_EQ(missing.FullPath, beside + "Missing.txt");
    EXPECT_EQ(missing.SizeKB, -1.0);
    EXPECT_EQ(missing.DirID, report.DirID);
}

TEST_F(SinglePlace, OpensReadOnlyWithoutUpgradingOrRewritingTheFile)
{
    const QString file = folder.file("Zero.krt");
    // CreateDatabase alone, without the upgrade, leaves DBVersion at 0. A module that upgraded on
    // opening would change that number, and the query below would show it.
    TKRTDaten_AccessSchema::CreateDatabase(file, "Version zero", "", false, kKey);
    const QByteArray before = FileBytes(file);
    {
        TServerInfo info = InfoFor(file, 2, 3);
        // The caller asks for write access on purpose; the module must set ReadOnly itself and not
        // take over this value.
        info.ReadOnly = false;
        TKRTDaten_AccessSinglePlace module(info, kKey);
        EXPECT_TRUE(module.ServerInfo.ReadOnly);
        EXPECT_EQ(CountRows(module.Db(), "SELECT DBVersion FROM INI"), 0);
        EXPECT_THROW(module.ExecSQL("UPDATE INI SET DBDesc = 'changed'"), SqliteError);
        EXPECT_THROW(module.SetDBInfo("changed", "/x/"), SqliteError);
        // The refused SetDBInfo must not leave "changed" in memory while the file keeps its old
        // text.
        EXPECT_EQ(module.ServerInfo.Description, "Test");
        EXPECT_THROW(module.CompactDatabase(), SqliteError);
        EXPECT_TRUE(module.IsConnected());
    }
    // The bytes are compared after the module is closed, so a write made while closing would be
    // caught too.
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_FALSE(QFileInfo::exists(folder.file("Zero.$$$")));
}

TEST_F(SinglePlace, HoldsTheFileAgainstWriters)
{
    const QString file = MakeDatabase(folder, "Held.krt");
    {
        TKRTDaten_AccessSinglePlace module(InfoFor(file, 1, 3), kKey);
        // The same call is made twice, inside and after the module's scope. The only difference is
        // whether the module lives, so the lock must come from it and end with it.
        EXPECT_FALSE(OtherWriterGetsThrough(file));
    }
    EXPECT_TRUE(OtherWriterGetsThrough(file));
}

TEST_F(SinglePlace, ASecondModuleOnTheSameFileIsRefusedWhileTheFirstIsOpen)
{
    const QString file = MakeDatabase(folder, "Once.krt");
    // A link gives the one file a second path in the same folder, which a plain comparison of file
    // names would miss.
    ASSERT_TRUE(QFile::link(file, folder.file("Link.krt")));
    {
        // The first module stays open through all three attempts. Each attempt uses another server
        // ID, so a refusal can't be due to a repeated ID.
        TKRTDaten_AccessSinglePlace first(InfoFor(file, 1, 4), kKey);
        EXPECT_THROW(TKRTDaten_AccessSinglePlace(InfoFor(file, 2, 4), kKey), SqliteError);
        // The same file under another name is still the same file.
        EXPECT_THROW(TKRTDaten_AccessSinglePlace(InfoFor(folder.file("Link.krt"), 3, 4), kKey), SqliteError);
        EXPECT_THROW(TKRTDaten_AccessSinglePlace(InfoFor(folder.file("./Once.krt"), 5, 4), kKey), SqliteError);
    }
    EXPECT_NO_THROW(TKRTDaten_AccessSinglePlace(InfoFor(file, 2, 4), kKey));
}

// A constructor that throws never reaches its destructor. Whatever the module took hold of before
// the key failed must therefore be given up on the way out, or the second open would be refused
// like a second module.
TEST_F(SinglePlace, AFailedOpenLeavesTheFileFreeForTheNextModule)
{
    const QString file = MakeDatabase(folder, "Key.krt");
    EXPECT_THROW(TKRTDaten_AccessSinglePlace(InfoFor(file, 1, 3), "wrong key!!"), SqliteError);
    EXPECT_NO_THROW(TKRTDaten_AccessSinglePlace(InfoFor(file, 1, 3), kKey));
}

TEST_F(SinglePlace, AMissingFileIsNamedInTheMessage)
{
    const QString file = folder.file("Nowhere.krt");
    try {
        TKRTDaten_AccessSinglePlace module(InfoFor(file, 1, 4), kKey);
        FAIL() << "opened a missing file";
    } catch (const EFehler& e) {
        // Message36 is a template; its %s is replaced by the full path, and the whole text must
        // match.
        QString expected = Message36;
        expected.replace("%s", file);
        EXPECT_EQ(e.message(), expected);
    }
    // SQLite's ordinary open creates a missing file, so the attempt must also leave nothing
    // behind.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(SinglePlace, WithoutTheEngineNothingIsOpened)
{
    const QString file = MakeDatabase(folder, "NoEngine.krt");
    // File and key are the same in both attempts, so DAOStatus alone decides: 1 refuses the open,
    // 2 allows it.
    DAOStatus = 1;
    EXPECT_THROW(TKRTDaten_AccessSinglePlace(InfoFor(file, 1, 3), kKey), EFehler);
    DAOStatus = 2;
    EXPECT_NO_THROW(TKRTDaten_AccessSinglePlace(InfoFor(file, 1, 3), kKey));
}

TEST_F(SinglePlace, OnACDTheFileIsReadWithoutLocks)
{
    ASSERT_TRUE(QDir().mkpath(folder.file("cdrom")));
    const QString file = folder.file("cdrom/Disc.krt");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, "Disc", "", false, kKey);
    // The folder is presented as an iso9660 mount only after the file was made in it, and before
    // the module is built, so that the module sees a disc when it opens the file.
    MountsFor mounts({{folder.file("cdrom"), "iso9660"}});
    TKRTDaten_AccessSinglePlace module(InfoFor(file, 1, 4), kKey);
    EXPECT_TRUE(module.ServerInfo.ReadOnly);
    EXPECT_EQ(CountOf(module.Db(), "Entries"), 1);
    // A real disc cannot change; here the folder can, and nothing of the module is in the way.
    EXPECT_TRUE(OtherWriterGetsThrough(file));
}
