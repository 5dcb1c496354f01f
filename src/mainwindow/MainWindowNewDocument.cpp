// New documents: started from a New-menu template, a scan, the play list or a copy; held as
// the pending document until the user takes it over, then written under a name claimed at
// that moment and filed under the marked categories. The change mode's take-over is here too.
#include "mainwindow/MainWindow.h"

#include "common/FileOperations.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PreviewKinds.h"
#include "common/Settings.h"
#include "common/ShellNewMenu.h"
#include "database/DBManager.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/properties/NewDocument.h"
#include "mainwindow/results/ResultList.h"
#include "mainwindow/scan/ScanWriter.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>

#include <cerrno>

namespace {

const TShellNewItem& PendingItem(const TDokNeuInfo& pending)
{
    return static_cast<const TShellNewItem&>(*pending.NewItem);
}

// The message of a refused name; empty for a free one.
QString NameRefusal(TNewNameResult result)
{
    switch (result) {
    case TNewNameResult::Free:
        return {};
    case TNewNameResult::NoFolder:
        return Message75;
    case TNewNameResult::AllTaken:
        return Message76;
    case TNewNameResult::NoName:
        return Message167;
    case TNewNameResult::BadName:
        return Message168;
    case TNewNameResult::TooLong:
        return Message170;
    }
    return Message168;
}

// Undoes the outer transaction of one database unless it was committed.
class TOuterTransaction {
public:
    explicit TOuterTransaction(int32_t serverID) : m_serverID(serverID) { DatabaseManager.BeginTrans(serverID); }
    ~TOuterTransaction()
    {
        if (!m_done) {
            try {
                DatabaseManager.RollbackTrans(m_serverID);
            } catch (...) {
                // The error that brought us here is the one to report.
            }
        }
    }
    TOuterTransaction(const TOuterTransaction&) = delete;
    TOuterTransaction& operator=(const TOuterTransaction&) = delete;
    void Commit()
    {
        DatabaseManager.CommitTrans(m_serverID);
        m_done = true;
    }

private:
    int32_t m_serverID;
    bool m_done = false;
};

} // namespace

void TMainForm::StartNewDocument(uint8_t Kind, const TShellNewItem* Item, const QString& SourceFile)
{
    TCategoryNode* node = Baum1->FocusedNode();
    TServerInfo info;
    if (!node || !Baum1->FocusedServerInfo(node, info))
        return;
    Baum1->Core().ClearMarks();
    Baum1->Core().SetMarked(node, true);
    SetPreviewVisible(true);
    PlugInPageControl->setCurrentWidget(DokEigenschaftenSheet);
    SetPendingDocument(0, info, Item, Kind, SourceFile);

    const TShellNewItem& item = PendingItem(*PendingDocument);
    TFileInfo proposal;
    FileInfoFromPath(PathJoin(info.DefaultDataDir, item.FileTypeName() + item.Extension()), proposal);
    // The proposal replaces whatever is shown, even a document under the same path.
    CurrentDocument.FullPath.clear();
    RequestPreview(proposal);
    ShowDocumentProperties(true);
    DescEdit->setModified(true);
    DescEdit->selectAll();
    DescEdit->setFocus();
}

void TMainForm::BaumShellNewMenuCreateNewFile(const TShellNewItem& Item) { StartNewDocument(1, &Item); }

void TMainForm::PlayListNeuSpeichernActionExecute() { StartNewDocument(3, nullptr); }

bool TMainForm::PlayListSavePending() const
{
    return PendingDocument && PendingDocument->Mode == 0 && PendingDocument->Kind == 3;
}

void TMainForm::UpdatePendingScanExtension()
{
    if (!PendingDocument || PendingDocument->Mode != 0 || PendingDocument->Kind != 2)
        return;
    const QString oldExt = PendingItem(*PendingDocument).Extension();
    const TPendingItemSpec wanted = PendingItemSpec(nullptr, 2, ScanFileExt(ScanFormatOrJpeg(Optionen.ScanSaveFormat)), {}, Message26);
    PendingDocument->NewItem = MakePendingItem(wanted);
    const QString name = DokFileNameEdit->text();
    if (!oldExt.isEmpty() && name.endsWith(oldExt, Qt::CaseInsensitive)) {
        const QSignalBlocker block(DokFileNameEdit);
        DokFileNameEdit->setText(name.left(name.size() - oldExt.size()) + wanted.Extension);
    }
}

