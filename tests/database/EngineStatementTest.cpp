// Prepared statements: binding, typed reads, and that a finished statement holds no lock.
#include "DbTestSupport.h"

#include "database/engine/SqliteError.h"

#include <QVariant>

#include <sqlcipher/sqlite3.h>

using kv::db::Connection;
using kv::db::OpenOptions;
using kv::db::SqliteError;
using kv::db::Statement;
using namespace kvdbtest;

namespace {
// GoogleTest builds a new fixture for each test, so every one starts with its own file and an
// empty table v. The tests prepare a Statement on c, bind values, run it with execute() or step(),
// and read columns of the current row. Two rules run through them: values can be read only while
// step() has delivered a row, and a statement that has ended or failed is reset, so it can be
// bound and run again and holds no lock, even while the object lives on.
class EngineStatement : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("s.krt"));
        c = Connection::createNew(path, kKey);
        c->execute(QStringLiteral("CREATE TABLE v (i INTEGER, big INTEGER, d REAL, s TEXT)"));
    }
    // Members are destroyed in reverse order, so the connection closes before dir goes. Keep c
    // below dir.
    TempFolder dir;
    QString path;
    std::unique_ptr<Connection> c;
};
} // namespace

TEST_F(EngineStatement, BoundValuesReadBackWithTheirTypes)
{
    const QString text = QStringLiteral("O'Brien \"quoted\" äöü 𝄞 ; DROP TABLE v");
    // Positions and names can be mixed: SQLite numbers :d as 3 and @s as 4, after the two plain
    // marks. Names are passed with their prefix character.
    Statement ins(*c, QStringLiteral("INSERT INTO v (i, big, d, s) VALUES (?, ?, :d, @s)"));
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    ins.bindInt(1, -2147483647 - 1);
    ins.bindInt64(2, 1LL << 40);
    ins.bindDouble(":d", 38000.75);
    ins.bindText("@s", text);
    EXPECT_EQ(ins.execute(), 1);
    EXPECT_EQ(c->lastInsertRowId(), 1);

    Statement sel(*c, QStringLiteral("SELECT i, big, d, s FROM v"));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.intValue(0), -2147483647 - 1);
    // The column was selected as big, so names are found regardless of case.
    EXPECT_EQ(sel.int64Value(QStringLiteral("BIG")), 1LL << 40);
    EXPECT_DOUBLE_EQ(sel.doubleValue(QStringLiteral("d")), 38000.75);
    EXPECT_EQ(sel.textValue(QStringLiteral("s")), text);
    // Column 1 holds 1099511627776. The narrow read must throw, as cutting it to 32 bits would
    // give a plausible but wrong 0.
    EXPECT_THROW(sel.intValue(1), SqliteError) << "a 64-bit value read as 32 bits";
    EXPECT_THROW(sel.textValue(QStringLiteral("nothere")), SqliteError);
    EXPECT_FALSE(sel.step());
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'v'")), 1);
}

TEST_F(EngineStatement, TextReadsBackWhereverItsFirstNonAsciiByteIs)
{
    // ASCII texts are read from the stored bytes, eight at a time: one byte of another text
    // in any place of a word, or of the rest after the last whole word, must take the full path.
    Statement ins(*c, QStringLiteral("INSERT INTO v (i, s) VALUES (?, ?)"));
    QStringList texts;
    // Lengths 0 to 19 cover texts shorter than a word, exactly one and two words (8 and 16), and
    // every remainder from 1 to 7.
    for (int length = 0; length <= 19; ++length) {
        const QString ascii = QStringLiteral("abcdefghijklmnopqrst").left(length);
        texts << ascii;
        for (int at = 0; at < length; ++at) {
            // In UTF-8 the first two take two bytes and the third takes three. U+0080 is the
            // lowest character outside ASCII, the edge of the test for it.
            for (const QChar other : {QChar(0xE4), QChar(0x80), QChar(0x20AC)})
                texts << QString(ascii).replace(at, 1, other);
        }
    }
    // A read that stops at the first zero byte would return an empty text here, so the stored
    // length has to be used.
    texts << QString(QChar(0)) + QStringLiteral("after a NUL ü");
    // Column i keeps the list index, so the sorted read below can be compared with the whole list
    // at once.
    for (qsizetype k = 0; k < texts.size(); ++k) {
        ins.bindInt(1, int(k));
        ins.bindText(2, texts[k]);
        ins.execute();
    }
    EXPECT_EQ(Column(*c, QStringLiteral("SELECT s FROM v ORDER BY i")), texts);
    // Numbers and the statement's own literals read as their text.
    Statement literal(*c, QStringLiteral("SELECT 'abc', 'äbc', 12, 1.5, x'41'"));
    ASSERT_TRUE(literal.step());
    EXPECT_EQ(literal.textValue(0), QStringLiteral("abc"));
    EXPECT_EQ(literal.textValue(1), QStringLiteral("äbc"));
    EXPECT_EQ(literal.textValue(2), QStringLiteral("12"));
    EXPECT_EQ(literal.textValue(3), QStringLiteral("1.5"));
    // The blob's single byte 0x41 is the letter A: its bytes are taken as text.
    EXPECT_EQ(literal.textValue(4), QStringLiteral("A"));
}

