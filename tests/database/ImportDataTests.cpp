// The import of an export folder into another database: a round trip through real files
// compared by a canonical dump, crafted export databases, a repeated import and a cancel at
// every cancel point.
#include "CanonicalDump.h"
#include "DbTestSupport.h"
#include "ExportTestFixture.h"

#include "common/Messages.h"
#include "common/StartupGlobals.h"
#include "database/engine/SqliteError.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>

using namespace kvdbtest;

namespace {

// Gives the day as eight digits, such as 20040315. Where the file system reports no birth time Qt
// returns an invalid one, and the time of the last change stands in.
QString DayCodeOfFile(const QString& path)
{
    const QFileInfo fi(path);
    const QDateTime t = fi.birthTime().isValid() ? fi.birthTime() : fi.lastModified();
    return t.date().toString(QStringLiteral("yyyyMMdd"));
}

// The tests share one path: BuildSource fills src.krt, ExportAll writes it to out/, NewTarget
// makes an empty database and Import reads the export into it. ExportAll needs the list files that
// BuildSource fills, so the order is fixed.
class ImportDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        docs = dir.file("docs/");
        out = dir.file("out/");
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_TRUE(QDir().mkpath(out));
        today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    }

    // A source with nested, date and ordinary categories, documents with clashing names,
    // assignments and phrases; every document is filed under today, as a new one would be.
    void BuildSource()
    {
        src = std::make_unique<TFixtureDb>(dir.file("src.krt"));
        const int32_t a = src->Entry(0, "Reisen");
        const int32_t b = src->Entry(a, "Italien");
        const int32_t c = src->Entry(b, "Rom's Altstadt");
        const int32_t d = src->Entry(0, "Arbeit");
        const int32_t old = src->DateEntry("20040315");
        const int32_t now = src->DateEntry(today);
        const struct {
            const char* folder;
            const char* name;
            const char* description;
            int size;
        } table[] = {
            {"a/", "Bild.jpg", "Kolosseum", 20000},
            {"b/", "bild.jpg", "Forum", 8192},
            {"b/", "Bericht.doc", "Bericht", 1},
            {"c/", "Liste.txt", "Liste", 0},
        };
        // The number of documents so far goes into SampleBytes as second argument, which makes 0
        // to 3 for the four rows. Bild.jpg and bild.jpg lie in different folders here but meet in
        // the one export folder, where the second becomes bild_1.jpg.
        for (const auto& row : table) {
            const QByteArray bytes = SampleBytes(row.size, static_cast<int>(files.size()));
            files << src->File(docs + row.folder, row.name, row.description, bytes);
            contents.insert(files.last(), bytes);
            src->Assign(files.last(), now);
        }
        // Together with today the first document has three categories, and below it gets one
        // phrase; the test with a document already in the target counts on both numbers.
        src->Assign(files[0], c);
        src->Assign(files[0], a);
        src->Assign(files[1], c);
        src->Assign(files[2], d);
        src->Assign(files[2], old);
        const int32_t p1 = src->Phrase("rom");
        const int32_t p2 = src->Phrase("urlaub");
        src->AssignPhrase(files[0], p1);
        src->AssignPhrase(files[1], p1);
        src->AssignPhrase(files[1], p2);
        src->AssignPhrase(files[3], p2);
    }

    void ExportAll()
    {
        auto module = OpenModule(dir.file("src.krt"));
        QStringList protocol;
        bool hadErrors = false;
        TCountingProgress progress;
        module->ExportData(exportFile(), TreeOf(src->db(), 1, [](int32_t) { return true; }), ListOf(1, files),
                           false, {}, false, {}, {}, {}, progress, protocol, hadErrors);
        ASSERT_FALSE(hadErrors) << protocol.join('\n').toStdString();
    }

    QString exportFile() const { return out + QStringLiteral("KartovP.krt"); }

    QString NewTarget(const QString& name)
    {
        const QString file = dir.file(name);
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Ziel"), QString(), false, kKey);
        return file;
    }

    // Without progress the import runs with one that does not cancel, and without file it reads
    // the export of this fixture. Status texts are dropped unless statuses is given.
    TImportResult Import(TKRTDaten_Access& target, int32_t parent, TProgress* progress = nullptr,
                         QStringList* statuses = nullptr, const QString& file = QString())
    {
        TCountingProgress none;
        return target.ImportData(file.isEmpty() ? exportFile() : file, parent,
                                 [&](const QString& s) {
                                     if (statuses)
                                         *statuses << s;
                                 },
                                 progress ? *progress : none);
    }

    // New documents are filed under the day of their file. If one was exported after midnight, a
    // day category would appear that the source does not have, and the dumps would differ. The
    // database itself is left out since it is no document.
    bool ExportFilesAreOfToday()
    {
        for (const QString& name : QDir(out).entryList(QDir::Files)) {
            if (name != QLatin1String("KartovP.krt") && DayCodeOfFile(out + name) != today)
                return false;
        }
        return true;
    }

    // Declared before src, so it is destroyed after it and outlives the open source database.
    TempFolder dir;
    QString docs;
    QString out;
    QString today;
    std::unique_ptr<TFixtureDb> src;
    QList<int32_t> files;
    QHash<int32_t, QByteArray> contents;
};

