#pragma once
// The play-list window: a small frameless window on top that plays a list of music files one
// after another in its player frame. Songs come from the main window's result list by drag
// and drop, are reordered by dragging, removed with Delete, and the list can be saved back to
// its ".kpl" file. At most one exists, kept in PlayListForm.

#include "common/Typen.h"
#include "media/PlayListModel.h"

#include <QMessageBox>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class TPlayerFrame;
class TPlayListForm;

// What the window needs of the main window, as hooks with a default each.
struct TPlayListHooks {
    // The main window holds a play list waiting to be saved as a new document.
    std::function<bool()> PlayListPending = [] { return false; };
    // The frame geometry of the main window; by default the screen's available area.
    std::function<QRect()> MainWindowGeometry;
    // A drag comes from the main window's result list, and the documents it selects.
    std::function<bool(const QObject* source)> IsFileList = [](const QObject*) { return false; };
    std::function<TFileInfos()> FileListSelection = [] { return TFileInfos(); };
    // The question with Yes, No and Cancel, and the warning; message boxes by default.
    std::function<QMessageBox::StandardButton(QWidget*, const QString&, const QString&)> Ask;
    std::function<void(QWidget*, const QString&, const QString&)> Warn;
};

extern QPointer<TPlayListForm> PlayListForm;

// The list: drops from itself and from the result list, always as a move.
class TPlayListView : public QTreeView {
    Q_OBJECT
public:
    explicit TPlayListView(TPlayListForm* form);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Accepts(const QDropEvent* event) const;
    TPlayListForm* Form;
};

class TPlayListForm : public QWidget {
    Q_OBJECT
public:
    TPlayListForm(QWidget* owner, const TFileInfos& files, const QString& playListFileName,
                  TPlayListHooks hooks = {}, TPlayerFrame* player = nullptr);
    ~TPlayListForm() override;

    QWidget* PlayListPanelPanel = nullptr;
    QLabel* PlayListHeaderPanel = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* ZeigenButton = nullptr;
    QToolButton* PlayListSchliessenButton = nullptr;
    QToolButton* MinButton = nullptr;
    QToolButton* PLSpeichernButton = nullptr;
    TPlayListView* Liste = nullptr;
    TPlayerFrame* MusicPlayer = nullptr;

    TPlayListModel* Model() const { return Entries; }
    QString PlayListFileName;
    int SavedHeight = 0;
    bool Compact = false;

    void PlayItem(int row);
    void NextItem();
    void PreviousItem();
    void SavePlayList(const QString& fileName);
    bool CloseQuery();
    void DeleteSelected();
    void PlayFocused(bool restart);
    // A drop on the list at y (in the list's viewport) from the list itself or the result list.
    void ListeDragDrop(const QObject* source, int y);
    bool AcceptsDragFrom(const QObject* source) const;
    void MinButtonClick();
    void ZeigenButtonClick();
    void LanguageChanged();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Translate();
    QRect MainGeometry() const;
    void ShowSaveButton();

    TPlayListHooks Hooks;
    TPlayListModel* Entries = nullptr;
    QPoint DragStart;
    bool DraggingByHand = false;
};
