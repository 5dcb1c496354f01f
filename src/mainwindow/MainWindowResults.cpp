// The result list in the main window: created with the window, placed in the result pane,
// its count in the pane's status bar, its titles from the message table, and the command
// that selects every shown entry.
#include "mainwindow/MainWindow.h"

#include "common/Messages.h"
#include "common/SysIcons.h"
#include "database/DBManager.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QFileIconProvider>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace {

// Without an icon theme the style's file icon stands in, as in the explorer's views. Its
// pictures are taken at once: a style icon may itself ask the theme each time it is drawn.
QIcon FileIconFallback()
{
    const QIcon style = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    QIcon icon;
    for (bool large : {false, true}) {
        const int size = SysIconSize(large);
        icon.addPixmap(style.pixmap(QSize(size, size)));
    }
    return icon;
}

} // namespace

void TMainForm::CreateResultList()
{
    SetSysIconFallback(FileIconFallback());
    FileList1 = new TResultList(this);
    FileList1->Model().SetDescriptionProvider(
        [](int32_t serverID) { return DatabaseManager.GetDBDescription(serverID); });
    PutIntoSlot(MainLayout.ErgebnisSlot, FileList1);

    FileStatusPanel0 = new QLabel(MainLayout.FileStatusBar);
    FileStatusPanel0->setObjectName(QStringLiteral("FileStatusPanel0"));
    MainLayout.FileStatusBar->addWidget(FileStatusPanel0, 1);
    FileList1->SetCountLabel(FileStatusPanel0);
    SetResultSink(FileList1); // the searches fill it
    // The play list comes with its pane; the preview follows previewRequested.
}

void TMainForm::CreateResultActions()
{
    auto* selectAll = new QAction(QStringLiteral("Alles markieren"), this);
    selectAll->setObjectName(QStringLiteral("SelectAllAction"));
    m_actions->Register(selectAll->objectName(), selectAll, [this] { SelectAllActionExecute(); });
}

void TMainForm::ShowResultCount()
{
    FileList1->ShowResultCount();
}

void TMainForm::SetResultColumnTitles()
{
    FileList1->SetColumnTitles();
}

TFileInfos TMainForm::SelectedDocuments(const QObject* control, bool SelectedOnly, uint8_t Kind) const
{
    if (TExplorerView* view = Explorer ? Explorer->ViewOf(control) : nullptr)
        return Explorer->Documents(*view, SelectedOnly, Kind);
    if (control && control == FileList1)
        return FileList1->SelectedDocuments(SelectedOnly, Kind);
    return {};
}

void TMainForm::SelectAllActionExecute()
{
    if (FileList1->hasFocus())
        FileList1->SelectAll();
}
