// A portable (single-place) database refuses every write: each operation that would change
// it, called through the manager where the manager forwards it and on the module otherwise,
// fails with the engine's read-only error or is one of the two documented no-ops (deleting
// documents and removing assignments do nothing there). The file stays byte for byte as it
// was and the module stays usable.
#include "DataModuleSupport.h"

#include "common/DatabasePassword.h"
#include "database/DBManager.h"
#include "database/KRTDM_ACCESSSinglePlace.h"
#include "database/engine/SqliteError.h"

#include <sqlcipher/sqlite3.h>

#include <functional>

using kv::db::Connection;
using kv::db::SqliteError;
using namespace kvdbtest;

namespace {

// AddDatabase must return this same number, so records that carry it as ServerID refer to the
// database under test.
constexpr int32_t kID = 3;

// SetUp fills a small database over a direct connection, keeps a copy of its bytes and only then
// hands it to the manager. One document is assigned to a category and linked to a phrase, so the
// cases have real data to change.
class ReadOnlyWriteAudit : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString key = DatabasePassword();
        file = MakeDatabase(folder, "Portable.krt", key);
        {
            // The rows go in over a separate connection because the module opened later refuses
            // writes. The scope ends it before the bytes are copied, so this connection cannot
            // change the file after the copy.
            Connection c(file, key);
            const int32_t dir = InsertDir(c, folder.path() + "/");
            docID = InsertFile(c, dir, "Report.txt", "Report");
            otherDocID = InsertFile(c, dir, "Other.txt", "Other");
            topID = InsertEntry(c, "Top");
            otherTopID = InsertEntry(c, "Other top");
            Assign(c, docID, topID);
            c.execute("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES ('steuer')");
            // The literal 1 is the number of the phrase inserted just above, the first row of an
            // empty table.
            c.execute(QStringLiteral("INSERT INTO SP_File_Cross VALUES (%1, 1)").arg(docID));
        }
        // Report.txt and Other.txt match the two stored rows. New.txt exists on disk but has no
        // row, as the cases for new documents need.
        ASSERT_TRUE(kvtest::WriteTextFile(folder.file("Report.txt"), "report"));
        ASSERT_TRUE(kvtest::WriteTextFile(folder.file("Other.txt"), "other"));
        ASSERT_TRUE(kvtest::WriteTextFile(folder.file("New.txt"), "new"));
        // The copy has to come after the last setup write and before the manager opens the file,
        // so that a change made by opening it would show as well.
        before = FileBytes(file);
        ASSERT_EQ(manager.AddDatabase(InfoFor(file, kID, 3)), kID);
        module = dynamic_cast<TKRTDaten_Access*>(manager.GetDatabase(kID));
        ASSERT_NE(module, nullptr);
        // On a writable module the cases would really change the data, so the test stops here if
        // the database was not opened read-only.
        ASSERT_TRUE(module->ServerInfo.ReadOnly);
    }

    // A positive fileID marks a stored document; any other value sets both IDs to -1.
    // Doc("New.txt", -1) therefore has ServerID -1, FileID -1 and a full path in the temporary
    // folder.
    TFileInfo Doc(const QString& name, int32_t fileID) const
    {
        TFileInfo f;
        f.ServerID = fileID > 0 ? kID : -1;
        f.FileID = fileID > 0 ? fileID : -1;
        f.FullPath = folder.file(name);
        return f;
    }
    TEntryInfo Entry(int32_t entID) const
    {
        TEntryInfo e;
        e.Kind = 2;
        e.ServerID = kID;
        e.EntID = entID;
        return e;
    }

    // Members are destroyed in reverse order: the manager goes before the folder that holds its
    // file, and the engine outlives both.
    EngineAvailable engine;
    TempFolder folder;
    TDBManager manager;
    QString file;
    QByteArray before;
    TKRTDaten_Access* module = nullptr;
    int32_t docID = 0, otherDocID = 0, topID = 0, otherTopID = 0;
};

