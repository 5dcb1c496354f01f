// Files of the previous program (the same version number, the cross tables' indexes on one
// column) and files of this one open in both programs. The fixture was written and filled by
// the previous program: folders "/fixture/docs/a/", ".../Ärger/", ".../c_d/"; ten documents
// (names and descriptions with "%", "_", "\", umlauts and the Kelvin sign, one without a
// description, document 7 without a category); categories Steuer (2) > 2006 (3), Reise (4) >
// See_100% (5); phrases "steuer 2006", "100% sicher", "a_b", "äpfel", "rück\weg". The expected
// rows below are the previous program's own answers on that file.
#include "DataModuleSupport.h"

#include "database/KRTDM_ACCESSSinglePlace.h"
#include "database/KRTDM_Schema.h"

#include <algorithm>
#include <vector>

using namespace kvdbtest;

namespace {

const QString kFixture = QStringLiteral(KV_TEST_SOURCE_DIR "/fixtures/Version2SingleColumnIndexes.krt");

QString IndexSql(kv::db::Connection& c, const QString& name)
{
    kv::db::Statement st(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"));
    st.bindText(1, name);
    return st.step() ? st.textValue(0) : QString();
}

QString Pragma(kv::db::Connection& c, const QString& pragma)
{
    kv::db::Statement st(c, QStringLiteral("PRAGMA ") + pragma);
    return st.step() ? st.textValue(0) : QStringLiteral("(no row)");
}

TEntryInfo Category(int32_t id)
{
    TEntryInfo e;
    e.Kind = 2;
    e.ServerID = 1;
    e.EntID = id;
    return e;
}

struct TCase {
    const char* name;
    TDBSuchAuftrag request;
    std::vector<int32_t> ids;
};

std::vector<TCase> PreviousAnswers()
{
    auto words = [](const QStringList& w) {
        TDBSuchAuftrag r;
        r.OrMode = true;
        r.PhraseSearch = true;
        r.Words = w;
        return r;
    };
    TDBSuchAuftrag both;
    both.EntryGroups = {{Category(2)}, {Category(4)}};
    TDBSuchAuftrag unassigned;
    unassigned.SearchKind = 2;
    return {{"Steuer AND Reise", both, {6}},
            {"phrase 100%", words({QStringLiteral("100%")}), {1, 2, 9}},
            {"phrase _", words({QStringLiteral("_")}), {2, 3, 6, 9}},
            {"phrase k (the Kelvin sign folds to it)", words({QStringLiteral("k")}), {7, 8, 9}},
            {"without category", unassigned, {7}}};
}

std::vector<int32_t> IDs(TKRTDaten& module, const TDBSuchAuftrag& request)
{
    TFileInfos results;
    module.ExecuteSearch(request, results);
    std::vector<int32_t> ids;
    for (const TFileInfo& f : results)
        ids.push_back(f.FileID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The statements of the previous program's schema: the same objects, the cross indexes on one column.
QStringList PreviousSchemaStatements()
{
    QStringList statements = ProgramSchemaStatements();
    for (QString& sql : statements) {
        if (sql.startsWith(QLatin1String("CREATE INDEX Ind_EFC_Ent_ID")))
            sql = QStringLiteral("CREATE INDEX Ind_EFC_Ent_ID ON Ent_File_Cross (EFC_Ent_ID)");
        if (sql.startsWith(QLatin1String("CREATE INDEX Ind_SFC_SP_ID")))
            sql = QStringLiteral("CREATE INDEX Ind_SFC_SP_ID ON SP_File_Cross (SFC_SP_ID)");
    }
    return statements;
}

TEST(PreviousVersionFile, OpensIsCarriedForwardSearchesAndIsWritten)
{
    EngineAvailable engine;
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("previous.krt"));
    ASSERT_TRUE(QFile::copy(kFixture, file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    {
        kv::db::Connection c(file, kKey, [] {
            kv::db::OpenOptions o;
            o.readOnly = true;
            return o;
        }());
        ASSERT_EQ(IndexSql(c, QStringLiteral("Ind_EFC_Ent_ID")), QStringLiteral("CREATE INDEX Ind_EFC_Ent_ID ON Ent_File_Cross (EFC_Ent_ID)"))
            << "the fixture is no longer the previous program's file";
        EXPECT_EQ(Pragma(c, QStringLiteral("cache_size")), QStringLiteral("-%1").arg(kv::db::PageCacheKiB));
    }
    {
        // The read-write open upgrades: the cross indexes in their covering shape, nothing else changed.
        TestAccess module(InfoFor(file), kKey);
        kv::db::Connection& c = module.Db();
        EXPECT_EQ(IndexSql(c, QStringLiteral("Ind_EFC_Ent_ID")),
                  QStringLiteral("CREATE INDEX Ind_EFC_Ent_ID ON Ent_File_Cross (EFC_Ent_ID, EFC_File_ID)"));
        EXPECT_EQ(IndexSql(c, QStringLiteral("Ind_SFC_SP_ID")),
                  QStringLiteral("CREATE INDEX Ind_SFC_SP_ID ON SP_File_Cross (SFC_SP_ID, SFC_File_ID)"));
        EXPECT_EQ(CountRows(c, QStringLiteral("SELECT DBVersion FROM INI")), CurrentDBVersion);
        EXPECT_EQ(Pragma(c, QStringLiteral("integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(Pragma(c, QStringLiteral("foreign_key_check")), QStringLiteral("(no row)"));
        EXPECT_TRUE(SchemaIsExactly(c, ProgramSchemaStatements()));
        EXPECT_EQ(CountOf(c, QStringLiteral("File")), 10);
        EXPECT_EQ(CountOf(c, QStringLiteral("Ent_File_Cross")), 12);
        EXPECT_EQ(CountOf(c, QStringLiteral("SP_File_Cross")), 6);
        for (const TCase& test : PreviousAnswers())
            EXPECT_EQ(IDs(module, test.request), test.ids) << test.name;

        // Written: a new category with the document that had none.
        const TEntryInfo added = module.AddEntry(0, QStringLiteral("Neu"), QString());
        TFileInfo loose;
        loose.ServerID = 1;
        loose.FileID = 7;
        loose.DirID = 1;
        loose.FullPath = QStringLiteral("/fixture/docs/a/ohne.txt");
        module.AssignFile(loose, added.EntID);
        TDBSuchAuftrag unassigned;
        unassigned.SearchKind = 2;
        EXPECT_TRUE(IDs(module, unassigned).empty());
        TDBSuchAuftrag inNew;
        inNew.OrMode = true;
        inNew.EntryGroups = {{Category(added.EntID)}};
        EXPECT_EQ(IDs(module, inNew), std::vector<int32_t>{7});
    }
    // A second open finds the shape current and leaves the file as it is.
    const QByteArray before = FileBytes(file);
    {
        TestAccess module(InfoFor(file), kKey);
        EXPECT_EQ(Pragma(module.Db(), QStringLiteral("integrity_check")), QStringLiteral("ok"));
    }
    EXPECT_EQ(FileBytes(file).size(), before.size());
}

// What the previous program checks and does on a file of this one: the version it accepts, the
// schema by its objects' kinds and names, its reading paths that never upgrade, and its writes
// through statements that know nothing of the covering indexes.
TEST(PreviousVersionFile, AFileOfThisProgramPassesThePreviousProgramsChecksAndWrites)
{
    EngineAvailable engine;
    TempFolder folder;
    const QString file = MakeDatabase(folder, QStringLiteral("new.krt"));
    {
        kv::db::Connection c(file, kKey);
        const int32_t dir = InsertDir(c, QStringLiteral("/medium/"));
        const int32_t doc = InsertFile(c, dir, QStringLiteral("a.txt"), QStringLiteral("Alpha"));
        InsertFile(c, dir, QStringLiteral("b.txt"), QStringLiteral("Beta"));
        Assign(c, doc, InsertEntry(c, QStringLiteral("Kat")));
        EXPECT_EQ(CountRows(c, QStringLiteral("SELECT DBVersion FROM INI")), 2) << "the previous program refuses a newer version";
        EXPECT_TRUE(SchemaIsExactly(c, PreviousSchemaStatements()));
        // The previous program's writes: plain statements; the covering indexes follow them.
        c.execute(QStringLiteral("UPDATE INI SET DBVersion = 2"));
        c.execute(QStringLiteral("DELETE FROM Ent_File_Cross"));
        Assign(c, doc, 2);
        EXPECT_EQ(Pragma(c, QStringLiteral("integrity_check")), QStringLiteral("ok"));
    }
    // The reading path without upgrade (a database beside its documents, read-only).
    TKRTDaten_AccessSinglePlace module(InfoFor(file, 1, 3), kKey);
    TDBSuchAuftrag alpha;
    alpha.OrMode = true;
    alpha.PhraseSearch = true;
    alpha.Words = {QStringLiteral("ALPHA")};
    EXPECT_EQ(IDs(module, alpha), std::vector<int32_t>{1});
    TDBSuchAuftrag kat;
    kat.OrMode = true;
    kat.EntryGroups = {{Category(2)}};
    EXPECT_EQ(IDs(module, kat), std::vector<int32_t>{1});
}

} // namespace
