// Database files as an administrator sees them with Debian's sqlcipher command-line client:
// the client checks, compacts and writes a file the program wrote, and what the client writes
// follows the program's rules. A file of the previous version (written by the program before
// its tables stopped naming the program's collation) is carried forward once when opened
// for writing and still searched correctly when opened read-only.
#include "DataModuleSupport.h"

#include "database/KRTDM_ACCESSSinglePlace.h"
#include "database/engine/SqliteError.h"

#include <QProcess>
#include <QStandardPaths>

using kv::db::Connection;
using kv::db::Statement;
using namespace kvdbtest;

namespace {

// The previous version's file: written and filled by that program (categories "Ärger",
// "Straße" with "Großstadt" below, "Öl und Übersee"; three documents with the phrases "Äpfel",
// "STRASSE", "Größe", "grün", "äpfel", "ÖL"; four assignments), key kKey.
const QString kVersion1Fixture = QStringLiteral(KV_TEST_SOURCE_DIR "/fixtures/Version1.krt");

struct ClientRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// One run of the client on file: the key first, then the statements.
ClientRun RunClient(const QString& client, const QString& file, const QStringList& statements)
{
    QProcess p;
    p.start(client, {file});
    if (!p.waitForStarted(10000))
        return {};
    QString script = QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_compatibility = 3;\n").arg(kKey);
    for (const QString& s : statements)
        script += s + QStringLiteral(";\n");
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Newer clients answer the key pragma with a line of their own; the check's answer comes last.
QString LastLine(const QString& out)
{
    const QStringList lines = out.trimmed().split(QLatin1Char('\n'));
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

class StandardClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        client = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        if (client.isEmpty())
            GTEST_SKIP() << "the sqlcipher command-line client (Debian package sqlcipher) is not installed";
    }

    // What every file of the program must pass in the client: the check answers ok, VACUUM
    // runs, a category and a phrase the client adds are found by the program without regard
    // to case, and a phrase the client adds in another case is refused.
    void ExpectClientCanCheckRepairAndWrite(const QString& file)
    {
        const ClientRun check = RunClient(client, file, {QStringLiteral("PRAGMA integrity_check"), QStringLiteral("VACUUM")});
        EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
        EXPECT_EQ(LastLine(check.out), QStringLiteral("ok")) << check.out.toStdString();
        EXPECT_TRUE(check.err.isEmpty()) << check.err.toStdString();

        const ClientRun add = RunClient(
            client, file,
            {QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID) "
                            "SELECT 'GROSSSTADT IM ÄRGER', Ent_ID FROM Entries WHERE Ent_Description = 'Straße'"),
             QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('übersee-karte')"),
             QStringLiteral("INSERT INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) SELECT File_ID, last_insert_rowid() "
                            "FROM File WHERE File_Name = 'notiz.odt'")});
        EXPECT_EQ(add.exitCode, 0) << add.err.toStdString();
        EXPECT_TRUE(add.err.isEmpty()) << add.err.toStdString();

        for (const char* duplicate : {"INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('GRÜN')",
                                      "INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('Übersee-Karte')",
                                      "INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('grün')"}) {
            const ClientRun refused = RunClient(client, file, {QString::fromUtf8(duplicate)});
            EXPECT_TRUE(refused.err.contains(QLatin1String("constraint failed"))) << duplicate << ": " << refused.err.toStdString();
        }

