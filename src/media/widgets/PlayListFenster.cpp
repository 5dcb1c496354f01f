/*
 * Builds the play-list window and turns keys, drags, clicks and the player's own advancing into
 * calls on the list model and the player frame. The view forwards its input to the form, which
 * asks Entries for a row; PlayItem then marks that row as current and hands its path to
 * MusicPlayer. Changes to the list go through ShowSaveButton, and the state of the save button
 * doubles as the mark for unsaved changes that CloseQuery reads. Most handlers run inside
 * RunGuarded, so that a failure doesn't escape into Qt's event loop.
 */
#include "PlayListFenster.h"

#include "PlayerFrameUnit.h"
#include "common/Messages.h"
#include "common/PreviewKinds.h"
#include "common/TranslateForm.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/WindowMessages.h"
#include "media/PlayListFile.h"
#include "media/PlayListGeometry.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

// The constructor doesn't set this; that is left to the code that creates the window. As a
// QPointer it turns null by itself when the window is destroyed.
QPointer<TPlayListForm> PlayListForm;

namespace {

// Without a focus policy a click leaves the keyboard focus where it was, so Return and Delete
// still reach the list.
QToolButton* HeaderButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const char* hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(QLatin1String(hint));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Escape or closing the box counts as Cancel, because the box has that button. CloseQuery then
// keeps the window open.
QMessageBox::StandardButton AskWithBox(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    return QMessageBox::StandardButton(box.exec());
}

void WarnWithBox(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

// The form is kept as a pointer of its own because the layout later makes PlayListPanelPanel the
// view's parent.
TPlayListView::TPlayListView(TPlayListForm* form) : QTreeView(form), Form(form)
{
    setObjectName(QStringLiteral("Liste"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(192, 192, 192));
    setPalette(pal);
}

// The source is null for a drag from another application, and AcceptsDragFrom refuses that.
bool TPlayListView::Accepts(const QDropEvent* event) const
{
    return Form->AcceptsDragFrom(event->source());
}

void TPlayListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TPlayListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    // The base class handles the drop indicator and scrolling but may choose its own answer, so
    // action and acceptance are set after it.
    QTreeView::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TPlayListView::dropEvent(QDropEvent* event)
{
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    const QObject* source = event->source();
    const int y = static_cast<int>(event->position().y());
    // The view's own handling would remove the dragged rows after a move: the drop is ours alone.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The base class isn't called here, so the view's dragging state has to be ended by hand.
    setState(NoState);
    RunGuarded([this, source, y] { Form->ListeDragDrop(source, y); }, this);
}

void TPlayListView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return plays the focused entry from the start even if it is the current one; a double
        // click leaves the current one alone.
        RunGuarded([this] { Form->PlayFocused(true); }, this);
        return;
    case Qt::Key_Delete:
        RunGuarded([this] { Form->DeleteSelected(); }, this);
        return;
    default:
        QTreeView::keyPressEvent(event);
    }
}

TPlayListForm::TPlayListForm(QWidget* owner, const TFileInfos& files, const QString& playListFileName,
                             TPlayListHooks hooks, TPlayerFrame* player)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      PlayListFileName(playListFileName),
      Hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("PlayListForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Calling an empty std::function throws, so both are filled here and later calls need no test.
    // MainWindowGeometry may stay empty; MainGeometry checks for it.
    if (!Hooks.Ask)
        Hooks.Ask = AskWithBox;
    if (!Hooks.Warn)
        Hooks.Warn = WarnWithBox;

    PlayListPanelPanel = new QWidget(this);
    PlayListPanelPanel->setObjectName(QStringLiteral("PlayListPanelPanel"));
    PlayListPanelPanel->setAutoFillBackground(true);
    QPalette khaki = PlayListPanelPanel->palette();
    khaki.setColor(QPalette::Window, QColor(240, 230, 140));
    PlayListPanelPanel->setPalette(khaki);

    PlayListHeaderPanel = new QLabel(QStringLiteral("Playlist"), PlayListPanelPanel);
    PlayListHeaderPanel->setObjectName(QStringLiteral("PlayListHeaderPanel"));
    PlayListHeaderPanel->setAutoFillBackground(true);
    QPalette blue = PlayListHeaderPanel->palette();
    blue.setColor(QPalette::Window, QColor(166, 202, 240));
    blue.setColor(QPalette::WindowText, Qt::white);
    PlayListHeaderPanel->setPalette(blue);
    QFont bold = PlayListHeaderPanel->font();
    bold.setBold(true);
    PlayListHeaderPanel->setFont(bold);
    PlayListHeaderPanel->setMinimumHeight(26);
    PlayListHeaderPanel->setIndent(6);
    // Routes the header's mouse events to eventFilter, which lets it act as the title bar.
    PlayListHeaderPanel->installEventFilter(this);

    Panel1 = new QWidget(PlayListHeaderPanel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ZeigenButton = HeaderButton(Panel1, "ZeigenButton", QStyle::SP_TitleBarNormalButton, "Show");
    PlayListSchliessenButton = HeaderButton(Panel1, "PlayListSchliessenButton", QStyle::SP_TitleBarCloseButton, "Close");
    MinButton = HeaderButton(Panel1, "MinButton", QStyle::SP_TitleBarMinButton, "Sort");
    PLSpeichernButton = HeaderButton(Panel1, "PLSpeichernButton", QStyle::SP_DialogSaveButton, "Save playlist as");
    // Shown only in the compact state, in place of MinButton.
    ZeigenButton->hide();
    // Hidden means that there is nothing to save.
    PLSpeichernButton->hide();
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (QToolButton* b : {PLSpeichernButton, MinButton, ZeigenButton, PlayListSchliessenButton})
        buttons->addWidget(b);
    auto* header = new QHBoxLayout(PlayListHeaderPanel);
    header->setContentsMargins(0, 0, 2, 0);
    header->addStretch(1);
    header->addWidget(Panel1);

    Entries = new TPlayListModel(this);
    Liste = new TPlayListView(this);
    Liste->setModel(Entries);

    // A player passed in is taken over: the new parent makes this window its owner, and it is
    // deleted along with it.
    MusicPlayer = player ? player : new TPlayerFrame(this);
    MusicPlayer->setParent(PlayListPanelPanel);
    MusicPlayer->MP3InfoGB->hide();

    auto* panel = new QVBoxLayout(PlayListPanelPanel);
    panel->setContentsMargins(4, 4, 4, 4);
    panel->setSpacing(4);
    panel->addWidget(PlayListHeaderPanel);
    panel->addWidget(Liste, 1);
    panel->addWidget(MusicPlayer);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PlayListPanelPanel);
    resize(360, 420);

    // Connected before the click at the end of the constructor, which relies on it.
    connect(MusicPlayer->NextButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { NextItem(); }, this); });
    connect(MusicPlayer->PrevButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { PreviousItem(); }, this); });
    connect(Liste, &QTreeView::doubleClicked, this, [this] { RunGuarded([this] { PlayFocused(false); }, this); });
    connect(PLSpeichernButton, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { SavePlayList(PlayListFileName); }, this); });
    // Goes through closeEvent and so through the question about unsaved changes.
    connect(PlayListSchliessenButton, &QToolButton::clicked, this, &QWidget::close);
    connect(MinButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { MinButtonClick(); }, this); });
    connect(ZeigenButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { ZeigenButtonClick(); }, this); });

    // Has to run before the first song starts, because it sets the header's caption, which
    // PlayItem replaces with the song's text.
    Translate();
    // Appended without ShowSaveButton, so a list just opened counts as unchanged.
    for (const TFileInfo& f : files)
        Entries->Append(ReadItemTags(f));
    MusicPlayer->SetEmbedded(false);
    // Starts the first song by the same path as a click of the user. With an empty list nothing
    // plays unless NextRow gives a valid row, since PlayItem ignores others.
    MusicPlayer->NextButton->click();
}

