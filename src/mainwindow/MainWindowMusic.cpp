// Music in the main window: the preview's player, the play-list window for the music the user
// looks at or for a play-list file, and the slide show for the pictures. Only one song plays
// at a time: the preview refuses while a play-list window is open.
#include "mainwindow/MainWindow.h"

#include "common/KvUTIL.h"
#include "common/TranslateForm.h"
#include "database/DBManager.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/preview/PreviewPane.h"
#include "mainwindow/results/ResultList.h"
#include "media/MediaDevice.h"
#include "media/PlayListFile.h"
#include "media/widgets/PlayListFenster.h"
#include "media/widgets/PlayerFrameUnit.h"
#include "media/widgets/SlideShowFenster.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Handed to SelectedDocuments through ViewedDocuments: the slide show asks with 1, the play list
// with 3.
constexpr uint8_t kPictureKind = 1;
constexpr uint8_t kMusicKind = 3;

// The preview's player as the preview pane sees it.
class TMainWindowMusic : public TPreviewMusic {
public:
    // Holds only a reference, so the form must outlive this object, which CreateMusic hands over
    // to SetPreviewMusic.
    explicit TMainWindowMusic(TMainForm& form) : Form(form) {}
    void StopMusic(bool closeDevice) override { Form.StopMusic(closeDevice); }
    void PreviewMusic(const QString& path) override { Form.PreviewMusic(path); }

private:
    TMainForm& Form;
};

// Clicks on the link label.
class TLinkClick : public QObject {
public:
    // The label becomes the parent of the filter, so the filter is deleted with it and the caller
    // keeps no pointer.
    TLinkClick(QLabel* label, std::function<void()> onClick) : QObject(label), OnClick(std::move(onClick))
    {
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(QStringLiteral("QLabel { color: palette(link); text-decoration: underline; }"));
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The release of whichever mouse button counts as the click; other events go on to the
        // label untouched.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        OnClick();
        // True ends the handling here, so the label itself does not see the release.
        return true;
    }

private:
    std::function<void()> OnClick;
};

} // namespace