TEST_F(EngineStatement, NullReadsAsZeroOrEmptyAndEmptyTextIsNotNull)
{
    Statement ins(*c, QStringLiteral("INSERT INTO v (i, big, d, s) VALUES (?, ?, ?, ?)"));
    ins.bindNull(1);
    ins.bindNull(2);
    ins.bindNull(3);
    // A null QString is stored as NULL, while the empty but non-null text bound for the second row
    // must be stored as ''.
    ins.bindText(4, QString());
    ins.execute();
    // Parameters 2 and 3 are not bound again and stay NULL, since SQLite treats an unbound
    // parameter as NULL and a reset keeps earlier bindings.
    ins.bindInt(1, 5);
    ins.bindText(4, QStringLiteral(""));
    ins.execute();

    Statement sel(*c, QStringLiteral("SELECT i, big, d, s FROM v ORDER BY rowid"));
    ASSERT_TRUE(sel.step());
    for (int col = 0; col < 4; ++col)
        EXPECT_TRUE(sel.isNull(col)) << col;
    EXPECT_EQ(sel.intValue(0), 0);
    EXPECT_EQ(sel.int64Value(1), 0);
    EXPECT_EQ(sel.doubleValue(2), 0.0);
    EXPECT_TRUE(sel.textValue(3).isEmpty());
    ASSERT_TRUE(sel.step());
    EXPECT_FALSE(sel.isNull(3)) << "an empty text was stored as NULL";
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM v WHERE s IS NULL")), 1);
}

TEST_F(EngineStatement, StatementRunsAgainAfterItsEnd)
{
    Statement ins(*c, QStringLiteral("INSERT INTO v (i) VALUES (?)"));
    // SQLite refuses to bind to a statement that is still running, so execute() has to leave it
    // reset for the next round. The sum below is 1 + 2 + 3 = 6.
    for (int i = 1; i <= 3; ++i) {
        ins.bindInt(1, i);
        ins.execute();
    }
    Statement sum(*c, QStringLiteral("SELECT sum(i) FROM v"));
    // The step() that returns false also rewinds, so the second round delivers the row again
    // without an explicit reset.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(sum.step());
        EXPECT_EQ(sum.intValue(0), 6);
        EXPECT_FALSE(sum.step());
    }
}

TEST_F(EngineStatement, BadTextIsRefusedWithItsCode)
{
    struct Case {
        const char* sql;
        int code;
    };
    // SQLite itself reports the syntax error and the missing table. It compiles only the first
    // statement of a text and accepts a blank one as no statement at all, so the three
    // SQLITE_MISUSE cases depend on a check in Statement; without it, a second statement would be
    // silently dropped.
    const Case cases[] = {
        {"SELEC 1", SQLITE_ERROR},
        {"SELECT 1; SELECT 2", SQLITE_MISUSE},
        {"SELECT 1; DROP TABLE v", SQLITE_MISUSE},
        {"   ", SQLITE_MISUSE},
        {"SELECT * FROM nowhere", SQLITE_ERROR},
    };
    for (const Case& k : cases) {
        try {
            Statement st(*c, QString::fromLatin1(k.sql));
            ADD_FAILURE() << "accepted: " << k.sql;
        } catch (const SqliteError& e) {
            EXPECT_EQ(e.primaryCode(), k.code) << k.sql;
        }
    }
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'v'")), 1);
    // A trailing semicolon and comment are not a second statement.
    EXPECT_NO_THROW(Statement(*c, QStringLiteral("SELECT 1; -- done")));
    // Parameters count from 1, unlike columns, which count from 0, so 2 is past the only one.
    EXPECT_THROW(Statement(*c, QStringLiteral("SELECT ?")).bindInt(2, 1), SqliteError);
    EXPECT_THROW(Statement(*c, QStringLiteral("SELECT :a")).bindInt(":b", 1), SqliteError);
}

TEST_F(EngineStatement, ReadingWithoutARowIsAnError)
{
    Statement sel(*c, QStringLiteral("SELECT i FROM v"));
    EXPECT_THROW(sel.intValue(0), SqliteError);
    EXPECT_FALSE(sel.step());
    EXPECT_THROW(sel.intValue(0), SqliteError);
}

