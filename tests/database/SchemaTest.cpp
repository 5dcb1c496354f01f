// Creating a database file, upgrading it and the schema it ends up with, read back from the
// file itself.
#include "DbTestSupport.h"
#include "TestEnvironment.h"

#include "common/Messages.h"
#include "common/Typen.h"
#include "database/KRTDM_Schema.h"
#include "database/engine/Compact.h"
#include "database/engine/SqliteError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <map>
#include <set>
#include <tuple>

using kv::db::Connection;
using kv::db::SqliteError;
using kv::db::Statement;
using namespace kvdbtest;

namespace {

// One row of table_info, cut down to what the schema test compares. SQLite reports a column's
// position in the primary key, so the second column of a two-part key gives 2, which also becomes
// true here.
struct ColumnInfo {
    QString type;
    bool notNull;
    bool pk;
};

std::map<QString, ColumnInfo> Columns(Connection& c, const QString& table)
{
    std::map<QString, ColumnInfo> out;
    Statement st(c, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (st.step())
        out[st.textValue(QStringLiteral("name"))] = {st.textValue(QStringLiteral("type")),
                                                       st.intValue(QStringLiteral("notnull")) != 0,
                                                       st.intValue(QStringLiteral("pk")) != 0};
    return out;
}

// Index name -> (unique, columns joined by ",").
std::map<QString, std::pair<bool, QString>> Indexes(Connection& c, const QString& table)
{
    std::map<QString, std::pair<bool, QString>> out;
    // The names are collected first so that the index_list statement is finished before index_info
    // is run for each of them.
    QList<std::pair<QString, bool>> names;
    {
        Statement st(c, QStringLiteral("PRAGMA index_list(%1)").arg(table));
        while (st.step())
            names.append({st.textValue(QStringLiteral("name")), st.intValue(QStringLiteral("unique")) != 0});
    }
    for (const auto& [name, unique] : names) {
        // index_info returns the columns in index order, so the joined text also checks that
        // order: "File_Dir_ID,File_Name" is a different index from "File_Name,File_Dir_ID".
        // Automatic indexes share one key in the result, so a table may have at most one of them.
        QStringList cols;
        Statement st(c, QStringLiteral("PRAGMA index_info(%1)").arg(name));
        while (st.step())
            cols << st.textValue(QStringLiteral("name"));
        // SQLite names a primary key's index itself; the test calls it by the constraint's name.
        out[name.startsWith(QLatin1String("sqlite_autoindex_")) ? QStringLiteral("PrimaryKey") : name] = {unique, cols.join(QLatin1Char(','))};
    }
    return out;
}

using Relation = std::tuple<QString, QString, QString, QString, QString, QString>; // parent, from, to, child, upd, del

std::set<Relation> Relations(Connection& c, const QStringList& tables)
{
    std::set<Relation> out;
    for (const QString& t : tables) {
        Statement st(c, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(t));
        while (st.step())
            out.insert({st.textValue(QStringLiteral("table")), st.textValue(QStringLiteral("to")), t,
                        st.textValue(QStringLiteral("from")), st.textValue(QStringLiteral("on_update")),
                        st.textValue(QStringLiteral("on_delete"))});
    }
    return out;
}

// The filter leaves out SQLite's own tables, such as sqlite_sequence. Sorting is by byte value,
// which is why callers expect Ent_File_Cross before Entries and SP_File_Cross before SearchPhrase.
QStringList Tables(Connection& c)
{
    return Column(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
}

// Automatic indexes have no SQL text, and joining NULL with || would make the whole row NULL;
// ifnull keeps their type and name in the result. Two databases with equal text have the same
// tables and indexes, declared in the same words.
QString SchemaText(Connection& c)
{
    return Column(c, QStringLiteral("SELECT type || name || ifnull(sql, '') FROM sqlite_master ORDER BY name")).join(QLatin1Char('\n'));
}

// The connection lives only for this call, so the new version is in the file when the caller
// copies its bytes or starts an upgrade. The UPDATE has no WHERE because INI holds a single row.
void SetVersion(const QString& path, int version)
{
    Connection c(path, kKey);
    c.execute(QStringLiteral("UPDATE INI SET DBVersion = %1").arg(version));
}

// CountRows serves here to read a single integer: the result is the stored version, not a number
// of rows.
int Version(const QString& path)
{
    Connection c(path, kKey);
    return CountRows(c, QStringLiteral("SELECT DBVersion FROM INI"));
}

// Each test gets its own temporary folder and a path at which no file exists yet, because creation
// refuses an existing one. The test then brings the file into the state it needs.
class Schema : public ::testing::Test {
protected:
    void SetUp() override { path = dir.file(QStringLiteral("Kartov.krt")); }
    void createFull() { TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(path, QStringLiteral("Meine Daten"), QStringLiteral("/home/u/Docs/"), false, kKey); }
    // Hidden and system files are listed too, so that a journal or temporary file left behind
    // cannot go unnoticed.
    QStringList folderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    TempFolder dir;
    QString path;
};

} // namespace

// The apostrophes and double quotes in the description and folder must come back unchanged. An
// apostrophe pasted unescaped into an SQL literal would end it early.
TEST_F(Schema, CreateWritesVersionZeroWithTheIniRowOnly)
{
    // The creation time in the file has to lie between this moment and the check below. A
    // TDateTime counts days, so 1.0 / 86400 is one second of slack on each side for rounding.
    const TDateTime before = DateTimeFromQt(QDateTime::currentDateTime());
    TKRTDaten_AccessSchema::CreateDatabase(path, QStringLiteral("O'Neil's \"Archiv\""), QStringLiteral("/data/o'neil/"), true, kKey);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kartov.krt")}) << "no temporary file may stay behind";
    Connection c(path, kKey);
    EXPECT_EQ(Tables(c), QStringList{QStringLiteral("INI")});
    Statement st(c, QStringLiteral("SELECT DBID, DBVersion, ReadOnly, DefaultDataDir, FD, DBDesc, CB, CC FROM INI"));
    ASSERT_TRUE(st.step());
    const QString dbid = st.textValue(0);
    // 36 characters with four hyphens are the text form of a UUID without braces: 32 hexadecimal
    // digits plus the hyphens. Letters must be upper case.
    EXPECT_EQ(dbid.size(), 36);
    EXPECT_EQ(dbid, dbid.toUpper());
    EXPECT_EQ(dbid.count(QLatin1Char('-')), 4);
    // Creation alone leaves version 0; the remaining tables and the current version come from
    // UpgradeDatabase.
    EXPECT_EQ(st.intValue(1), 0);
    EXPECT_EQ(st.intValue(2), 1);
    EXPECT_EQ(st.textValue(3), QStringLiteral("/data/o'neil/"));
    EXPECT_GE(st.doubleValue(4), before - 1.0 / 86400);
    EXPECT_LE(st.doubleValue(4), DateTimeFromQt(QDateTime::currentDateTime()) + 1.0 / 86400);
    EXPECT_EQ(st.textValue(5), QStringLiteral("O'Neil's \"Archiv\""));
    EXPECT_TRUE(st.isNull(6));
    EXPECT_TRUE(st.isNull(7));
    EXPECT_FALSE(st.step()) << "exactly one INI row";
}

// Two files made directly after one another must still differ in DBID, so an identity taken from a
// coarse clock would fail here.
TEST_F(Schema, EveryNewDatabaseGetsItsOwnIdentity)
{
    TKRTDaten_AccessSchema::CreateDatabase(path, QStringLiteral("a"), QString(), false, kKey);
    const QString second = dir.file(QStringLiteral("b.krt"));
    TKRTDaten_AccessSchema::CreateDatabase(second, QStringLiteral("b"), QString(), false, kKey);
    Connection a(path, kKey);
    Connection b(second, kKey);
    EXPECT_NE(Column(a, QStringLiteral("SELECT DBID FROM INI")), Column(b, QStringLiteral("SELECT DBID FROM INI")));
}

TEST_F(Schema, CreateRefusesAnExistingFileAndAMissingFolder)
{
    // The file in the way is not even a database. Its mere existence must be enough for the
    // refusal, and neither creation function may alter it or leave a second file beside it.
    ASSERT_TRUE(kvtest::WriteTextFile(path, "not a database"));
    const QByteArray before = FileBytes(path);
    EXPECT_THROW(TKRTDaten_AccessSchema::CreateDatabase(path, QStringLiteral("x"), QString(), false, kKey), SqliteError);
    EXPECT_THROW(TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(path, QStringLiteral("x"), QString(), false, kKey), SqliteError);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kartov.krt")});
    // Missing parent folders are an error; they are not created on the way.
    EXPECT_THROW(TKRTDaten_AccessSchema::CreateDatabase(dir.file(QStringLiteral("no/such/folder/x.krt")), QStringLiteral("x"),
                                                        QString(), false, kKey),
                 SqliteError);
}

TEST_F(Schema, NewDatabaseHasTheFullSchemaAndTheDateRoot)
{
    createFull();
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Kartov.krt")});
    Connection c(path, kKey);
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT DBVersion FROM INI")), CurrentDBVersion);
    EXPECT_EQ(Tables(c), (QStringList{QStringLiteral("Dir"), QStringLiteral("Ent_File_Cross"), QStringLiteral("Entries"),
                                      QStringLiteral("File"), QStringLiteral("INI"), QStringLiteral("SP_File_Cross"),
                                      QStringLiteral("SearchPhrase")}));

    // table -> column -> (type, not null, primary key)
    const std::map<QString, std::map<QString, std::tuple<QString, bool, bool>>> columns = {
        {QStringLiteral("INI"), {{QStringLiteral("DBID"), {QStringLiteral("TEXT"), false, false}},
                                 {QStringLiteral("DBVersion"), {QStringLiteral("INTEGER"), false, false}},
                                 {QStringLiteral("ReadOnly"), {QStringLiteral("INTEGER"), false, false}},
                                 {QStringLiteral("DefaultDataDir"), {QStringLiteral("TEXT"), false, false}},
                                 {QStringLiteral("FD"), {QStringLiteral("REAL"), false, false}},
                                 {QStringLiteral("DBDesc"), {QStringLiteral("TEXT"), false, false}},
                                 {QStringLiteral("CB"), {QStringLiteral("TEXT"), false, false}},
                                 {QStringLiteral("CC"), {QStringLiteral("TEXT"), false, false}}}},
        {QStringLiteral("Dir"), {{QStringLiteral("Dir_ID"), {QStringLiteral("INTEGER"), false, true}},
                                 {QStringLiteral("Dir_Name"), {QStringLiteral("TEXT"), false, false}}}},
        {QStringLiteral("File"), {{QStringLiteral("File_ID"), {QStringLiteral("INTEGER"), false, true}},
                                  {QStringLiteral("File_Name"), {QStringLiteral("TEXT"), false, false}},
                                  {QStringLiteral("File_Dir_ID"), {QStringLiteral("INTEGER"), true, false}},
                                  {QStringLiteral("File_Description"), {QStringLiteral("TEXT"), false, false}}}},
        {QStringLiteral("Entries"), {{QStringLiteral("Ent_ID"), {QStringLiteral("INTEGER"), false, true}},
                                     {QStringLiteral("Ent_Description"), {QStringLiteral("TEXT"), false, false}},
                                     {QStringLiteral("Ent_ParentID"), {QStringLiteral("INTEGER"), false, false}},
                                     {QStringLiteral("Ent_DateCode"), {QStringLiteral("TEXT"), false, false}}}},
        {QStringLiteral("SearchPhrase"), {{QStringLiteral("SP_ID"), {QStringLiteral("INTEGER"), false, true}},
                                          {QStringLiteral("SP_SearchPhrase"), {QStringLiteral("TEXT"), false, false}}}},
        {QStringLiteral("Ent_File_Cross"), {{QStringLiteral("EFC_File_ID"), {QStringLiteral("INTEGER"), true, true}},
                                            {QStringLiteral("EFC_Ent_ID"), {QStringLiteral("INTEGER"), true, true}}}},
        {QStringLiteral("SP_File_Cross"), {{QStringLiteral("SFC_File_ID"), {QStringLiteral("INTEGER"), true, true}},
                                           {QStringLiteral("SFC_SP_ID"), {QStringLiteral("INTEGER"), true, true}}}},
    };
    // For the single-column INTEGER keys, not null is expected to be false although they are keys:
    // SQLite reports only a declared NOT NULL, and such a key is the row number itself. The cross
    // tables declare NOT NULL on both parts of their key.
    for (const auto& [table, expected] : columns) {
        const auto actual = Columns(c, table);
        // Equal sizes together with the lookup of each expected name rule out extra columns. Both
        // checks are ASSERTs because the at() below would throw on a missing name.
        ASSERT_EQ(actual.size(), expected.size()) << table.toStdString();
        for (const auto& [name, want] : expected) {
            ASSERT_TRUE(actual.count(name)) << table.toStdString() << "." << name.toStdString();
            const ColumnInfo& got = actual.at(name);
            EXPECT_EQ(got.type, std::get<0>(want)) << name.toStdString();
            EXPECT_EQ(got.notNull, std::get<1>(want)) << name.toStdString();
            EXPECT_EQ(got.pk, std::get<2>(want)) << name.toStdString();
        }
    }

    using Idx = std::map<QString, std::pair<bool, QString>>;
    // An INTEGER PRIMARY KEY is the table's row number and needs no index of its own, so no
    // "PrimaryKey" entry is expected here. Only the cross tables, with their two-part keys, have
    // one.
    EXPECT_EQ(Indexes(c, QStringLiteral("Dir")), (Idx{{QStringLiteral("Ind_Dir_Name"), {true, QStringLiteral("Dir_Name")}}}));
    // Uniqueness covers the pair, so two folders may each hold a document of the same name, but
    // one folder may not hold it twice.
    EXPECT_EQ(Indexes(c, QStringLiteral("File")), (Idx{{QStringLiteral("Ind_File_Dir_Name"), {true, QStringLiteral("File_Dir_ID,File_Name")}}}));
    // The parent index is not unique because siblings share a parent. The date code index is
    // unique, yet categories without a code do not collide in it, since SQLite treats NULLs as
    // distinct.
    EXPECT_EQ(Indexes(c, QStringLiteral("Entries")), (Idx{{QStringLiteral("Ind_Ent_ParentID"), {false, QStringLiteral("Ent_ParentID")}},
                                                           {QStringLiteral("Ind_Ent_DateCode"), {true, QStringLiteral("Ent_DateCode")}}}));
    EXPECT_EQ(Indexes(c, QStringLiteral("SearchPhrase")), (Idx{{QStringLiteral("Ind_SP_SearchPhrase"), {true, QStringLiteral("SP_SearchPhrase")}}}));
    // The key index starts with the document, so it cannot find rows by category alone.
    // Ind_EFC_Ent_ID has the columns the other way round for that search, which deleting a
    // category also needs in order to find its assignments.
    EXPECT_EQ(Indexes(c, QStringLiteral("Ent_File_Cross")), (Idx{{QStringLiteral("PrimaryKey"), {true, QStringLiteral("EFC_File_ID,EFC_Ent_ID")}},
                                                                  {QStringLiteral("Ind_EFC_File_ID"), {false, QStringLiteral("EFC_File_ID")}},
                                                                  {QStringLiteral("Ind_EFC_Ent_ID"), {false, QStringLiteral("EFC_Ent_ID,EFC_File_ID")}}}));
    EXPECT_EQ(Indexes(c, QStringLiteral("SP_File_Cross")), (Idx{{QStringLiteral("PrimaryKey"), {true, QStringLiteral("SFC_File_ID,SFC_SP_ID")}},
                                                                 {QStringLiteral("Ind_SFC_File_ID"), {false, QStringLiteral("SFC_File_ID")}},
                                                                 {QStringLiteral("Ind_SFC_SP_ID"), {false, QStringLiteral("SFC_SP_ID,SFC_File_ID")}}}));

    const QString cascade = QStringLiteral("CASCADE");
    const std::set<Relation> relations = {
        {QStringLiteral("Dir"), QStringLiteral("Dir_ID"), QStringLiteral("File"), QStringLiteral("File_Dir_ID"), cascade, cascade},
        {QStringLiteral("File"), QStringLiteral("File_ID"), QStringLiteral("Ent_File_Cross"), QStringLiteral("EFC_File_ID"), cascade, cascade},
        {QStringLiteral("Entries"), QStringLiteral("Ent_ID"), QStringLiteral("Ent_File_Cross"), QStringLiteral("EFC_Ent_ID"), cascade, cascade},
        {QStringLiteral("File"), QStringLiteral("File_ID"), QStringLiteral("SP_File_Cross"), QStringLiteral("SFC_File_ID"), cascade, cascade},
        {QStringLiteral("SearchPhrase"), QStringLiteral("SP_ID"), QStringLiteral("SP_File_Cross"), QStringLiteral("SFC_SP_ID"), cascade, cascade},
        {QStringLiteral("Entries"), QStringLiteral("Ent_ID"), QStringLiteral("Entries"), QStringLiteral("Ent_ParentID"), cascade, cascade},
    };
    // Every table is asked, so a relation on a table that should have none fails the comparison
    // too.
    EXPECT_EQ(Relations(c, Tables(c)), relations);
    // foreign_key_list does not report constraint names, so they are looked for in the stored SQL.
    // The text also fixes the form: the name stands directly before REFERENCES, as in a column
    // constraint.
    for (const char* name : {"FK1", "FK2", "FK3", "FK4", "FK5", "FK6"})
        EXPECT_TRUE(SchemaText(c).contains(QStringLiteral("CONSTRAINT %1 REFERENCES").arg(QLatin1String(name)))) << name;

    // A top-level category has NULL as its parent, not 0; with the relation enforced, 0 would have
    // to be the number of an existing category.
    Statement root(c, QStringLiteral("SELECT Ent_Description, Ent_ParentID IS NULL, Ent_DateCode FROM Entries"));
    ASSERT_TRUE(root.step());
    EXPECT_EQ(root.textValue(0), QStringLiteral("datep"));
    EXPECT_EQ(root.intValue(1), 1);
    EXPECT_EQ(root.textValue(2), QStringLiteral("datep"));
    EXPECT_FALSE(root.step()) << "the date root is the only category";
}

// The first upgrade builds the schema; the second runs on a file that is already current and must
// succeed without touching tables or rows.
TEST_F(Schema, UpgradeOfVersionZeroAndAgainOfVersionOne)
{
    TKRTDaten_AccessSchema::CreateDatabase(path, QStringLiteral("d"), QString(), false, kKey);
    EXPECT_TRUE(TKRTDaten_AccessSchema::UpgradeDatabase(path, kKey));
    EXPECT_EQ(Version(path), CurrentDBVersion);
    QString schema;
    {
        // The scope closes the connection before UpgradeDatabase opens the same file again.
        Connection c(path, kKey);
        schema = SchemaText(c);
        // This row marks the data. An upgrade that built the tables anew would lose it, and one
        // that added the date root again would raise the count. The expected 2 are the date root
        // and this row.
        c.execute(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('Urlaub')"));
    }
    EXPECT_TRUE(TKRTDaten_AccessSchema::UpgradeDatabase(path, kKey));
    Connection c(path, kKey);
    EXPECT_EQ(SchemaText(c), schema) << "a second upgrade changes no table";
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM Entries")), 2);
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT DBVersion FROM INI")), CurrentDBVersion);
}

TEST_F(Schema, NewerFileIsRefusedWithMessage38AndLeftUnchanged)
{
    createFull();
    SetVersion(path, CurrentDBVersion + 1);
    // The copy is taken after the version was raised, so it holds exactly the file that the
    // refused upgrade gets to see.
    const QByteArray before = FileBytes(path);
    try {
        TKRTDaten_AccessSchema::UpgradeDatabase(path, kKey);
        // Reached only if the upgrade did not throw; without it the test would pass silently in
        // that case.
        FAIL() << "a newer file was upgraded";
    } catch (const EFehler& e) {
        QString expected = Message38;
        expected.replace(QLatin1String("%s"), path);
        EXPECT_EQ(e.message(), expected);
        // The comparison above would also hold if Message38 had no %s to replace. This check makes
        // sure that the path really appears in the message.
        EXPECT_TRUE(e.message().contains(path));
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(Version(path), CurrentDBVersion + 1);
}

// An upgrade is all or nothing: either the file reaches the new version or it stays as it was,
// even when the error comes in the middle.
TEST_F(Schema, FailedUpgradeLeavesTheFileByteIdentical)
{
    TKRTDaten_AccessSchema::CreateDatabase(path, QStringLiteral("d"), QString(), false, kKey);
    {
        // A table in the way makes the upgrade fail after several tables were made.
        Connection c(path, kKey);
        c.execute(QStringLiteral("CREATE TABLE SearchPhrase (x INTEGER)"));
    }
    const QByteArray before = FileBytes(path);
    EXPECT_THROW(TKRTDaten_AccessSchema::UpgradeDatabase(path, kKey), SqliteError);
    EXPECT_EQ(FileBytes(path), before);
    Connection c(path, kKey);
    // The tables made before the failure are gone again. Only INI and the table that stood in the
    // way remain, and the version is still 0, so the upgrade can be tried again once that table is
    // removed.
    EXPECT_EQ(Tables(c), (QStringList{QStringLiteral("INI"), QStringLiteral("SearchPhrase")}));
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT DBVersion FROM INI")), 0);
}

TEST_F(Schema, FileWithoutIniRowIsRefused)
{
    TKRTDaten_AccessSchema::CreateDatabase(path, QStringLiteral("d"), QString(), false, kKey);
    {
        Connection c(path, kKey);
        c.execute(QStringLiteral("DELETE FROM INI"));
    }
    // The INI table exists but holds no version to start from. The upgrade reports this as
    // EFehler, an error of the program, and not as an SqliteError from the engine.
    EXPECT_THROW(TKRTDaten_AccessSchema::UpgradeDatabase(path, kKey), EFehler);
    Connection c(path, kKey);
    // The refusal comes without any table being left in the file.
    EXPECT_EQ(Tables(c), QStringList{QStringLiteral("INI")});
}

TEST_F(Schema, UpgradeNeedsTheKeyAndWriteAccess)
{
    createFull();
    // SQLCipher cannot tell a wrong key when it is set; the error appears once the first page is
    // read.
    EXPECT_THROW(TKRTDaten_AccessSchema::UpgradeDatabase(path, QStringLiteral("not the key")), SqliteError);
    // SQLite can create a missing file when opening it. An upgrade must not do so, or a mistyped
    // path would leave an empty file behind.
    EXPECT_THROW(TKRTDaten_AccessSchema::UpgradeDatabase(dir.file(QStringLiteral("none.krt")), kKey), SqliteError);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("none.krt"))));
}

namespace {
// Adds a finished database and an open connection to the fixture, for the tests of rules that the
// engine itself enforces: relations, unique indexes and checks. They issue plain SQL, so no
// program code above the connection can hide a rule missing from the schema.
class FullSchema : public Schema {
protected:
    void SetUp() override
    {
        // The base sets the path that createFull needs, and the connection comes last because
        // creation refuses a file that already exists.
        Schema::SetUp();
        createFull();
        c = std::make_unique<Connection>(path, kKey);
    }
    // The result is the row number, which equals the ID column only in tables with a single
    // INTEGER key. Rows of the cross tables have no such ID, so the tests add them with execute.
    int64_t insert(const QString& sql)
    {
        c->execute(sql);
        return c->lastInsertRowId();
    }
    int count(const QString& table) { return CountRows(*c, QStringLiteral("SELECT count(*) FROM %1").arg(table)); }
    // Held by pointer so that a test can let go of it before working on the file by other means.
    // As a member of the derived class it is destroyed before the base removes the folder.
    std::unique_ptr<Connection> c;
};
} // namespace

TEST_F(FullSchema, DeletingACategoryRemovesItsSubtreeAndAllTheirAssignments)
{
    const auto dirId = insert(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/docs/')"));
    const auto f1 = insert(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('a.txt', %1)").arg(dirId));
    const auto f2 = insert(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('b.txt', %1)").arg(dirId));
    const auto top = insert(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('Top')"));
    const auto child = insert(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES ('Child', %1)").arg(top));
    const auto grandchild = insert(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES ('Grand', %1)").arg(child));
    const auto other = insert(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('Other')"));
    // The pairs cover each level of the tree and one category outside it: f1 is in Top and Grand,
    // f2 in Child and Other.
    for (auto [f, e] : {std::pair{f1, top}, {f1, grandchild}, {f2, child}, {f2, other}})
        c->execute(QStringLiteral("INSERT INTO Ent_File_Cross VALUES (%1, %2)").arg(f).arg(e));

    // One DELETE has to reach Child and Grand through the parent relation and their assignments
    // through the cross table. SQLite follows relations only on connections where foreign keys are
    // switched on, so this also tests Connection.
    c->execute(QStringLiteral("DELETE FROM Entries WHERE Ent_ID = %1").arg(top));
    EXPECT_EQ(Column(*c, QStringLiteral("SELECT Ent_Description FROM Entries ORDER BY Ent_ID")),
              (QStringList{QStringLiteral("datep"), QStringLiteral("Other")}));
    // Of four assignments three belonged to the deleted subtree. Only f2 in Other is left.
    EXPECT_EQ(Column(*c, QStringLiteral("SELECT EFC_File_ID || '-' || EFC_Ent_ID FROM Ent_File_Cross")),
              QStringList{QStringLiteral("%1-%2").arg(f2).arg(other)});
    EXPECT_EQ(count(QStringLiteral("File")), 2) << "documents stay when their categories go";
}

TEST_F(FullSchema, DeletingAFolderOrDocumentOrPhraseCascades)
{
    const auto d = insert(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/docs/')"));
    const auto f = insert(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('a.txt', %1)").arg(d));
    const auto g = insert(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('b.txt', %1)").arg(d));
    const auto e = insert(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('E')"));
    const auto p = insert(QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('rechnung')"));
    const auto q = insert(QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('steuer')"));
    // Both documents get the category and both phrases, which makes 2 rows in Ent_File_Cross and 4
    // in SP_File_Cross. The counts below go down from there.
    for (auto file : {f, g}) {
        c->execute(QStringLiteral("INSERT INTO Ent_File_Cross VALUES (%1, %2)").arg(file).arg(e));
        c->execute(QStringLiteral("INSERT INTO SP_File_Cross VALUES (%1, %2)").arg(file).arg(p));
        c->execute(QStringLiteral("INSERT INTO SP_File_Cross VALUES (%1, %2)").arg(file).arg(q));
    }
    c->execute(QStringLiteral("DELETE FROM SearchPhrase WHERE SP_ID = %1").arg(q));
    // Phrase q was linked to both documents, so 4 - 2 = 2 links remain, both to phrase p.
    EXPECT_EQ(count(QStringLiteral("SP_File_Cross")), 2);
    c->execute(QStringLiteral("DELETE FROM File WHERE File_ID = %1").arg(f));
    // With document f gone, only document g keeps its one assignment and its one phrase link.
    EXPECT_EQ(count(QStringLiteral("Ent_File_Cross")), 1);
    EXPECT_EQ(count(QStringLiteral("SP_File_Cross")), 1);
    // This cascade runs over two levels: the folder takes document g with it, and g takes its
    // assignment and phrase link.
    c->execute(QStringLiteral("DELETE FROM Dir WHERE Dir_ID = %1").arg(d));
    EXPECT_EQ(count(QStringLiteral("File")), 0);
    EXPECT_EQ(count(QStringLiteral("Ent_File_Cross")), 0);
    EXPECT_EQ(count(QStringLiteral("SP_File_Cross")), 0);
    // Cascades run from parent to child only. Phrase p has lost its last document but stays.
    EXPECT_EQ(count(QStringLiteral("SearchPhrase")), 1);
}

TEST_F(FullSchema, ChangedIdsCascadeToTheirChildren)
{
    const auto d = insert(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/docs/')"));
    const auto f = insert(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('a.txt', %1)").arg(d));
    const auto e = insert(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('E')"));
    insert(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES ('Sub', %1)").arg(e));
    c->execute(QStringLiteral("INSERT INTO Ent_File_Cross VALUES (%1, %2)").arg(f).arg(e));
    // 500 and 77 are numbers not yet in use. The new category number must arrive in two places,
    // the parent column of Sub and the assignment, the new folder number in the document. Without
    // ON UPDATE CASCADE SQLite would refuse these updates, because children still refer to the old
    // numbers.
    c->execute(QStringLiteral("UPDATE Entries SET Ent_ID = 500 WHERE Ent_ID = %1").arg(e));
    c->execute(QStringLiteral("UPDATE Dir SET Dir_ID = 77 WHERE Dir_ID = %1").arg(d));
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_ParentID = 500")), 1);
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM Ent_File_Cross WHERE EFC_Ent_ID = 500")), 1);
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM File WHERE File_Dir_ID = 77")), 1);
}

TEST_F(FullSchema, OrphansAndDuplicatesAreRefused)
{
    // One row of each kind is stored first, so that every duplicate below has something to collide
    // with. No row has the number 999, which the orphan cases use.
    const auto d = insert(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/docs/')"));
    const auto f = insert(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('a.txt', %1)").arg(d));
    const auto e = insert(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('E')"));
    insert(QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('straße')"));
    c->execute(QStringLiteral("INSERT INTO Ent_File_Cross VALUES (%1, %2)").arg(f).arg(e));
    insert(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_DateCode) VALUES ('2006', '2006')"));

    // Each refusal stands for one kind of constraint: Duplicate for a unique index or key, Orphan
    // for a relation, Unfolded for a CHECK on the text.
    enum class Outcome { Accepted, Duplicate, Orphan, Unfolded };
    struct Case {
        QString sql;
        Outcome outcome;
    };
    const Case cases[] = {
        {QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('x', 999)"), Outcome::Orphan},
        {QStringLiteral("INSERT INTO Ent_File_Cross VALUES (%1, 999)").arg(f), Outcome::Orphan},
        {QStringLiteral("INSERT INTO Ent_File_Cross VALUES (999, %1)").arg(e), Outcome::Orphan},
        {QStringLiteral("INSERT INTO SP_File_Cross VALUES (%1, 999)").arg(f), Outcome::Orphan},
        {QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES ('x', 999)"), Outcome::Orphan},
        {QStringLiteral("INSERT INTO Ent_File_Cross VALUES (%1, %2)").arg(f).arg(e), Outcome::Duplicate},
        {QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/docs/')"), Outcome::Duplicate},
        {QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('a.txt', %1)").arg(d), Outcome::Duplicate},
        {QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_DateCode) VALUES ('x', '2006')"), Outcome::Duplicate},
        // A phrase is stored folded: one in another case never gets in, a folded one only once.
        {QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('STRAßE')"), Outcome::Unfolded},
        {QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('Straße')"), Outcome::Unfolded},
        {QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('straße')"), Outcome::Duplicate},
        {QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('strasse')"), Outcome::Accepted},
        {QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('A.txt', %1)").arg(d), Outcome::Accepted},
    };
    // A refused statement leaves no row behind, so the cases do not disturb each other. "strasse"
    // is accepted beside "straße" because folding changes only the case and does not turn ß into
    // ss; "A.txt" is accepted beside "a.txt" because document names differ by case.
    for (const Case& k : cases) {
        try {
            c->execute(k.sql);
            EXPECT_EQ(k.outcome, Outcome::Accepted) << "accepted: " << k.sql.toStdString();
        } catch (const SqliteError& err) {
            // Each property is compared with the expected outcome in both directions. For an
            // orphan the relation test must be true and the other two false, so a statement
            // refused for the wrong reason fails as well.
            EXPECT_EQ(err.isUniqueViolation(), k.outcome == Outcome::Duplicate) << k.sql.toStdString() << " code " << err.extendedCode();
            EXPECT_EQ(err.isForeignKeyViolation(), k.outcome == Outcome::Orphan) << k.sql.toStdString() << " code " << err.extendedCode();
            EXPECT_EQ(err.extendedCode() == SQLITE_CONSTRAINT_CHECK, k.outcome == Outcome::Unfolded) << k.sql.toStdString() << " code " << err.extendedCode();
        }
    }
}

// The unique index on Ent_DateCode must not get in the way of ordinary categories, which have no
// code. The date root has one, so it is not among the 5.
TEST_F(FullSchema, ManyCategoriesWithoutDateCodeCoexist)
{
    for (int i = 0; i < 5; ++i)
        c->execute(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('Same')"));
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_DateCode IS NULL")), 5);
}

TEST_F(FullSchema, FolderCaseMattersButCategoryCaptionsCompareWithoutCase)
{
    c->execute(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/home/u/Docs/')"));
    // Folder names differing only in case are different folders on a case-sensitive file system,
    // so the unique index must keep them apart.
    EXPECT_NO_THROW(c->execute(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/home/u/docs/')")));
    c->execute(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('Übersicht')"));
    // The schema names no collation of the program; its statements compare through it.
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_Description = 'übersicht' "
                                           "COLLATE UNICODE_NOCASE")), 1);
}

TEST_F(FullSchema, TextLimitsHoldInTheFileAndFolderPathsMayBeLong)
{
    // One slash, 4094 letters and one more slash make 4096 characters, the longest folder name
    // accepted. The x added below makes it 4097.
    const QString longFolder = QLatin1Char('/') + QString(4094, QLatin1Char('d')) + QLatin1Char('/');
    Statement dir(*c, QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES (?)"));
    dir.bindText(1, longFolder);
    EXPECT_NO_THROW(dir.execute());
    // The statement is used a second time with a new value, so only the length differs between the
    // accepted and the refused insert.
    dir.bindText(1, longFolder + QLatin1Char('x'));
    EXPECT_THROW(dir.execute(), SqliteError);

    struct Case {
        const char* table;
        const char* column;
        int limit;
    };
    const Case cases[] = {{"Entries", "Ent_Description", 255}, {"Entries", "Ent_DateCode", 8},
                          {"SearchPhrase", "SP_SearchPhrase", 255}, {"INI", "DBDesc", 255},
                          {"INI", "DefaultDataDir", 4096}, {"INI", "DBID", 50}};
    for (const Case& k : cases) {
        // Only the tested column is filled and the others stay NULL, so the limit is what decides.
        // The texts also satisfy the other rules: neither the symbol nor the letter a is changed
        // by folding a phrase, and no value occurs twice in a unique column.
        Statement st(*c, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(QLatin1String(k.table), QLatin1String(k.column)));
        // Characters are code points: a limit's worth of a non-BMP letter still fits.
        st.bindText(1, QString::fromUtf16(u"𝄞").repeated(k.limit));
        // The symbol takes two UTF-16 units in a QString, so 255 of them have a size() of 510. A
        // limit counted in units would refuse this text.
        EXPECT_NO_THROW(st.execute()) << k.column;
        // One character over the limit is refused even though the text is plain ASCII: 256 for a
        // caption, 9 for a date code.
        st.bindText(1, QString(k.limit + 1, QLatin1Char('a')));
        EXPECT_THROW(st.execute(), SqliteError) << k.column;
    }
}

// The program's own check must agree with the limits in the file. Eight symbols are 16 UTF-16
// units but pass a limit of 8, and an empty text passes as well.
TEST(TextLength, CheckNamesTheFieldAndCountsCharacters)
{
    EXPECT_NO_THROW(CheckTextLength(QString(255, QLatin1Char('x')), MaxTextLength, QStringLiteral("Beschreibung")));
    EXPECT_NO_THROW(CheckTextLength(QString::fromUtf16(u"𝄞").repeated(8), MaxDateCodeLength, QStringLiteral("Datum")));
    EXPECT_NO_THROW(CheckTextLength(QString(), MaxTextLength, QStringLiteral("Beschreibung")));
    try {
        CheckTextLength(QString(256, QLatin1Char('x')), MaxTextLength, QStringLiteral("Beschreibung"));
        FAIL() << "an overlong text passed";
    } catch (const EFehler& e) {
        // The user has to learn which field is too long and how much it may hold, so the message
        // must contain both the field name and the limit.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Beschreibung")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("255")));
    }
}

TEST_F(FullSchema, CompactedCopyKeepsKeyRowsRelationsAndNumbering)
{
    const auto d = insert(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/docs/')"));
    Statement add(*c, QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES (?, ?, ?)"));
    // 400 rows with 200 characters each fill enough pages that the later deletion leaves visible
    // free space in the file.
    for (int i = 0; i < 400; ++i) {
        add.bindText(1, QStringLiteral("f%1.txt").arg(i));
        add.bindInt64(2, d);
        add.bindText(3, QString(200, QLatin1Char('x')));
        add.execute();
    }
    const auto e = insert(QStringLiteral("INSERT INTO Entries (Ent_Description) VALUES ('E')"));
    // Documents 391 to 400 are assigned, and the next statement deletes everything above 10. The
    // assignments go with their documents, while rows 1 to 10 remain.
    c->execute(QStringLiteral("INSERT INTO Ent_File_Cross SELECT File_ID, %1 FROM File WHERE File_ID > 390").arg(e));
    c->execute(QStringLiteral("DELETE FROM File WHERE File_ID > 10"));
    c.reset();

    const QString copy = dir.file(QStringLiteral("Kartov.$$$"));
    kv::db::CompactInto(path, copy, kKey);
    // Deleting rows leaves free pages inside the file. The copy holds only the pages still in use,
    // so it must be smaller.
    EXPECT_LT(QFileInfo(copy).size(), QFileInfo(path).size());
    // The copy has to be encrypted with the same key as its source; opening it with another one
    // fails.
    EXPECT_THROW(Connection(copy, QStringLiteral("other key")), SqliteError);
    Connection small(copy, kKey);
    Connection big(path, kKey);
    EXPECT_EQ(SchemaText(small), SchemaText(big));
    EXPECT_EQ(CountRows(small, QStringLiteral("SELECT count(*) FROM File")), 10);
    // The date root and category E.
    EXPECT_EQ(CountRows(small, QStringLiteral("SELECT count(*) FROM Entries")), 2);
    // Numbers of deleted rows are not handed out again after compaction.
    small.execute(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID) VALUES ('new', %1)").arg(d));
    // The highest number ever given was 400, so the new row gets 401 although 10 is the largest
    // one left. Counting on from the largest existing row would give 11, so the copy must carry
    // over SQLite's stored counter as well.
    EXPECT_EQ(small.lastInsertRowId(), 401);
    small.execute(QStringLiteral("DELETE FROM Dir"));
    EXPECT_EQ(CountRows(small, QStringLiteral("SELECT count(*) FROM File")), 0) << "relations still cascade";

    // The source still has its folder row, while the one in the copy was deleted above. If this
    // call had overwritten the copy despite the error, the count below would be 1 instead of 0.
    EXPECT_THROW(kv::db::CompactInto(path, copy, kKey), SqliteError) << "an existing destination is refused";
    EXPECT_EQ(CountRows(small, QStringLiteral("SELECT count(*) FROM Dir")), 0);
}
