// Search phrases and document properties in a real database: phrases once each in lower case
// (full Unicode), the phrase rewrite as one step, malformed phrase lists, and cataloguing a
// document through its properties.
#include "DocumentStoreFixture.h"

#include "database/engine/SqliteError.h"

using namespace kvdbtest;

namespace {

class PhraseTest : public StoreFixture {
protected:
    // Reads the links straight from the tables, not through the module. The result is sorted by
    // text, so it cannot show the order in which phrases were stored.
    QStringList PhrasesOf(int32_t fileID)
    {
        return Texts(QStringLiteral("SELECT SP_SearchPhrase FROM SearchPhrase INNER JOIN SP_File_Cross "
                                    "ON SFC_SP_ID = SP_ID WHERE SFC_File_ID = %1 ORDER BY SP_SearchPhrase")
                         .arg(fileID));
    }
    // Builds the record for a write. A negative FileID from the lookup means the path is not
    // stored yet, and a new record takes its place. The description is overwritten in either case,
    // so leaving the argument out sends an empty one, not the stored one.
    TDokEigenschaften Props(const QString& path, const QStringList& phrases, const QString& description = {})
    {
        TDokEigenschaften p;
        p.FileInfo = module->GetFileInfoByPath(path);
        if (p.FileInfo.FileID < 0)
            p.FileInfo = Doc(path);
        p.FileInfo.Description = description;
        p.Phrases = phrases;
        return p;
    }
};

struct AddCase {
    const char* name;
    const char* existing; // phrase stored before, or ""
    const char* added;
    const char* stored;   // what SearchPhrase holds afterwards
    // True when adding must give back the ID of the existing phrase; false as well when nothing
    // was stored before.
    bool sameID;
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class AddPhraseTest : public PhraseTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddPhraseTest, StoredOnceInLowerCase)
{
    const AddCase& c = GetParam();
    // Without an existing phrase this stays 0. The new ID must be above 0, so the comparison below
    // then gives false, as sameID expects.
    const int32_t before = *c.existing ? module->AddSearchPhrase(QString::fromUtf8(c.existing)) : 0;
    const int32_t id = module->AddSearchPhrase(QString::fromUtf8(c.added));
    ASSERT_GT(id, 0);
    EXPECT_EQ(id == before, c.sameID);
    EXPECT_EQ(Texts(QStringLiteral("SELECT SP_SearchPhrase FROM SearchPhrase WHERE SP_ID = %1").arg(id)),
              QStringList{QString::fromUtf8(c.stored)});
    // The lookup has to fold case as well: "Tax" is stored as "tax" and must be found as "TAX".
    EXPECT_EQ(module->FindSearchPhrase(QString::fromUtf8(c.added).toUpper()), id);
}

// The last two cases need full Unicode folding. SQLite's built-in lower() changes ASCII letters
// only, so "ÄRGER" would become "Ärger" with its first letter still a capital, and would not match
// the stored "ärger".
INSTANTIATE_TEST_SUITE_P(
    Cases, AddPhraseTest,
    ::testing::Values(AddCase{"ExistingInOtherCase", "invoice", "Invoice", "invoice", true},
                      AddCase{"NewIsLowered", "", "Tax", "tax", false},
                      AddCase{"UmlautsFoldToo", "ärger", "ÄRGER", "ärger", true},
                      AddCase{"NewUnicodeIsLowered", "", "ΣΟΦΊΑ Öl", "σοφία öl", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhraseTest, UnknownAndBlankPhrases)
{
    EXPECT_EQ(module->FindSearchPhrase(QStringLiteral("none")), 0);
    // Null and blank text give 0 without an exception, while overlong text throws. The count at
    // the end shows that neither way stores a row.
    EXPECT_EQ(module->AddSearchPhrase(QString()), 0);
    EXPECT_EQ(module->AddSearchPhrase(QStringLiteral(" \t")), 0);
    EXPECT_THROW(module->AddSearchPhrase(QString(256, u'p')), EFehler);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SearchPhrase")), 0);
}

TEST_F(PhraseTest, RewriteReplacesTheLinksAndKeepsOldPhrases)
{
    const QString path = MakeFile(QStringLiteral("doc.txt"));
    TDokEigenschaften p = Props(path, {"a", "b"});
    module->AccessDokEigenschaften(p, true);
    const int32_t id = p.FileInfo.FileID;
    // The first write put the new ID into p. Props now finds the document by its path, so this
    // write goes to the same record instead of making a second one.
    p = Props(path, {"b", "c"});
    module->AccessDokEigenschaften(p, true);

    EXPECT_EQ(p.FileInfo.FileID, id);
    EXPECT_EQ(PhrasesOf(id), (QStringList{"b", "c"}));
    // "a" has lost its link but keeps its row: a rewrite changes a document's links and does not
    // clear away unused phrases.
    EXPECT_EQ(Texts(QStringLiteral("SELECT SP_SearchPhrase FROM SearchPhrase ORDER BY 1")),
              (QStringList{"a", "b", "c"}));
}

TEST_F(PhraseTest, MalformedListIsDeduplicatedAndBlanksSkipped)
{
    const QString path = MakeFile(QStringLiteral("doc.txt"));
    // Lowered, the seven entries are "alpha" three times, "beta" twice and two blanks, which
    // leaves two links and two phrases.
    TDokEigenschaften p = Props(path, {"Alpha", "ALPHA", "", "  ", "beta", "Beta", "alpha"});
    module->AccessDokEigenschaften(p, true);
    EXPECT_EQ(PhrasesOf(p.FileInfo.FileID), (QStringList{"alpha", "beta"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SearchPhrase")), 2);
}

TEST_F(PhraseTest, FailureInTheMiddleOfTheRewriteChangesNothing)
{
    const QString path = MakeFile(QStringLiteral("doc.txt"));
    TDokEigenschaften p = Props(path, {"a", "b"}, "Before");
    module->AccessDokEigenschaften(p, true);
    const int32_t id = p.FileInfo.FileID;
    // Stored beforehand so that the trigger's subquery finds an ID for it and the failure falls on
    // the link, not on the creation of the phrase.
    module->AddSearchPhrase(QStringLiteral("boom"));
    // Stands in for a full disk at the second link of the new list.
    module->ExecSQL(QStringLiteral("CREATE TEMP TRIGGER fail_link BEFORE INSERT ON SP_File_Cross "
                                   "WHEN NEW.SFC_SP_ID = (SELECT SP_ID FROM SearchPhrase WHERE SP_SearchPhrase = 'boom') "
                                   "BEGIN SELECT RAISE(ABORT, 'injected'); END"));

    // The order matters: "c" comes before "boom", so there is work to undo when the error strikes.
    // The changed description shows that it belongs to the same transaction as the links.
    TDokEigenschaften changed = Props(path, {"c", "boom", "d"}, "After");
    EXPECT_THROW(module->AccessDokEigenschaften(changed, true), kv::db::SqliteError);
    EXPECT_EQ(PhrasesOf(id), (QStringList{"a", "b"}));
    EXPECT_EQ(Texts(QStringLiteral("SELECT File_Description FROM File")), QStringList{"Before"});
    EXPECT_EQ(module->FindSearchPhrase(QStringLiteral("c")), 0) << "the new phrase went with the rollback";
    EXPECT_EQ(Db().transactionDepth(), 0);
}

TEST_F(PhraseTest, WritingANewDocumentCataloguesIt)
{
    const QString path = MakeFile(QStringLiteral("New Letter.odt"));
    TDokEigenschaften p = Props(path, {"mail"});
    ASSERT_EQ(p.FileInfo.FileID, -1);
    module->AccessDokEigenschaften(p, true);

    // The write puts the new ID into the caller's record, which the checks below rely on.
    ASSERT_GT(p.FileInfo.FileID, 0);
    EXPECT_EQ(module->FindFileIDByPath(path), p.FileInfo.FileID);
    // No description was given, so the file name without its extension is used.
    EXPECT_EQ(Texts(QStringLiteral("SELECT File_Description FROM File")), QStringList{"New Letter"});
    EXPECT_EQ(AssignedTo(p.FileInfo.FileID), QStringList{QString::number(DayEntry(ExpectedDayCode(path)))});
    EXPECT_EQ(PhrasesOf(p.FileInfo.FileID), QStringList{"mail"});
}

TEST_F(PhraseTest, WritingAStoredDocumentFollowsTheDescriptionRules)
{
    const QString path = MakeFile(QStringLiteral("doc.txt"));
    TDokEigenschaften p = Props(path, {}, "Kept");
    module->AccessDokEigenschaften(p, true);
    // An empty description means "leave it as it is", so "Kept" survives; the non-empty one
    // further down replaces it. A description therefore cannot be cleared this way.
    p = Props(path, {"x"}, "");
    module->AccessDokEigenschaften(p, true);
    EXPECT_EQ(Texts(QStringLiteral("SELECT File_Description FROM File")), QStringList{"Kept"});
    p = Props(path, {"x"}, "Changed");
    module->AccessDokEigenschaften(p, true);
    EXPECT_EQ(Texts(QStringLiteral("SELECT File_Description FROM File")), QStringList{"Changed"});
}

TEST_F(PhraseTest, ReadingGivesDescriptionPhrasesAndAssignments)
{
    const QString path = MakeFile(QStringLiteral("doc.txt"));
    const int32_t cat = Category(QStringLiteral("Steuer"));
    module->AssignFile(Doc(path, -1, "Desc"), cat);
    // No description is passed here, so the "Desc" stored with the assignment has to survive this
    // write.
    TDokEigenschaften w = Props(path, {"tax", "2004"});
    module->AccessDokEigenschaften(w, true);

    TDokEigenschaften r;
    r.FileInfo = module->GetFileInfoByPath(path);
    // Filled in advance to show that reading replaces the list and does not append to it.
    r.Phrases = {"stale"};
    try {
        module->AccessDokEigenschaften(r, false);
    } catch (const EAbstractError&) {
        GTEST_SKIP() << "category paths come with the category store";
    }
    EXPECT_EQ(r.FileInfo.Description, "Desc");
    // Sorted by text, "2004" would come first; the list keeps the order of storing.
    EXPECT_EQ(r.Phrases, (QStringList{"tax", "2004"}));
    // One is the category assigned above, the other the day category that the document got when it
    // was stored.
    ASSERT_EQ(r.Assignments.size(), 2);
    QStringList paths;
    for (const TEntryZuordnung& z : r.Assignments)
        paths << z.Path;
    // The last two characters of the day code are the day: 20040105 would give "05". Only the ends
    // of the paths are compared, and in no fixed order.
    const QString day = ExpectedDayCode(path).right(2);
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [](const QString& s) { return s.endsWith("Steuer"); }));
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [&](const QString& s) { return s.endsWith(day); }));
}

TEST_F(PhraseTest, ReadingADocumentWithoutCategories)
{
    // Its file is gone, so it has no day category either.
    const QString path = FilesDir() + "gone.txt";
    TDokEigenschaften w = Props(path, {"Zeta", "alpha"}, "Desc");
    module->AccessDokEigenschaften(w, true);

    TDokEigenschaften r;
    r.FileInfo = module->GetFileInfoByID(w.FileInfo.FileID);
    // An assignment the document does not have, so an empty list afterwards proves that reading
    // cleared it.
    r.Assignments = {TEntryZuordnung{1, "stale"}};
    module->AccessDokEigenschaften(r, false);
    EXPECT_EQ(r.FileInfo.Description, "Desc");
    EXPECT_EQ(r.Phrases, (QStringList{"zeta", "alpha"})) << "in the order they were first stored";
    EXPECT_TRUE(r.Assignments.isEmpty());
}

TEST_F(PhraseTest, ReadingADocumentNotInTheDatabaseGivesAnEmptyRecord)
{
    // -1 marks a record not stored yet, and 4711 is an ID that no document has here. Neither
    // throws; the old values are filled in first so that the empty fields prove they were cleared.
    for (const int32_t id : {-1, 4711}) {
        TDokEigenschaften r;
        r.FileInfo.FileID = id;
        r.FileInfo.Description = "old";
        r.Phrases = {"old"};
        r.Assignments = {TEntryZuordnung{1, "x"}};
        module->AccessDokEigenschaften(r, false);
        EXPECT_TRUE(r.FileInfo.Description.isEmpty());
        EXPECT_TRUE(r.Phrases.isEmpty());
        EXPECT_TRUE(r.Assignments.isEmpty());
    }
}

} // namespace