QString TMainForm::WriteNewDocument(const QString& /*Description*/, const QString& FileName)
{
    QString error;
    switch (PendingDocument->Kind) {
    case 1:
        if (PendingItem(*PendingDocument).CreateFile(FileName, error))
            return FileName;
        // Someone took the name after it was found free.
        PropertiesMessage(EntryExists(FileName) ? Message76 : error);
        return {};
    case 2:
        return WriteScannedDocument ? WriteScannedDocument(FileName) : QString();
    case 3:
        if (PlayListOpen && PlayListOpen() && SavePlayList && SavePlayList(FileName))
            return FileName;
        return {};
    case 4: {
        bool aborted = false;
        const int rc = ShellCopyFiles(aborted, {PendingDocument->SourceFile}, {FileName}, true, true, QString());
        if (rc == 0)
            return FileName;
        PropertiesMessage(rc == EEXIST ? Message76 : qt_error_string(rc));
        return {};
    }
    default:
        return {};
    }
}

void TMainForm::DokEigenschaftenUebernehmenActionExecute()
{
    // Another document named in the last moments, its timer not run yet, ends the pending one
    // first: the page must never be written to a document it does not show.
    if (!PropertiesShown)
        ShowDocumentProperties(false);
    if (!PendingDocument)
        return;
    // The database must still be the one the document began in, and writable.
    const int32_t serverID = PendingDocument->ServerInfo.ServerID;
    const TServerInfo now = DatabaseManager.GetServerInfo(serverID);
    if (now.DBID != PendingDocument->ServerInfo.DBID || now.ReadOnly) {
        PropertiesMessage(Message171);
        return;
    }
    TDokEigenschaften props;

    if (PendingDocument->Mode == 1) {
        SetStatus(6, Qt::WaitCursor);
        try {
            TOuterTransaction trans(serverID);
            DatabaseManager.RemoveAllAssignments(CurrentDocument.ServerID, CurrentDocument.FileID);
            TEntryInfos targets = Baum1->Core().MarkedEntriesOfDatabase(serverID);
            for (const TEntryZuordnung& a : m_unshownAssignments) {
                TEntryInfo e;
                MakeEntryInfo(2, serverID, a.EntID, 0, QString(), e);
                targets << e;
            }
            const bool cancel = false;
            TFlagProgress progress(cancel);
            DatabaseManager.AssignFilesAll({CurrentDocument}, targets, progress);
            ExchangePageProperties(props, false);
            DatabaseManager.AccessDokEigenschaften(props, true);
            trans.Commit();
        } catch (...) {
            SetStatus(0, Qt::ArrowCursor);
            throw;
        }
        SetStatus(0, Qt::ArrowCursor);
        emit ResetExplorerMarks();
        DatabaseManager.AccessDokEigenschaften(props, false);
        ExchangePageProperties(props, true);
        FileList1->UpdateFileNodeProps(props);
        // The preview's header names the document by its new description.
        CurrentDocument.Description = props.FileInfo.Description;
        ShowPreviewHeader();
        DropPendingDocument();
        return;
    }

    const TEntryInfos targets = Baum1->Core().MarkedEntriesOfDatabase(serverID);
    if (targets.isEmpty()) {
        PropertiesMessage(Message55);
        return;
    }
    QString path;
    const TNewNameResult result = FindFreeNewFileName(DokFileNameEdit->text().trimmed(), DokOrdnerLabel->text(),
                                                      PendingItem(*PendingDocument).Extension(), path);
    if (result != TNewNameResult::Free) {
        PropertiesMessage(NameRefusal(result));
        return;
    }
    const QString description = DescEdit->text().trimmed();
    const QString written = WriteNewDocument(description, path);
    if (written.isEmpty())
        return; // nothing written: nothing filed, the document stays pending

    SetStatus(6, Qt::WaitCursor);
    try {
        TOuterTransaction trans(serverID);
        TFileInfo file;
        FillFileInfo(serverID, -1, -1, written, description, nullptr, file);
        const bool cancel = false;
        TFlagProgress progress(cancel);
        DatabaseManager.AssignFilesAll({file}, targets, progress);
        ExchangePageProperties(props, false);
        props.FileInfo = DatabaseManager.GetFileInfoByPath(serverID, written);
        DatabaseManager.AccessDokEigenschaften(props, true);
        trans.Commit();
    } catch (...) {
        SetStatus(0, Qt::ArrowCursor);
        throw;
    }
    SetStatus(0, Qt::ArrowCursor);
    emit ResetExplorerMarks();

    // The stored record becomes the current document, also under the proposed path.
    CurrentDocument.FullPath.clear();
    RequestPreview(props.FileInfo);
    ShowDocumentProperties(true);
    DropPendingDocument();
    RevealInExplorer(written);
    if (PropertiesQuestion(Message77))
        FileList1->OpenDocument(written);
}
