// Folders and documents in a real database: storing with the description rules and the day
// category, exact identity of paths, moving and deleting rows, reading records, and the
// indexes the look-ups rely on.
#include "DocumentStoreFixture.h"

#include "database/engine/SqliteError.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>


using namespace kvdbtest;

namespace {

using DocumentStoreTest = StoreFixture;

TEST_F(DocumentStoreTest, NewDocumentGetsFolderRowDescriptionAndDayCategory)
{
    // The file has to exist before the store, because the day category is taken from its dates.
    const QString path = MakeFile(QStringLiteral("Docs/Report.doc"));
    const int32_t id = module->StoreFile(Doc(path), false);

    ASSERT_GT(id, 0);
    // Folder names are stored with their closing slash, and the file name is kept apart in File.
    // With no description given, the name without its extension is used.
    EXPECT_EQ(Texts(QStringLiteral("SELECT Dir_Name FROM Dir")), QStringList{FilesDir() + "Docs/"});
    EXPECT_EQ(Texts(QStringLiteral("SELECT File_Name || '|' || File_Description FROM File")),
              QStringList{QStringLiteral("Report.doc|Report")});
    // Root, year, month and day under each other, each with its code as description.
    const QString day = ExpectedDayCode(path);
    // Parents are inserted before their children, so ordering by Ent_ID lists the chain from the
    // top. For the day 20240307 the codes are datep, 2024, 202403 and 20240307.
    EXPECT_EQ(Texts(QStringLiteral("SELECT Ent_DateCode || '|' || Ent_Description || '|' || "
                                   "IFNULL((SELECT p.Ent_DateCode FROM Entries p WHERE p.Ent_ID = e.Ent_ParentID), '-') "
                                   "FROM Entries e ORDER BY Ent_ID")),
              (QStringList{"datep|datep|-", day.left(4) + "|" + day.left(4) + "|datep",
                           day.left(6) + "|" + day.left(6) + "|" + day.left(4), day + "|" + day + "|" + day.left(6)}));
    // Only the day entry is assigned; month and year are reached through the parent links.
    EXPECT_EQ(AssignedTo(id), QStringList{QString::number(DayEntry(day))});
    EXPECT_EQ(Db().transactionDepth(), 0);
}

TEST_F(DocumentStoreTest, DayCategoryComesFromBirthTimeElseModificationTime)
{
    const QString path = MakeFile(QStringLiteral("old.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Changes the modification time alone. A recorded birth time stays at the moment the test made
    // the file, so the two dates differ and show which one was used.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2004, 3, 15), QTime(12, 0)), QFileDevice::FileModificationTime));
    f.close();
    const QFileInfo fi(path);
    // Where the file system records a birth time that one decides; else the modification day.
    const QString expected =
        fi.birthTime().isValid() ? fi.birthTime().date().toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("20040315");

    const int32_t id = module->StoreFile(Doc(path), false);
    EXPECT_EQ(AssignedTo(id), QStringList{QString::number(DayEntry(expected))});
    if (fi.birthTime().isValid()) {
        // DayEntry answers -1 when the query has no row, so this means that no entry with that
        // code was created.
        EXPECT_EQ(DayEntry(QStringLiteral("20040315")), -1) << "the modification day must not be used";
    }
}

TEST_F(DocumentStoreTest, MissingFileIsStoredWithoutDayCategory)
{
    // No file means no date to build a category from, but the document and its given description
    // are stored all the same.
    const int32_t id = module->StoreFile(Doc(FilesDir() + "gone.pdf", -1, "Kept"), false);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(AssignedTo(id).isEmpty());
    EXPECT_EQ(Texts(QStringLiteral("SELECT Ent_DateCode FROM Entries")), QStringList{"datep"}) << "only the root";
    EXPECT_EQ(Texts(QStringLiteral("SELECT File_Description FROM File")), QStringList{"Kept"});
}

struct DescriptionCase {
    const char* name;
    const char* stored;    // description in the row before the second store
    bool update;
    const char* given;     // description of the record stored again
    const char* expected;
};

class DescriptionRulesTest : public StoreFixture, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(DescriptionRulesTest, SecondStoreFollowsTheRules)
{
    const DescriptionCase& c = GetParam();
    const QString path = MakeFile(QStringLiteral("Report.doc"));
    const int32_t id = module->StoreFile(Doc(path, -1, QStringLiteral("first")), false);
    // Written directly, because a store would replace an empty description with the file name.
    // Without a WHERE it hits the only row there is.
    module->ExecSQL(QStringLiteral("UPDATE File SET File_Description = ?"), {QString::fromUtf8(c.stored)});

    // The second store must answer the id of the first; a new id would mean a duplicate row.
    EXPECT_EQ(module->StoreFile(Doc(path, kServerID, QString::fromUtf8(c.given)), c.update), id);
    EXPECT_EQ(Texts(QStringLiteral("SELECT File_Description FROM File")), QStringList{QString::fromUtf8(c.expected)});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Dir")), 1);
}

// With update on, a given text wins, then the stored text, then the name without extension: for
// Report.doc with both texts empty the result is Report. With update off the stored row is left as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionRulesTest,
    ::testing::Values(DescriptionCase{"UpdateReplacesWithNew", "Old", true, "New", "New"},
                      DescriptionCase{"UpdateKeepsStoredWhenGivenEmpty", "Old", true, "", "Old"},
                      DescriptionCase{"UpdateFillsEmptyStored", "", true, "Given", "Given"},
                      DescriptionCase{"UpdateFillsEmptyStoredWithName", "", true, "", "Report"},
                      DescriptionCase{"NoUpdateChangesNothing", "Old", false, "New", "Old"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentStoreTest, NamesThatDifferInCaseAreTwoDocuments)
{
    const QString upper = MakeFile(QStringLiteral("Docs/Report.doc"));
    const QString lower = MakeFile(QStringLiteral("Docs/report.doc"));
    const QString otherFolder = MakeFile(QStringLiteral("docs/Report.doc"));

    const int32_t a = module->StoreFile(Doc(upper), true);
    const int32_t b = module->StoreFile(Doc(lower), true);
    const int32_t c = module->StoreFile(Doc(otherFolder), true);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    // Three documents but two folders: the first two share Docs/, while docs/ is a folder of its
    // own.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Dir")), 2);
    EXPECT_EQ(module->FindFileIDByPath(upper), a);
    EXPECT_EQ(module->FindFileIDByPath(lower), b);
    EXPECT_EQ(module->GetFileIDForPath(otherFolder), c);
    // A spelling that was never stored finds nothing, so there is no fallback to a comparison that
    // ignores case.
    EXPECT_EQ(module->FindFileIDByPath(FilesDir() + "Docs/REPORT.DOC"), -1);
    EXPECT_EQ(module->GetFileInfoByPath(lower).FileID, b);
}

TEST_F(DocumentStoreTest, EverySpellingOfOnePathFindsOneDocument)
{
    const QString path = MakeFile(QStringLiteral("a/b/Report.doc"));
    const int32_t id = module->StoreFile(Doc(path), false);
    const QString dir = FilesDir();
    // Resolves against the working directory of the process, which must not change between here
    // and the look-ups.
    const QString relative = QDir::current().relativeFilePath(path);
    // The folder a/c is never created, so the spelling with c/.. has to be reduced as text; asking
    // the file system for it would fail.
    for (const QString& spelling : {dir + "a/./b/Report.doc", dir + "a//b/Report.doc", dir + "a/c/../b/Report.doc",
                                    relative}) {
        SCOPED_TRACE(spelling.toStdString());
        EXPECT_EQ(module->FindFileIDByPath(spelling), id);
        EXPECT_EQ(module->StoreFile(Doc(spelling), true), id);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Dir")), 1);
    EXPECT_EQ(module->GetFilePathByID(id), path);
}

TEST_F(DocumentStoreTest, EnsureFileIsTrueOnlyTheFirstTime)
{
    const QString path = MakeFile(QStringLiteral("x.txt"));
    // The answer tells whether this call added the document, so the same call answers false the
    // second time.
    EXPECT_TRUE(module->EnsureFile(Doc(path)));
    EXPECT_FALSE(module->EnsureFile(Doc(path)));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 1);
}

TEST_F(DocumentStoreTest, LookUpsOfAnUnstoredPath)
{
    const QString path = FilesDir() + "new/none.txt";
    EXPECT_EQ(module->FindFileIDByPath(path), -1);
    EXPECT_EQ(module->FindFileIDByPath(QString()), -1);
    const TFileInfo info = module->GetFileInfoByPath(path);
    EXPECT_EQ(info.FileID, -1);
    EXPECT_TRUE(info.FullPath.isEmpty());
    // Has to be checked before GetFileIDForPath runs, since that call adds a folder row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Dir")), 0);
    // Only this one leaves the folder row behind.
    EXPECT_EQ(module->GetFileIDForPath(path), 0);
    EXPECT_EQ(Texts(QStringLiteral("SELECT Dir_Name FROM Dir")), QStringList{FilesDir() + "new/"});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 0);
}

TEST_F(DocumentStoreTest, RecordsByPathAndById)
{
    const QString path = MakeFile(QStringLiteral("d/Invoice.pdf"));
    const int32_t id = module->StoreFile(Doc(path, -1, "Desc"), false);
    // Count returns the first column of the first row, which here is the id of the only folder and
    // not a number of rows.
    const int32_t dirID = Count(QStringLiteral("SELECT Dir_ID FROM Dir"));

    const TFileInfo byPath = module->GetFileInfoByPath(path);
    EXPECT_EQ(byPath.ServerID, kServerID);
    EXPECT_EQ(byPath.FileID, id);
    EXPECT_EQ(byPath.DirID, dirID);
    EXPECT_EQ(byPath.FullPath, path);
    EXPECT_EQ(byPath.Description, "Desc");

    const TFileInfo byID = module->GetFileInfoByID(id);
    EXPECT_EQ(byID.FileID, id);
    EXPECT_EQ(byID.DirID, dirID);
    // A record read by id carries the bare file name in FullPath. The complete path comes from
    // GetFilePathByID or from a look-up by path.
    EXPECT_EQ(byID.FullPath, "Invoice.pdf");
    EXPECT_EQ(module->GetFilePathByID(id), path);

    EXPECT_EQ(module->GetFileInfoByID(id + 100).FileID, -1);
    EXPECT_TRUE(module->GetFilePathByID(id + 100).isEmpty());
}

TEST_F(DocumentStoreTest, MovedRecordKeepsIdAssignmentsAndPhrases)
{
    const QString oldPath = MakeFile(QStringLiteral("in/a.txt"));
    const int32_t cat = Category(QStringLiteral("Work"));
    // AssignFile stores the document when needed and answers its id, so no separate StoreFile
    // comes first.
    const int32_t id = module->AssignFile(Doc(oldPath), cat);
    TDokEigenschaften props;
    props.FileInfo = module->GetFileInfoByPath(oldPath);
    props.Phrases = {QStringLiteral("tax")};
    module->AccessDokEigenschaften(props, true);
    // Taken before the move, to compare the complete set of assignments, the day category
    // included.
    const QStringList assigned = AssignedTo(id);

    const QString newPath = FilesDir() + "out/b.txt";
    // Works on the rows alone: nothing exists at the new path on disk. Folder and file name both
    // change, while the id that assignments and phrases refer to stays.
    module->MoveFileRecord(oldPath, newPath);
    EXPECT_EQ(module->FindFileIDByPath(newPath), id);
    EXPECT_EQ(module->FindFileIDByPath(oldPath), -1);
    EXPECT_EQ(AssignedTo(id), assigned);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SP_File_Cross WHERE SFC_File_ID = %1").arg(id)), 1);

    // A file that was never stored: nothing changes.
    module->MoveFileRecord(FilesDir() + "in/none.txt", FilesDir() + "else/none.txt");
    // The target folder must not get a row when there is no document to move into it.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Dir WHERE Dir_Name LIKE '%else/'")), 0);
}

TEST_F(DocumentStoreTest, MoveOntoAStoredDocumentFailsAndChangesNothing)
{
    const QString a = MakeFile(QStringLiteral("a.txt"));
    const QString b = MakeFile(QStringLiteral("b.txt"));
    const int32_t idA = module->StoreFile(Doc(a), false);
    const int32_t idB = module->StoreFile(Doc(b), false);
    // The target path already belongs to another row and the database itself refuses the change,
    // hence SqliteError and not EFehler. Afterwards both documents must still be found under their
    // old ids.
    EXPECT_THROW(module->MoveFileRecord(a, b), kv::db::SqliteError);
    EXPECT_EQ(module->FindFileIDByPath(a), idA);
    EXPECT_EQ(module->FindFileIDByPath(b), idB);
}

// Stores n documents; the first `others` records carry another database's number.
TFileInfos StoreMany(TKRTDaten_Access& m, const QString& dir, int n, int others)
{
    TFileInfos list;
    // One transaction around the whole loop spares a commit per document, which matters with up to
    // 2500 of them.
    m.BeginTrans(false);
    for (int i = 0; i < n; ++i) {
        TFileInfo f;
        f.FullPath = dir + QStringLiteral("f%1.txt").arg(i);
        f.FileID = m.StoreFile(f, false);
        // Set after storing, so every row really is in this database. Only the number in the
        // record marks the first ones as foreign, and DeleteFiles has to go by that number.
        f.ServerID = i < others ? kOtherServerID : kServerID;
        list << f;
    }
    m.CommitTrans(false);
    return list;
}

struct DeleteCase {
    const char* name;
    int documents;
    int others;                 // leading records of another database
    std::vector<int> batches;   // ids per statement
};

class DeleteBatchesTest : public StoreFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteBatchesTest, OneStatementPerWindowWithOwnDocuments)
{
    const DeleteCase& c = GetParam();
    TFileInfos list = StoreMany(*module, FilesDir(), c.documents, c.others);
    {
        StatementLog log(Db());
        module->DeleteFiles(list, false);
        std::vector<int> batches;
        // A list of ids has one comma fewer than ids, so 1001 ids give 1000 commas. The count
        // holds only while the statement has no other commas.
        for (const QString& s : log.starting(QStringLiteral("DELETE FROM File")))
            batches.push_back(static_cast<int>(s.count(u',')) + 1);
        EXPECT_EQ(batches, c.batches);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), c.others);
    // An emptied FullPath marks a record whose row was deleted. The foreign records lead the list
    // and must keep theirs.
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].FullPath.isEmpty(), i >= c.others) << i;
}

