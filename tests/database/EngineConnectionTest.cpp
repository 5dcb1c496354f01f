// Opening, keying and the open modes of a connection, on real files.
#include "DbTestSupport.h"

#include "database/engine/EngineProbe.h"
#include "database/engine/SqliteError.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using kv::db::Connection;
using kv::db::OpenOptions;
using kv::db::SqliteError;
using kv::db::Statement;
using namespace kvdbtest;

// The file-based tests create a database, reopen it through Connection with one thing changed,
// such as the key, an OpenOptions field or the file's permissions, and check the SqliteError that
// results or the bytes left on disk. Reopening matters because the constructor has to apply the
// key, the open mode and the per-connection settings each time, and has to fail itself instead of
// leaving the error to the first query. The tests share no state except the helpers and kKey, so
// they can run in any order.
TEST(EngineConnection, EngineIsAvailableWithEncryption)
{
    EXPECT_TRUE(kv::db::EngineAvailable());
}

TEST(EngineConnection, FileIsEncryptedAndOnlyTheRightKeyOpensIt)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("a.krt"));
    {
        auto c = Connection::createNew(path, kKey);
        c->execute(QStringLiteral("CREATE TABLE secret (x TEXT)"));
        c->execute(QStringLiteral("INSERT INTO secret VALUES ('plain words here')"));
    }
    // The inner scope has closed the creating connection, so the raw bytes are read from a file
    // nobody holds open.
    const QByteArray bytes = FileBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    // An unencrypted SQLite file begins with this text. The next check looks past the header, at
    // the stored row itself.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("plain words here"));

    Connection ok(path, kKey);
    EXPECT_EQ(CountRows(ok, QStringLiteral("SELECT count(*) FROM secret")), 1);

    // SQLite opens a file without reading it, so a bad key shows up only at the first page read.
    // The constructor must force that read: both a wrong key and a null one have to fail here,
    // before any query.
    for (const QString& key : {QStringLiteral("wrong key"), QString()}) {
        try {
            Connection bad(path, key);
            FAIL() << "opened with key " << key.toStdString();
        } catch (const SqliteError& e) {
            EXPECT_NE(e.primaryCode(), SQLITE_OK);
            EXPECT_TRUE(e.message().contains(path));
        }
    }
}

TEST(EngineConnection, MissingFileIsRefusedAndNotCreated)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("missing.krt"));
    // SQLite can create a missing file on a read-write open, so both modes are tried, and the
    // check after the loop proves that neither attempt left an empty file behind.
    for (bool readOnly : {false, true}) {
        OpenOptions o;
        o.readOnly = readOnly;
        EXPECT_THROW(Connection(path, kKey, o), SqliteError);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(EngineConnection, CreateNewRefusesAnExistingFileAndLeavesItAlone)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("a.krt"));
    MakeSimpleFile(path);
    const QByteArray before = FileBytes(path);
    EXPECT_THROW(Connection::createNew(path, kKey), SqliteError);
    EXPECT_EQ(FileBytes(path), before);
}

TEST(EngineConnection, EveryConnectionEnforcesForeignKeysAndUsesTheDeleteJournal)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("a.krt"));
    {
        auto c = Connection::createNew(path, kKey);
        c->execute(QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY)"));
        c->execute(QStringLiteral("CREATE TABLE k (pid INTEGER REFERENCES p (id))"));
    }
    // SQLite does not store the foreign_keys setting in the file. A second connection therefore
    // shows that opening sets it, not just createNew.
    Connection c(path, kKey);
    EXPECT_EQ(Column(c, QStringLiteral("PRAGMA foreign_keys")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Column(c, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("delete")});
    try {
        // Table p is empty, so 7 has no parent row. With enforcement off, SQLite would accept this
        // insert without a word.
        c.execute(QStringLiteral("INSERT INTO k VALUES (7)"));
        FAIL() << "an orphan row was accepted";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.extendedCode();
    }
}