// All cases run one after another on the same database. This works because none may change
// anything: the IDs from SetUp stay valid for later cases, and a write that slipped through shows
// in the counts or in the byte comparison at the end.
TEST_F(ReadOnlyWriteAudit, EveryWriteIsRefusedAndTheFileStaysAsItWas)
{
    enum class Outcome { ReadOnlyError, NoOp };
    struct Case {
        const char* name;
        std::function<void()> write;
        Outcome outcome;
    };
    // The flag stays false, so an assignment cannot end early as cancelled and miss the write it
    // is meant to try.
    const bool cancel = false;
    TFlagProgress progress(cancel);
    const Case cases[] = {
        // Categories.
        {"add_category", [&] { manager.AddEntry(kID, 0, "New"); }, Outcome::ReadOnlyError},
        {"add_sub_category", [&] { manager.AddEntry(kID, topID, "New"); }, Outcome::ReadOnlyError},
        {"year_categories", [&] { manager.CreateYearEntries(kID, 2004); }, Outcome::ReadOnlyError},
        {"date_category", [&] { module->FindOrCreateDateEntry(QStringLiteral("20040105")); }, Outcome::ReadOnlyError},
        {"rename_category", [&] { module->RenameEntry(topID, "Renamed"); }, Outcome::ReadOnlyError},
        {"write_category",
         [&] {
             TEntryInfo e = Entry(topID);
             e.Description = "Changed";
             manager.AccessEntry(kID, e, true);
         },
         Outcome::ReadOnlyError},
        {"delete_category", [&] { manager.DeleteEntry(kID, topID); }, Outcome::ReadOnlyError},
        {"merge_categories", [&] { manager.MergeEntry(kID, otherTopID, topID); }, Outcome::ReadOnlyError},
        {"copy_categories", [&] { manager.CopyEntries(kID, topID, otherTopID); }, Outcome::ReadOnlyError},
        // Documents.
        {"ensure_new_document", [&] { manager.EnsureFile(kID, Doc("New.txt", -1)); }, Outcome::ReadOnlyError},
        {"store_new_document", [&] { module->StoreFile(Doc("New.txt", -1), false); }, Outcome::ReadOnlyError},
        {"store_new_description",
         [&] {
             TFileInfo f = Doc("Report.txt", docID);
             f.Description = "Changed";
             module->StoreFile(f, true);
         },
         Outcome::ReadOnlyError},
        {"move_document", [&] { manager.MoveFileRecord(kID, folder.file("Report.txt"), folder.file("Moved.txt")); },
         Outcome::ReadOnlyError},
        {"shell_folder_rename",
         [&] {
             // Nothing is renamed on disk; only the notification is delivered. Its paths have no
             // trailing slash, while SetUp stored the folder with one.
             TShellNotification n;
             n.Kind = TShellNotification::TKind::FolderRenamed;
             n.Path1 = folder.path();
             n.Path2 = folder.path() + "-renamed";
             module->ShellRenameNotify(n);
         },
         Outcome::ReadOnlyError},
        {"delete_documents",
         [&] {
             TFileInfos files{Doc("Report.txt", docID)};
             manager.DeleteFilesAll(files, false);
         },
         Outcome::NoOp},
        // Assignments.
        {"assign_new_document", [&] { manager.AssignFilesAll({Doc("New.txt", -1)}, {Entry(otherTopID)}, progress); },
         Outcome::ReadOnlyError},
        {"assign_stored_document",
         [&] { manager.AssignFilesAll({Doc("Other.txt", otherDocID)}, {Entry(topID)}, progress); },
         Outcome::ReadOnlyError},
        {"assign_existing_pair_again", [&] { manager.AssignOneFile(Doc("Report.txt", docID), {Entry(topID)}); },
         Outcome::ReadOnlyError},
        {"replace_assignments", [&] { module->ReplaceAssignments(docID, {otherTopID}); }, Outcome::ReadOnlyError},
        {"remove_all_assignments", [&] { manager.RemoveAllAssignments(kID, docID); }, Outcome::ReadOnlyError},
        {"remove_assignments", [&] { manager.RemoveAssignmentsAll({Doc("Report.txt", docID)}, {Entry(topID)}); },
         Outcome::NoOp},
        // Phrases and properties.
        {"add_phrase", [&] { module->AddSearchPhrase("Neu"); }, Outcome::ReadOnlyError},
        {"write_properties",
         [&] {
             // The record is read back from the database, so it describes the stored document.
             // "steuer" is already linked to it and "neu" is not, which leaves a phrase to add.
             TDokEigenschaften props;
             props.FileInfo = manager.GetFileInfoByPath(kID, folder.file("Report.txt"));
             props.Phrases = {"steuer", "neu"};
             manager.AccessDokEigenschaften(props, true);
         },
         Outcome::ReadOnlyError},
        // The database itself.
        {"database_info", [&] { manager.SetDBInfo(kID, "Changed", "/x/"); }, Outcome::ReadOnlyError},
        {"compact", [&] { manager.CompactDatabase(kID); }, Outcome::ReadOnlyError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.write();
            // This is reached only when nothing was thrown. EXPECT rather than ASSERT lets the
            // remaining cases run after a failure.
            EXPECT_EQ(c.outcome, Outcome::NoOp) << "the write passed without an error";
        } catch (const SqliteError& e) {
            EXPECT_EQ(c.outcome, Outcome::ReadOnlyError);
            EXPECT_EQ(e.primaryCode(), SQLITE_READONLY) << e.message().toStdString();
        } catch (const EKartovia& e) {
            ADD_FAILURE() << "not the engine's read-only error: " << e.message().toStdString();
        }
        // Nothing is left open and the module goes on reading.
        EXPECT_FALSE(module->InTransaction);
        // A refused write must also unwind its transaction; otherwise the next case would start
        // inside it and fail for a reason that is not its own.
        EXPECT_EQ(module->Db().transactionDepth(), 0);
        EXPECT_TRUE(module->IsConnected());
        EXPECT_EQ(manager.FindFileIDByPath(kID, folder.file("Report.txt")), docID);
    }
    EXPECT_EQ(CountOf(module->Db(), "Entries"), 3); // the date root and the two categories
    EXPECT_EQ(CountOf(module->Db(), "File"), 2);
    EXPECT_EQ(CountOf(module->Db(), "Ent_File_Cross"), 1);
    EXPECT_EQ(CountOf(module->Db(), "SearchPhrase"), 1);
    EXPECT_TRUE(QFileInfo::exists(folder.file("Report.txt"))) << "deleting did nothing to the file either";
    // The counts above need the module, so they come before this call. The bytes are compared
    // after it, so that a write made while closing would be noticed too.
    manager.RemoveDatabase(kID);
    EXPECT_EQ(FileBytes(file), before);
}

} // namespace
