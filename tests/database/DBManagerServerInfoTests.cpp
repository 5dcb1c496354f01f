// The description of a database file (kind, number, read-only rule, folders) and the
// manager's creation of a new database.
#include "DataModuleSupport.h"
#include "FakeDataModule.h"

#include "common/DatabasePassword.h"
#include "common/Settings.h"
#include "database/DBManager.h"
#include "database/ServerInfo.h"

using namespace kvdbtest;

namespace {

// Checks BuildServerInfo and TDBManager::CreateDatabase on real database files in a temporary
// folder. Make writes a complete file, a test then sets what the outcome depends on (the
// installation folder, the mounts, the modules in the manager) and compares the filled
// TServerInfo. The prompt gathers its texts in prompted, so a test can tell a silent false from a
// reported one. Optionen.InstallDir is global: the fixture empties it for each test and puts it
// back afterwards.
class ServerInfoOf : public ::testing::Test {
protected:
    // The old value is saved in the initialiser list, before the body clears the global. With it
    // empty no file counts as the standard database, so a test must set a folder itself to get
    // kind 0.
    ServerInfoOf() : m_installDir(Optionen.InstallDir) { Optionen.InstallDir.clear(); }
    ~ServerInfoOf() override { Optionen.InstallDir = m_installDir; }

    // A database made with the program's key in a sub-folder of the test folder.
    QString Make(const QString& sub, const QString& name, bool readOnly = false)
    {
        // SQLite creates a missing file but not its folder, so the sub-folder has to exist first.
        QDir().mkpath(folder.file(sub));
        const QString file = folder.file(sub + "/" + name);
        // Description and data folder are derived from the name: "Mine.krt" gives "Desc Mine.krt"
        // and "/docs/Mine.krt/", the values the field test expects back.
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, "Desc " + name, "/docs/" + name + "/", readOnly,
                                                         DatabasePassword());
        return file;
    }

    EngineAvailable engine;
    TempFolder folder;
    TDBManager manager;
    QStringList prompted;
    TErrorPrompt prompt = [this](const QString& text) { prompted << text; };

private:
    QString m_installDir;
};

} // namespace

TEST_F(ServerInfoOf, KindAndReadOnlyFollowTheDrive)
{
    // The two files share the name Kartov.krt and differ in their folder and in the read-only
    // value of their INI row.
    const QString standard = Make("install", "Kartov.krt");
    const QString standardRO = Make("install2", "Kartov.krt", true);
    const QString other = Make("fixed", "Other.krt");
    const QString disc = Make("cdrom", "Disc.krt");
    const QString share = Make("share", "Shared.krt");
    // Has to live until the loop is over. Folders not listed here, such as "install" and "fixed",
    // lie on the fixed disk.
    MountsFor mounts({{folder.file("cdrom"), "iso9660"}, {folder.file("share"), "cifs"}});

    struct Case {
        QString file;
        QString installDir;
        uint8_t kind;
        bool readOnly;
    };
    // The same file can change its kind: standard is 0 and writable while its own folder is the
    // installation folder, and 3 and read-only once that is empty. The second case ends its folder
    // with "/", which must not matter for the comparison.
    const QList<Case> cases = {
        {standard, folder.file("install"), 0, false},
        {standardRO, folder.file("install2/"), 0, true}, // the INI row decides for kind 0
        {standard, QString(), 3, true},                  // no installation folder: no standard database
        {other, folder.file("install"), 3, true},
        {disc, QString(), 4, true},
        {share, QString(), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " in " + c.installDir.toStdString());
        Optionen.InstallDir = c.installDir;
        // A new record for each case, so that no value of the case before can satisfy the checks.
        TServerInfo info;
        ASSERT_TRUE(BuildServerInfo(c.file, info, prompt, manager));
        EXPECT_EQ(info.Kind, c.kind);
        EXPECT_EQ(info.ReadOnly, c.readOnly);
    }
    EXPECT_TRUE(prompted.isEmpty());
}

TEST_F(ServerInfoOf, FieldsComeFromTheIniRowAndTheManager)
{
    const QString file = Make("db", "Mine.krt");
    manager.AddModule(std::make_unique<FakeModule>(1));
    manager.AddModule(std::make_unique<FakeModule>(2));
    // The DBID is made when the file is created, so the expected value has to be read from the
    // file.
    TDBIniDaten ini;
    ASSERT_TRUE(ReadDBIni(file, DatabasePassword(), ini));

    TServerInfo info;
    // Left-over remote values, to show that a local file's description resets them and does not
    // just leave them alone.
    info.RemoteAddress = "stale";
    info.RemotePort = 80;
    ASSERT_TRUE(BuildServerInfo(file, info, prompt, manager));
    // Numbers 1 and 2 are taken by the two fake modules, so the next free one is 3.
    EXPECT_EQ(info.ServerID, 3);
    EXPECT_EQ(info.DBID, ini.DBID);
    EXPECT_EQ(info.Description, "Desc Mine.krt");
    EXPECT_EQ(info.DefaultDataDir, "/docs/Mine.krt/");
    EXPECT_EQ(info.DBDir, QFileInfo(file).absolutePath() + "/");
    EXPECT_EQ(info.DBFile, file);
    EXPECT_TRUE(info.Computer.isEmpty());
    EXPECT_TRUE(info.RemoteAddress.isEmpty());
    EXPECT_EQ(info.RemotePort, 0);
    EXPECT_EQ(manager.Count(), 2); // nothing registered
}