TEST_F(ImportDataTest, RoundTripThroughTheExportFolderKeepsEverything)
{
    BuildSource();
    ExportAll();
    const QStringList source = CanonicalDump(src->db());

    // The folder stands on its own: a read-only database with the documents beside it.
    {
        kv::db::OpenOptions options;
        options.readOnly = true;
        kv::db::Connection folder(exportFile(), kKey, options);
        kv::db::Statement st(folder, "SELECT File_ID, File_Name FROM File");
        int count = 0;
        while (st.step()) {
            ++count;
            // The bytes are looked up by the File_ID of the source, so this relies on the export
            // keeping the document IDs.
            EXPECT_EQ(FileBytes(out + st.textValue(1)), contents.value(st.intValue(0))) << st.textValue(1).toStdString();
        }
        EXPECT_EQ(count, files.size());
        EXPECT_THROW(folder.execute("DELETE FROM File"), kv::db::SqliteError);
    }
    // Taken before the first import and compared at the end, to show that two imports left the
    // export database byte for byte as it was.
    const QByteArray exportHash = QCryptographicHash::hash(FileBytes(exportFile()), QCryptographicHash::Sha256);

    // At the top level of an empty database.
    const QString top = NewTarget("top.krt");
    {
        auto target = OpenModule(top, 2);
        QStringList statuses;
        const TImportResult r = Import(*target, 0, nullptr, &statuses);
        EXPECT_TRUE(r.Warnings.isEmpty()) << r.Warnings.join('\n').toStdString();
        EXPECT_EQ(r.Documents, 4);
        EXPECT_EQ(r.Duplicates, 4); // the filing under today came with the new documents
        EXPECT_EQ(statuses, (QStringList{Message109, Message108, Message110}));
    }
    // The skip leaves the test here, before the dumps are compared, because they can match only if
    // the documents were filed under the same day as in the source.
    if (!ExportFilesAreOfToday())
        GTEST_SKIP() << "the day changed during the test";
    {
        kv::db::Connection c(top, kKey);
        EXPECT_EQ(CanonicalDump(c), source);
        // The second option adds the full path to the lines. The plain dump leaves paths out,
        // which is why documents in docs/ and out/ can compare equal above.
        const QStringList byPath = CanonicalDump(c, {QString(), true});
        for (const char* name : {"Bild.jpg", "bild_1.jpg", "Bericht.doc", "Liste.txt"})
            EXPECT_TRUE(byPath.contains("D " + out + name)) << name;
    }

    // Below a category of a database that has its own categories, dates and phrases.
    const QString below = NewTarget("below.krt");
    int32_t ziel = 0;
    {
        kv::db::Connection c(below, kKey);
        kv::db::Statement st(c, "INSERT INTO Entries (Ent_Description) VALUES ('Ziel')");
        st.execute();
        ziel = static_cast<int32_t>(c.lastInsertRowId());
        // A second Reisen at the top level shows that an import below Ziel makes its own category
        // and does not merge into one with the same name elsewhere.
        c.execute("INSERT INTO Entries (Ent_Description, Ent_ParentID) VALUES ('Reisen', NULL)");
        c.execute("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('rom')");
    }
    {
        auto target = OpenModule(below, 3);
        Import(*target, ziel);
    }
    kv::db::Connection c(below, kKey);
    // With Ziel as its root the dump names the categories relative to it, so the lines can equal
    // those of the source, where they stand at the top.
    EXPECT_EQ(CanonicalDump(c, {QStringLiteral("Ziel")}), source);
    EXPECT_EQ(CountRows(c, "SELECT count(*) FROM Entries WHERE Ent_Description = 'Reisen' AND Ent_ParentID IS NULL"), 1);
    EXPECT_EQ(CountRows(c, "SELECT count(*) FROM SearchPhrase"), 2);

    // Only read.
    EXPECT_EQ(QCryptographicHash::hash(FileBytes(exportFile()), QCryptographicHash::Sha256), exportHash);
}