TPlayListForm::~TPlayListForm()
{
    // The comparison keeps a window that is not the registered one from clearing the pointer to
    // another.
    if (PlayListForm == this)
        PlayListForm = nullptr;
}

void TPlayListForm::Translate()
{
    TranslateForm(this);
    TranslateForm(MusicPlayer);
}

void TPlayListForm::LanguageChanged()
{
    // The header shows the script's caption again until the next song starts.
    Translate();
}

bool TPlayListForm::event(QEvent* event)
{
    if (event->type() == WM_LANGUAGECHANGED) {
        RunGuarded([this] { LanguageChanged(); }, this);
        return true;
    }
    return QWidget::event(event);
}

// Common end of all the ways to start a song. A row out of range is ignored, so callers can pass
// on what NextRow or PreviousRow gives them without a test.
void TPlayListForm::PlayItem(int row)
{
    if (row < 0 || row >= Entries->rowCount())
        return;
    Entries->SetCurrentRow(row);
    const TPLItemData& item = Entries->Item(row);
    MusicPlayer->PlayFile(item.File.FullPath, true);
    PlayListHeaderPanel->setText(PlayListItemText(item));
    Liste->scrollTo(Entries->index(row));
    // Repaints all visible rows, since both the former and the new current row may look different.
    Liste->viewport()->update();
}