// 2500 documents split into 1001 + 1001 + 498. In the second case the first window holds only
// foreign records and must produce no statement, which leaves 499 for the next one.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteBatchesTest,
                         ::testing::Values(DeleteCase{"ThreeWindows", 2500, 0, {1001, 1001, 498}},
                                           DeleteCase{"FirstWindowForeign", 1500, 1001, {499}},
                                           DeleteCase{"NothingOwn", 5, 5, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentStoreTest, ReadOnlyDatabaseIgnoresDelete)
{
    TFileInfos list = StoreMany(*module, FilesDir(), 3, 0);
    // Switched on only now, because the documents had to be written first. Both kinds of delete
    // must then leave rows and records untouched.
    module->ServerInfo.ReadOnly = true;
    module->DeleteFiles(list, false);
    module->DeleteFiles(list, true);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 3);
    EXPECT_FALSE(list[0].FullPath.isEmpty());
}

TEST_F(DocumentStoreTest, PhysicalDeleteMovesToTrashAndDropsRowsOfGoneFiles)
{
    // Must come before the delete, so that the trash of this test is used; the paths below are
    // read from the environment it sets.
    kvtest::ScopedHome home;
    const QString trashed = MakeFile(QStringLiteral("t/trashed.txt"));
    const QString gone = FilesDir() + "t/gone.txt";
    TFileInfos list;
    for (const QString& p : {trashed, gone}) {
        // The record needs this database's own number, otherwise DeleteFiles would pass over it as
        // foreign.
        TFileInfo f = Doc(p, kServerID);
        f.FileID = module->StoreFile(f, false);
        list << f;
    }
    module->DeleteFiles(list, true);

    EXPECT_FALSE(QFileInfo::exists(trashed));
    // Home and files share the temporary file system, so the home trash takes it.
    EXPECT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash/files/trashed.txt"));
    EXPECT_TRUE(list[0].FullPath.isEmpty());
    EXPECT_TRUE(list[1].FullPath.isEmpty()) << "a file already gone loses its row";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 0);
    EXPECT_TRUE(module->TrashFailures().isEmpty());
}

