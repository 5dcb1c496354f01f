// Document lists in a real database: appending query rows, the pump every 100 records, a stop
// at any row, the documents without any category and the documents whose file is gone.
#include "DocumentStoreFixture.h"

#include "common/FileStamps.h"

#include <QFile>

#include <vector>

using namespace kvdbtest;

namespace {

// Records where the lists pump and can stop at a chosen row.
class ListModule final : public TKRTDaten_Access {
public:
    using TKRTDaten_Access::TKRTDaten_Access;

    // Set this before reading. While it is null, each pump records -1 instead of a list size, and
    // the pointed-to list has to live as long as the reading.
    const TFileInfos* watched = nullptr;
    std::vector<qsizetype> pumpedAt; // size of the watched list at each pump point
    int pumps = 0;
    // Compared after rowsRead is raised, so the first row is number 1 and the default 0 never
    // stops.
    int abortAtRow = 0;
    // Runs on over all queries of one module and is never reset, so a stop in a second reading
    // must be given relative to it.
    int rowsRead = 0;

    TFileInfo ReadFileInfo(const TDataRow& row) override
    {
        // Only raises the request. The row itself is still read below, so the lists see the stop
        // after that row and not in place of it.
        if (++rowsRead == abortAtRow)
            AbortRequested = 1;
        return TKRTDaten_Access::ReadFileInfo(row);
    }

protected:
    void PumpPoint() override
    {
        ++pumps;
        pumpedAt.push_back(watched ? watched->size() : -1);
    }
};

class DocumentListTest : public StoreFixtureT<ListModule> {
protected:
    // n documents whose files do not exist (so they have no day category).
    void StoreMissing(int n)
    {
        module->BeginTrans(false);
        for (int i = 0; i < n; ++i)
            module->StoreFile(Doc(FilesDir() + QStringLiteral("gone%1.txt").arg(i, 4, 10, QLatin1Char('0'))), false);
        module->CommitTrans(false);
    }
    static TFileInfos Prefilled(int n)
    {
        // Server number 99 differs from the fixture's 7, which tells these records apart from rows
        // read out of the database.
        TFileInfos list;
        for (int i = 0; i < n; ++i)
            list << Doc(QStringLiteral("/earlier/%1").arg(i), 99);
        return list;
    }
    static QStringList Paths(const TFileInfos& list)
    {
        QStringList out;
        for (const TFileInfo& f : list)
            out << f.FullPath;
        return out;
    }
    void OpenAll()
    {
        // Sorting by File_ID returns the rows in the order they were stored, so the tests can
        // match list positions to the loop index.
        module->OpenInfoQuery(QStringLiteral("SELECT * FROM File INNER JOIN Dir ON File_Dir_ID = Dir_ID ORDER BY File_ID"));
    }
};

TEST_F(DocumentListTest, RowsAreAppendedAndPumpedEveryHundredOfTheWholeList)
{
    StoreMissing(250);
    TFileInfos results = Prefilled(30);
    module->watched = &results;
    OpenAll();
    module->ReadFileList(results);

    ASSERT_EQ(results.size(), 280);
    EXPECT_EQ(results[0].FullPath, "/earlier/0");
    EXPECT_EQ(results[30].FullPath, FilesDir() + "gone0000.txt");
    EXPECT_EQ(results[30].ServerID, kServerID);
    EXPECT_EQ(results[279].FullPath, FilesDir() + "gone0249.txt");
    // The 30 earlier records count too, so the pumps come after 70 and 170 rows read. Counting
    // rows alone would give sizes 130 and 230.
    EXPECT_EQ(module->pumpedAt, (std::vector<qsizetype>{100, 200}));
}

TEST_F(DocumentListTest, StopAtAnyRowEmptiesTheWholeList)
{
    StoreMissing(10);
    TFileInfos results = Prefilled(3);
    // Three of the ten rows are still unread at the stop, and the three records from before the
    // query must vanish as well.
    module->abortAtRow = 7;
    OpenAll();
    module->ReadFileList(results);
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(module->rowsRead, 7) << "polled after every row";
}

// With sizes on, sizes and dates are read beside the rows: every record still gets its own
// file's values, also across the pumps and when the list runs over many batches; a stop
// midway leaves nothing behind.
TEST_F(DocumentListTest, SizesReadBesideTheRowsBelongToTheirOwnRecords)
{
    // This is a global option. The fixture's TearDown puts the former value back, so a test may
    // change it freely.
    Optionen.MitGroesseUndZeit = true;
    constexpr int kDocs = 1700;
    module->BeginTrans(false);
    for (int i = 0; i < kDocs; ++i) {
        const QString path = FilesDir() + QStringLiteral("doc%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 3 != 0) { // every third file is gone
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Document i gets i bytes, so no two existing files share a size and a value given to
            // the wrong record shows up. The file is closed at the end of this block, before the
            // document is stored.
            f.write(QByteArray(i, 'x'));
        }
        module->StoreFile(Doc(path), false);
    }
    module->CommitTrans(false);

    TFileInfos results = Prefilled(5);
    module->watched = &results;
    OpenAll();
    module->ReadFileList(results);
    ASSERT_EQ(results.size(), 5 + kDocs);
    EXPECT_EQ(results[4].SizeKB, Prefilled(5)[4].SizeKB) << "records before the rows are left alone";
    for (int i = 0; i < kDocs; ++i) {
        const TFileInfo& rec = results[5 + i];
        const TFileStamp own = ReadFileStamp(rec.FullPath);
        ASSERT_EQ(rec.SizeKB, own.SizeKB) << i;
        ASSERT_EQ(rec.FileDate, own.Date) << i;
        // For i = 1024 the file exists and the size is exactly 1.0; for i = 3 it is missing and
        // the size is -1.0. Dividing by 1024 is exact in a double, so plain equality works.
        ASSERT_EQ(rec.SizeKB, i % 3 ? i / 1024.0 : -1.0) << i;
    }

    // rowsRead still holds the count of the first pass, so this puts the stop at row 1300 of the
    // second pass.
    module->abortAtRow = module->rowsRead + 1300;
    results = Prefilled(1);
    OpenAll();
    module->ReadFileList(results);
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(DocumentListTest, ReadingWithoutAnOpenQueryIsAnError)
{
    TFileInfos results;
    // ReadFileList works on the query that OpenInfoQuery opened beforehand, and none was opened
    // here.
    EXPECT_THROW(module->ReadFileList(results), EFehler);
}

TEST_F(DocumentListTest, UnassignedAreTheDocumentsWithoutAnyRow)
{
    const QString dated = MakeFile(QStringLiteral("dated.txt"));
    const QString cleared = MakeFile(QStringLiteral("cleared.txt"));
    const QString missing = FilesDir() + "missing.txt";
    module->StoreFile(Doc(dated), false);
    TFileInfos results;
    module->ListUnassignedFiles(results);
    EXPECT_TRUE(results.isEmpty()) << "the day category counts as a category";

    // The file exists, so storing gives it a day category. That assignment has to be removed
    // before the document counts as unassigned.
    module->RemoveAllAssignments(module->StoreFile(Doc(cleared), false));
    module->StoreFile(Doc(missing), false);
    results = Prefilled(1);
    module->ListUnassignedFiles(results);
    QStringList found = Paths(results);
    // Sorting makes the comparison independent of the order in which the rows come back.
    found.sort();
    EXPECT_EQ(found, (QStringList{"/earlier/0", cleared, missing}));
}

struct MissingCase {
    const char* name;
    bool withSize;
};

// Runs the same check with sizes and dates switched off and on; the resulting list must not depend
// on the setting.
class MissingFilesTest : public DocumentListTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFilesTest, DeletedFilesAreListedExistingOnesAreNot)
{
    Optionen.MitGroesseUndZeit = GetParam().withSize;
    const QString kept = MakeFile(QStringLiteral("kept.txt"));
    const QString deleted = MakeFile(QStringLiteral("deleted.txt"));
    const QString alsoKept = MakeFile(QStringLiteral("also.txt"));
    for (const QString& p : {kept, deleted, alsoKept})
        module->StoreFile(Doc(p), false);
    // Removed only after storing, so the row was made while the file still existed.
    ASSERT_TRUE(QFile::remove(deleted));

    TFileInfos results = Prefilled(2);
    module->ListMissingFiles(results);
    // The two earlier paths do not exist on disk either, yet they stay: the filter judges only the
    // rows of its own query.
    EXPECT_EQ(Paths(results), (QStringList{"/earlier/0", "/earlier/1", deleted}));
    EXPECT_EQ(results.last().FileID, module->FindFileIDByPath(deleted));
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingFilesTest,
                         ::testing::Values(MissingCase{"ExistenceTest", false}, MissingCase{"FromSizeAndTime", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentListTest, StopDuringTheMissingFilterGivesAnEmptyList)
{
    StoreMissing(150);
    TFileInfos results = Prefilled(2);
    // Row 120 lies between the 100th and the 200th, so exactly one pump comes before the stop.
    module->abortAtRow = 120;
    module->ListMissingFiles(results);
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(module->pumps, 1) << "after the 100th row read";
    EXPECT_EQ(module->rowsRead, 120);
}

TEST_F(DocumentListTest, EmptyTableLeavesTheListAsItWas)
{
    TFileInfos results = Prefilled(4);
    module->ListUnassignedFiles(results);
    module->ListMissingFiles(results);
    EXPECT_EQ(results.size(), 4);
}

} // namespace
