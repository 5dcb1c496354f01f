// The category tree on real database files through the database manager.
#include "CategoryTreeFakeStore.h"
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/Messages.h"
#include "database/DBManager.h"
#include "database/KRTDM_Schema.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeManagerStore.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds one temporary folder, database manager and store per test. The store is built on the
// manager, so it must be declared after it. Members go in reverse order, so the folder outlives
// both.
class CategoryTreeDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // DAOStatus is shared by the whole process, so its old value is kept here and put back in
        // TearDown. Without that the forced 2 would leak into other tests.
        savedEngineStatus = DAOStatus;
        DAOStatus = 2; // the engine is linked in; the start-up probe has not run here
    }
    void TearDown() override { DAOStatus = savedEngineStatus; }

    uint8_t savedEngineStatus = 0;
    QTemporaryDir folder;
    TDBManager manager;
    TManagerCategoryStore store{manager};

    int32_t Open(int32_t serverID, const QString& name)
    {
        // The file has to exist with its schema before the manager is told about it. The number
        // handed back is the manager's, which the test compares with the one asked for.
        const QString file = folder.filePath(name + QStringLiteral(".krt"));
        TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, name, folder.path() + QStringLiteral("/docs/"), false,
                                                         DatabasePassword());
        TServerInfo info;
        info.Kind = 0;
        info.ServerID = serverID;
        info.DBFile = file;
        info.Description = name;
        return manager.AddDatabase(info);
    }

    QStringList Captions(TCategoryTree& tree, TCategoryNode* parent)
    {
        // Reads the direct children through the model, as a view would, so the result shows the
        // order on screen. A null parent is used for the top level.
        QStringList out;
        const QModelIndex p = tree.IndexOf(parent);
        for (int r = 0; r < tree.Model().rowCount(p); ++r)
            out << tree.Model().index(r, 0, p).data().toString();
        return out;
    }
};

TEST_F(CategoryTreeDatabaseTest, OpenDatabasesAppearWithTheirCategoriesAndTheCommandsReachTheFiles)
{
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(Open(1, QStringLiteral("Eins")), 1);
    ASSERT_EQ(Open(2, QStringLiteral("Zwei")), 2);
    // Parent 0 puts a category directly below its database. The rows are written before the tree
    // exists, so the tree has to load them from the files.
    const TEntryInfo musik = manager.AddEntry(1, 0, QStringLiteral("Musik"));
    manager.AddEntry(1, musik.EntID, QStringLiteral("Jazz"));
    manager.AddEntry(2, 0, QStringLiteral("Fotos"));

    TCategoryTree tree(store);
    // Plays the window's part: KatNeuActionExecute asks for the rename by action name, and without
    // this handler no rename would be pending further down.
    tree.ExecuteAction = [&](const QString& name) {
        if (name == QLatin1String("KatAendernAction"))
            tree.KatAendernActionExecute();
    };
    // Answers the delete question without opening a dialog, which would block the test.
    tree.AskQuestion = [](QWidget*, const QString&, const QString&) { return QMessageBox::Yes; };
    tree.AddDatabaseRoot(manager.GetServerInfo(1), -1);
    tree.AddDatabaseRoot(manager.GetServerInfo(2), -1);

    EXPECT_EQ(Captions(tree, nullptr), (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei")}));
    TCategoryNode* musikNode = tree.Core().FindCategoryNode(1, 2, musik.EntID);
    ASSERT_NE(musikNode, nullptr);
    EXPECT_EQ(Captions(tree, musikNode), QStringList{QStringLiteral("Jazz")});
    // A new file brings the root of the date categories, shown with its date caption.
    EXPECT_EQ(Captions(tree, tree.Core().FindRootNode(2)), (QStringList{Message62, QStringLiteral("Fotos")}));

    // New below Musik, then renamed with a backslash: the file holds the plain name.
    tree.setCurrentIndex(tree.IndexOf(musikNode));
    tree.KatNeuActionExecute();
    // The new node is reached through the focus, so this also relies on the command moving the
    // focus away from Musik.
    TCategoryNode* added = tree.FocusedNode();
    ASSERT_NE(added, musikNode);
    EXPECT_EQ(added->Entry.Description, Message8);
    ASSERT_TRUE(tree.RenameRequested());
    tree.Baum1NewText(added, QStringLiteral("Blues\\Rock"));
    // The copy supplies the entry number; the read then overwrites it with the row from the file,
    // so the checks below don't see the tree's own memory.
    TEntryInfo stored = added->Entry;
    manager.AccessEntry(1, stored, false);
    EXPECT_EQ(stored.Description, QStringLiteral("BluesRock"));
    EXPECT_EQ(stored.ParentID, musik.EntID);

    // Deleting Musik deletes its subtree in the file too.
    tree.setCurrentIndex(tree.IndexOf(musikNode));
    tree.KatLoeschenActionExecute();
    // File 1 held four rows: the date root, Musik, Jazz and BluesRock. Deleting Musik takes three,
    // which leaves the date root.
    EXPECT_EQ(manager.GetAllEntries(1).size(), 1);
    EXPECT_EQ(Captions(tree, tree.Core().FindRootNode(1)), QStringList{Message62});
    EXPECT_EQ(manager.GetAllEntries(2).size(), 2);
}

} // namespace
