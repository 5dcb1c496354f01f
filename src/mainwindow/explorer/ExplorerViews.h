#pragma once
// The explorer panes of a window over a shared file-system model: the folder tree
// "WinExplorerBaum" and the list "WinExplorerListe" of the main page, the two trees
// "DWinTree1" and "DWinTree2" of the double view, each under its own proxy; the two photo
// lists have models of their own (see DeactivatePhoto and HoldTargetList). It carries out
// what the views ask (open, drop, paste, cut, copy, rename, trash), keeps the catalogued
// marks and draws the items on the clipboard ghosted. Browsing finishes when the model has
// read the folder, never on a timer.

#include <QAbstractItemView>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

#include "mainwindow/explorer/CatalogueMarkModel.h"
#include "mainwindow/explorer/ExplorerRules.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "common/Typen.h"

class QAction;
class QFileSystemModel;
class QTimer;
class QMenu;
class QUrl;
class QWidget;
class TFolderTreeModel;

class TExplorerViews : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString OpenProgramQuestion MEMBER OpenProgramQuestion)
    Q_PROPERTY(QString OpenFailedMessage MEMBER OpenFailedMessage)
    Q_PROPERTY(QString ConflictMessage MEMBER ConflictMessage)
    Q_PROPERTY(QString TrashFailedMessage MEMBER TrashFailedMessage)
    Q_PROPERTY(QString TransferFailedMessage MEMBER TransferFailedMessage)
    Q_PROPERTY(QString LookupFailedMessage MEMBER LookupFailedMessage)
    Q_PROPERTY(QString NameColumnTitle MEMBER NameColumnTitle)
    Q_PROPERTY(QString SizeColumnTitle MEMBER SizeColumnTitle)
    Q_PROPERTY(QString TypeColumnTitle MEMBER TypeColumnTitle)
    Q_PROPERTY(QString ChangedColumnTitle MEMBER ChangedColumnTitle)