TEST_F(ImportDataTest, ASecondImportOfTheSameFolderAddsCategoriesAndNoWarnings)
{
    BuildSource();
    ExportAll();
    const QString file = NewTarget("t.krt");
    auto target = OpenModule(file, 2);
    const TImportResult first = Import(*target, 0);
    QStringList once;
    {
        kv::db::Connection c(file, kKey);
        once = CanonicalDump(c);
    }
    const TImportResult second = Import(*target, 0);
    EXPECT_TRUE(second.Warnings.isEmpty()) << second.Warnings.join('\n').toStdString();
    EXPECT_FALSE(second.HasWarnings());
    EXPECT_TRUE(ImportWarningSummary(second).isEmpty());
    EXPECT_EQ(second.Documents, first.Documents);
    // Assignments to date categories and every phrase assignment were there already.
    EXPECT_EQ(second.Duplicates, 4 + 1 + 4);
    kv::db::Connection c(file, kKey);
    EXPECT_EQ(CountRows(c, "SELECT count(*) FROM File"), 4);
    // Ordinary categories are created again by each import, so the name is there twice; the
    // doubled quote is the SQL form of one apostrophe.
    EXPECT_EQ(CountRows(c, "SELECT count(*) FROM Entries WHERE Ent_Description = 'Rom''s Altstadt'"), 2);
    EXPECT_EQ(CountRows(c, "SELECT count(*) FROM Entries WHERE Ent_DateCode IS NOT NULL"),
              CountRows(src->db(), "SELECT count(*) FROM Entries WHERE Ent_DateCode IS NOT NULL"));
    EXPECT_EQ(CountRows(c, "SELECT count(*) FROM SP_File_Cross"), 4);
}

TEST_F(ImportDataTest, ADocumentAlreadyThereKeepsItsRowAndGetsTheNewAssignments)
{
    BuildSource();
    ExportAll();
    const QString file = NewTarget("t.krt");
    int32_t existing = 0;
    {
        kv::db::Connection c(file, kKey);
        // The target already knows Bild.jpg in the export folder itself, because an import
        // registers the documents where they lie and that path decides whether one is there.
        c.execute("INSERT INTO Dir (Dir_Name) VALUES ('" + out + "')");
        kv::db::Statement st(c, "INSERT INTO File (File_Name, File_Dir_ID, File_Description) VALUES ('Bild.jpg', ?, 'Alt')");
        // At this point the last row ID is that of the Dir row; after execute it is that of the
        // File row.
        st.bindInt(1, static_cast<int32_t>(c.lastInsertRowId()));
        st.execute();
        existing = static_cast<int32_t>(c.lastInsertRowId());
    }
    auto target = OpenModule(file, 2);
    Import(*target, 0);
    kv::db::Connection c(file, kKey);
    EXPECT_EQ(Column(c, QStringLiteral("SELECT File_Description FROM File WHERE File_ID = %1").arg(existing)),
              QStringList{"Alt"});
    // Rom's Altstadt, Reisen and today: the row had no assignment before, so the three come from
    // the import.
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM Ent_File_Cross WHERE EFC_File_ID = %1").arg(existing)), 3);
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM SP_File_Cross WHERE SFC_File_ID = %1").arg(existing)), 1);
}

