// The export and import dialogs behind the database actions: the export takes the tree's
// nodes and the result list's rows at its start; the import shows what came in.
#include "mainwindow/MainWindow.h"

#include "dialogs/ExportFenster.h"
#include "dialogs/ImportFenster.h"
#include "mainwindow/DialogHelp.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/results/ResultList.h"
#include "mainwindow/tree/CategoryTree.h"

void TMainForm::CreateExportImportDialogs()
{
    ExportDialog = [this](const TServerInfo& info, const QString& title, bool cdExport, const QString& marked) {
        TExportForm form(this, info, title, cdExport, marked);
        ConnectHelp(form);
        form.CollectExportData = [this](TExportEntries& tree, TExportDocuments& list) {
            tree = Baum1->Core().ExportEntries();
            list = FileList1->ExportDocuments();
        };
        form.ShowExportFolder = [this](const QString& folder) { ShowFolderInExplorerTree(folder); };
        ShowExportDialog ? ShowExportDialog(form) : form.exec();
    };
    ImportDialog = [this](const TServerInfo& info, const TEntryInfo& target) {
        TImportForm form(this, info, target);
        ConnectHelp(form);
        form.ImportDone = [this](const TServerInfo& into, const TEntryInfo& below) {
            if (below.Kind == 1)
                Baum1->AddDatabaseRoot(into, into.ServerID);
            else
                Baum1->ReloadSubtree(into.ServerID, below.EntID, true);
            emit ResetExplorerMarks();
        };
        ShowImportDialog ? ShowImportDialog(form) : form.exec();
    };
}

void TMainForm::ShowFolderInExplorerTree(const QString& Folder)
{
    if (!IsExplorerVisible())
        SetExplorerVisible(true);
    if (!Explorer)
        return;
    // The folder may be new: the tree learns of it from the disk, not from its last reading.
    Explorer->BrowseTree(*Explorer->WinExplorerBaum, Folder, QAbstractItemView::EnsureVisible);
}
