// Adding, renaming, reading and rewriting, moving and deleting categories.
#include "EntryStoreFixture.h"

#include "database/engine/SqliteError.h"

using namespace kvdbtest;

namespace {

// Drives AddEntry, RenameEntry, AccessEntry and DeleteEntry and compares the results with the
// table itself. AccessEntry works both ways: with false it fills a record from the row named by
// its EntID, with true it writes description and parent back. The tests therefore read a record,
// change it and then write it, so that fields they do not mean to change keep their values. Stored
// reads a single value past the store; Snapshot and EntryCount show that refused calls changed
// nothing.
class EntryStoreWriteTest : public EntryStoreTest {
protected:
    // The expression goes into the SQL as it stands, so it can be a column or a calculation such
    // as typeof(...). If no row has the id, value(0) gives an empty string instead of failing.
    QString Stored(int32_t id, const char* expression)
    {
        return Column(db->Db(), QStringLiteral("SELECT %1 FROM Entries WHERE Ent_ID = %2")
                                    .arg(QString::fromLatin1(expression))
                                    .arg(id))
            .value(0);
    }
};

TEST_F(EntryStoreWriteTest, AddStoresNullForTopLevelAndNoDateCode)
{
    const TEntryInfo top = db->AddEntry(0, QStringLiteral("Fotos"), QString());
    EXPECT_EQ(top.Kind, 2);
    EXPECT_EQ(top.ServerID, kServerID);
    // The date root is made together with the database, so a category added later has a higher id.
    EXPECT_GT(top.EntID, dateRoot);
    EXPECT_EQ(top.ParentID, 0);
    EXPECT_EQ(top.Description, QStringLiteral("Fotos"));
    EXPECT_TRUE(top.DateCode.isEmpty());
    // typeof tells NULL from 0 and from empty text, which the record itself does not: it shows
    // parent 0 and an empty date code.
    EXPECT_EQ(Stored(top.EntID, "typeof(Ent_ParentID) || ',' || typeof(Ent_DateCode)"), QStringLiteral("null,null"));

    const TEntryInfo child = db->AddEntry(top.EntID, QString(), QStringLiteral("X1"));
    EXPECT_EQ(child.ParentID, top.EntID);
    EXPECT_EQ(child.DateCode, QStringLiteral("X1"));
    // An empty description is an empty text, not NULL.
    EXPECT_EQ(Stored(child.EntID, "typeof(Ent_Description)"), QStringLiteral("text"));
}

TEST_F(EntryStoreWriteTest, AddPassesDatabaseErrorsUp)
{
    const int before = EntryCount();
    try {
        // The date root already holds the code "datep", so the unique index on date codes refuses
        // a second one.
        db->AddEntry(0, QStringLiteral("zweites Datum"), QStringLiteral("datep"));
        ADD_FAILURE() << "a second date code was stored";
    } catch (const kv::db::SqliteError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    try {
        db->AddEntry(9999, QStringLiteral("verwaist"), QString());
        ADD_FAILURE() << "a category under a missing parent was stored";
    } catch (const kv::db::SqliteError& e) {
        EXPECT_TRUE(e.isForeignKeyViolation());
    }
    EXPECT_EQ(EntryCount(), before);
}

TEST_F(EntryStoreWriteTest, TextsAreStoredAsTypedAndLimited)
{
    const int32_t id = Add(0, QStringLiteral("alt"));
    // Quotes and the semicolon would break a statement put together from text, and % and _ would
    // act as wildcards in a LIKE. The 255 times ä take 510 bytes in UTF-8, so the limit has to
    // count characters and not bytes.
    const QString texts[] = {
        QStringLiteral("Peter's \"Liste\""),
        QStringLiteral("'; DROP TABLE Entries; --"),
        QStringLiteral("100% _sicher_ \\ Ärger"),
        QString(255, QLatin1Char('x')),
        QString(255, QChar(0x00E4)),
    };
    for (const QString& text : texts) {
        db->RenameEntry(id, text);
        EXPECT_EQ(Stored(id, "Ent_Description"), text);

        TEntryInfo entry;
        entry.EntID = id;
        db->AccessEntry(entry, false);
        entry.Description = text + QStringLiteral("'");
        // The added quote would make the two texts of 255 characters one too long, so these are
        // written back unchanged.
        if (entry.Description.size() > 255)
            entry.Description = text;
        db->AccessEntry(entry, true);
        EXPECT_EQ(Stored(id, "Ent_Description"), entry.Description);

        const TEntryInfo added = db->AddEntry(0, text, QString());
        EXPECT_EQ(added.Description, text);
    }

    const QString tooLong(256, QLatin1Char('y'));
    const QString before = Stored(id, "Ent_Description");
    const int count = EntryCount();
    // One character above the limit must be refused by all three ways of writing a description.
    // The date code has a limit of its own: eight characters as in "20040315" are accepted
    // elsewhere, the nine at the end of this group are not.
    EXPECT_THROW(db->RenameEntry(id, tooLong), EFehler);
    TEntryInfo entry;
    entry.EntID = id;
    entry.Description = tooLong;
    EXPECT_THROW(db->AccessEntry(entry, true), EFehler);
    EXPECT_THROW(db->AddEntry(0, tooLong, QString()), EFehler);
    EXPECT_THROW(db->AddEntry(0, QStringLiteral("ok"), QStringLiteral("123456789")), EFehler);
    // The refusal has to come before anything is written: the old text is still there and no row
    // was added.
    EXPECT_EQ(Stored(id, "Ent_Description"), before);
    EXPECT_EQ(EntryCount(), count);
}

TEST_F(EntryStoreWriteTest, AccessEntryReadsAndWritesDescriptionAndParent)
{
    const int32_t a = Add(0, QStringLiteral("A"));
    const int32_t b = Add(0, QStringLiteral("B"));
    const int32_t day = db->FindOrCreateDateEntry(QStringLiteral("20040315"));

    TEntryInfo entry;
    entry.EntID = day;
    db->AccessEntry(entry, false);
    EXPECT_EQ(entry.Kind, 2);
    EXPECT_EQ(entry.ServerID, kServerID);
    EXPECT_EQ(entry.Description, QStringLiteral("20040315"));
    EXPECT_EQ(entry.DateCode, QStringLiteral("20040315"));
    EXPECT_NE(entry.ParentID, 0);

    // Rename and move in one write; the date code is never written.
    entry.Description = QStringLiteral("Geburtstag");
    entry.ParentID = b;
    entry.DateCode = QStringLiteral("x");
    db->AccessEntry(entry, true);
    // The new caption and parent have arrived, while the "x" put into the record's date code was
    // ignored.
    EXPECT_EQ(Stored(day, "Ent_Description || ',' || Ent_ParentID || ',' || Ent_DateCode"),
              QStringLiteral("Geburtstag,%1,20040315").arg(b));

    // Parent 0 is the top level.
    TEntryInfo top;
    top.EntID = a;
    db->AccessEntry(top, false);
    top.ParentID = 0;
    db->AccessEntry(top, true);
    // A parent of 0 must turn into NULL on writing too, as it does when a category is added.
    EXPECT_EQ(Stored(a, "typeof(Ent_ParentID)"), QStringLiteral("null"));

    // A missing category changes nothing but the kind, read or written.
    TEntryInfo missing;
    missing.EntID = 9999;
    missing.Description = QStringLiteral("bleibt");
    missing.ParentID = 3;
    const QStringList before = Snapshot();
    // Kind is set back to 0 before each call, so the 2 afterwards comes from that very call.
    // ServerID stays 0, whereas a read that finds its row fills it in.
    for (const bool write : {false, true}) {
        missing.Kind = 0;
        db->AccessEntry(missing, write);
        EXPECT_EQ(missing.Kind, 2);
        EXPECT_EQ(missing.Description, QStringLiteral("bleibt"));
        EXPECT_EQ(missing.ParentID, 3);
        EXPECT_EQ(missing.ServerID, 0);
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(EntryStoreWriteTest, MovingACategoryBelowItselfIsRefused)
{
    const int32_t a = Add(0, QStringLiteral("A"));
    const int32_t a1 = Add(a, QStringLiteral("A1"));
    const int32_t a1x = Add(a1, QStringLiteral("A1x"));
    const int32_t b = Add(0, QStringLiteral("B"));
    const QStringList before = Snapshot();

    // The category itself, its child and its grandchild: a check of the direct parent alone would
    // miss the last one, and the move would close a loop.
    for (const int32_t target : {a, a1, a1x}) {
        TEntryInfo entry;
        entry.EntID = a;
        db->AccessEntry(entry, false);
        entry.ParentID = target;
        try {
            db->AccessEntry(entry, true);
            ADD_FAILURE() << "moved below " << target;
        } catch (const EFehler& e) {
            // The message names the category being moved, not the target, so it is the same in all
            // three cases.
            EXPECT_EQ(e.message(), QStringLiteral("Die Kategorie \"A\" kann nicht unter sich selbst oder eine ihrer "
                                                  "Unterkategorien verschoben werden."));
        }
        EXPECT_EQ(Snapshot(), before);
    }

    // Moving below a sibling, or a child up to the top, is an ordinary move.
    TEntryInfo entry;
    entry.EntID = a;
    db->AccessEntry(entry, false);
    entry.ParentID = b;
    db->AccessEntry(entry, true);
    // The record is used again for another category. Reading it anew replaces the values left over
    // from A before only the parent is changed.
    entry.EntID = a1x;
    db->AccessEntry(entry, false);
    entry.ParentID = 0;
    db->AccessEntry(entry, true);
    // A took A1 along below B; A1x had been lifted out to the top level and no longer belongs to
    // them.
    EXPECT_EQ(Outline(), (QStringList{"A1x", "B", "B/A", "B/A/A1"}));
}

TEST_F(EntryStoreWriteTest, DeleteTakesTheSubtreeAndItsAssignments)
{
    const int32_t keep = Add(0, QStringLiteral("Keep"));
    const int32_t gone = Add(0, QStringLiteral("Gone"));
    const int32_t child = Add(gone, QStringLiteral("Child"));
    const int32_t grandchild = Add(child, QStringLiteral("Grandchild"));
    const int32_t d1 = AddFile(QStringLiteral("d1"));
    const int32_t d2 = AddFile(QStringLiteral("d2"));
    Assign(d1, gone);
    Assign(d1, keep);
    Assign(d2, child);
    Assign(d2, grandchild);

    db->DeleteEntry(gone);
    EXPECT_EQ(Outline(), (QStringList{"Keep [d1]"}));
    // Of the four assignments only d1 on Keep is left. d1 also hung on Gone, so the delete must go
    // by category and not by document.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Ent_File_Cross")), 1);
    // The documents themselves stay.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM File")), 2);

    const QStringList before = Snapshot();
    // Deleting an id that does not exist raises no error and changes nothing.
    db->DeleteEntry(9999);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(EntryStoreWriteTest, TreesDeeperThanTheCascadeLimitAreWalkedAndDeleted)
{
    // The engine nests cascading deletes at most 1000 levels deep.
    constexpr int kDepth = 1200;
    // One transaction around the 1200 inserts spares a separate commit for each; it has to be
    // closed before the walks and the delete below.
    db->BeginTrans(true);
    const int32_t root = Add(0, QStringLiteral("root"));
    int32_t leaf = root;
    for (int i = 0; i < kDepth; ++i)
        leaf = Add(leaf, QStringLiteral("n"));
    Assign(AddFile(QStringLiteral("d1")), leaf);
    db->CommitTrans(true);

    EXPECT_EQ(db->GetEntrySubtree(root).size(), kDepth + 1);
    // The path has 1201 captions, root and 1200 times n, joined by 1200 backslashes; no caption
    // contains one itself.
    EXPECT_EQ(db->GetEntryPath(leaf).count(QLatin1Char('\\')), kDepth);
    db->DeleteEntry(root);
    EXPECT_EQ(EntryCount(), 1); // the date root
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Ent_File_Cross")), 0);
}

TEST_F(EntryStoreWriteTest, AFailedDeleteKeepsTheAssignments)
{
    const int32_t gone = Add(0, QStringLiteral("Gone"));
    Add(gone, QStringLiteral("Child"));
    Assign(AddFile(QStringLiteral("d1")), gone);
    // The assignments go first; the category row then refuses to go.
    db->Db().execute(QStringLiteral("CREATE TRIGGER keep_gone BEFORE DELETE ON Entries WHEN OLD.Ent_Description = 'Gone' "
                                    "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    const QStringList before = Snapshot();
    EXPECT_THROW(db->DeleteEntry(gone), kv::db::SqliteError);
    // The assignment of d1, already deleted when the trigger struck, must be back, and Child must
    // still be there.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(db->Db().transactionDepth(), 0);
}

} // namespace