void TMainForm::CreateMusic()
{
    // The player frame comes with the first song: its device holds the sound output.
    QWidget* sheet = ViewerPane->MP3Sheet;
    // The sheet must already have a QVBoxLayout: the cast is unchecked, here and in PreviewMusic.
    auto* layout = static_cast<QVBoxLayout*>(sheet->layout());
    MusicVorschauGesperrtLabel = new QLabel(QStringLiteral("Vorschau gesperrt"), sheet);
    MusicVorschauGesperrtLabel->setObjectName(QStringLiteral("MusicVorschauGesperrtLabel"));
    ClosePLAndStartMusicLabel = new QLabel(
        QStringLiteral("Hier klicken, um Playlist zu schliessen und Musikwiedergabe in der Vorschau zu beginnen"), sheet);
    ClosePLAndStartMusicLabel->setObjectName(QStringLiteral("ClosePLAndStartMusicLabel"));
    for (QLabel* label : {MusicVorschauGesperrtLabel, ClosePLAndStartMusicLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Both labels start hidden; PreviewMusic shows them for as long as it finds a play-list
        // window open.
        label->hide();
        layout->addWidget(label);
    }
    // The stretch takes the spare height below, so the labels, and the player inserted above them
    // later, stay at the top.
    layout->addStretch(1);
    new TLinkClick(ClosePLAndStartMusicLabel,
                   [this] { RunGuarded([this] { ClosePLAndStartMusicLabelClick(); }, this); });
    SetPreviewMusic(std::make_unique<TMainWindowMusic>(*this));

    // The properties page saves the open play list as a new document.
    PlayListOpen = [] { return !PlayListForm.isNull(); };
    // False tells WriteNewDocument that nothing was written, and the new document then stays
    // pending.
    SavePlayList = [](const QString& fileName) {
        if (!PlayListForm)
            return false;
        PlayListForm->SavePlayList(fileName);
        return true;
    };
    FileList1->OpenPlayList = [this](int32_t serverID, const QString& path) { OpenPlayList(serverID, path); };
    // SlideShowActionExecute keeps the form on its stack, so whatever is set here must block until
    // the show has ended, as exec() does.
    RunSlideShow = [](TSlideShowForm& show) { show.exec(); };
}

void TMainForm::CreateMusicActions()
{
    PlayListAction = new QAction(QStringLiteral("Play - List"), this);
    PlayListAction->setObjectName(QStringLiteral("PlayListAction"));
    SlideShowAction = new QAction(QStringLiteral("Slide - Show"), this);
    SlideShowAction->setObjectName(QStringLiteral("SlideShowAction"));
    // Both commands stay enabled whatever is selected; an empty selection is caught when they run.
    const auto enabled = [](QAction* a) { a->setEnabled(true); };
    m_actions->Register(PlayListAction->objectName(), PlayListAction, [this] { PlayListActionExecute(); }, enabled);
    m_actions->Register(SlideShowAction->objectName(), SlideShowAction, [this] { SlideShowActionExecute(); }, enabled);
}

// Does nothing before the first song, because PreviewMusic has not made the player yet.
void TMainForm::StopMusic(bool CloseDevice)
{
    if (MusicPlayer)
        MusicPlayer->StopPlay(CloseDevice);
}

// An open play-list window locks the preview: the player is hidden, the two labels appear and Path
// is not played. Otherwise the player is made if needed, shown and started.
void TMainForm::PreviewMusic(const QString& Path)
{
    ViewerPane->ShowMusicPage();
    const bool locked = !PlayListForm.isNull();
    if (!MusicPlayer && !locked) {
        MusicPlayer = new TPlayerFrame(ViewerPane->MP3Sheet, NewMusicDevice());
        // Index 0 puts the player above the two labels that CreateMusic added.
        static_cast<QVBoxLayout*>(ViewerPane->MP3Sheet->layout())->insertWidget(0, MusicPlayer);
        TranslateForm(MusicPlayer);
    }
    if (MusicPlayer)
        MusicPlayer->setVisible(!locked);
    MusicVorschauGesperrtLabel->setVisible(locked);
    ClosePLAndStartMusicLabel->setVisible(locked);
    if (locked)
        return;
    // MusicPlayer is set by now: without a lock it either existed before or was made above.
    MusicPlayer->SetEmbedded(true);
    MusicPlayer->PlayFile(Path, false);
}

// True means that no play-list window is left, also when none was open. False means that the
// window refused to close, and the callers then give up.
bool TMainForm::ClosePlayList()
{
    if (!PlayListForm)
        return true;
    if (!PlayListForm->CloseQuery())
        return false;
    // Deleted at once rather than later, because the callers go on to open a new window or preview
    // music, and PreviewMusic takes a window that still exists for a lock.
    delete PlayListForm.data();
    return true;
}

void TMainForm::ClosePLAndStartMusicLabelClick()
{
    if (!ClosePlayList())
        return;
    // The lock is gone now, so showing the content again can reach the player.
    ShowPreviewContent(true);
}

TFileInfos TMainForm::ViewedDocuments(uint8_t kind) const
{
    TExplorerView* view = ActiveExplorerView();
    // The explorer list counts only while it has the keyboard focus; otherwise, and when there is
    // no active view, the result list is asked. The cast gives both branches a common type.
    const QObject* control = view && view->hasFocus() ? static_cast<const QObject*>(view) : FileList1;
    return SelectedDocuments(control, false, kind);
}

// An earlier window must be closed first, as both callers do with ClosePlayList: PlayListForm is
// simply overwritten here, and the old window would stay open with nothing pointing to it.
void TMainForm::ShowPlayList(const TFileInfos& files, const QString& fileName)
{
    TPlayListHooks hooks;
    hooks.PlayListPending = [this] { return PlayListSavePending(); };
    hooks.MainWindowGeometry = [this] { return frameGeometry(); };
    hooks.IsFileList = [this](const QObject* source) {
        // The viewport is a widget of its own inside the list, so either of the two counts as the
        // file list; null does not.
        return source && (source == FileList1 || source == FileList1->viewport());
    };
    hooks.FileListSelection = [this] { return SelectedDocuments(FileList1, true, 0); };
    std::unique_ptr<TMediaDevice> device = NewMusicDevice();
    // Without a device the window gets no player frame and opens all the same.
    TPlayerFrame* player = device ? new TPlayerFrame(nullptr, std::move(device)) : nullptr;
    PlayListForm = new TPlayListForm(this, files, fileName, std::move(hooks), player);
    PlayListForm->show();
}

void TMainForm::PlayListActionExecute()
{
    // The preview falls silent first, even if no play list is opened in the end.
    StopMusic(true);
    const TCursorScope busy;
    const TFileInfos files = ViewedDocuments(kMusicKind);
    // The selection is tested before the open window is closed, so a play list stays open when
    // there is nothing to replace it with.
    if (files.isEmpty() || !ClosePlayList())
        return;
    ShowPlayList(files, QString());
}

void TMainForm::SlideShowActionExecute()
{
    TFileInfos files;
    {
        // The block ends the busy cursor before the show opens; otherwise it would last as long as
        // the show runs.
        const TCursorScope busy;
        files = ViewedDocuments(kPictureKind);
    }
    if (files.isEmpty())
        return;
    TSlideShowForm show(this, files);
    RunSlideShow(show);
}

void TMainForm::OpenPlayList(int32_t ServerID, const QString& FileName)
{
    StopMusic(true);
    const TCursorScope busy;
    // Unlike in PlayListActionExecute, the old window closes before the new entries are known, so
    // it is gone even if the file yields none.
    if (!ClosePlayList())
        return;
    // The paths from the file are looked up in the database ServerID, the one the list was opened
    // from.
    const TFileInfos files = PlayListEntries(ReadPlayListFile(FileName), [ServerID](const QString& path) {
        return DatabaseManager.GetFileInfoByPath(ServerID, path);
    });
    if (!files.isEmpty())
        ShowPlayList(files, FileName);
}