TEST_F(DocumentStoreTest, FileTheTrashRefusesKeepsFileRowAndIsReported)
{
    kvtest::ScopedHome home;
    const QString kept = MakeFile(QStringLiteral("k/kept.txt"));
    TFileInfos list{Doc(kept, kServerID)};
    list[0].FileID = module->StoreFile(list[0], false);
    // A plain file where the trash folders would be: no trash can be made anywhere.
    const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // Written after the home is redirected and before the delete, so the trash folder cannot be
    // created when it is needed.
    ASSERT_TRUE(kvtest::WriteTextFile(dataHome + "/Trash", "not a folder"));

    module->DeleteFiles(list, true);
    EXPECT_TRUE(QFileInfo::exists(kept)) << "never deleted for good, never moved elsewhere";
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/kept.txt"))));
    EXPECT_EQ(list[0].FullPath, kept);
    // The row may go only together with the file; otherwise a document still on disk would drop
    // out of the database.
    EXPECT_EQ(module->FindFileIDByPath(kept), list[0].FileID);
    EXPECT_EQ(module->TrashFailures(), QStringList{kept});
}

TEST_F(DocumentStoreTest, FailingStoreLeavesNoFolderRowAndPassesUp)
{
    // A temporary trigger belongs to this connection and disappears with it. ABORT undoes only the
    // failing insert, so the folder row written just before goes away only if the store rolls back
    // its own transaction.
    module->ExecSQL(QStringLiteral("CREATE TEMP TRIGGER fail_file BEFORE INSERT ON File "
                                   "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    EXPECT_THROW(module->StoreFile(Doc(MakeFile(QStringLiteral("n/x.txt"))), false), kv::db::SqliteError);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Dir")), 0);
    EXPECT_EQ(Db().transactionDepth(), 0);
}