public:
    // owner parents the menus and the message boxes.
    explicit TExplorerViews(QWidget* owner);
    ~TExplorerViews() override;

    // The pause after a move in the folder tree before the list follows it.
    static constexpr int kTreeChangeDelayMs = 100;

    TExplorerView* WinExplorerBaum = nullptr;
    TExplorerView* WinExplorerListe = nullptr;
    TExplorerView* DWinTree1 = nullptr;
    TExplorerView* DWinTree2 = nullptr;
    // The source and target lists of the photo-import page.
    TExplorerView* FWQuelleListe = nullptr;
    TExplorerView* FWZielListe = nullptr;
    QList<TExplorerView*> Views() const;
    // The view when control is one of the four, else null.
    TExplorerView* ViewOf(const QObject* control) const;
    QFileSystemModel& Model() { return *m_model; }
    // The file-system model a view shows: the target list has one of its own, so a run that
    // writes into it can stop it following the folder without touching the other views.
    QFileSystemModel& ModelOf(const TExplorerView& view) const;

    // The folder tree and the list get their models and show folder.
    void ActivateMain(const QString& folder);
    // The double-view trees get their models (once) and show folder.
    void ActivateDouble(const QString& folder);
    bool DoubleActive() const { return m_doubleActive; }
    // The photo lists get their models and show their folders.
    void ActivatePhoto(const QString& source, const QString& target);
    bool PhotoActive() const { return m_photoActive; }
    // The photo lists let go of their folders and stop watching them until activated again.
    void DeactivatePhoto();
    // While a long run writes into the target list's folder, the list stops following the
    // folder's changes (each change would make it read and sort the whole folder again).
    // Resuming reads the shown folder once, and the list follows its changes again.
    void HoldTargetList();
    void ResumeTargetList();
    bool TargetListHeld() const { return m_targetHeld; }

    // Runs then once the model has read folder (at once when it has).
    void WhenLoaded(const QString& folder, std::function<void()> then);
    // The list shows folder; then runs once its entries are there.
    void ShowFolder(const QString& folder, std::function<void()> then = {});
    // A list (the main one or a photo list) shows folder; then runs once its entries are there.
    void ShowFolder(TExplorerView& list, const QString& folder, std::function<void()> then = {});
    // A tree expands to path, focuses and selects it; then runs once its folder is read.
    void BrowseTree(TExplorerView& view, const QString& path, QAbstractItemView::ScrollHint hint,
                    std::function<void()> then = {});
    // The list shows the file's folder, selects the file alone and scrolls it to the middle.
    void Reveal(const QString& path, std::function<void()> then = {});
    QModelIndex ViewIndexOf(const TExplorerView& view, const QString& path) const;
    // The file-system model's index of a view's index.
    QModelIndex SourceOf(const TExplorerView& view, const QModelIndex& index) const;

    // Every kept mark is forgotten and the views redraw.
    void ResetMarks();
    void SetLookup(const TCatalogueMarkModel::TLookup& lookup);
    void SetLookupsPaused(const std::function<bool()>& paused);

    // The documents of a view: the items of the focused item's folder (only the selected
    // ones when selectedOnly), files only, kind 0 every file, else that preview kind.
    TFileInfos Documents(TExplorerView& view, bool selectedOnly, uint8_t kind);

    // What the views ask for.
    void OpenItem(TExplorerView& view, const QString& path);
    void Transfer(TExplorerView& view, const QStringList& files, const QString& folder, TTransferMode mode);
    void Paste(TExplorerView& view, const QString& folder);
    void CutOrCopy(TExplorerView& view, bool cut);
    void RenameFocused(TExplorerView& view);
    // A new item made in a view: the view shows its folder, and its name opens for editing
    // with only the part before the extension selected. then runs once the editor is open.
    void EditNewItem(TExplorerView& view, const QString& path, std::function<void()> then = {});
    void TrashSelected(TExplorerView& view);
    void ShowMenu(TExplorerView& view, bool onItem, const QPoint& globalPos);

    // The view the last menu was opened on, and the folder its commands work in.
    TExplorerView* PopupView() const { return m_popupView; }
    void SetPopupView(TExplorerView* view) { m_popupView = view; }
    QString PopupFolder() const;
    bool IsGhosted(const QString& path) const { return m_ghosted.contains(path); }
    void ApplyColumnTitles();

    QMenu* ItemMenu = nullptr;             // stands in for the desktop's item menu
    QMenu* WinExplorerPopupMenu = nullptr; // the menu of a view's empty part
    QMenu* WinExpNeuItem = nullptr;        // its New submenu, filled by the window
    QAction* WinExpEinfuegenItem = nullptr;
    // Before WinExplorerPopupMenu shows: the window fills the New submenu.
    std::function<void()> PopupMenuPopup;
    // Paste of WinExplorerPopupMenu, run by the window.
    std::function<void()> PasteItemClick;

    std::function<bool(const QUrl& url)> OpenUrl;
    std::function<bool(QWidget* parent, const QString& text)> AskOpenProgram;
    std::function<void(QWidget* parent, const QString& text)> ShowMessage;
    std::function<QString()> DesktopFolder; // the folder of the views' root

    QString OpenProgramQuestion;
    QString OpenFailedMessage;
    QString ConflictMessage;
    QString TrashFailedMessage;
    QString TransferFailedMessage;
    QString LookupFailedMessage;
    QString NameColumnTitle;
    QString SizeColumnTitle;
    QString TypeColumnTitle;
    QString ChangedColumnTitle;

signals:
    // The list shows another folder or its entries changed.
    void ListChanged();
    // A photo list shows another folder, or its focused item changed.
    void PhotoRootChanged(TExplorerView* list);
    void PhotoFocusChanged(TExplorerView* list);

private:
    void SetUpView(TExplorerView& view, QAbstractItemModel* model);
    void CreateMenus(QWidget* owner);
    void ReadClipboard();
    void Report(TExplorerView& view, const QStringList& skipped, const QString& text);
    QList<TCatalogueMarkModel*> MarkModels() const;
    QFileSystemModel* NewFileModel();
    void WhenLoaded(QFileSystemModel& model, const QString& folder, std::function<void()> then);

    QWidget* m_owner;
    QFileSystemModel* m_model;
    // The photo lists' own models, made on activation and freed on deactivation.
    QFileSystemModel* m_sourceModel = nullptr;
    QFileSystemModel* m_targetModel = nullptr;
    QHash<const TExplorerView*, QByteArray> m_photoColumns; // their column layout meanwhile
    bool m_targetHeld = false;
    TFolderTreeModel* m_folders;
    QTimer* m_treeChangeTimer = nullptr; // the folder tree's change delay
    bool m_mainActive = false;
    bool m_doubleActive = false;
    bool m_photoActive = false;
    // Per model: the folders read, and what waits for a folder to be read.
    QHash<const QFileSystemModel*, QSet<QString>> m_loaded;
    QHash<const QFileSystemModel*, QHash<QString, QList<std::function<void()>>>> m_waiting;
    QSet<QString> m_ghosted;
    QPointer<TExplorerView> m_popupView;
    QList<QPointer<TExplorerView>> m_views;
    QAction* m_open = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_trash = nullptr;
};