        TKRTDaten_Access db(InfoFor(file), kKey);
        EXPECT_EQ(CountRows(db.Db(), QStringLiteral("SELECT count(*) FROM SearchPhrase WHERE SP_SearchPhrase "
                                                    "IN ('grün', 'übersee-karte')")),
                  2)
            << "each phrase is there once";
        EXPECT_GT(db.FindSearchPhrase(QStringLiteral("ÜBERSEE-Karte")), 0);
        TDBSuchAuftrag words;
        words.PhraseSearch = true;
        words.Words = {QStringLiteral("ÜBERSEE-KARTE")};
        TFileInfos found;
        db.ExecuteSearch(words, found);
        ASSERT_EQ(found.size(), 1);
        EXPECT_TRUE(found.at(0).FullPath.endsWith(QLatin1String("notiz.odt")));
        // The client's category is the same path as one the program makes in another case:
        // merging groups them, as it does the program's own.
        TEntryInfos top = db.GetChildEntries(0);
        int32_t street = 0;
        for (const TEntryInfo& e : top)
            street = e.Description == QStringLiteral("Straße") ? e.EntID : street;
        ASSERT_GT(street, 0);
        const TEntryInfo other = db.AddEntry(0, QStringLiteral("Anderswo"), QString());
        db.AddEntry(other.EntID, QStringLiteral("großstadt im ärger"), QString());
        db.MergeEntry(1, other.EntID, street);
        EXPECT_EQ(CountRows(db.Db(), QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_Description = "
                                                    "'großstadt im ärger' COLLATE UNICODE_NOCASE")),
                  1);

        const ClientRun after = RunClient(client, file, {QStringLiteral("PRAGMA integrity_check")});
        EXPECT_EQ(LastLine(after.out), QStringLiteral("ok")) << after.out.toStdString() << after.err.toStdString();
    }

    // The program's own documents and phrases in a file, written through its stores.
    void FillAsTheProgramDoes(const QString& file)
    {
        TKRTDaten_Access db(InfoFor(file), kKey);
        TEntryInfo a = db.AddEntry(0, QStringLiteral("Ärger"), QString());
        TEntryInfo s = db.AddEntry(0, QStringLiteral("Straße"), QString());
        TEntryInfo g = db.AddEntry(s.EntID, QStringLiteral("Großstadt"), QString());
        for (TEntryInfo* e : {&a, &s, &g}) {
            e->ServerID = 1;
            e->Kind = 2;
        }
        const char* names[] = {"/fixture/docs/brief.txt", "/fixture/docs/Karte Süd.pdf", "/fixture/docs/notiz.odt"};
        const QStringList phrases[] = {{QStringLiteral("Äpfel"), QStringLiteral("STRASSE")},
                                       {QStringLiteral("Größe"), QStringLiteral("grün")},
                                       {QStringLiteral("äpfel"), QStringLiteral("ÖL")}};
        for (int i = 0; i < 3; ++i) {
            TDokEigenschaften p;
            p.FileInfo.FileID = -1;
            p.FileInfo.ServerID = 1;
            p.FileInfo.FullPath = QString::fromUtf8(names[i]);
            p.Phrases = phrases[i];
            db.AccessDokEigenschaften(p, true);
            db.AssignFilesToEntry(p.FileInfo, i == 0 ? a : i == 1 ? s : g);
        }
        EXPECT_EQ(Column(db.Db(), QStringLiteral("SELECT SP_SearchPhrase FROM SearchPhrase ORDER BY SP_ID")),
                  (QStringList{"äpfel", "strasse", "größe", "grün", "öl"}));
    }

    EngineAvailable engine;
    TempFolder folder;
    QString client;
};

} // namespace

TEST_F(StandardClient, ChecksCompactsAndWritesAFileTheProgramWrote)
{
    const QString file = MakeDatabase(folder, "Client.krt");
    FillAsTheProgramDoes(file);
    {
        Connection c(file, kKey);
        EXPECT_FALSE(Column(c, QStringLiteral("SELECT sql FROM sqlite_master")).join(' ').contains(QLatin1String("COLLATE")))
            << "no table or index names a collation";
    }
    ExpectClientCanCheckRepairAndWrite(file);
}

