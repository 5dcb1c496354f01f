// A database against real faults: a second process killed in the middle of a transaction, a
// second process holding the file while it is compacted, damaged and foreign files, a full
// disk. Every file is made with the program's own key, as its start-up path opens them.
#include "ChildProcess.h"
#include "FolderListing.h"
#include "DataModuleSupport.h"
#include "ExportTestFixture.h"

#include "common/DatabasePassword.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESSSinglePlace.h"
#include "database/ServerInfo.h"
#include "database/engine/SqliteError.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <sqlcipher/sqlite3.h>

#include <cstdio>

using kv::db::Connection;
using kv::db::SqliteError;
using kv::db::Statement;
using namespace kvdbtest;

namespace {

// A journal that SQLite must roll back: its header is written (its first byte is no longer
// zero) once the change has begun to reach the database file.
bool HasHotJournal(const QString& file)
{
    // SQLite names the rollback journal after the database file with "-journal" appended, so the
    // path is built the same way here.
    QFile journal(file + QStringLiteral("-journal"));
    char first = 0;
    // A missing journal fails at open, an empty one at the one-byte read, and one whose header is
    // still zeroed at the last test. All three answer false, because SQLite has nothing to roll
    // back then.
    return journal.open(QIODevice::ReadOnly) && journal.read(&first, 1) == 1 && first != 0;
}

// Takes the first row only. A sound database answers with the single row "ok", otherwise the first
// row describes the first problem found, and that text shows up in the failed comparison.
QString IntegrityOf(Connection& c)
{
    Statement st(c, QStringLiteral("PRAGMA integrity_check"));
    return st.step() ? st.textValue(0) : QString();
}

// Runs the second process to its end: its output lines and its exit code.
int RunToItsEnd(const QStringList& arguments, QStringList& lines)
{
    // The first empty string from readLine ends the collecting, so an empty line in the middle of
    // the output would cut the list short there. Callers treat exit code 77 as "cannot be set up
    // here" and skip the test, with the first line as the reason.
    ChildProcess child(arguments);
    for (QString l = child.readLine(); !l.isEmpty(); l = child.readLine())
        lines << l;
    return child.waitForExit();
}

// Points the global InstallDir at a temporary folder for one test and puts the old value back
// afterwards, so that tests running later in the same process do not look for their database in a
// deleted folder.
class Survival : public ::testing::Test {
protected:
    // The old value is saved in the initializer list, before the body overwrites it. The body may
    // use folder because all members are constructed by then, and the destructor's body runs
    // before they are destroyed.
    Survival() : m_installDir(Optionen.InstallDir) { Optionen.InstallDir = folder.path(); }
    ~Survival() override { Optionen.InstallDir = m_installDir; }

    // The standard database of this test's installation.
    QString MakeStandard()
    {
        // The file lies directly in the folder InstallDir names. Several tests leave out exactly
        // this name when they compare folder listings, so a change here has to be made there too.
        const QString file = folder.file("Kartov.krt");
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, "Standard", folder.path() + "/docs/", false,
                                                         DatabasePassword());
        return file;
    }

    EngineAvailable engine;
    TempFolder folder;
    TDBManager manager;
    // Collects what a user would have been shown. The prompt below captures this and appends here,
    // so tests can check both the wording and the number of refusals.
    QStringList prompted;
    TErrorPrompt prompt = [this](const QString& text) { prompted << text; };

private:
    QString m_installDir;
};

} // namespace