// Serves both the user's click and the player going on after a song. Only the second asks the
// model whether to go on, telling it whether the last start failed.
void TPlayListForm::NextItem()
{
    if (MusicPlayer->AdvancingByItself()) {
        // Every entry failed to start in a row: retrying them forever helps nobody.
        if (!Entries->AdvanceByItself(MusicPlayer->StartFailed())) {
            // Ends the automatic advance; a click on the button still steps on.
            MusicPlayer->AutoNext = false;
            return;
        }
    } else {
        Entries->UserStepped();
    }
    PlayItem(Entries->NextRow());
}

void TPlayListForm::PreviousItem()
{
    Entries->UserStepped();
    PlayItem(Entries->PreviousRow());
}

void TPlayListForm::PlayFocused(bool restart)
{
    const QModelIndex focused = Liste->currentIndex();
    if (!focused.isValid())
        return;
    // A double click on the song that is current would otherwise start it over.
    if (!restart && focused.row() == Entries->CurrentRow())
        return;
    Entries->UserStepped();
    PlayItem(focused.row());
}

void TPlayListForm::DeleteSelected()
{
    // Collected as plain numbers first, because removing rows changes the selection being read.
    QList<int> rows;
    for (const QModelIndex& i : Liste->selectionModel()->selectedRows())
        rows << i.row();
    // Returns before ShowSaveButton, so Delete without a selection doesn't mark the list as
    // changed.
    if (rows.isEmpty())
        return;
    // Removing the current entry only forgets it: the song plays on.
    Entries->RemoveRows(rows);
    ShowSaveButton();
}

void TPlayListForm::ShowSaveButton()
{
    // A list without a file name has no file to be saved back to: the button stays hidden, and
    // CloseQuery doesn't ask.
    PLSpeichernButton->setVisible(!PlayListFileName.isEmpty());
}

bool TPlayListForm::AcceptsDragFrom(const QObject* source) const
{
    // The null test comes first, so the hook is called only with a real source.
    return source != nullptr && (source == Liste || Hooks.IsFileList(source));
}

