// No operation of the stores leaves a statement running or a transaction open when it returns,
// also when it fails or is cancelled: a statement that is still stepping holds a read lock,
// and on a shared database file that lock keeps every other user from writing. After each
// operation another connection must get its write through at once.
#include "DocumentStoreFixture.h"

#include "database/engine/SqliteError.h"

#include <functional>

using namespace kvdbtest;

namespace {

using OpenStatementAudit = StoreFixture;

// The statements of the connection that have started stepping and not been reset.
QStringList BusyStatements(kv::db::Connection& db)
{
    QStringList busy;
    // A null second argument asks SQLite for the connection's first prepared statement, and each
    // one found leads to the next until null ends the walk. Statements that are merely prepared,
    // or that have run to their end, are not busy, so keeping them for reuse is allowed.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db.handle(), nullptr); st; st = sqlite3_next_stmt(db.handle(), st)) {
        if (sqlite3_stmt_busy(st))
            busy << QString::fromUtf8(sqlite3_sql(st));
    }
    // The SQL texts go back instead of a number, so a failed comparison with the empty list prints
    // the statement left running.
    return busy;
}

// Writes one row through a second connection that does not wait for a lock.
bool OtherWriterGetsThrough(const QString& file, int n)
{
    kv::db::OpenOptions options;
    // With no waiting time a lock shows up as a busy error at once; a timeout could hide one that
    // is released shortly after.
    options.busyTimeoutMs = 0;
    try {
        kv::db::Connection other(file, kKey, options);
        other.begin();
        other.execute(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES ('/other/%1/')").arg(n));
        // The insert alone would not prove enough: in SQLite's rollback-journal mode a writer can
        // work beside a reader and is normally stopped at the commit, which needs the file to
        // itself.
        other.commit();
        return true;
    } catch (const kv::db::SqliteError& e) {
        if (e.isBusy())
            return false;
        // Just a busy error means "locked out". Other errors, say from the insert itself, are
        // passed on so that they are not taken for a lock.
        throw;
    }
}

TEST_F(OpenStatementAudit, EveryOperationReturnsWithoutARunningStatement)
{
    const int32_t top = Category(QStringLiteral("Top"));
    const int32_t child = Category(QStringLiteral("Child"), top);
    const int32_t other = Category(QStringLiteral("Other"));
    const QString a = MakeFile(QStringLiteral("s/a.txt"));
    const QString b = MakeFile(QStringLiteral("s/b.txt"));
    const QString gone = MakeFile(QStringLiteral("s/gone.txt"));
    const bool never = false;
    TFlagProgress progress(never);
    module->AssignFilesToEntries({Doc(a), Doc(b), Doc(gone)}, {Entry(child)}, progress);
    // Removed only after the assignment has stored it: the record stays while the file is gone,
    // which gives "missing" and "delete documents" a document of that kind.
    QFile::remove(gone);
    const int32_t aID = module->FindFileIDByPath(a);
    ASSERT_GT(aID, 0);

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    TFileInfos list;
    // The lambdas capture by reference and run one after another on the same database, so their
    // order counts. "Add phrase" comes before the lookup of STEUER, and "ensure new" stores the
    // s/new.txt that the last case collides with. The move of b, the merge of other and the
    // deletion of top come late because earlier cases use them as they were.
    const Case cases[] = {
        {"children", [&] { module->GetChildEntries(top); }},
        {"top level", [&] { module->GetChildEntries(0); }},
        {"all categories", [&] { module->GetAllEntries(); }},
        {"path", [&] { module->GetEntryPath(child); }},
        {"subtree", [&] { module->GetEntrySubtree(top); }},
        {"read category",
         [&] {
             TEntryInfo e = Entry(child);
             module->AccessEntry(e, false);
         }},
        {"add category", [&] { module->AddEntry(top, QStringLiteral("New"), QString()); }},
        {"date category", [&] { module->FindOrCreateDateEntry(QStringLiteral("20040105")); }},
        {"rename", [&] { module->RenameEntry(other, QStringLiteral("Renamed")); }},
        {"copy", [&] { module->CopyEntries(top, other); }},
        {"find document", [&] { module->FindFileIDByPath(a); }},
        {"document by path", [&] { module->GetFileInfoByPath(b); }},
        {"document by id", [&] { module->GetFileInfoByID(aID); }},
        {"path by id", [&] { module->GetFilePathByID(aID); }},
        {"store again", [&] { module->StoreFile(Doc(a, kServerID, QStringLiteral("Described")), true); }},
        {"ensure new", [&] { module->EnsureFile(Doc(MakeFile(QStringLiteral("s/new.txt")))); }},
        {"assign", [&] { module->AssignFilesToEntries({Doc(a, kServerID)}, {Entry(top), Entry(other)}, progress); }},
        {"remove assignments", [&] { module->RemoveAssignments({module->GetFileInfoByPath(a)}, {Entry(other)}); }},
        {"replace assignments", [&] { module->ReplaceAssignments(aID, {top, child}); }},
        {"add phrase", [&] { module->AddSearchPhrase(QStringLiteral("Steuer")); }},
        {"find phrase", [&] { module->FindSearchPhrase(QStringLiteral("STEUER")); }},
        {"write properties",
         [&] {
             TDokEigenschaften props;
             props.FileInfo = module->GetFileInfoByPath(a);
             // "Steuer" is there already from "add phrase" and "Rente" is new, so the write meets
             // both a known phrase and one to be created.
             props.Phrases = {QStringLiteral("Steuer"), QStringLiteral("Rente")};
             module->AccessDokEigenschaften(props, true);
         }},
        {"read properties",
         [&] {
             TDokEigenschaften props;
             props.FileInfo = module->GetFileInfoByPath(a);
             module->AccessDokEigenschaften(props, false);
         }},
        {"unassigned", [&] { module->ListUnassignedFiles(list); }},
        {"missing", [&] { module->ListMissingFiles(list); }},
        {"search",
         [&] {
             TDBSuchAuftrag r;
             r.OrMode = true;
             // Document a is in child since "replace assignments" and carries "steuer" since
             // "write properties", so both parts of the request have something to find.
             r.EntryGroups = {{Entry(child)}};
             r.PhraseSearch = true;
             r.Words = {QStringLiteral("steuer")};
             module->ExecuteSearch(r, list);
         }},
        {"cancelled listing",
         [&] {
             module->AbortRequested = 1;
             module->OpenInfoQuery(QStringLiteral("SELECT * FROM File INNER JOIN Dir ON File_Dir_ID = Dir_ID"));
             module->ReadFileList(list);
         }},
        {"move", [&] { module->MoveFileRecord(b, FilesDir() + QStringLiteral("t/b.txt")); }},
        {"merge", [&] { module->MergeEntry(kServerID, other, top); }},
        {"delete category", [&] { module->DeleteEntry(top); }},
        {"delete documents",
         [&] {
             TFileInfos files{module->GetFileInfoByPath(gone)};
             module->DeleteFiles(files, false);
         }},
        {"database info", [&] { module->SetDBInfo(QStringLiteral("Audit"), FilesDir()); }},
        // Failing and cancelled operations.
        {"overlong caption", [&] { module->AddEntry(0, QString(300, u'x'), QString()); }},
        {"category below itself",
         [&] {
             const int32_t p = module->AddEntry(0, QStringLiteral("P"), QString()).EntID;
             const int32_t c = module->AddEntry(p, QStringLiteral("C"), QString()).EntID;
             TEntryInfo e = Entry(p);
             e.Description = QStringLiteral("P");
             // C already lies below P, so this asks for the ring P, C, P; the caption stays the
             // same.
             e.ParentID = c;
             module->AccessEntry(e, true);
         }},
        {"cancelled assign",
         [&] {
             CountingProgress stop(1);
             module->AssignFilesToEntries({Doc(a, kServerID)}, {Entry(child)}, stop);
         }},
        {"move onto a stored document",
         [&] { module->MoveFileRecord(a, FilesDir() + QStringLiteral("s/new.txt")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
        } catch (const EKartovia&) {
            // Failing is allowed here; leaving something open is not.
        }
        // EXPECT lets the remaining cases run after a finding. The first three checks look at the
        // module's own state and tell what was left open; the last shows whether another user
        // would notice.
        EXPECT_EQ(BusyStatements(Db()), QStringList());
        EXPECT_EQ(Db().transactionDepth(), 0);
        EXPECT_FALSE(module->InTransaction);
        EXPECT_TRUE(OtherWriterGetsThrough(dbFile, ++n));
        list.clear();
        // "Cancelled listing" raises this flag; lowering it here keeps it from reaching the cases
        // that follow.
        module->AbortRequested = 0;
    }
}

} // namespace