// Runs the same large assignment again and again in a second process, kills it after a random
// delay, and then opens the file as the program would. Whatever the moment of the kill, either the
// whole assignment or none of it may be found.
TEST_F(Survival, AnAssignmentKilledAtAnyPointIsRolledBackByTheNextStartOfTheProgram)
{
    const QString file = MakeStandard();
    // The size matters: SQLite touches the database file before the commit only when the changed
    // pages outgrow its cache. With a small transaction hardly any kill would leave a hot journal,
    // and the last expectation would fail.
    const int documents = 50000;
    const int runs = 20;
    // One run to its end first: all of it is there, and its length bounds the kill times.
    qint64 wholeRunMs = 0;
    {
        // The second process reports in a fixed order: "category <id>", "begin", then "done". The
        // clock starts only after "begin", so start-up and opening the file do not lengthen the
        // measured transaction.
        ChildProcess child({QStringLiteral("assign"), file, QString::number(documents)});
        ASSERT_TRUE(child.readLine().startsWith(QLatin1String("category ")));
        ASSERT_EQ(child.readLine(), QStringLiteral("begin"));
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(child.readLine(600000), QStringLiteral("done"));
        wholeRunMs = clock.elapsed();
        ASSERT_EQ(child.waitForExit(), 0);
    }
    // Every test run draws other kill times. The seed is printed at the end, so the same sequence
    // can be drawn again by setting it here, although the delays also scale with the measured
    // duration.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int killedInside = 0;
    int hotJournals = 0;
    int allOrNothing = 0;
    for (int run = 0; run < runs; ++run) {
        int32_t category = 0;
        bool finished = false;
        {
            ChildProcess child({QStringLiteral("assign"), file, QString::number(documents)});
            const QString first = child.readLine();
            ASSERT_TRUE(first.startsWith(QLatin1String("category "))) << first.toStdString();
            // "category " is nine characters long, so "category 12" gives 12. Each run is judged
            // by its own category, which keeps the rows left by earlier runs in the same file out
            // of the counts.
            category = first.mid(9).toInt();
            ASSERT_EQ(child.readLine(), QStringLiteral("begin"));
            // Anywhere in the run, from its first statement to just before its commit.
            const int delay = static_cast<int>(random.bounded(static_cast<quint32>(wholeRunMs * 95 / 100 + 1)));
            // The read doubles as the wait: it returns at "done" or when the delay is over. For a
            // whole run of 2000 ms the delay lies between 0 and 1900 ms. If "done" arrives first,
            // the kill comes too late and the run is not counted as killed inside.
            finished = child.readLine(delay) == QStringLiteral("done");
            child.kill();
        }
        killedInside += finished ? 0 : 1;
        // Has to be looked at before anything opens the database again, since the first read by
        // SQLite rolls a hot journal back and ends it.
        hotJournals += HasHotJournal(file) ? 1 : 0;

        // The program's own start: the description of the file, then its data module.
        TServerInfo info;
        ASSERT_TRUE(BuildServerInfo(file, info, prompt, manager)) << prompted.join('\n').toStdString();
        ASSERT_EQ(info.Kind, 0);
        const int32_t id = manager.AddDatabase(info);
        // The cast gives null if the manager made some other kind of module, and the checks below
        // need the writable one's connection.
        auto* module = dynamic_cast<TKRTDaten_Access*>(manager.GetDatabase(id));
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(IntegrityOf(module->Db()), QStringLiteral("ok")) << "run " << run;
        // Assignments and document rows live in different tables, so both are counted. A rollback
        // that undid only one of them would give a pair such as 0 and 50000.
        const int assigned = CountRows(module->Db(), QStringLiteral("SELECT count(*) FROM Ent_File_Cross WHERE "
                                                                    "EFC_Ent_ID = %1").arg(category));
        const int stored = CountRows(module->Db(), QStringLiteral("SELECT count(*) FROM File f JOIN Dir d ON "
                                                                  "d.Dir_ID = f.File_Dir_ID WHERE d.Dir_Name = "
                                                                  "'/kill-loop/%1/'").arg(category));
        // All is accepted as well as nothing, because a kill can land after the commit but before
        // "done" has been read.
        EXPECT_TRUE((assigned == 0 && stored == 0) || (assigned == documents && stored == documents))
            << "run " << run << ": " << assigned << " assignments, " << stored << " documents";
        allOrNothing += (assigned == 0 && stored == 0) || (assigned == documents && stored == documents) ? 1 : 0;
        // Takes out what AddDatabase put in, so that the next run is recovered by a newly made
        // module and not by the one from this run.
        manager.RemoveDatabase(id);
    }
    std::printf("[ kill loop ] %d runs of %d documents (a whole run %lld ms, seed %u): %d killed inside the "
                "transaction, %d left a hot journal, all or nothing held in %d\n",
                runs, documents, static_cast<long long>(wholeRunMs), seed, killedInside, hotJournals, allOrNothing);
    EXPECT_EQ(allOrNothing, runs);
    EXPECT_GT(hotJournals, 0) << "no kill left a journal to recover: the loop proved nothing";
}