TEST_F(ImportDataTest, ACancelAtAnyPointLeavesTheTargetUnchanged)
{
    BuildSource();
    ExportAll();
    const QString file = NewTarget("t.krt");
    {
        kv::db::Connection c(file, kKey);
        c.execute("INSERT INTO Entries (Ent_Description) VALUES ('Ziel')");
    }
    auto target = OpenModule(file, 2);
    // Opens its own connection each time, so it reads what is committed in the file and not what
    // target may still hold in an open transaction.
    const auto dump = [&] {
        kv::db::Connection c(file, kKey);
        return CanonicalDump(c, {QString(), true});
    };
    const QStringList before = dump();
    TCountingProgress counting;
    {
        // A full run, taken back, gives the number of cancel points.
        target->BeginTrans(true);
        Import(*target, 1, &counting);
        target->RollbackTrans(true);
    }
    // The trial run must be gone without trace, since the loop compares with before and counts on
    // each import polling as often as this one did.
    ASSERT_EQ(dump(), before);
    const int polls = counting.polls();
    // Guards the loop: with too few polls it would pass while hardly testing anything, and polls /
    // 2 below would not lie in the middle of the import.
    ASSERT_GT(polls, 20);
    // The k-th run cancels at poll k. An import that returns in spite of it is a failure, so a
    // cancel swallowed at one point is noticed with its number.
    for (int k = 1; k <= polls; ++k) {
        TCountingProgress cancel(k);
        try {
            Import(*target, 1, &cancel);
            ADD_FAILURE() << "no cancel at test point " << k;
        } catch (const EAbbruch& e) {
            EXPECT_EQ(e.message(), Message15);
        }
        ASSERT_EQ(dump(), before) << "cancel at test point " << k;
    }
    // Inside an outer transaction the cancelled import is taken back and the outer one stays open.
    target->BeginTrans(true);
    target->ExecSQL("INSERT INTO Entries (Ent_Description) VALUES ('Außen')");
    TCountingProgress cancel(polls / 2);
    EXPECT_THROW(Import(*target, 1, &cancel), EAbbruch);
    // The commit keeps the row inserted before the import; the cancelled import leaves nothing of
    // its own beside it.
    target->CommitTrans(true);
    QStringList expected = before;
    expected << "C Außen";
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dump(), expected);
}

TEST_F(ImportDataTest, AMissingExportDatabaseFailsBeforeAnythingChanges)
{
    const QString file = NewTarget("t.krt");
    auto target = OpenModule(file, 2);
    EXPECT_THROW(Import(*target, 0, nullptr, nullptr, dir.file("nowhere/KartovP.krt")), kv::db::SqliteError);
    EXPECT_EQ(target->Db().transactionDepth(), 0);
}

// Crafted export databases: rows as no export writes them.
struct CraftedCase {
    const char* title;
    std::vector<const char*> statements; // run on the new export database; "%F" is its folder
    std::vector<const char*> expected;   // dump lines below the target category; "%F" is the folder
    int warnings;
};

// GoogleTest finds this by argument-dependent lookup and prints the title instead of the bytes of
// the struct.
void PrintTo(const CraftedCase& c, std::ostream* os) { *os << c.title; }

class CraftedImportTest : public ImportDataTest, public ::testing::WithParamInterface<CraftedCase> {};

TEST_P(CraftedImportTest, ImportsWhatMakesSenseAndReportsTheRest)
{
    const CraftedCase& param = GetParam();
    TKRTDaten_Access::CreateExportDatabase(exportFile(), QString(), kKey);
    {
        kv::db::Connection c(exportFile(), kKey);
        c.execute("PRAGMA foreign_keys = OFF"); // crafted rows need not fit together
        // The File rows of the cases name this folder by its ID 1.
        c.execute("INSERT INTO Dir VALUES (1, 'Export')");
        for (const char* sql : param.statements)
            c.execute(QString::fromUtf8(sql));
    }
    const QString file = NewTarget("t.krt");
    {
        kv::db::Connection c(file, kKey);
        c.execute("INSERT INTO Entries (Ent_Description) VALUES ('Ziel')");
    }
    auto target = OpenModule(file, 2);
    const TImportResult r = Import(*target, 2); // 1 is the date root, 2 is Ziel
    EXPECT_EQ(r.Warnings.size(), param.warnings) << r.Warnings.join('\n').toStdString();
    EXPECT_EQ(r.HasWarnings(), param.warnings > 0);
    kv::db::Connection c(file, kKey);
    // The date root shows up in the dump even with Ziel as its root, so each case starts with this
    // line.
    QStringList expected{"C datep [datep]"};
    for (const char* line : param.expected)
        expected << QString::fromUtf8(line).replace("%F", out);
    std::sort(expected.begin(), expected.end());
    const QStringList got = CanonicalDump(c, {QStringLiteral("Ziel"), true});
    EXPECT_EQ(got, expected);
}

