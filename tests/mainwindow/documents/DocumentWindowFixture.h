/*
 * Replaces the window's question, message and dialog hooks with lambdas that answer from members,
 * so a test can run a document action without anyone at the screen. A test usually stores files
 * through Catalogue, shows them with List, picks rows with Select and starts an action with Run.
 * It sets answers such as newName or moveTarget before Run, because the hooks read them only when
 * called. Afterwards it compares the recorded lists with the listed paths, the database and the
 * trash folder.
 */
#pragma once
// The started window of the drop tests with catalogued documents in its result list: what the
// document actions ask is answered by the test and recorded.

#include "DropWindowFixture.h"
#include "dialogs/AbbruchFenster.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/results/ResultList.h"

#include <QItemSelectionModel>
#include <QMessageBox>

namespace kvtest {

class DocumentWindowTest : public DropWindowTest {
protected:
    void SetUp() override
    {
        DropWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below could use a form that was never made.
        if (HasFatalFailure())
            return;
        form->DocumentQuestion = [this](const QString& text) {
            questions << text;
            return answer;
        };
        form->DocumentMessage = [this](const QString& text) { messages << text; };
        form->ReplaceQuestion = [this](const QString& existing, const QString& moving) {
            // Recorded as "existing<moving" with bare file names, so expectations do not depend on
            // the temporary folder.
            replaceAsked << QFileInfo(existing).fileName() + u'<' + QFileInfo(moving).fileName();
            return replaceAnswer;
        };
        form->RenameDialog = [this](const QString& folder, const QString& oldName) {
            renameAsked << folder + u'|' + oldName;
            // Nothing is put between folder and newName, so folder has to arrive with its closing
            // slash.
            return newName.isEmpty() ? QString() : folder + newName;
        };
        form->ChangeFileDialog = [this](const QString& title, const QString& dir) {
            changeAsked << title + u'|' + dir;
            return changeTo;
        };
        form->ChooseFolder = [this](const QString&, const QString&, const QString&) { return moveTarget; };
    }

    // Catalogued documents in Projekte, listed in this order.
    TFileInfos Catalogue(const QStringList& names)
    {
        TFileInfos records;
        const TEntryInfos into{Node(QStringLiteral("Projekte"))->Entry};
        for (const QString& path : MakeFiles(names)) {
            TFileInfo info;
            FillFileInfo(serverID, -1, -1, path, QFileInfo(path).completeBaseName(), nullptr, info);
            DatabaseManager.AssignOneFile(info, into);
            // Read back by path after storing, so the returned records carry the ids of the
            // database instead of the -1 values filled in above.
            records << DatabaseManager.GetFileInfoByPath(serverID, path);
        }
        return records;
    }
    void List(const TFileInfos& docs) { form->FileList1->SetDocuments(docs); }
    // Selects the listed rows and gives the list the focus; false when the platform gives none.
    bool Select(const QList<int>& rows)
    {
        TResultList& list = *form->FileList1;
        list.selectionModel()->clearSelection();
        for (int r : rows)
            list.selectionModel()->select(list.model()->index(r, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves only the current row; the selection built above stays as it is.
        if (!rows.isEmpty())
            list.selectionModel()->setCurrentIndex(list.model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
        form->activateWindow();
        list.setFocus();
        Settle();
        return list.hasFocus();
    }
    bool Run(const char* action) { return form->Actions().Execute(QString::fromLatin1(action)); }
    QStringList ListedPaths() const
    {
        QStringList paths;
        for (const TFileInfo& d : form->FileList1->Documents())
            paths << d.FullPath;
        return paths;
    }
    int32_t FileIdOf(const QString& path) { return DatabaseManager.FindFileIDByPath(serverID, path); }
    QString Trash() const { return home->dataHome() + "/Trash/files/"; }

    int answer = QMessageBox::Yes;
    int replaceAnswer = QMessageBox::No;
    QString newName;
    QString changeTo;
    QString moveTarget;
    QStringList questions, replaceAsked, renameAsked, changeAsked;
};

} // namespace kvtest

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body. The
// argument is evaluated once, and a Select call inside it still changes the selection.
#define SKIP_WITHOUT_FOCUS(ok)                                                                                         \
    if (!(ok))                                                                                                         \
    GTEST_SKIP() << "the platform gives no input focus"
