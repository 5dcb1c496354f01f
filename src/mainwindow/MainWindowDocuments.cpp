// The document actions of the result list: copying to the clipboard, removing and deleting,
// pointing a record at another file, renaming, moving, and freeing documents from the marked
// categories. The decisions are in DocumentActions; this file asks, shows and lets the
// database records follow the files.
#include "mainwindow/MainWindow.h"

#include "common/FileOperations.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "database/DBManager.h"
#include "database/Progress.h"
#include "dialogs/AbbruchFenster.h"
#include "dialogs/FileRenameFenster.h"
#include "dialogs/FileReplaceFenster.h"
#include "dialogs/ShowMessage.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/DialogHelp.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/actions/DocumentActions.h"
#include "mainwindow/results/ResultList.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QMessageBox>

#include <memory>

namespace {

// One row per document command, joined to the pop-up menu by name only. The order of the rows
// therefore does not matter, as kDokPopupMenu has its own.
struct TDocumentActionDef {
    const char* name;
    const char* caption; // as the window is designed; the language script replaces it
    void (TMainForm::*handler)();
};

const TDocumentActionDef kDocumentActions[] = {
    {"DoksKopierenAction", "Kopieren", &TMainForm::DoksKopierenActionExecute},
    {"DokEntfernenAction", "aus Datenbank entfernen", &TMainForm::DokEntfernenActionExecute},
    {"DokLoeschenAction", "Dokument löschen", &TMainForm::DokLoeschenActionExecute},
    {"ChangeFileAction", "andere phys. Datzei zuordnen", &TMainForm::ChangeFileActionExecute},
    {"DokUmbenennenAction", "umbenennen...", &TMainForm::DokUmbenennenActionExecute},
    {"DoksVerschiebenAction", "verschieben nach...", &TMainForm::DoksVerschiebenActionExecute},
    {"ZuordnungAufhebenAction", "Zuordnung zu Kategorien aufheben", &TMainForm::ZuordnungAufhebenActionExecute},
    {"DokSpeichernUnterAction", "speichern unter...", &TMainForm::DokSpeichernUnterActionExecute},
};

// The pop-up menu's order; empty names are separators. Actions not (yet) registered are left out.
const char* const kDokPopupMenu[] = {
    "SelectAllAction",     "DoksKopierenAction",        "FilterAction",       "",
    "DokUmbenennenAction", "DoksVerschiebenAction",     "ImWinExplorerSuchenAction", "ChangeFileAction", "",
    "ZuordnungAufhebenAction", "DokEntfernenAction",    "DokLoeschenAction",  "",
    "DokSpeichernUnterAction",
};

// Any button other than Yes and No counts as Cancel, including the value a message box returns
// when it is closed without a choice.
TReplaceAnswer ReplaceAnswerOf(int button)
{
    if (button == QMessageBox::Yes)
        return TReplaceAnswer::Yes;
    if (button == QMessageBox::No)
        return TReplaceAnswer::No;
    return TReplaceAnswer::Cancel;
}

} // namespace

// Besides the actions this sets the questions and dialogs as callable members. The handlers test
// them, and a missing one acts like a cancelled one: no answer means no deletion, and an empty
// path means no renaming.
void TMainForm::CreateDocumentActions()
{
    for (const TDocumentActionDef& def : kDocumentActions) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        const auto handler = def.handler;
        m_actions->Register(action->objectName(), action, [this, handler] { (this->*handler)(); });
    }

    DocumentQuestion = [this](const QString& text) {
        QMessageBox box(QMessageBox::Warning, MsgDlgWarning, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        return box.exec();
    };
    DocumentMessage = [this](const QString& text) { ShowMessage(this, text); };
    ReplaceQuestion = [](const QString& existing, const QString& newFile) {
        return ConfirmFileReplace(existing, newFile);
    };
    RenameDialog = [this](const QString& folder, const QString& oldName) {
        TFileRenameForm form(this, folder, oldName);
        ConnectHelp(form);
        // An empty string stands for a cancelled dialog, which RenameDocument takes as nothing to
        // do.
        return form.exec() == QDialog::Accepted ? form.NewPath : QString();
    };
    ChangeFileDialog = [this](const QString& title, const QString& dir) {
        QFileDialog dialog(this, title, dir);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A chosen symbolic link is returned under its own path and not that of the file it points
        // to, so the record keeps what the user picked.
        dialog.setOption(QFileDialog::DontResolveSymlinks);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
}

// Call this after the actions have been registered: a name the registry does not know is skipped
// without a message and is not added later.
void TMainForm::CreateDokPopupMenu()
{
    DokPopupMenu = new QMenu(FileList1);
    DokPopupMenu->setObjectName(QStringLiteral("DokPopupMenu"));
    for (const char* name : kDokPopupMenu) {
        if (!*name) {
            DokPopupMenu->addSeparator();
            continue;
        }
        if (QAction* action = m_actions->Action(QString::fromLatin1(name)))
            DokPopupMenu->addAction(action);
    }
    FileList1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FileList1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Refreshes the enabled states before the menu opens, as the idle update may lie up to 200
        // ms behind the selection just made.
        RunGuarded([this] { m_actions->UpdateAll(); }, this);
        // An item view reports the position in the coordinates of its viewport, so the viewport
        // must map it; the list widget itself would shift the menu by its header and frame.
        DokPopupMenu->popup(FileList1->viewport()->mapToGlobal(pos));
    });
}