// In the first case 20040229 is a real leap day and yields year, month and day below the date
// root, while 20040230, 200413 and the seven digits of 2004031 become ordinary categories; Unter13
// keeps its parent 11. The cycle of 20 and 21 is cut at X, which goes directly below the target
// with Y and Z under it. A path in a name is reduced to its last part, so ../../etc/passwd becomes
// passwd in the export folder. In the last case the rows naming 99, 98 and 77 give the three
// warnings, and GROSS comes out in lower case.
INSTANTIATE_TEST_SUITE_P(
    Table, CraftedImportTest,
    ::testing::Values(
        CraftedCase{"bad date codes become ordinary categories",
                    {"INSERT INTO Entries VALUES (10, 'Jahr', NULL, '2004')",
                     "INSERT INTO Entries VALUES (11, 'Monat13', NULL, '200413')",
                     "INSERT INTO Entries VALUES (12, 'Feb30', NULL, '20040230')",
                     "INSERT INTO Entries VALUES (13, 'Buchstaben', NULL, 'abcd')",
                     "INSERT INTO Entries VALUES (14, 'Sieben', NULL, '2004031')",
                     "INSERT INTO Entries VALUES (15, 'Schalttag', NULL, '20040229')",
                     "INSERT INTO Entries VALUES (16, 'Jahr0', NULL, '0000')",
                     "INSERT INTO Entries VALUES (17, 'Arabisch', NULL, '٢٠٠٤')",
                     "INSERT INTO Entries VALUES (18, 'Unter13', 11, NULL)"},
                    {"C datep/2004 [2004]", "C datep/2004/200402 [200402]", "C datep/2004/200402/20040229 [20040229]",
                     "C Monat13", "C Monat13/Unter13", "C Feb30", "C Buchstaben", "C Sieben", "C Jahr0", "C Arabisch"},
                    0},
        CraftedCase{"a child stored before its parent",
                    {"INSERT INTO Entries VALUES (5, 'Kind', 9, NULL)", "INSERT INTO Entries VALUES (7, 'Enkel', 5, NULL)",
                     "INSERT INTO Entries VALUES (9, 'Eltern', NULL, NULL)"},
                    {"C Eltern", "C Eltern/Kind", "C Eltern/Kind/Enkel"},
                    0},
        CraftedCase{"a cycle ends below the target",
                    {"INSERT INTO Entries VALUES (20, 'X', 21, NULL)", "INSERT INTO Entries VALUES (21, 'Y', 20, NULL)",
                     "INSERT INTO Entries VALUES (22, 'Z', 21, NULL)", "INSERT INTO Entries VALUES (23, 'Selbst', 23, NULL)"},
                    {"C X", "C X/Y", "C X/Y/Z", "C Selbst"},
                    0},
        CraftedCase{"names with folders and dots",
                    {"INSERT INTO File VALUES (1, 'sub/a.txt', 1, 'A')", "INSERT INTO File VALUES (2, '..', 1, 'Punkte')",
                     "INSERT INTO File VALUES (3, '../../etc/passwd', 1, 'P')", "INSERT INTO File VALUES (4, 'dir/', 1, 'D')",
                     "INSERT INTO Entries VALUES (1, 'K', NULL, NULL)", "INSERT INTO Ent_File_Cross VALUES (1, 1)",
                     "INSERT INTO Ent_File_Cross VALUES (2, 1)"},
                    {"C K", "D %Fa.txt", "D %Fpasswd", "A %Fa.txt -> K"},
                    3},
        CraftedCase{"rows that point nowhere",
                    {"INSERT INTO File VALUES (1, 'a.txt', 1, 'A')", "INSERT INTO Ent_File_Cross VALUES (1, 99)",
                     "INSERT INTO Ent_File_Cross VALUES (98, 1)", "INSERT INTO SP_File_Cross VALUES (1, 77)",
                     "PRAGMA ignore_check_constraints = ON", "INSERT INTO SearchPhrase VALUES (5, 'GROSS')", "INSERT INTO SP_File_Cross VALUES (1, 5)"},
                    {"D %Fa.txt", "P gross", "S %Fa.txt -> gross"},
                    3}));

} // namespace
