// The export folder written from a real database file: the export database's schema and
// rows, the flat copies, the program files, the protocol and the cancel points.
#include "CanonicalDump.h"
#include "DbTestSupport.h"
#include "ExportTestFixture.h"

#include "common/Messages.h"
#include "common/StartupGlobals.h"
#include "database/KRTDM_ACCESSSinglePlace.h"

#include <QDir>

using namespace kvdbtest;

namespace {

// Most tests here fill a source database with plain inserts, run an export into a folder of their
// own and compare what landed there: the bytes of the files, the rows read back through a second
// connection, and the texts of the protocol. TRun carries back what ExportData hands out through
// its callback and its reference arguments. An existing export file is refused, so a test that
// exports twice clears the old one first or writes to another folder. ExeName is a program-wide
// variable that the fixture redirects for the length of a test.
struct TRun {
    QStringList protocol;
    QStringList statuses;
    bool hadErrors = false;
};

// dir is declared first and so destroyed last: module and src, whose database files lie inside it,
// close before it goes.
class ExportDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths keep their trailing slash because the tests append file names directly, as in
        // out + "eins.txt".
        docs = dir.file("docs/");
        out = dir.file("out/");
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_TRUE(QDir().mkpath(out));
        src = std::make_unique<TFixtureDb>(dir.file("src.krt"));
        // The old value has to be saved before the next line replaces it; some tests point ExeName
        // elsewhere once more, and TearDown still restores the original.
        savedExe = ExeName;
        ExeName = dir.file("bin/program");
        ASSERT_TRUE(WriteBytes(ExeName, SampleBytes(40000, 77)));
    }
    // GoogleTest calls this after a failed assertion too, so the changed ExeName does not leak
    // into later tests.
    void TearDown() override { ExeName = savedExe; }

    // KartovP.krt is also one of the reserved flat names, so a document of that name is copied
    // under another one.
    QString exportFile() const { return out + QStringLiteral("KartovP.krt"); }

    // Runs one export with defaults for whatever a test does not care about. If ExportData throws,
    // the exception passes through and the protocol gathered so far is lost with run.
    TRun Export(const TExportEntries& tree, const TExportDocuments& list, bool onlySelected = false,
                bool withProgram = false, const QString& mail = QString(), const QString& logo = QString(),
                TProgress* progress = nullptr, const QString& name = QString())
    {
        TRun run;
        // Built with cancelAt 0, it never cancels: its count is raised before the comparison, so
        // the first test already compares 1 with 0.
        TCountingProgress none;
        // The module is opened at the first call and kept, so a second export in the same test
        // runs on the same open source.
        if (!module)
            module = OpenModule(dir.file("src.krt"));
        module->ExportData(exportFile(), tree, list, onlySelected,
                           [&](const QString& s) { run.statuses << s; }, withProgram, name, mail, logo,
                           progress ? *progress : none, run.protocol, run.hadErrors);
        return run;
    }

    // Read-only, so looking at the result cannot change it. The caller must drop this connection
    // before the export file is removed or compared byte by byte.
    std::unique_ptr<kv::db::Connection> OpenExport()
    {
        kv::db::OpenOptions options;
        options.readOnly = true;
        return std::make_unique<kv::db::Connection>(exportFile(), kKey, options);
    }

    // Server id 1 matches the default of OpenModule and the lists built with ListOf(1, ...). The
    // date root that comes with the schema is marked as well, so the tree holds a category even
    // when a test adds none.
    TExportEntries AllMarked() { return TreeOf(src->db(), 1, [](int32_t) { return true; }); }

    TempFolder dir;
    QString docs;
    QString out;
    std::unique_ptr<TFixtureDb> src;
    std::unique_ptr<TKRTDaten_Access> module;
    QString savedExe;
};