// The common entry check of the commands that change or copy documents. It fills docs and info,
// with info taken from the first document's database. Callers use docs.first() after a true
// result, so CheckSelection has to refuse an empty selection.
bool TMainForm::DocumentSelection(TFileInfos& docs, TServerInfo& info, bool oneDatabase, bool fileExists)
{
    docs = SelectedDocuments(FileList1, true, 0);
    info = docs.isEmpty() ? TServerInfo{} : DatabaseManager.GetServerInfo(docs.first().ServerID);
    TSelectionNeeds needs;
    needs.OneDatabase = oneDatabase;
    needs.FileExists = fileExists;
    const TSelectionRefusal refusal = CheckSelection(docs, info.ReadOnly, needs);
    if (refusal == TSelectionRefusal::None)
        return true;
    // A refusal may have no text; the command then ends without a message.
    if (const QString text = SelectionRefusalText(refusal); !text.isEmpty() && DocumentMessage)
        DocumentMessage(text);
    return false;
}

// Takes the selection without DocumentSelection, since copying changes no record: documents from
// read-only or several databases are accepted. Files that no longer exist are left out of the
// clipboard list.
void TMainForm::DoksKopierenActionExecute()
{
    const TCursorScope busy;
    QString list;
    ExistingFilesList(SelectedDocuments(FileList1, true, 0), list);
    FilesToClipboard(list);
}

void TMainForm::DokEntfernenActionExecute()
{
    // Yes is the one answer that goes on; No, Cancel and a missing question function all leave the
    // documents alone.
    if (DocumentQuestion && DocumentQuestion(Message31) == QMessageBox::Yes)
        DeleteDocuments(false);
}

void TMainForm::DokLoeschenActionExecute()
{
    if (DocumentQuestion && DocumentQuestion(Message32) == QMessageBox::Yes)
        DeleteDocuments(true);
}

// Removes the records and, when Physically is set, the files too. DeleteFilesAll leaves its result
// in docs, and RemovalOutcome reads from it which list entries go and which files were refused.
void TMainForm::DeleteDocuments(bool Physically)
{
    TFileInfos docs;
    TServerInfo info;
    if (!DocumentSelection(docs, info, true, false))
        return;
    SetStatus(5, Qt::WaitCursor);
    TRemovalOutcome outcome;
    try {
        // Must come before RemovalOutcome, in the normal case and in the catch block alike,
        // because docs tells what is gone only after this call.
        DatabaseManager.DeleteFilesAll(docs, Physically);
        outcome = RemovalOutcome(docs, Physically);
        FileList1->RemoveNodes(outcome.GoneNodes);
    } catch (...) {
        // What was removed before the error leaves the list too.
        FileList1->RemoveNodes(RemovalOutcome(docs, false).GoneNodes);
        SetStatus(0, Qt::ArrowCursor);
        emit ResetExplorerMarks();
        ShowResultCount();
        throw;
    }
    SetStatus(0, Qt::ArrowCursor);
    emit ResetExplorerMarks();
    ShowResultCount();
    // Shown last, when cursor, marks and count are up to date again, so the list behind the
    // message already shows the result. The refused files follow one per line.
    if (!outcome.Refused.isEmpty() && DocumentMessage)
        DocumentMessage(TrashRefusedMessage + QStringLiteral("\n\n") + outcome.Refused.join(u'\n'));
}

void TMainForm::ChangeFileActionExecute() { ChangeDocumentFile(); }