TEST_F(StandardClient, AFileOfThePreviousVersionIsCarriedForwardOnceWhenOpenedForWriting)
{
    const QString file = folder.file("Old.krt");
    ASSERT_TRUE(QFile::copy(kVersion1Fixture, file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    int64_t entrySeq = 0;
    {
        Connection c(file, kKey);
        ASSERT_EQ(CountRows(c, QStringLiteral("SELECT DBVersion FROM INI")), 1);
        entrySeq = CountRows(c, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Entries'"));
    }
    // Before: the client cannot even check it.
    const ClientRun before = RunClient(client, file, {QStringLiteral("PRAGMA integrity_check")});
    EXPECT_TRUE(before.err.contains(QLatin1String("UNICODE_NOCASE"))) << before.err.toStdString();

    { TKRTDaten_Access carried(InfoFor(file), kKey); }
    Connection c(file, kKey);
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT DBVersion FROM INI")), CurrentDBVersion);
    EXPECT_EQ(Column(c, QStringLiteral("SELECT SP_SearchPhrase FROM SearchPhrase ORDER BY SP_ID")),
              (QStringList{"äpfel", "strasse", "größe", "grün", "öl"}));
    EXPECT_EQ(Column(c, QStringLiteral("SELECT Ent_Description FROM Entries WHERE Ent_DateCode IS NULL ORDER BY Ent_ID")),
              (QStringList{"Ärger", "Straße", "Großstadt", "Öl und Übersee"}));
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM Ent_File_Cross e JOIN Entries n ON n.Ent_ID = e.EFC_Ent_ID "
                                          "WHERE n.Ent_DateCode IS NULL")),
              4);
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM SP_File_Cross")), 6);
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Entries'")), entrySeq)
        << "ids once given are not given again";
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%_v2'")), 0);
    const QStringList indexes = Column(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                                         "name LIKE 'Ind_%' ORDER BY name"));
    EXPECT_EQ(indexes, (QStringList{"Ind_Dir_Name", "Ind_EFC_Ent_ID", "Ind_EFC_File_ID", "Ind_Ent_DateCode",
                                    "Ind_Ent_ParentID", "Ind_File_Dir_Name", "Ind_SFC_File_ID", "Ind_SFC_SP_ID",
                                    "Ind_SP_SearchPhrase"}));
    {
        Statement fk(c, QStringLiteral("PRAGMA foreign_key_check"));
        EXPECT_FALSE(fk.step());
    }
    // The relations hold again: deleting a category cascades to its assignments.
    c.execute(QStringLiteral("DELETE FROM Entries WHERE Ent_Description = 'Öl und Übersee'"));
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM Ent_File_Cross e JOIN Entries n ON n.Ent_ID = e.EFC_Ent_ID "
                                          "WHERE n.Ent_DateCode IS NULL")),
              3);
    EXPECT_EQ(CountRows(c, QStringLiteral("SELECT count(*) FROM Ent_File_Cross WHERE EFC_Ent_ID NOT IN (SELECT Ent_ID FROM Entries)")), 0);
}

TEST_F(StandardClient, AFileOfThePreviousVersionPassesTheClientsChecksOnceCarriedForward)
{
    const QString file = folder.file("Old.krt");
    ASSERT_TRUE(QFile::copy(kVersion1Fixture, file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    { TKRTDaten_Access carried(InfoFor(file), kKey); }
    ExpectClientCanCheckRepairAndWrite(file);
}

TEST_F(StandardClient, AFileOfThePreviousVersionOpenedReadOnlySearchesWithoutBeingChanged)
{
    const QString file = folder.file("Portable.krt");
    ASSERT_TRUE(QFile::copy(kVersion1Fixture, file));
    const QByteArray before = FileBytes(file);
    {
        TKRTDaten_AccessSinglePlace db(InfoFor(file, 1, 3), kKey);
        EXPECT_GT(db.FindSearchPhrase(QStringLiteral("Strasse")), 0);
        EXPECT_GT(db.FindSearchPhrase(QStringLiteral("GRÖßE")), 0);
        EXPECT_EQ(db.FindSearchPhrase(QStringLiteral("grösse")), 0) << "ß and ss stay two letters, as before";
        struct Case {
            const char* word;
            QStringList names;
        };
        const Case cases[] = {{"ÄPFEL", {"brief.txt", "notiz.odt"}}, {"öl", {"notiz.odt"}},
                              {"SÜD", {"Karte Süd.pdf"}}, {"größe", {"Karte Süd.pdf"}}, {"ärger", {}}};
        for (const Case& k : cases) {
            TDBSuchAuftrag words;
            words.PhraseSearch = true;
            words.Words = {QString::fromUtf8(k.word)};
            TFileInfos found;
            db.ExecuteSearch(words, found);
            QStringList names;
            for (const TFileInfo& f : found)
                names << QFileInfo(f.FullPath).fileName();
            names.sort();
            EXPECT_EQ(names, k.names) << k.word;
        }
    }
    EXPECT_EQ(FileBytes(file), before) << "a read-only open leaves the file as it was";
}