TEST_F(ServerInfoOf, AMissingFileOrAnEmptyIniRowIsFalseWithoutAMessage)
{
    TServerInfo info;
    EXPECT_FALSE(BuildServerInfo(folder.file("none.krt"), info, prompt, manager));
    const QString file = Make("db", "Empty.krt");
    {
        // The block closes this connection before BuildServerInfo opens the file.
        kv::db::Connection c(file, DatabasePassword());
        c.execute("DELETE FROM INI");
    }
    // The false result must also clear the record, so a caller cannot go on with the data of an
    // earlier file.
    info.Description = "stale";
    EXPECT_FALSE(BuildServerInfo(file, info, prompt, manager));
    EXPECT_TRUE(info.Description.isEmpty());
    EXPECT_TRUE(prompted.isEmpty());
}

TEST_F(ServerInfoOf, AFolderIsNoDatabaseFileAndSaysSo)
{
    TServerInfo info;
    EXPECT_FALSE(BuildServerInfo(folder.path(), info, prompt, manager));
    // Unlike a missing file, a folder in place of a file is reported, once and with its path.
    ASSERT_EQ(prompted.size(), 1);
    EXPECT_TRUE(prompted.first().contains(folder.path())) << prompted.first().toStdString();
}

TEST_F(ServerInfoOf, ErrorsGoToThePromptOrToTheCaller)
{
    const QString ram = Make("ram", "Ram.krt");
    const QString notADatabase = folder.file("text.krt");
    ASSERT_TRUE(kvtest::WriteTextFile(notADatabase, "just some text, no database at all"));
    const QString otherKey = folder.file("OtherKey.krt");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(otherKey, "x", "", false, "another key!");
    // For ramfs no kind of drive is found, which makes the otherwise good file Ram.krt fail.
    MountsFor mounts({{folder.file("ram"), "ramfs"}});

    TServerInfo info;
    EXPECT_FALSE(BuildServerInfo(ram, info, prompt, manager));
    EXPECT_EQ(prompted, QStringList{"DriveType ohne Ergebnis"});
    EXPECT_EQ(info.ServerID, 0);
    EXPECT_FALSE(BuildServerInfo(notADatabase, info, prompt, manager));
    EXPECT_FALSE(BuildServerInfo(otherKey, info, prompt, manager));
    // The list is never emptied in between: one text each for the ramfs file, the plain text file
    // and the file with the other key.
    EXPECT_EQ(prompted.size(), 3);

    // Without a prompt the caller's error display gets the error itself.
    EXPECT_THROW(BuildServerInfo(ram, info, {}, manager), EFehler);
    // The type of the error survives: a wrong key arrives as the engine's SqliteError, the drive
    // without a result as an EFehler.
    EXPECT_THROW(BuildServerInfo(otherKey, info, {}, manager), kv::db::SqliteError);
}

TEST_F(ServerInfoOf, CreateDatabaseMakesACompleteFileAndDescribesIt)
{
    QDir().mkpath(folder.file("new"));
    const QString file = folder.file("new/Fresh.krt");
    TServerInfo info;
    ASSERT_TRUE(manager.CreateDatabase(file, "Fresh one", "/home/u/Fresh/", info, prompt));
    EXPECT_EQ(info.Description, "Fresh one");
    EXPECT_EQ(info.DefaultDataDir, "/home/u/Fresh/");
    // The manager is empty, so the number is 1. It is only proposed: Count stays 0 until the
    // caller adds the database.
    EXPECT_EQ(info.ServerID, 1);
    EXPECT_EQ(manager.Count(), 0);
    // Stays open over the second CreateDatabase, so the last check reads the description through
    // the same connection and sees whether the refused call changed the row.
    kv::db::Connection c(file, DatabasePassword());
    EXPECT_EQ(CountRows(c, "SELECT DBVersion FROM INI"), CurrentDBVersion);
    EXPECT_EQ(CountRows(c, "SELECT ReadOnly FROM INI"), 0);
    // An existing file is never overwritten.
    EXPECT_THROW(manager.CreateDatabase(file, "Again", "", info, prompt), kv::db::SqliteError);
    EXPECT_EQ(Column(c, "SELECT DBDesc FROM INI"), QStringList{"Fresh one"});
}