// Goes through three stages with one file: a kill that leaves a hot journal, a look at it where it
// cannot be written, and a look where it can. The middle stage must change nothing, or the last
// would no longer have a half-changed file to recover.
TEST_F(Survival, AHotJournalOnReadOnlyMediaIsNamedAsNeedingRecoveryAndRecoveredWhereWritable)
{
    // The database gets a folder of its own because the second process is handed the whole folder
    // to see read-only, and the journal has to be in it as well.
    const QString media = folder.file("media");
    ASSERT_TRUE(QDir().mkpath(media));
    const QString file = media + "/Kartov.krt";
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, "Media", QString(), false, DatabasePassword());
    {
        ChildProcess child({QStringLiteral("assign"), file, QStringLiteral("50000")});
        ASSERT_TRUE(child.readLine().startsWith(QLatin1String("category ")));
        ASSERT_EQ(child.readLine(), QStringLiteral("begin"));
        QElapsedTimer clock;
        clock.start();
        // Polls for the journal, with readLine(5) serving as a pause of about 5 ms, and gives up
        // after a minute. The kill follows at once, since a commit would finish the journal and
        // leave nothing to recover.
        while (!HasHotJournal(file) && clock.elapsed() < 60000)
            child.readLine(5);
        child.kill();
    }
    ASSERT_TRUE(HasHotJournal(file)) << "the run ended before its change reached the file";
    // These are the bytes of the half-changed file, taken after the kill. They must come through
    // the read-only attempt unaltered.
    const QByteArray before = FileBytes(file);

    // The same folder mounted read-only (as a write-protected share or medium) for a second
    // process: it cannot roll the change back and says so.
    ChildProcess readOnly({QStringLiteral("readonly"), media, file});
    const QStringList lines = readOnly.remainingLines();
    const int exit = readOnly.waitForExit();
    if (exit == 77)
        GTEST_SKIP() << (lines.isEmpty() ? std::string("no read-only mount") : lines.first().toStdString());
    ASSERT_EQ(exit, 0) << lines.join('\n').toStdString();
    // Exactly one prompt and one result are expected, so a second message about the same file
    // would fail here too.
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QLatin1String("prompt ")) && lines.at(0).contains(file) &&
                lines.at(0).contains(QLatin1String("writable folder")))
        << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("described no"));
    EXPECT_EQ(FileBytes(file), before);

    // Where it can be written, the program's first look at it recovers it.
    TServerInfo info;
    EXPECT_TRUE(BuildServerInfo(file, info, prompt, manager)) << prompted.join('\n').toStdString();
    // Checked before the connection below is opened. That open would roll the journal back as well
    // and hide it if BuildServerInfo had not done so.
    EXPECT_FALSE(HasHotJournal(file));
    Connection c(file, DatabasePassword());
    EXPECT_EQ(IntegrityOf(c), QStringLiteral("ok"));
}

// SQLite takes an immutable file as one that cannot change and does not look for a journal beside
// it. The refusal therefore has to come from Connection, or a half-changed file would be read as
// if it were whole.
TEST_F(Survival, AnImmutableFileWithAJournalIsNotReadHalfChanged)
{
    const QString file = MakeStandard();
    ASSERT_TRUE(WriteBytes(file + "-journal", SampleBytes(4096, 5)));
    kv::db::OpenOptions cd;
    cd.immutable = true;
    try {
        Connection c(file, DatabasePassword(), cd);
        FAIL() << "opened";
    } catch (const SqliteError& e) {
        // The extended code is compared because the basic code only says read-only. This one says
        // that a journal needs rolling back and cannot be.
        EXPECT_EQ(e.extendedCode(), SQLITE_READONLY_ROLLBACK);
        EXPECT_TRUE(e.message().contains(file));
    }
}

