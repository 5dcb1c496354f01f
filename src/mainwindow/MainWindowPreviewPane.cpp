// The preview pane's content: which page shows CurrentDocument and loading it only while it
// can be seen, the picture scaling switch, the header with the document's description, and
// opening the document from the no-preview and file-not-found pages.
#include "mainwindow/MainWindow.h"

#include "common/KvUTIL.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/preview/PreviewDecisions.h"
#include "mainwindow/preview/PreviewPane.h"
#include "mainwindow/results/ResultList.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Needs the sheets and tabs that CreatePreviewPages makes. The content tab is selected before
// currentChanged is connected, so building the pane does not run the tab handler.
void TMainForm::CreatePreviewPane()
{
    ViewerPane = new TPreviewPane(DokInhaltSheet);
    auto* layout = new QVBoxLayout(DokInhaltSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ViewerPane);
    PlugInPageControl->setCurrentWidget(DokInhaltSheet);
    connect(PlugInPageControl, &QTabWidget::currentChanged, this,
            [this] { RunGuarded([this] { PlugInPageControlChange(); }, this); });
    connect(ViewerPane, &TPreviewPane::openDocumentRequested, this,
            [this] { RunGuarded([this] { KeineVorschauStartProgramLabelClick(); }, this); });
}

void TMainForm::CreatePreviewActions()
{
    BilderSkalierenAction = new QAction(QStringLiteral("Bilder skalieren"), this);
    BilderSkalierenAction->setObjectName(QStringLiteral("BilderSkalierenAction"));
    BilderSkalierenAction->setCheckable(true);
    BilderSkalierenAction->setChecked(true); // pictures fit the pane from the start
    // The check flips with the menu entry itself; the handler fits the picture to it.
    m_actions->Register(BilderSkalierenAction->objectName(), BilderSkalierenAction,
                        [this] { BilderSkalierenActionExecute(); }, [](QAction* a) { a->setEnabled(true); });
}

void TMainForm::BilderSkalierenActionExecute()
{
    ViewerPane->ScalePictures = BilderSkalierenAction->isChecked();
    ViewerPane->FitPreviewPicture();
}

// The form owns the player. Without one, ChoosePreviewPage is told so, and StopPreviewMusic does
// nothing.
void TMainForm::SetPreviewMusic(std::unique_ptr<TPreviewMusic> player) { m_previewMusic = std::move(player); }

void TMainForm::StopPreviewMusic(bool closeDevice)
{
    if (!m_previewMusic)
        return;
    try {
        m_previewMusic->StopMusic(closeDevice);
    } catch (...) {
        // A player that cannot stop must not keep the preview from changing.
    }
}

// The page is chosen before anything else, and a NoContent answer changes nothing. Without Force,
// loading also waits until the content tab can be seen; PreviewShown then stays false, so
// PlugInPageControlChange loads the document when its tab is opened. Force skips both tests.
void TMainForm::ShowPreviewContent(bool Force)
{
    const TPreviewPage page = ChoosePreviewPage(CurrentDocument, m_previewMusic != nullptr);
    if (page == TPreviewPage::NoContent)
        return;
    if (!Force && (PreviewShown || !IsContentPreviewShowing()))
        return;
    const TCursorScope busy;
    // The old piece stops for every kind of new page, so music does not go on playing behind a
    // picture or a text.
    StopPreviewMusic(true);
    switch (page) {
    case TPreviewPage::NoContent:
        return;
    case TPreviewPage::NoDocument:
        ViewerPane->ShowNoDocument();
        break;
    case TPreviewPage::FileMissing:
        ViewerPane->ShowFileMissing(CurrentDocument.FullPath);
        break;
    case TPreviewPage::Unknown:
        ViewerPane->ShowUnknown();
        break;
    case TPreviewPage::Picture:
        ViewerPane->ShowPicture(CurrentDocument.FullPath);
        break;
    case TPreviewPage::Text:
        ViewerPane->ShowText(CurrentDocument.FullPath);
        break;
    case TPreviewPage::Music:
        ViewerPane->ShowMusicPage();
        // ChoosePreviewPage may answer Music only when there is a player, since the pointer is not
        // tested here.
        m_previewMusic->PreviewMusic(CurrentDocument.FullPath);
        break;
    }
    // Set last, so a page that fails to load with an exception is tried again at the next call.
    PreviewShown = true;
}

void TMainForm::ShowPreviewHeader()
{
    ViewerPane->SetStatusText(CurrentDocument.FullPath);
    MainLayout.VorschauHeaderPanel->setText(PreviewHeaderText(PreviewCaption, CurrentDocument.Description));
}

void TMainForm::PlugInPageControlChange()
{
    std::exception_ptr contentError;
    try {
        ShowPreviewContent(false);
    } catch (...) {
        // A content error is held back so that the properties still follow the document; then it
        // goes on to the RunGuarded around this handler.
        contentError = std::current_exception();
    }
    ShowDocumentProperties(false);
    if (contentError)
        std::rethrow_exception(contentError);
}

// Without a Sender the widget with the keyboard focus decides. The result list answers first, then
// an explorer view; otherwise, or when the explorer has no focused file, the caller gets a record
// with -1 as server and file number.
TFileInfo TMainForm::FocusedFileInfo(const QObject* Sender) const
{
    TFileInfo info;
    info.ServerID = -1;
    info.FileID = -1;
    const QObject* control = Sender ? Sender : QApplication::focusWidget();
    if (control == FileList1 || (!Sender && FileList1->hasFocus()))
        return FileList1->GetFileNodeRec(FileList1->currentIndex());
    if (IsExplorerView(control)) {
        if (const std::optional<TFileInfo> rec = ExplorerFocusedFileInfo())
            return *rec;
    }
    return info;
}

// RequestPreview skips a path that is already current, but an empty path always goes through, so a
// call with no document in focus clears the current one.
void TMainForm::PreviewFocusedDocument() { RequestPreview(FocusedFileInfo(nullptr)); }

void TMainForm::KeineVorschauStartProgramLabelClick()
{
    // The result list's open asks before it starts a program or a launcher.
    FileList1->OpenDocument(CurrentDocument.FullPath);
}
