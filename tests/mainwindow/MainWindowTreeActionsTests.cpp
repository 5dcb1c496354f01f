// The category commands of the window run by their action names over a real standard
// database, as the menu, the tree's pop-up menu and its keys run them.
#include "MainWindowFixture.h"
#include "common/EnvironmentProbes.h"
#include "common/Messages.h"
#include "database/DBManager.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// Runs category commands through the window's action registry and checks what they do to the
// tree's root 0. A database is opened first, then one category is added, put into its name editor,
// marked and deleted, so each step depends on the node left by the earlier ones. Messages sent to
// the error display are collected and printed when a check fails.
class TreeActionsTest : public kvtest::StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        SetEngineProbe([] { return true; });
        SetErrorSink([this](QWidget*, const QString&, const QString& text) { errors << text; });
        Optionen.InstallDir = home->path() + QStringLiteral("/Programm/");
        QDir().mkpath(Optionen.InstallDir);
    }
    void TearDown() override
    {
        StartedWindowTest::TearDown();
        DatabaseManager.CloseAll();
        // Taken out after the base teardown and the closing of the databases, so errors reported
        // by those still reach a live list; the sink captures this and must not outlast the
        // fixture.
        SetErrorSink({});
        SetEngineProbe({});
    }
    bool Run(const char* name) { return form->Actions().Execute(QString::fromLatin1(name)); }
    // Null when no editor is open. Hidden line edits are passed over, since a closed editor can
    // stay a child of the viewport until its deferred deletion runs.
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : form->Baum1->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    QStringList errors;
};

TEST_F(TreeActionsTest, EveryCategoryCommandRunsThroughItsActionName)
{
    TMainForm& f = Start();
    ASSERT_TRUE(Run("LocalDBAction")) << errors.join(u'\n').toStdString();
    TCategoryTree& tree = *f.Baum1;
    TCategoryNode* root = tree.Core().Root(0);
    tree.setCurrentIndex(tree.IndexOf(root));
    const size_t before = root->Children.size();

    ASSERT_TRUE(Run("KatNeuAction"));
    ASSERT_EQ(root->Children.size(), before + 1);
    TCategoryNode* added = tree.FocusedNode();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Entry.Description, Message8);
    ASSERT_NE(Editor(), nullptr) << "the new category opens for its name";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Editor(), &escape);
    kvtest::Settle();

    ASSERT_TRUE(Run("KatAendernAction"));
    EXPECT_NE(Editor(), nullptr);
    QCoreApplication::sendEvent(Editor(), &escape);
    kvtest::Settle();

    for (const char* name : {"BaumCollapseAction", "BaumExpandAction", "BaumSortAction"})
        EXPECT_TRUE(Run(name)) << name;
    tree.setCurrentIndex(tree.IndexOf(added));
    ASSERT_TRUE(Run("AlleChildsMarkierenAction"));
    // The new category has no children, so the command above may mark nothing; marking the node
    // here gives the deselect command something to clear.
    tree.Core().SetMarked(added, true);
    ASSERT_TRUE(Run("BaumDeSelectAction"));
    EXPECT_EQ(tree.Core().CountMarked(), 0);

    // Answers the tree's question in advance, as a real message box would wait for a user.
    tree.AskQuestion = [](QWidget*, const QString&, const QString&) { return QMessageBox::Yes; };
    tree.setCurrentIndex(tree.IndexOf(added));
    ASSERT_TRUE(Run("KatLoeschenAction"));
    EXPECT_EQ(tree.Core().Root(0)->Children.size(), before);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