// Points an existing record at another file; no file is moved. The old file need not exist, so
// fileExists is false in the check.
void TMainForm::ChangeDocumentFile()
{
    TFileInfos docs;
    TServerInfo info;
    if (!DocumentSelection(docs, info, false, false))
        return;
    const TFileInfo doc = docs.first();
    const QString chosen = ChangeFileDialog ? ChangeFileDialog(Message164, QFileInfo(doc.FullPath).absolutePath()) : QString();
    if (!chosen.isEmpty() && !IsFolder(chosen)) {
        TFileInfo candidate;
        // The three -1 values describe a file without a record. The candidate exists just so
        // CheckDocumentLocation can judge where it lies.
        FillFileInfo(-1, -1, -1, chosen, QString(), nullptr, candidate);
        if (CheckDocumentLocation(info, {candidate}, Message65)) {
            const QString newPath = ExpandPath(chosen);
            const QString oldPath = ExpandPath(doc.FullPath);
            // A path may belong to one record per database, so a file that is already recorded is
            // refused. -1 means it is free.
            if (DatabaseManager.FindFileIDByPath(info.ServerID, newPath) != -1) {
                if (DocumentMessage)
                    DocumentMessage(Message165);
            } else {
                DatabaseManager.MoveFileRecord(info.ServerID, oldPath, newPath);
                // The record is refreshed after it was moved, because RefreshDocumentRecord looks
                // it up under the new path. The preview is requested even if another document was
                // shown before.
                RequestPreview(RefreshDocumentRecord(doc, newPath));
            }
        }
    }
    emit ResetExplorerMarks();
    ShowResultCount();
}

void TMainForm::DokUmbenennenActionExecute() { RenameDocument(); }

// Renames the file first and its record second. If the record fails, the file is renamed back, so
// that disk and database keep naming the same document.
void TMainForm::RenameDocument()
{
    TFileInfos docs;
    TServerInfo info;
    if (!DocumentSelection(docs, info, false, true))
        return;
    const TFileInfo doc = docs.first();
    QString folder;
    QString name;
    SplitPath(doc.FullPath, folder, name);
    const QString newPath = RenameDialog ? RenameDialog(folder, name) : QString();
    if (newPath.isEmpty() || newPath == doc.FullPath)
        return;
    // Zero means success; any other value is a system error code, turned into text for the
    // message. The database has not been touched by then.
    if (const int rc = ShellRenameFile(doc.FullPath, newPath)) {
        if (DocumentMessage)
            DocumentMessage(qt_error_string(rc));
        return;
    }
    try {
        // Comes before the record is moved, since a record of an overwritten file would otherwise
        // hold the same path as the renamed document.
        RemoveReplacedRecord(info.ServerID, newPath, doc.FileID);
        DatabaseManager.MoveFileRecord(info.ServerID, doc.FullPath, newPath);
    } catch (...) {
        // The record did not follow: the file takes its old name again.
        ShellRenameFile(newPath, doc.FullPath);
        throw;
    }
    RefreshDocumentRecord(doc, newPath);
    emit ResetExplorerMarks();
}

// Clears the way for a record that is about to take this path. Nothing happens when the path is
// free or already belongs to keepFileID, which protects the record of the document being moved.
void TMainForm::RemoveReplacedRecord(int32_t serverID, const QString& path, int32_t keepFileID)
{
    const int32_t stale = DatabaseManager.FindFileIDByPath(serverID, path);
    if (stale == -1 || stale == keepFileID)
        return;
    TFileInfo record;
    record.ServerID = serverID;
    record.FileID = stale;
    TFileInfos records{record};
    // The false keeps the file on disk: at this path now lies the document that was just renamed
    // or moved.
    DatabaseManager.DeleteFilesAll(records, false);
    // Its entry, when the list shows it, names a file that is now another document.
    const QModelIndex row = FileList1->FindFileNode(serverID, stale);
    if (row.isValid())
        FileList1->RemoveNodes({FileList1->GetFileNodeRec(row).Node});
}

void TMainForm::DoksVerschiebenActionExecute() { MoveDocuments(); }