TEST_F(EngineStatement, FinishedQueryLeavesNoLockOnTheSharedFile)
{
    c->execute(QStringLiteral("INSERT INTO v (i) VALUES (1)"));
    c->execute(QStringLiteral("INSERT INTO v (i) VALUES (2)"));
    OpenOptions quick;
    quick.busyTimeoutMs = 50;
    Connection other(path, kKey, quick);

    Statement sel(*c, QStringLiteral("SELECT i FROM v"));
    ASSERT_TRUE(sel.step()); // a query in the middle of its rows holds a read lock
    other.begin();
    other.execute(QStringLiteral("INSERT INTO v (i) VALUES (3)"));
    // In delete-journal mode a writer can prepare its changes beside a reader, but the commit
    // needs the file to itself. It waits 50 ms for sel and then gives up.
    EXPECT_THROW(other.commit(), SqliteError);
    EXPECT_EQ(other.transactionDepth(), 1) << "a busy commit keeps the transaction for a retry or rollback";

    // sel is still alive after this loop. Reaching the end of its rows is what frees the read
    // lock, and the same commit then succeeds when tried again.
    while (sel.step()) {
    }
    EXPECT_NO_THROW(other.commit());
    EXPECT_EQ(CountRows(*c, QStringLiteral("SELECT count(*) FROM v")), 3);
}

TEST_F(EngineStatement, FailedStepLeavesNoLockAndReportsTheConstraint)
{
    c->execute(QStringLiteral("CREATE UNIQUE INDEX u ON v (i)"));
    c->execute(QStringLiteral("INSERT INTO v (i) VALUES (1)"));
    Statement ins(*c, QStringLiteral("INSERT INTO v (i) VALUES (?)"));
    ins.bindInt(1, 1);
    try {
        ins.execute();
        FAIL() << "duplicate accepted";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.extendedCode();
        // The primary code is the same for all constraints. Only the extended one tells a
        // duplicate from, say, a missing parent row.
        EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_UNIQUE);
    }
    OpenOptions quick;
    quick.busyTimeoutMs = 50;
    Connection other(path, kKey, quick);
    // ins still exists here, so this insert succeeds only if the failed step was reset. The value
    // 2 keeps clear of the unique index.
    EXPECT_NO_THROW(other.execute(QStringLiteral("INSERT INTO v (i) VALUES (2)")));
}

// Two columns read as one text give what the two reads give joined, whatever their kinds: the
// one-piece path for ASCII must not differ from the general one at its edges.
TEST_F(EngineStatement, JoinedTextIsTheTwoReadsJoined)
{
    // The columns have no declared type, so 42 and 2.5 stay numbers. A TEXT column would turn them
    // into text on insert and the number cases would test nothing.
    c->execute(QStringLiteral("CREATE TABLE p (a, b)"));
    Statement ins(*c, QStringLiteral("INSERT INTO p (a, b) VALUES (?, ?)"));
    const auto text = [](const char* s) { return QVariant(QString::fromUtf8(s)); };
    const QList<std::pair<QVariant, QVariant>> rows = {
        {text("/home/anna/docs/"), text("letter.pdf")},
        {text("/home/anna/Bücher/"), text("letter.pdf")}, // non-ASCII before
        {text("/home/anna/"), text("Straße 𝄞.txt")},      // and after
        {text(""), text("x")},
        {text("dir/"), text("")},
        {QVariant(), text("only the name")},
        {text("only the folder/"), QVariant()},
        {QVariant(), QVariant()},
        {QVariant(42), text(".pdf")}, // a number reads as its text
        {text("size "), QVariant(2.5)},
    };
    for (const auto& [a, b] : rows) {
        for (int k = 0; k < 2; ++k) {
            const QVariant& v = k == 0 ? a : b;
            if (!v.isValid())
                ins.bindNull(k + 1);
            else if (v.typeId() == QMetaType::Int)
                ins.bindInt(k + 1, v.toInt());
            else if (v.typeId() == QMetaType::Double)
                ins.bindDouble(k + 1, v.toDouble());
            else
                ins.bindText(k + 1, v.toString());
        }
        ins.execute();
    }
    Statement sel(*c, QStringLiteral("SELECT a, b FROM p ORDER BY rowid"));
    int seen = 0;
    while (sel.step()) {
        const QString joined = sel.joinedTextValue(0, 1);
        EXPECT_EQ(joined, sel.textValue(0) + sel.textValue(1)) << seen;
        // Swapping the columns puts each NULL, empty or non-ASCII part on the other side too.
        EXPECT_EQ(sel.joinedTextValue(1, 0), sel.textValue(1) + sel.textValue(0)) << seen;
        ++seen;
    }
    EXPECT_EQ(seen, rows.size());
    EXPECT_THROW(sel.joinedTextValue(0, 1), SqliteError) << "no current row";
}