// Rows of a query as "a|b|c" texts, NULL as "NULL".
QStringList Rows(kv::db::Connection& c, const QString& sql)
{
    QStringList rows;
    kv::db::Statement st(c, sql);
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << (st.isNull(i) ? QStringLiteral("NULL") : st.textValue(i));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// An empty description falls back to "Export-Database", while a given one is stored as it is.
TEST_F(ExportDataTest, ExportDatabaseHasTheSchemaWithKeptIdsAndNoDateRoot)
{
    TKRTDaten_Access::CreateExportDatabase(exportFile(), QString(), kKey);
    auto c = OpenExport();
    EXPECT_EQ(Rows(*c, "SELECT DBDesc, DBVersion, ReadOnly FROM INI"), QStringList{"Export-Database|1|1"});
    EXPECT_EQ(CountRows(*c, "SELECT count(*) FROM Entries"), 0);

    // The same tables and indexes in the same order as a normal database.
    const QString objects = "SELECT name FROM sqlite_master WHERE name NOT IN ('INI', 'sqlite_sequence') "
                            "AND name NOT LIKE 'sqlite_autoindex%' ORDER BY rowid";
    // The rowid of sqlite_master follows the order of creation here, so equal lists mean the same
    // objects made in the same order. Tables and indexes that SQLite makes by itself are left out
    // of the query.
    EXPECT_EQ(Column(*c, objects), Column(src->db(), objects));
    // Names alone would not show a lost foreign key, so this lists the referenced table and both
    // actions of every key, for example "Dir:CASCADE:NO ACTION" in form.
    const auto relations = [](kv::db::Connection& db, const char* table) {
        QStringList out;
        kv::db::Statement st(db, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table));
        while (st.step())
            out << st.textValue("table") + ":" + st.textValue("on_update") + ":" + st.textValue("on_delete");
        return out;
    };
    for (const char* table : {"File", "Ent_File_Cross", "SP_File_Cross", "Entries"}) {
        // Checked first because two empty lists would also compare equal and hide that the keys
        // are gone on both sides.
        EXPECT_FALSE(relations(*c, table).isEmpty()) << table;
        EXPECT_EQ(relations(*c, table), relations(src->db(), table)) << table;
    }
    c.reset();

    // A named export keeps its name; an existing file is refused and left as it was.
    const QString named = dir.file("named.krt");
    TKRTDaten_Access::CreateExportDatabase(named, QStringLiteral("Urlaub 2004"), kKey);
    kv::db::Connection n(named, kKey);
    EXPECT_EQ(Column(n, "SELECT DBDesc FROM INI"), QStringList{"Urlaub 2004"});
    // The whole file is compared, so a refused call that had truncated or partly rewritten it
    // would show.
    const QByteArray before = FileBytes(exportFile());
    EXPECT_ANY_THROW(TKRTDaten_Access::CreateExportDatabase(exportFile(), QString(), kKey));
    EXPECT_EQ(FileBytes(exportFile()), before);
}

// B and E stay unmarked. C's loses its parent B and moves up to A, E disappears although its
// parent D is exported, and the day becomes a top category because its month, year and root are
// unmarked. The apostrophe in C's would break a statement that pasted captions into its text.
TEST_F(ExportDataTest, CategoriesGoBelowTheirNearestMarkedAncestor)
{
    const int32_t a = src->Entry(0, "A");
    const int32_t b = src->Entry(a, "B");
    const int32_t c = src->Entry(b, "C's");
    const int32_t d = src->Entry(0, "D");
    src->Entry(d, "E");
    const int32_t day = src->DateEntry("20040315");
    const QSet<int32_t> marked{a, c, d, day};
    TExportEntries tree = TreeOf(src->db(), 1, [&](int32_t id) { return marked.contains(id); });
    // A marked category of another database is not this export's business.
    TExportEntry other;
    other.Info.Kind = 2;
    other.Info.ServerID = 2;
    other.Info.EntID = 9000;
    other.Marked = true;
    other.Level = 1;
    tree << other;

    const TRun run = Export(tree, {});
    EXPECT_FALSE(run.hadErrors);
    EXPECT_EQ(run.statuses, QStringList{"Exportiere Daten..."});
    auto x = OpenExport();
    // Rows arrive in tree order, depth first with children by id. The day leads because it hangs
    // below the date root, which was made with the schema and has a smaller id than A.
    EXPECT_EQ(Rows(*x, "SELECT Ent_ID, Ent_Description, Ent_ParentID, Ent_DateCode FROM Entries ORDER BY rowid"),
              (QStringList{QStringLiteral("%1|20040315|NULL|20040315").arg(day), QStringLiteral("%1|A|NULL|NULL").arg(a),
                           QStringLiteral("%1|C's|%2|NULL").arg(c).arg(a), QStringLiteral("%1|D|NULL|NULL").arg(d)}));
    EXPECT_EQ(Rows(*x, "SELECT Dir_ID, Dir_Name FROM Dir"), QStringList{"1|Export"});
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM File"), 0);
    x.reset();

    // The name must be free again before the second run, and the reading connection was closed
    // above for the same reason.
    ASSERT_TRUE(QFile::remove(exportFile()));
    // With neither B nor A marked there is no ancestor left to hang C's on, so its parent becomes
    // NULL and not an id that the export lacks.
    Export(TreeOf(src->db(), 1, [&](int32_t id) { return id == c; }), {});
    x = OpenExport();
    EXPECT_EQ(Rows(*x, "SELECT Ent_ID, Ent_ParentID FROM Entries"), QStringList{QStringLiteral("%1|NULL").arg(c)});
}