// Asks for a folder and lets RunDocumentMove do the work, which calls back for progress, for
// replacing files and for each record. The whole selection must come from one database, as the
// hooks use the single info for all documents.
void TMainForm::MoveDocuments()
{
    TFileInfos docs;
    TServerInfo info;
    if (!DocumentSelection(docs, info, true, true))
        return;
    const QString target =
        ChooseFolder ? ChooseFolder(QFileInfo(docs.first().FullPath).absolutePath(), Message172, info.Computer) : QString();
    if (target.isEmpty())
        return;

    // Held by a pointer so that it can be closed before the function ends; an exception closes it
    // as well.
    auto progress = std::make_unique<TAbbruchForm>(this, Message174, Message178, int(docs.size()),
                                                   TProgressAnimation::None);
    progress->show();
    if (MoveProgressShown)
        MoveProgressShown(*progress);
    Delay(10);
    const TCursorScope busy;
    TMoveHooks hooks;
    hooks.Progress = [&](const QString& name, int position) {
        progress->UpdateProgress(name, position);
        Delay(1);
        // Cancelled is read after the delay, so a cancel that arrives during it already counts.
        // False asks the move to stop.
        return !progress->Cancelled;
    };
    hooks.ConfirmReplace = [this](const QString& existing, const QString& moving) {
        // Without a question function the answer is Cancel, so no existing file is overwritten
        // unasked.
        return ReplaceAnswerOf(ReplaceQuestion ? ReplaceQuestion(existing, moving) : int(QMessageBox::Cancel));
    };
    hooks.RecordMoved = [&](const TFileInfo& doc, const QString& newPath) {
        // A record at the target belongs to the file just replaced.
        RemoveReplacedRecord(info.ServerID, newPath, doc.FileID);
        // The old path is read from doc, which still holds it, and the list is refreshed
        // afterwards because that looks up the new path. Doing this per document keeps the moved
        // ones correct when a later one fails or the user cancels.
        DatabaseManager.MoveFileRecord(info.ServerID, doc.FullPath, newPath);
        RefreshDocumentRecord(doc, newPath);
    };
    // The explorer marks follow also when the run ends by an error or a cancel.
    struct TMarksAtEnd {
        TMainForm& form;
        // Runs when the function is left, which in the normal case is after the error message
        // below.
        ~TMarksAtEnd() { emit form.ResetExplorerMarks(); }
    } marks{*this};
    const TMoveResult result = RunDocumentMove(docs, target, hooks);
    // Closes the progress window before a message box can appear above it.
    progress.reset();
    if (result.Error != 0 && DocumentMessage)
        DocumentMessage(qt_error_string(result.Error));
}

// Reads the record again after its path has changed, so newPath must already be stored in the
// database. The result carries the stored values and the old list node, and is returned for
// callers that want to preview it.
TFileInfo TMainForm::RefreshDocumentRecord(const TFileInfo& doc, const QString& newPath)
{
    const TFileInfo stored = DatabaseManager.GetFileInfoByPath(doc.ServerID, newPath);
    TFileInfo fresh;
    // doc.Node is passed along so that UpdateFileNode changes the existing entry in place and does
    // not need a new one.
    FillFileInfo(stored.ServerID, stored.DirID, stored.FileID, stored.FullPath, stored.Description, doc.Node, fresh);
    FileList1->UpdateFileNode(fresh);
    // The preview's document moved with its file: it is shown again from its new place.
    if (CurrentDocument.ServerID == doc.ServerID && CurrentDocument.FileID == doc.FileID)
        RequestPreview(fresh);
    return fresh;
}

// Opens the properties page with the values of the original under a new name. The original must
// exist on disk, and the document becomes pending before the page is filled.
void TMainForm::DokSpeichernUnterActionExecute()
{
    // The copy is only prepared: the properties page writes it when the user takes it over.
    TFileInfos docs;
    TServerInfo info;
    if (!DocumentSelection(docs, info, false, true))
        return;
    const TFileInfo doc = docs.first();
    SetPreviewVisible(true);
    PlugInPageControl->setCurrentWidget(DokEigenschaftenSheet);
    SetPendingDocument(0, info, nullptr, 4, doc.FullPath);

    // Old marks are cleared first, so that afterwards the tree shows exactly the categories of the
    // original as the starting choice for the copy.
    Baum1->Core().ClearMarks();
    TDokEigenschaften props;
    props.FileInfo = doc;
    DatabaseManager.AccessDokEigenschaften(props, false);
    MarkAssignedCategories(info.ServerID, props.Assignments, false, false);

    // Replaced only after the properties were read, since AccessDokEigenschaften needs the file
    // information of the original to find them. From here on props names the copy.
    FileInfoFromPath(CopyName(doc.FullPath), props.FileInfo);
    ExchangePageProperties(props, true);
    // Must follow the filling of the page, as setting a line edit's text from code clears its
    // modified flag. The description is then selected, ready to be typed over.
    DescEdit->setModified(true);
    DescEdit->selectAll();
    DescEdit->setFocus();
}

void TMainForm::ZuordnungAufhebenActionExecute()
{
    if (!DocumentQuestion || DocumentQuestion(Message119) != QMessageBox::Yes)
        return;
    const TFileInfos docs = SelectedDocuments(FileList1, true, 0);
    if (docs.isEmpty())
        return;
    SetStatus(5, Qt::WaitCursor);
    try {
        DatabaseManager.RemoveAssignmentsAll(docs, Baum1->Core().MarkedEntries(nullptr));
        // The page lists the shown document's categories; a pending new document keeps what
        // the user typed.
        if (CurrentDocument.FileID != -2)
            ShowDocumentProperties(true);
    } catch (...) {
        SetStatus(0, Qt::ArrowCursor);
        throw;
    }
    SetStatus(0, Qt::ArrowCursor);
}