TEST(EngineConnection, ReadOnlyConnectionsRefuseWrites)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("a.krt"));
    MakeSimpleFile(path);
    const QByteArray before = FileBytes(path);

    OpenOptions readOnly;
    readOnly.readOnly = true;
    OpenOptions cd;
    // Only immutable is set here, readOnly keeps its default, and the connection must still report
    // itself as read-only.
    cd.immutable = true;
    for (const OpenOptions& o : {readOnly, cd}) {
        Connection c(path, kKey, o);
        EXPECT_TRUE(c.isReadOnly());
        EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM t")), 0);
        try {
            c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'x')"));
            FAIL() << "a read-only connection wrote";
        } catch (const SqliteError& e) {
            EXPECT_EQ(e.primaryCode(), SQLITE_READONLY);
        }
    }
    EXPECT_EQ(FileBytes(path), before);
}

TEST(EngineConnection, ImmutableOpenHandlesPathsThatNeedEscaping)
{
    TempFolder dir;
    // SQLite takes immutable as a URI parameter, and in a URI '#' starts the fragment, '?' the
    // parameters and '%' an escape. Passed on unescaped, this name would end after "CD ".
    const QString path = dir.file(QStringLiteral("CD #1 ?50% Größe.krt"));
    MakeSimpleFile(path);
    OpenOptions cd;
    cd.immutable = true;
    Connection c(path, kKey, cd);
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM t")), 0);
}

TEST(EngineConnection, ReadWriteOpenOfAWriteProtectedFileFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to write-protected files";
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("a.krt"));
    MakeSimpleFile(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // Asked for read-write access, SQLite quietly falls back to read-only when the file is
    // write-protected. The constructor has to turn that into an error, or the caller would learn
    // of it only at the first write.
    try {
        Connection c(path, kKey);
        FAIL() << "a write-protected file opened read-write";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.primaryCode(), SQLITE_READONLY);
    }
    OpenOptions o;
    o.readOnly = true;
    EXPECT_NO_THROW(Connection(path, kKey, o));
}

TEST(EngineConnection, SecondWriterGetsBusyAfterTheTimeout)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("a.krt"));
    MakeSimpleFile(path);
    OpenOptions quick;
    quick.busyTimeoutMs = 50;
    Connection first(path, kKey, quick);
    Connection second(path, kKey, quick);
    first.begin();
    first.execute(QStringLiteral("INSERT INTO t VALUES (1, 'first')"));
    try {
        // The failure must come from begin() itself. A plain deferred BEGIN would succeed here and
        // hit the lock only at its first write, after the caller had started its work.
        second.begin();
        FAIL() << "two writers held the file at once";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.isBusy());
        EXPECT_EQ(e.primaryCode(), SQLITE_BUSY);
    }
    // A refused begin() must not count as a level. If the depth stayed at 1, the next begin()
    // would be a nested one and its commit would not reach the file.
    EXPECT_EQ(second.transactionDepth(), 0);
    first.commit();
    // Once the first writer is done the second one gets through.
    second.begin();
    second.execute(QStringLiteral("INSERT INTO t VALUES (2, 'second')"));
    second.commit();
    EXPECT_EQ(CountRows(first, QStringLiteral("SELECT count(*) FROM t")), 2);
}

TEST(EngineConnection, ExclusiveConnectionKeepsOthersOut)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("a.krt"));
    MakeSimpleFile(path);
    OpenOptions exclusive;
    exclusive.exclusive = true;
    exclusive.busyTimeoutMs = 50;
    OpenOptions quick;
    quick.busyTimeoutMs = 50;
    {
        Connection holder(path, kKey, exclusive);
        // This insert commits by itself, so an ordinary connection would have dropped its lock by
        // now. The exclusive one has to keep it until it is destroyed at the end of the scope.
        holder.execute(QStringLiteral("INSERT INTO t VALUES (1, 'x')"));
        EXPECT_THROW(Connection(path, kKey, quick), SqliteError);
    }
    EXPECT_NO_THROW(Connection(path, kKey, quick));
}

TEST(EngineConnection, PlainSqliteIsNeverLoaded)
{
    // Plain libsqlite3 exports the same symbols; loaded beside SQLCipher it could take over
    // calls and open files without encryption.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // On Linux this file lists the libraries mapped into the running process.
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray text = maps.readAll();
    EXPECT_FALSE(text.contains("libsqlite3.so"));
    EXPECT_FALSE(text.contains("libQt6Sql"));
    // This also guards the two checks above, which would pass on an empty text.
    EXPECT_TRUE(text.contains("libsqlcipher"));
}