// Keeps one module open throughout and tries to compact it against an idle holder, a holder that
// has written, and a reader. Only when all of them are gone may it succeed, and then with
// everybody's writes in it.
TEST_F(Survival, CompactionIsRefusedWhileAnotherProcessHoldsTheFileAndTheOtherGoesOnWriting)
{
    const QString file = MakeStandard();
    TKRTDaten_Access db(InfoFor(file), DatabasePassword());
    db.AddEntry(0, QStringLiteral("Mine"), QString());
    ChildProcess other({QStringLiteral("hold"), file});
    ASSERT_EQ(other.readLine(), QStringLiteral("ready"));

    // Each call also adds one "After refusal" category, which proves that the module still works.
    // The count of 3 near the end depends on there being three calls.
    auto expectRefused = [&](const char* when) {
        try {
            db.CompactDatabase();
            ADD_FAILURE() << "compacted while " << when;
        } catch (const EFehler& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("anderen Benutzer"))) << e.message().toStdString();
        }
        // The refusing module is still open and working.
        db.AddEntry(0, QStringLiteral("After refusal"), QString());
    };
    expectRefused("the other was idle");
    other.writeLine(QStringLiteral("write"));
    EXPECT_EQ(other.readLine(), QStringLiteral("ok"));
    expectRefused("the other had written");
    // This is the second write of the other process, and the two "Held" rows expected after the
    // compaction come from these two requests.
    other.writeLine(QStringLiteral("write"));
    EXPECT_EQ(other.readLine(), QStringLiteral("ok"));

    // A reader of this program counts as a user too.
    {
        kv::db::OpenOptions readOnly;
        readOnly.readOnly = true;
        // The reader is opened before the other process quits, so there is no moment without a
        // second user, and after the exit the refusal can only be due to the reader.
        Connection reader(file, DatabasePassword(), readOnly);
        other.writeLine(QStringLiteral("quit"));
        EXPECT_EQ(other.waitForExit(), 0);
        expectRefused("a reader was open");
    }
    // The reader was closed with the block above, which leaves this module as the only user.
    EXPECT_NO_THROW(db.CompactDatabase());
    EXPECT_EQ(CountRows(db.Db(), QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_Description LIKE 'Held %'")), 2)
        << "the other's writes are in the compacted file";
    EXPECT_EQ(CountRows(db.Db(), QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_Description = 'After refusal'")), 3);
    EXPECT_EQ(IntegrityOf(db.Db()), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo::exists(folder.file("Kartov.$$$")));
}

// Puts every kind of bad file through the same three ways in: opening for writing, opening as a
// portable database, and describing it. Each refusal must name the file, and the bytes are
// compared after each attempt.
TEST_F(Survival, DamagedAndForeignFilesAreRefusedByNameBeforeAnythingIsWritten)
{
    const QString good = MakeStandard();
    {
        TKRTDaten_Access db(InfoFor(good), DatabasePassword());
        // The categories make the file grow well beyond the cuts made below, so that the shortened
        // copies still begin like a real database.
        for (int i = 0; i < 200; ++i)
            db.AddEntry(0, QStringLiteral("Category %1").arg(i), QString());
    }
    const QByteArray goodBytes = FileBytes(good);
    // The two cuts rely on this. From 20480 bytes, cutting 100 leaves 20380, which ends inside a
    // 1024-byte block, while cutting 4096 leaves 16384, which is exactly 16 blocks. The second
    // copy therefore cannot be recognised by an uneven length.
    ASSERT_EQ(goodBytes.size() % 1024, 0);
    const QString plain = folder.file("plain.sqlite");
    {
        // Made with the bare SQLite calls and without a key. It has an INI table, but opened with
        // a key its unencrypted pages cannot be read as a database.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(plain).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE INI (DBID TEXT, DBVersion INTEGER); INSERT INTO INI VALUES ('x', 2)", nullptr,
                     nullptr, nullptr);
        sqlite3_close(raw);
    }
    const QString otherKey = folder.file("otherkey.krt");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(otherKey, "Other", QString(), false, QStringLiteral("Another-Key"));
    const QString newer = folder.file("newer.krt");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(newer, "Newer", QString(), false, DatabasePassword());
    {
        Connection c(newer, DatabasePassword());
        // One above the current version is the nearest one this program does not know. The file is
        // otherwise sound and has the right key, so the version alone has to cause the refusal.
        c.execute(QStringLiteral("UPDATE INI SET DBVersion = %1").arg(CurrentDBVersion + 1));
    }
    ASSERT_TRUE(QDir().mkpath(folder.file("folder.krt")));

    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;      // written to the file first, when not empty
        // Empty bytes mean "leave the file as prepared above", so a file of zero length needs this
        // flag of its own to be written at all.
        bool emptyFile;
        bool describable;      // BuildServerInfo may read its INI row (only the newer file)
    };
    const Case cases[] = {
        {"lost its last bytes", folder.file("cut.krt"), goodBytes.left(goodBytes.size() - 100), false, false},
        {"lost its last pages", folder.file("pages.krt"), goodBytes.left(goodBytes.size() - 4096), false, false},
        {"empty", folder.file("empty.krt"), {}, true, false},
        {"a folder", folder.file("folder.krt"), {}, false, false},
        {"random bytes", folder.file("random.krt"), SampleBytes(8192, 9), false, false},
        {"a plain SQLite file", plain, {}, false, false},
        {"another key", otherKey, {}, false, false},
        {"a newer version", newer, {}, false, true},
    };
    for (const Case& k : cases) {
        if (!k.bytes.isEmpty() || k.emptyFile) {
            ASSERT_TRUE(WriteBytes(k.file, k.bytes)) << k.name;
        }
        const QByteArray before = FileBytes(k.file);
        // The database is constructed inside the callable, so that an exception from its
        // constructor is caught here. An exception of another type would leave the lambda and fail
        // the test.
        auto expectRefused = [&](const char* how, auto open) {
            try {
                open();
                ADD_FAILURE() << k.name << " opened " << how;
            } catch (const EKartovia& e) {
                EXPECT_TRUE(e.message().contains(k.file)) << k.name << " " << how << ": " << e.message().toStdString();
            }
            // Compared after a wrongly successful open too, so a case that gets in also tells
            // whether it changed the file.
            EXPECT_EQ(FileBytes(k.file), before) << k.name << " was written to " << how;
        };
        expectRefused("for writing", [&] { TKRTDaten_Access db(InfoFor(k.file), DatabasePassword()); });
        expectRefused("as a portable database", [&] {
            TKRTDaten_AccessSinglePlace db(InfoFor(k.file, 1, 3), DatabasePassword());
        });
        // The list belongs to the fixture and is shared by all cases. Without emptying it, the
        // check for exactly one prompt would fail from the second refused case on.
        prompted.clear();
        TServerInfo info;
        const bool described = BuildServerInfo(k.file, info, prompt, manager);
        // The newer file is the exception: it can be described, although both ways of opening it
        // were refused just before.
        EXPECT_EQ(described, k.describable) << k.name;
        if (!described) {
            ASSERT_EQ(prompted.size(), 1) << k.name << ": a refusal is shown, never a bare false";
            EXPECT_TRUE(prompted.first().contains(k.file)) << k.name << ": " << prompted.first().toStdString();
        }
        EXPECT_EQ(FileBytes(k.file), before) << k.name;
        EXPECT_FALSE(QFileInfo::exists(k.file + QStringLiteral("-lock"))) << k.name << ": a refused file gets no lock file";
    }
    // The good file still opens, both ways.
    EXPECT_NO_THROW(TKRTDaten_Access(InfoFor(good), DatabasePassword()));
    // The portable open runs after the writing one has ended, as that temporary is destroyed with
    // its own statement.
    EXPECT_NO_THROW(TKRTDaten_AccessSinglePlace(InfoFor(good, 1, 3), DatabasePassword()));
}

// The second process does the work on a small disk and reports as "key value" lines. This side
// only looks the values up and judges them.
TEST_F(Survival, AFailedCompactionOnAFullDiskLeavesNothingBesideTheFileAndNamesTheCause)
{
    const QString mountPoint = folder.file("small");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    QStringList lines;
    const int exit = RunToItsEnd({QStringLiteral("fulldisk"), mountPoint}, lines);
    if (exit == 77)
        GTEST_SKIP() << (lines.isEmpty() ? std::string("no tmpfs") : lines.first().toStdString());
    ASSERT_EQ(exit, 0) << lines.join('\n').toStdString();
    // Finds the rest of the line after a key: for "copy-error" (10 characters) it starts at
    // position 11. A bare key gives an empty string and an absent one "<missing>", so the
    // "leftover" check passes only if the line was really printed and had nothing to list.
    auto value = [&](const char* key) {
        for (const QString& l : lines) {
            if (l.startsWith(QLatin1String(key) + QLatin1Char(' ')))
                return l.mid(static_cast<int>(std::strlen(key)) + 1);
            if (l == QLatin1String(key))
                return QString();
        }
        return QStringLiteral("<missing>");
    };
    // SQLite's own text for this error is "database or disk is full", whereas the copy error
    // checked below has to carry the operating system's wording.
    EXPECT_TRUE(value("compact-error").contains(QLatin1String("full"))) << value("compact-error").toStdString();
    EXPECT_EQ(value("leftover"), QString()) << "the failed copy and its journal are removed at once";
    EXPECT_EQ(value("works"), QStringLiteral("yes"));
    EXPECT_TRUE(value("copy-error").contains(QLatin1String("No space left on device"))) << value("copy-error").toStdString();
}

// Exports three documents and the program file onto a disk too small for two of them. Each failure
// must be reported with its reason, and the files after it must still be written.
TEST_F(Survival, AnExportOntoAFullDiskNamesTheSystemsReasonAndLeavesNoPartialCopy)
{
    const QString file = folder.file("Quelle.krt");
    const QString docs = folder.file("docs/");
    {
        TFixtureDb source(file, QStringLiteral("Quelle"), DatabasePassword());
        source.File(docs, QStringLiteral("klein.txt"), QStringLiteral("Klein"), SampleBytes(20000, 1));
        // Only this document is too large for the disk. It stands between two small ones, so the
        // last one shows both that the export goes on and that the space of the partial copy was
        // given back.
        source.File(docs, QStringLiteral("gross.bin"), QStringLiteral("Gross"), SampleBytes(3 * 1024 * 1024, 2));
        source.File(docs, QStringLiteral("danach.txt"), QStringLiteral("Danach"), SampleBytes(3000, 3));
    }
    // A program file larger than the disk, as a debug build of the program is.
    const QString program = folder.file("bin/kartovia");
    ASSERT_TRUE(WriteBytes(program, SampleBytes(2 * 1024 * 1024, 4)));
    const QString mountPoint = folder.file("cd");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    // The source database is the one file the run may write (its module opens it for writing).
    const QStringList before = kvtest::FolderListing(folder.path(), {QStringLiteral("Quelle.krt")});

    QStringList lines;
    const int exit = RunToItsEnd({QStringLiteral("exportfull"), mountPoint, file, program}, lines);
    if (exit == 77)
        GTEST_SKIP() << (lines.isEmpty() ? std::string("no tmpfs") : lines.first().toStdString());
    ASSERT_EQ(exit, 0) << lines.join('\n').toStdString();
    const QString cd = mountPoint + QLatin1Char('/');
    // Compared line by line in order, with the differing words "Fehler" and "ERROR" taken
    // literally. The last line lists what is on the disk: gross.bin and kartovia are missing from
    // it, while autorun.inf, written after the failed program file, is there.
    EXPECT_EQ(lines, (QStringList{
                         "protocol OK - " + cd + "klein.txt",
                         "protocol Fehler - (Datei " + cd + "gross.bin kann nicht geschrieben werden: No space left on device)",
                         "protocol OK - " + cd + "danach.txt",
                         "protocol ERROR - (Datei " + cd + "kartovia kann nicht geschrieben werden: No space left on device)",
                         "protocol OK - autorun.inf",
                         "haderrors yes",
                         "files KartovP.krt,Ref.txt,autorun.inf,danach.txt,klein.txt",
                     }))
        << "the reason is the system's, and the partial copies are gone";
    EXPECT_EQ(kvtest::FolderListing(folder.path(), {QStringLiteral("Quelle.krt")}), before);
}

// Two names for one file must count as one database. If users were tracked by the name they
// opened, neither would see the other, and a compaction that replaced the link itself would split
// the data into two files.
TEST_F(Survival, CompactionThroughALinkSeesTheUserOfTheRealFileAndTheLinkStaysALink)
{
    const QString file = MakeStandard();
    ASSERT_TRUE(QDir().mkpath(folder.file("elsewhere")));
    const QString link = folder.file("elsewhere/Verweis.krt");
    // The target is relative to the folder of the link, so "../Kartov.krt" seen from elsewhere
    // leads to the standard database.
    ASSERT_TRUE(QFile::link(QStringLiteral("../Kartov.krt"), link));
    ASSERT_TRUE(WriteBytes(folder.file("docs/brief.txt"), SampleBytes(5000, 8)));
    const QStringList before = kvtest::FolderListing(folder.path(), {QStringLiteral("Kartov.krt")});

    struct Case {
        const char* name;
        QString other; // the path the second process opens
        QString mine;  // the path this process opens and compacts
    };
    const Case cases[] = {
        {"the other by the real name, this one through the link", file, link},
        {"the other through the link, this one by the real name", link, file},
    };
    // Counts across both cases, since they work on the same file: 1 is expected after the first
    // and 2 after the second, for the "Held" rows as for this process's own.
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKRTDaten_Access db(InfoFor(c.mine), DatabasePassword());
        ChildProcess other({QStringLiteral("hold"), c.other});
        ASSERT_EQ(other.readLine(), QStringLiteral("ready"));
        try {
            db.CompactDatabase();
            ADD_FAILURE() << "compacted while the other had the file open";
        } catch (const EFehler& e) {
            // The message must give the path this process opened, even when that is the link,
            // because it is the name the user knows.
            EXPECT_TRUE(e.message().contains(c.mine)) << e.message().toStdString();
        }
        // Writing after the refusal shows that the other's open still reaches the shared file. The
        // row is looked for again after the compaction.
        other.writeLine(QStringLiteral("write"));
        ASSERT_EQ(other.readLine(), QStringLiteral("ok"));
        ++written;
        other.writeLine(QStringLiteral("quit"));
        ASSERT_EQ(other.waitForExit(), 0);

        // The other process has ended, so the same call on the same module now goes through. The
        // entry added next shows that the module works on the new file.
        EXPECT_NO_THROW(db.CompactDatabase());
        db.AddEntry(0, QStringLiteral("Nach dem Komprimieren"), QString());
        // One file for both: what either wrote is in it, by either name.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), file) << "the link is still a link to the shared file";
        Connection byLink(link, DatabasePassword());
        Connection byName(file, DatabasePassword());
        for (Connection* c2 : {&byLink, &byName}) {
            EXPECT_EQ(CountRows(*c2, QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_Description LIKE 'Held %'")),
                      written);
            EXPECT_EQ(CountRows(*c2, QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_Description = "
                                                    "'Nach dem Komprimieren'")),
                      written);
        }
        // Opened by the link, the connection still reports the real file.
        EXPECT_EQ(byLink.realPath(), file);
    }
    EXPECT_EQ(kvtest::FolderListing(folder.path(), {QStringLiteral("Kartov.krt")}), before)
        << "no copy, journal or lock file is left beside the link or the file, and the link is as it was";
}