void TPlayListForm::ListeDragDrop(const QObject* source, int y)
{
    // A y below the last row gives an invalid index. Only x is fixed; which half of the row was
    // hit is decided by DropsAfter.
    const QModelIndex target = Liste->indexAt(QPoint(4, y));
    const bool after = target.isValid() && DropsAfter(y, Liste->visualRect(target));
    if (source == Liste) {
        QList<int> rows;
        for (const QModelIndex& i : Liste->selectionModel()->selectedRows())
            rows << i.row();
        // The selection comes in no particular order; sorting gives the model the rows from top to
        // bottom.
        std::sort(rows.begin(), rows.end());
        if (target.isValid())
            Entries->MoveRows(rows, target.row(), after);
    } else if (Hooks.IsFileList(source)) {
        // Afterwards only the rows inserted by this drop are selected.
        Liste->clearSelection();
        // Follows the target row as insertions shift it. Dropping A and B before row 2 puts A at
        // 2, the anchor moves to 3, and B goes to 3, so they keep their order.
        const QPersistentModelIndex anchor(target);
        for (const TFileInfo& f : Hooks.FileListSelection()) {
            if (!IsPreviewKind(f.FullPath, 3))
                continue;
            const int row = anchor.isValid() ? anchor.row() : -1;
            Entries->InsertAt(ReadItemTags(f), row, after);
            // Where the new entry now is: the anchor's former row, or the one below it for a drop
            // after. Without a target it is row 0.
            const int inserted = row < 0 ? 0 : row + (after ? 1 : 0);
            Liste->selectionModel()->select(Entries->index(inserted),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    ShowSaveButton();
}

void TPlayListForm::SavePlayList(const QString& fileName)
{
    PlayListFileName = fileName;
    ::SavePlayList(fileName, Entries->Entries());
    // Reached only if the save didn't throw; after a failure the button stays and the list still
    // counts as unsaved.
    PLSpeichernButton->hide();
}

// Decides whether the window may close. A play list pending in the main window blocks it outright;
// unsaved changes lead to the question.
bool TPlayListForm::CloseQuery()
{
    if (Hooks.PlayListPending()) {
        Hooks.Warn(this, MsgDlgWarning, Message67);
        return false;
    }
    // isHidden asks about the button's own state. isVisible would also be false while the window
    // itself isn't shown, and changes would be lost without a question.
    if (!PlayListFileName.isEmpty() && !PLSpeichernButton->isHidden()) {
        switch (Hooks.Ask(this, MsgDlgConfirm, Message66)) {
        case QMessageBox::Yes:
            // A failed save goes to the error display and keeps the window open.
            return RunGuarded([this] { SavePlayList(PlayListFileName); }, this);
        case QMessageBox::No:
            return true;
        default:
            return false;
        }
    }
    return true;
}

void TPlayListForm::closeEvent(QCloseEvent* event)
{
    // Starts as false, so a CloseQuery that fails with an exception keeps the window open.
    bool allowed = false;
    RunGuarded([&] { allowed = CloseQuery(); }, this);
    if (!allowed) {
        event->ignore();
        return;
    }
    // Gone from the global at once, not only when the deferred deletion comes.
    if (PlayListForm == this)
        PlayListForm = nullptr;
    Entries->SetCurrentRow(-1);
    // Guarded on its own, so that a failure to stop the player doesn't prevent closing. Accepting
    // the event then deletes the window because of WA_DeleteOnClose.
    RunGuarded([this] { MusicPlayer->StopPlay(true); }, this);
    event->accept();
}

// Falls back from the hook to the window's screen, then the primary screen, then a fixed size if
// there is none.
QRect TPlayListForm::MainGeometry() const
{
    if (Hooks.MainWindowGeometry)
        return Hooks.MainWindowGeometry();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

void TPlayListForm::MinButtonClick()
{
    // Saved before anything changes the height, for ZeigenButtonClick to restore. A second call
    // while compact would overwrite it; the hidden MinButton and the test of Compact on a double
    // click prevent that.
    SavedHeight = height();
    const QRect compact = CompactGeometry(geometry(), PlayListHeaderPanel->y(), PlayListHeaderPanel->height(),
                                          MusicPlayer->sizeHint().height(), MainGeometry());
    Liste->hide();
    MinButton->hide();
    ZeigenButton->show();
    // Sets minimum and maximum alike, so the compact window can't be resized in height.
    setFixedHeight(compact.height());
    setGeometry(compact);
    Compact = true;
}

void TPlayListForm::ZeigenButtonClick()
{
    // Lifts both limits set by setFixedHeight; otherwise setGeometry would be held to the compact
    // height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const QRect restored = RestoredGeometry(geometry(), SavedHeight, MainGeometry());
    Liste->show();
    MinButton->show();
    MusicPlayer->show();
    ZeigenButton->hide();
    setGeometry(restored);
    Compact = false;
}

bool TPlayListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != PlayListHeaderPanel)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The header serves as the title bar: the window system moves the window, else we do.
        DraggingByHand = !(windowHandle() && windowHandle()->startSystemMove());
        // Distance from the window's corner to the pointer. Pressed at (510, 310) with the window
        // at (500, 300) it is (10, 10), so a pointer at (600, 400) puts the window at (590, 390).
        DragStart = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (DraggingByHand) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - DragStart);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        DraggingByHand = false;
        break;
    case QEvent::MouseButtonDblClick:
        // Toggles between the two states, going by Compact rather than by which button is shown.
        RunGuarded([this] { Compact ? ZeigenButtonClick() : MinButtonClick(); }, this);
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