// Only A is marked, so the link from d1 to B has to vanish while the one to A stays. The phrase p3
// belongs to d3 alone, and as d3 is not exported the phrase must not appear either.
TEST_F(ExportDataTest, DocumentsTakeTheirAssignmentsToExportedCategoriesAndAllTheirPhrases)
{
    const int32_t a = src->Entry(0, "A");
    const int32_t b = src->Entry(0, "B");
    const QByteArray bytes1 = SampleBytes(20000, 1);
    const QByteArray bytes2 = SampleBytes(5, 2);
    const int32_t d1 = src->File(docs, "eins.txt", "Eins", bytes1);
    const int32_t d2 = src->File(docs, "zwei.txt", "Zwei", bytes2);
    const int32_t d3 = src->File(docs, "drei.txt", "Drei", SampleBytes(10, 3));
    src->Assign(d1, a);
    src->Assign(d1, b);
    src->Assign(d2, a);
    src->Assign(d3, a);
    const int32_t p1 = src->Phrase("urlaub");
    const int32_t p2 = src->Phrase("strand");
    const int32_t p3 = src->Phrase("arbeit");
    src->AssignPhrase(d1, p1);
    src->AssignPhrase(d2, p1);
    src->AssignPhrase(d2, p2);
    src->AssignPhrase(d3, p3);
    const TExportEntries tree = TreeOf(src->db(), 1, [&](int32_t id) { return id == a; });
    // d1 twice, and d3 as a document of another open database.
    TExportDocuments list = ListOf(1, {d1, d2, d1});
    list << ListOf(2, {d3});

    const TRun run = Export(tree, list);
    EXPECT_FALSE(run.hadErrors);
    EXPECT_EQ(run.protocol, (QStringList{"OK - " + out + "eins.txt", "OK - " + out + "zwei.txt"}));
    // The total is counted after the repeated d1 and the foreign d3 are dropped: four list entries
    // give "von 2".
    EXPECT_EQ(run.statuses, (QStringList{"Exportiere Daten...", "Kopiere Datei 1 von 2", "Kopiere Datei 2 von 2"}));
    EXPECT_EQ(FileBytes(out + "eins.txt"), bytes1);
    EXPECT_EQ(FileBytes(out + "zwei.txt"), bytes2);
    EXPECT_FALSE(QFileInfo::exists(out + "drei.txt"));

    auto x = OpenExport();
    // Ids are kept, but the folder is not: both rows point to directory 1, the single "Export"
    // row, wherever the originals were stored.
    EXPECT_EQ(Rows(*x, "SELECT File_ID, File_Dir_ID, File_Name, File_Description FROM File ORDER BY rowid"),
              (QStringList{QStringLiteral("%1|1|eins.txt|Eins").arg(d1), QStringLiteral("%1|1|zwei.txt|Zwei").arg(d2)}));
    EXPECT_EQ(Rows(*x, "SELECT EFC_File_ID, EFC_Ent_ID FROM Ent_File_Cross ORDER BY 1"),
              (QStringList{QStringLiteral("%1|%2").arg(d1).arg(a), QStringLiteral("%1|%2").arg(d2).arg(a)}));
    EXPECT_EQ(Rows(*x, "SELECT SP_ID, SP_SearchPhrase FROM SearchPhrase ORDER BY 1"),
              (QStringList{QStringLiteral("%1|urlaub").arg(p1), QStringLiteral("%1|strand").arg(p2)}));
    // The pairs are d1 with p1, d2 with p1 and d2 with p2; the phrase shared by both documents has
    // one row above but two links here.
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM SP_File_Cross"), 3);
    x.reset();

    // Only the selection.
    ASSERT_TRUE(QDir(out).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(out));
    // With onlySelected set, d1 is in the list but not in the selection, so neither its copy nor
    // its row may appear.
    const TRun selected = Export(tree, ListOf(1, {d1, d2}, {d2}), true);
    EXPECT_EQ(selected.protocol, QStringList{"OK - " + out + "zwei.txt"});
    x = OpenExport();
    EXPECT_EQ(Column(*x, "SELECT File_Name FROM File"), QStringList{"zwei.txt"});
}