TEST_F(DocumentStoreTest, OverlongNamesAndDescriptionsAreRefusedBeforeWriting)
{
    const QString longName = QString(256, u'n');
    // EFehler shows that the store itself checks the length; an error from the database would
    // arrive as SqliteError.
    EXPECT_THROW(module->StoreFile(Doc(FilesDir() + longName), false), EFehler);
    EXPECT_THROW(module->StoreFile(Doc(FilesDir() + "a.txt", -1, QString(256, u'd')), false), EFehler);
    // FilesDir ends with a slash, so nothing is left for the file name.
    EXPECT_THROW(module->StoreFile(Doc(FilesDir()), false), EFehler) << "a folder is no document";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM File")), 0);
}

// Each SELECT the look-ups run must find folder, document and phrase rows through an index;
// a full scan of Dir, File or SearchPhrase would make every drop slow on a large database.
TEST_F(DocumentStoreTest, LookUpsByFolderDocumentAndPhraseUseIndexes)
{
    const QString path = MakeFile(QStringLiteral("i/doc.txt"));
    module->StoreFile(Doc(path), false);
    // Stored in lower case and looked up below in capitals, so the index must also serve a search
    // that ignores case.
    module->AddSearchPhrase(QStringLiteral("word"));

    // Started after the preparations, so that only the statements of the look-ups are recorded.
    StatementLog log(Db());
    module->FindFileIDByPath(path);
    module->GetFileIDForPath(path);
    module->StoreFile(Doc(path, kServerID, "d"), true);
    module->GetFileInfoByPath(path);
    module->FindSearchPhrase(QStringLiteral("WORD"));
    // This is a copy. The EXPLAIN statements below run on the same connection and are logged too,
    // but they cannot extend the list being walked.
    const QStringList selects = log.starting(QStringLiteral("SELECT"));
    // Without this a log that caught nothing would let the loop below pass without checking a
    // single statement.
    ASSERT_GE(selects.size(), 5);

    // SQLite versions differ in writing SCAN TABLE File or SCAN File, so the word TABLE is
    // optional. A walk through a whole index also begins with SCAN and is refused too.
    const QRegularExpression scan(QStringLiteral("^SCAN (TABLE )?(Dir|File|SearchPhrase)\\b"));
    bool sawDir = false, sawFile = false, sawPhrase = false;
    for (const QString& sql : selects) {
        // The logged text keeps its placeholders. They may stay unbound, because EXPLAIN QUERY
        // PLAN only describes the statement and does not run it.
        kv::db::Statement plan(Db(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (plan.step()) {
            const QString detail = plan.textValue(QStringLiteral("detail"));
            EXPECT_FALSE(scan.match(detail).hasMatch()) << sql.toStdString() << ": " << detail.toStdString();
            sawDir |= detail.contains(QStringLiteral("Ind_Dir_Name"));
            sawFile |= detail.contains(QStringLiteral("Ind_File_Dir_Name"));
            sawPhrase |= detail.contains(QStringLiteral("Ind_SP_SearchPhrase"));
        }
    }
    // The absence of a scan is not enough: each of the three indexes must be named in at least one
    // plan.
    EXPECT_TRUE(sawDir);
    EXPECT_TRUE(sawFile);
    EXPECT_TRUE(sawPhrase);
}

} // namespace