// Follows the lock file through each order of leaving: the other first, this process first, and a
// killed user. It must stay as long as somebody has the database open for writing and go with the
// last one who closes it.
TEST_F(Survival, ALockFileStandsOnlyWhileTheDatabaseIsOpenAndTheLastUserRemovesIt)
{
    const QString file = MakeStandard();
    const QString lock = file + QStringLiteral("-lock");
    ASSERT_TRUE(WriteBytes(folder.file("docs/brief.txt"), SampleBytes(5000, 8)));
    const QStringList before = kvtest::FolderListing(folder.path(), {QStringLiteral("Kartov.krt")});
    EXPECT_FALSE(QFileInfo::exists(lock)) << "making the file leaves none";

    {
        TKRTDaten_Access mine(InfoFor(file), DatabasePassword());
        EXPECT_TRUE(QFileInfo::exists(lock));
        {
            ChildProcess other({QStringLiteral("hold"), file});
            ASSERT_EQ(other.readLine(), QStringLiteral("ready"));
            other.writeLine(QStringLiteral("quit"));
            ASSERT_EQ(other.waitForExit(), 0);
        }
        EXPECT_TRUE(QFileInfo::exists(lock)) << "the other was not the last user";
    }
    EXPECT_FALSE(QFileInfo::exists(lock)) << "this process was the last user";

    // The other is the last one, and one killed keeps nothing: the next last user removes it.
    {
        ChildProcess other({QStringLiteral("hold"), file});
        ASSERT_EQ(other.readLine(), QStringLiteral("ready"));
        {
            // Opened and closed at once while the other still holds the file, so that this process
            // leaves first.
            TKRTDaten_Access mine(InfoFor(file), DatabasePassword());
        }
        EXPECT_TRUE(QFileInfo::exists(lock)) << "the other still has the file open";
        other.writeLine(QStringLiteral("quit"));
        ASSERT_EQ(other.waitForExit(), 0);
        EXPECT_FALSE(QFileInfo::exists(lock)) << "the other removed it when it closed";
    }
    {
        ChildProcess killed({QStringLiteral("hold"), file});
        ASSERT_EQ(killed.readLine(), QStringLiteral("ready"));
        // A killed process runs no clean-up, so its lock file stays on disk, but the operating
        // system drops the locks it held.
        killed.kill();
    }
    EXPECT_TRUE(QFileInfo::exists(lock)) << "a killed program removes nothing";
    {
        // The leftover lock file must neither block this open nor count as a user during the
        // compaction. It is removed when this module closes.
        TKRTDaten_Access mine(InfoFor(file), DatabasePassword());
        EXPECT_NO_THROW(mine.CompactDatabase()) << "the lock of the killed program ended with it";
    }
    EXPECT_FALSE(QFileInfo::exists(lock));

    // A reader makes none, a compaction leaves none.
    {
        kv::db::OpenOptions readOnly;
        readOnly.readOnly = true;
        // Opened when no lock file is left, so one appearing now could only come from the reader.
        Connection reader(file, DatabasePassword(), readOnly);
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
    EXPECT_EQ(kvtest::FolderListing(folder.path(), {QStringLiteral("Kartov.krt")}), before);
}

// Lets two processes open and close the same file without any agreement while one of them
// compacts. The danger lies between the check for other users and the replacing of the file, and
// only a count of all rows shows whether a write fell into it.
TEST_F(Survival, OpeningAndClosingInTwoProcessesWhileOneCompactsLosesNoWrite)
{
    const QString file = MakeStandard();
    const int opens = 60;
    ChildProcess other({QStringLiteral("churn"), file, QString::number(opens)});
    // This process opens, compacts when nobody else has the file open, and closes, over and
    // over. A compaction that replaced the file under an open of the other would lose the
    // category the other wrote through it.
    int compacted = 0;
    int refused = 0;
    QElapsedTimer clock;
    clock.start();
    // The time limit ends the loop if the other process hangs. The check for its "done" line then
    // fails instead of the test running forever.
    while (other.running() && clock.elapsed() < 120000) {
        try {
            TKRTDaten_Access mine(InfoFor(file), DatabasePassword());
            mine.CompactDatabase();
            ++compacted;
        } catch (const EFehler&) {
            // Being refused because the other has the file open is an expected outcome here, so it
            // is counted and the loop tries again.
            ++refused;
        } catch (const SqliteError& e) {
            // A busy database only means that the two met while opening or closing, so it is
            // passed over and not counted. Any other SQLite error ends the test.
            ASSERT_TRUE(e.isBusy()) << e.message().toStdString();
        }
    }
    EXPECT_EQ(other.readLine(), QStringLiteral("done %1").arg(opens));
    EXPECT_EQ(other.waitForExit(), 0);
    {
        TKRTDaten_Access mine(InfoFor(file), DatabasePassword());
        // Compacted once more with nobody else around, so the 60 rows are counted in a file that
        // was certainly rewritten after the last of them.
        mine.CompactDatabase();
        EXPECT_EQ(CountRows(mine.Db(), QStringLiteral("SELECT count(*) FROM Entries WHERE Ent_Description LIKE 'Churn %'")),
                  opens);
        EXPECT_EQ(IntegrityOf(mine.Db()), QStringLiteral("ok"));
    }
    // Hidden files are listed as well, and the database must be the only entry, so a leftover
    // under any name fails.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Kartov.krt")})
        << "no lock file, copy or journal is left";
    // How often each outcome occurred depends on timing, so the numbers are printed and not
    // checked.
    std::printf("%d compactions, %d refused while the other opened and closed\n", compacted, refused);
}