TEST_F(ExportDataTest, FlatNamesNeverOverwriteEachOtherOrTheExportDatabase)
{
    struct Doc {
        const char* folder;
        const char* name;
        const char* flat;
    };
    // Names are compared without regard to case and against the whole list. The second bericht.doc
    // cannot become bericht_1.doc because the third document already bears that name, so it gets
    // number 2. KartovP.krt and autorun.inf are reserved, so even their first bearer is renamed.
    const Doc table[] = {
        {"a/", "Bericht.doc", "Bericht.doc"},   {"a/", "bericht.doc", "bericht_2.doc"},
        {"b/", "Bericht_1.doc", "Bericht_1.doc"}, {"b/", "KartovP.krt", "KartovP_1.krt"},
        {"c/", "README", "README"},             {"d/", "README", "README_1"},
        {"d/", "autorun.inf", "autorun_1.inf"},
    };
    QList<int32_t> ids;
    QList<QByteArray> contents;
    for (const Doc& doc : table) {
        // Size and seed both grow with the index, 9000 bytes for the first and 9001 for the
        // second, so copies that were swapped or overwritten cannot compare equal.
        contents << SampleBytes(9000 + static_cast<int>(ids.size()), static_cast<int>(ids.size()));
        ids << src->File(docs + doc.folder, doc.name, doc.name, contents.last());
    }
    const TRun run = Export(AllMarked(), ListOf(1, ids));
    EXPECT_FALSE(run.hadErrors) << run.protocol.join('\n').toStdString();
    auto x = OpenExport(); // still the export database
    EXPECT_EQ(Column(*x, "SELECT DBDesc FROM INI"), QStringList{"Export-Database"});
    QStringList flat;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        flat << table[i].flat;
        EXPECT_EQ(FileBytes(out + table[i].flat), contents.at(i)) << table[i].flat;
    }
    // The rows must hold the flat names and not the stored ones, or the exported database would
    // not find its own copies.
    EXPECT_EQ(Column(*x, "SELECT File_Name FROM File ORDER BY rowid"), flat);
}

