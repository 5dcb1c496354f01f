// Nested transactions: savepoints inside, and the guard that rolls back its own level.
#include "DbTestSupport.h"

#include "database/engine/SqliteError.h"

#include <sqlcipher/sqlite3.h>

using kv::db::Connection;
using kv::db::SqliteError;
using kv::db::Transaction;
using namespace kvdbtest;

namespace {
// Each test starts with a new file and an empty table t, and works through one connection that
// counts its open levels. begin() adds a level, and commit() and rollback() end the innermost one.
// Only ending the outermost level decides what reaches the file, so work committed further in can
// still be lost. Transaction does the same by scope: it begins when constructed and rolls back
// when destroyed without a commit.
class EngineTransaction : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("t.krt"));
        c = Connection::createNew(path, kKey);
        c->execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    }
    void insert(int a) { c->execute(QStringLiteral("INSERT INTO t VALUES (%1)").arg(a)); }
    QStringList rows() { return Column(*c, QStringLiteral("SELECT a FROM t ORDER BY a")); }

    TempFolder dir;
    QString path;
    std::unique_ptr<Connection> c;
};
} // namespace

TEST_F(EngineTransaction, InnerRollbackKeepsOuterWork)
{
    c->begin();
    insert(1);
    c->begin();
    insert(2);
    EXPECT_EQ(c->transactionDepth(), 2);
    // This ends level 2 alone: row 2 goes, row 1 stays, and row 3 then joins the outer
    // transaction.
    c->rollback();
    insert(3);
    c->commit();
    EXPECT_EQ(c->transactionDepth(), 0);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(EngineTransaction, OuterRollbackDiscardsCommittedInnerWork)
{
    c->begin();
    insert(1);
    c->begin();
    insert(2);
    c->begin();
    insert(3);
    c->commit();
    c->commit();
    // The two commits bring the depth from 3 to 1, and this rollback takes all three rows with it.
    c->rollback();
    EXPECT_EQ(c->transactionDepth(), 0);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(EngineTransaction, WorkIsVisibleToOthersOnlyAfterTheOuterCommit)
{
    Connection other(path, kKey);
    c->begin();
    c->begin();
    insert(1);
    c->commit();
    // The count is read to its end, so other holds no read lock that would block the outer commit
    // below.
    EXPECT_EQ(CountRows(other, QStringLiteral("SELECT count(*) FROM t")), 0);
    c->commit();
    EXPECT_EQ(CountRows(other, QStringLiteral("SELECT count(*) FROM t")), 1);
}

TEST_F(EngineTransaction, GuardRollsBackOnlyItsOwnLevelWhenLeftByAnException)
{
    Transaction outer(*c);
    insert(1);
    try {
        Transaction inner(*c);
        insert(2);
        insert(-1);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    // The inner guard was destroyed while the exception unwound, before the handler ran, taking
    // rows 2 and -1 with it.
    EXPECT_EQ(c->transactionDepth(), 1);
    insert(4);
    outer.commit();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
}

TEST_F(EngineTransaction, GuardWithoutCommitLeavesNothing)
{
    {
        Transaction t(*c);
        insert(1);
    }
    EXPECT_EQ(c->transactionDepth(), 0);
    EXPECT_TRUE(rows().isEmpty());
    {
        Transaction t(*c);
        insert(2);
        // After a commit the destructor must leave the level alone, as a second ending would be an
        // unmatched one.
        t.commit();
    }
    EXPECT_EQ(rows(), QStringList{QStringLiteral("2")});
}

TEST_F(EngineTransaction, UnmatchedCommitOrRollbackIsRefused)
{
    EXPECT_THROW(c->commit(), SqliteError);
    EXPECT_THROW(c->rollback(), SqliteError);
    EXPECT_EQ(c->transactionDepth(), 0);
}

TEST_F(EngineTransaction, ClosingWithAnOpenTransactionDiscardsIt)
{
    c->begin();
    insert(1);
    // The connection is destroyed at depth 1, so row 1 was never committed.
    c.reset();
    Connection again(path, kKey);
    EXPECT_EQ(CountRows(again, QStringLiteral("SELECT count(*) FROM t")), 0);
}