// A document whose row cannot be exported and one whose file cannot be copied fail at different
// stages, and both leave the others going.
TEST_F(ExportDataTest, MissingVanishedAndUnsafeDocumentsAreReportedAndTheRestIsCopied)
{
    // Without bytes the helper inserts just the row, so the source file does not exist.
    const int32_t missing = src->File(docs, "fehlt.txt", "Fehlt");
    const QByteArray good = SampleBytes(100, 4);
    const int32_t present = src->File(docs, "da.txt", "Da", good);
    const int32_t dots = src->File(docs, "..", "Punkte");
    // A stored name with a folder part: only its last component names the copy.
    const QByteArray nested = SampleBytes(300, 5);
    ASSERT_TRUE(WriteBytes(docs + "sub/evil.txt", nested));
    const int32_t slash = src->File(docs, "sub/evil.txt", "Verschachtelt");
    const int32_t traversal = src->File(docs, "../../escape.txt", "Ausbruch");
    ASSERT_TRUE(WriteBytes(dir.file("escape.txt"), "outside"));

    const TRun run = Export(AllMarked(), ListOf(1, {missing, 4711, present, dots, slash, traversal}));
    EXPECT_TRUE(run.hadErrors);
    // The list starts with fehlt.txt, yet 4711 and ".." are reported before it: documents are
    // first resolved to rows, and copying begins after that. The messages for failed copies show
    // the path with the full stored name, while the target uses its last component.
    EXPECT_EQ(run.protocol,
              (QStringList{"Fehler - (Das Dokument 4711 ist nicht mehr in der Datenbank)",
                           "Fehler - (Der Dateiname \"..\" ist ungültig)",
                           "Fehler - (Datei " + docs + "fehlt.txt kann nicht geöffnet werden)", "OK - " + out + "da.txt",
                           "OK - " + out + "evil.txt", "Fehler - (Datei " + docs + "../../escape.txt kann nicht geöffnet werden)"}));
    EXPECT_EQ(FileBytes(out + "da.txt"), good);
    EXPECT_EQ(FileBytes(out + "evil.txt"), nested);
    EXPECT_EQ(FileBytes(dir.file("escape.txt")), QByteArray("outside"));
    auto x = OpenExport();
    // A failed copy keeps its row, so fehlt.txt and escape.txt are listed. Of six requested
    // documents, 4711 and ".." never get this far, which leaves four.
    EXPECT_EQ(Column(*x, "SELECT File_Name FROM File ORDER BY rowid"),
              (QStringList{"fehlt.txt", "da.txt", "evil.txt", "escape.txt"}));
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM File WHERE File_ID IN (4711, -1)"), 0);
}

TEST_F(ExportDataTest, WithProgramWritesTheProgramAutorunReferenceAndLogo)
{
    const int32_t d = src->File(docs, "bild.jpg", "Bild", SampleBytes(10000, 6));
    const QByteArray logo = SampleBytes(3000, 7);
    ASSERT_TRUE(WriteBytes(dir.file("logo.bmp"), logo));
    const TRun run = Export(AllMarked(), ListOf(1, {d}), false, true, "info@example.org", dir.file("logo.bmp"));
    EXPECT_FALSE(run.hadErrors);
    // The program is reported with its source path, the logo with its target. Ref.txt leaves no
    // line in the protocol, so its content is checked separately below.
    EXPECT_EQ(run.protocol, (QStringList{"OK - " + out + "bild.jpg", "OK - " + ExeName, "OK - autorun.inf",
                                         "OK - " + out + "KVLogo.bmp"}));
    // The copy is named ExeFileName whatever the source is called; here the source is bin/program.
    EXPECT_EQ(FileBytes(out + ExeFileName), FileBytes(ExeName));
    EXPECT_EQ(FileBytes(out + "autorun.inf"), QByteArray("[AutoRun]\r\nopen=") + ExeFileName + "\r\n");
    EXPECT_EQ(FileBytes(out + "Ref.txt"), QByteArray("RefEMail=info@example.org\r\n"));
    EXPECT_EQ(FileBytes(out + "KVLogo.bmp"), logo);
}

// The list of created files tells a caller what belongs to this run, so a file that was already
// there must be missing from it.
TEST_F(ExportDataTest, EveryFileTheRunMakesIsReportedAndNoFileThereBeforeIsTouched)
{
    const int32_t a = src->File(docs, "a.txt", "A", SampleBytes(500, 8));
    const int32_t b = src->File(docs, "b.txt", "B", SampleBytes(600, 9));
    // A file someone else put into the folder under a copy's name stays as it is.
    ASSERT_TRUE(WriteBytes(out + "b.txt", "theirs"));
    // The execute bit is set by hand because a freshly written file has none, and the check at the
    // end depends on it.
    ASSERT_TRUE(QFile::setPermissions(ExeName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(WriteBytes(dir.file("logo.bmp"), SampleBytes(100, 3)));
    TRun run;
    TCountingProgress none;
    module = OpenModule(dir.file("src.krt"));
    QStringList created;
    // Called directly because the Export helper has no argument for the created files. The empty
    // braces pass no status callback.
    module->ExportData(exportFile(), AllMarked(), ListOf(1, {a, b}), false, {}, true, {},
                       QStringLiteral("me@example.org\r\nRefEMail=other"), dir.file("logo.bmp"), none, run.protocol,
                       run.hadErrors, &created);
    EXPECT_TRUE(run.hadErrors);
    EXPECT_EQ(FileBytes(out + "b.txt"), QByteArray("theirs"));
    // Files appear in the order they are made, with the database first. b.txt is absent since its
    // copy failed on the existing file, which also sets hadErrors.
    EXPECT_EQ(created, (QStringList{exportFile(), out + "a.txt", out + ExeFileName, out + "autorun.inf",
                                    out + "Ref.txt", out + "KVLogo.bmp"}));
    EXPECT_EQ(FileBytes(out + "Ref.txt"), QByteArray("RefEMail=me@example.orgRefEMail=other\r\n"))
        << "control characters of the address never make lines of their own";
    EXPECT_TRUE(QFile::permissions(out + ExeFileName) & QFile::ExeOwner) << "the copied program stays executable";
}

TEST_F(ExportDataTest, AnEmptyListStillWritesTheDatabaseAndTheProgramFiles)
{
    src->Entry(0, "A");
    // The program file is missing now, which must cost an error line but not the files that follow
    // it.
    ExeName = dir.file("bin/gone");
    const TRun run = Export(AllMarked(), {}, false, true);
    EXPECT_TRUE(run.hadErrors);
    // No line for the logo: an empty logo path means none was asked for, and that is not an error.
    EXPECT_EQ(run.protocol, (QStringList{"ERROR - (Datei " + ExeName + " kann nicht geöffnet werden)", "OK - autorun.inf"}));
    EXPECT_EQ(FileBytes(out + "Ref.txt"), QByteArray("RefEMail=\r\n"));
    EXPECT_FALSE(QFileInfo::exists(out + "KVLogo.bmp"));
    EXPECT_FALSE(QFileInfo::exists(out + ExeFileName));
    auto x = OpenExport();
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM Entries"), 2); // the date root and A
    // The "Export" folder row is written even when no document refers to it.
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM Dir"), 1);
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM File"), 0);
}

TEST_F(ExportDataTest, AnUnwritableAutorunFileEndsTheExport)
{
    // A folder under that name makes opening the file for writing fail. Unlike a failed copy,
    // which is noted in the protocol, this raises EFehler and ends the run.
    ASSERT_TRUE(QDir().mkpath(out + "autorun.inf"));
    EXPECT_THROW(Export(AllMarked(), {}, false, true), EFehler);
}

// With batches of 500 ids, 1234 documents need three rounds of 500, 500 and 234, so a lost or
// repeated batch would change the counts.
TEST_F(ExportDataTest, ManyDocumentsAreQueriedInBatches)
{
    const int32_t a = src->Entry(0, "A");
    const int32_t shared = src->Phrase("gemeinsam");
    QList<int32_t> ids;
    {
        // One transaction spares a commit for each of the several thousand inserts. It has to be
        // committed before the export, which reads through a connection of its own.
        kv::db::Transaction t(src->db());
        for (int i = 0; i < 1234; ++i) {
            ids << src->File(docs, QStringLiteral("f%1.txt").arg(i), QString()); // no files: copies fail
            src->Assign(ids.last(), a);
            src->AssignPhrase(ids.last(), shared);
        }
        t.commit();
    }
    const TRun run = Export(AllMarked(), ListOf(1, ids));
    EXPECT_TRUE(run.hadErrors);
    auto x = OpenExport();
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM File"), 1234);
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM Ent_File_Cross"), 1234);
    // The shared phrase turns up in all three batches but may be written just once, while each
    // document keeps its own link to it.
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM SearchPhrase"), 1);
    EXPECT_EQ(CountRows(*x, "SELECT count(*) FROM SP_File_Cross"), 1234);
}

TEST_F(ExportDataTest, AnExportFolderOpenedInPlaceExportsAgainWithItsDocumentsBesideIt)
{
    const int32_t a = src->Entry(0, "A");
    const QByteArray bytes1 = SampleBytes(12000, 8);
    const QByteArray bytes2 = SampleBytes(700, 9);
    // The two names differ only in case, so the first export stores them as Bild.jpg and
    // bild_1.jpg.
    const int32_t d1 = src->File(docs + "x/", "Bild.jpg", "Eins", bytes1);
    const int32_t d2 = src->File(docs + "y/", "bild.jpg", "Zwei", bytes2);
    src->Assign(d1, a);
    ASSERT_FALSE(Export(AllMarked(), ListOf(1, {d1, d2})).hadErrors);
    module.reset();

    TServerInfo info;
    info.Kind = 3;
    // The tree and the document list below must carry this same id, or their entries would count
    // as belonging to another database.
    info.ServerID = 5;
    info.DBFile = exportFile();
    TKRTDaten_AccessSinglePlace inPlace(info, kKey);
    const QString again = dir.file("again/");
    ASSERT_TRUE(QDir().mkpath(again));
    QStringList protocol;
    bool hadErrors = false;
    TCountingProgress none;
    TExportEntries tree;
    {
        // The inner block closes this connection before the second export starts.
        auto x = OpenExport();
        tree = TreeOf(*x, 5, [](int32_t) { return true; });
    }
    // The old ids still fit because an export keeps them. The documents are found beside the
    // database file, as its only folder row names no real path.
    inPlace.ExportData(again + "KartovP.krt", tree, ListOf(5, {d1, d2}), false, {}, false, {}, {}, {}, none, protocol,
                       hadErrors);
    EXPECT_FALSE(hadErrors) << protocol.join('\n').toStdString();
    EXPECT_EQ(FileBytes(again + "Bild.jpg"), bytes1);
    // The stored names are already distinct by now, so the second export leaves them unchanged and
    // adds no further number.
    EXPECT_EQ(FileBytes(again + "bild_1.jpg"), bytes2);
    kv::db::OpenOptions options;
    options.readOnly = true;
    kv::db::Connection c(again + "KartovP.krt", kKey, options);
    EXPECT_EQ(CountRows(c, "SELECT count(*) FROM Ent_File_Cross"), 1);
}

// A full run first counts the cancel points; then one run for each of them is cancelled exactly
// there. This relies on equal input giving an equal number of polls.
TEST_F(ExportDataTest, ACancelAtAnyPointStopsTheExportAndLeavesTheSourceAsItWas)
{
    const int32_t a = src->Entry(0, "A");
    for (int i = 0; i < 12; ++i)
        src->Entry(a, QStringLiteral("Sub %1").arg(i));
    const int32_t d1 = src->File(docs, "eins.txt", "Eins", SampleBytes(100, 1));
    const int32_t d2 = src->File(docs, "zwei.txt", "Zwei", SampleBytes(100, 2));
    src->Assign(d1, a);
    src->AssignPhrase(d2, src->Phrase("wort"));
    const QStringList before = CanonicalDump(src->db(), {QString(), true});

    TCountingProgress counting;
    Export(AllMarked(), ListOf(1, {d1, d2}), false, false, {}, {}, &counting);
    const int polls = counting.polls();
    // The tree has 14 categories: the date root, A and its 12 children. More polls than that are
    // needed for points outside the categories to be covered as well.
    ASSERT_GT(polls, 14);
    for (int k = 1; k <= polls; ++k) {
        // Whatever the previous run left behind has to go, since its export file would block the
        // next one.
        ASSERT_TRUE(QDir(out).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(out));
        TCountingProgress cancel(k);
        try {
            Export(AllMarked(), ListOf(1, {d1, d2}), false, false, {}, {}, &cancel);
            ADD_FAILURE() << "no cancel at test point " << k;
        } catch (const EAbbruch& e) {
            EXPECT_EQ(e.message(), Message15);
        }
        // The counter answers true just once, so code that tested again after a cancel would be
        // told to go on. Equality shows that nothing polls after the answer.
        EXPECT_EQ(cancel.polls(), k);
        EXPECT_EQ(CanonicalDump(src->db(), {QString(), true}), before) << k;
    }
}

} // namespace
