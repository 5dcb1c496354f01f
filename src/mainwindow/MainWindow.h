#pragma once
// The main window: its construction, the deferred start-up, the hand-over from a second
// program start, the language switch, and what is saved when it closes.

#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/actions/PaneState.h"
#include "mainwindow/actions/StatusNesting.h"
#include "mainwindow/preview/PreviewMusic.h"
#include "mainwindow/scan/ScanState.h"
#include "mainwindow/scan/Scanner.h"
#include "media/MediaDevice.h"

#include "common/Typen.h"

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class DropSource;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMimeData;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TShellNewMenu;
class TShellNewItem;
class QTimer;
class IResultSink;
class QToolButton;
class TResultList;
class TPlayerFrame;
class TSlideShowForm;
class TActionRegistry;
class TFilterForm;
class TAbbruchForm;
class TScanAcquireForm;
class TScanSourceForm;
class TScanStatusForm;

class TPreviewPane;
class TEinstellungenForm;
class TExportForm;
class TImportForm;
class TLiveUpdateForm;
class TStdAblageAssistentForm;
class TVerzeichnisWizardForm;
class TZuordnungsWizardForm;
class TCategoryTree;
class TExplorerView;
class TExplorerViews;
class QSplitter;
class TManagerCategoryStore;
class TMediaQueue;
class QCheckBox;
class QProgressBar;
class QPushButton;
class TPhotoFolderBox;
class TPhotoPreviewPanel;
namespace kv {
class MountWatcher;
}
struct TActionInputs;
struct TEntryInfo;
struct TShellNotification;
struct TCategoryNode;
struct TFileInfo;
struct TServerInfo;
enum class TDragSource;
enum class TDropPosition;

class TMainForm : public QMainWindow {
    Q_OBJECT
    // Document actions: the language script's text before the files the trash refused.
    Q_PROPERTY(QString TrashRefusedMessage MEMBER TrashRefusedMessage)
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // True when any command-line parameter equals text, letter case ignored.
    static bool HasParam(const QString& text);

    // The twelve language actions; each one's data (and hint) holds its language code.
    QList<QAction*> SprachAktionen;

    void DEUActionExecute(QAction* sender);
    void DEUActionUpdate(QAction* sender);

    // True once the deferred start-up has run to its end.
    bool StartupDone() const { return m_startupDone; }

    // ---- Status, busy state and layout (MainWindowLayout.cpp, MainWindowStatus.cpp,
    // MainWindowPanes.cpp, MainWindowColours.cpp, MainWindowLogo.cpp) ----
    TMainLayout MainLayout;
    bool StatusBusy = false; // an operation is running (until the outermost one has ended)

    void SetStatus(uint8_t State, Qt::CursorShape Cursor);
    static QString StatusText(uint8_t State);

    void SetResultVisible(bool Show);
    void SetExplorerVisible(bool Show);
    void SetPreviewVisible(bool Show);
    bool IsExplorerVisible() const;
    bool IsPreviewVisible() const;
    bool IsResultInRightPane() const;
    void ArrangeRightPane(bool TopVisible);
    void RechtsPanelResize();
    bool IsContentPreviewShowing() const;
    void SizeTreePane();
    // The category tree goes where Baum1 belongs; lastNodeBottom gives the bottom of its last
    // visible node in content coordinates (none without nodes). For a QTreeView it may be
    // left empty.
    void SetCategoryTreeWidget(QWidget* tree, std::function<std::optional<int>()> lastNodeBottom = {});

    void ApplySettings(bool AtStartup);
    void LoadLogo();
    void SaveHeaderColours();

    void ErgebnisActionExecute();
    void VorschauActionExecute();
    void WinExpNormalAnsichtActionExecute();
    void SuchergebnisSchliessenButtonClick();
    void WinExplorerSchliessenButtonClick();
    void VorschauSchliessenButtonClick();
    void WinExplorerMaxButtonClick();
    void VorschauMaxButtonClick();
    void ToolbarFarbeEinstellenItemClick();

    // The colour chooser of the colour item (the colour dialog); none when cancelled.
    std::function<std::optional<QColor>(const QColor& initial)> ColorDialog;
    // ---- end of status, busy state and layout ----

    // ---- Category tree, actions and databases (MainWindowTree.cpp, MainWindowActions.cpp,
    // MainWindowDatabases.cpp) ----
    TCategoryTree* Baum1 = nullptr;
    TActionRegistry& Actions();
    TActionInputs CollectActionInputs() const;
    // Opens (or reopens) a database and shows it in the tree.
    void ConnectDatabase(const TServerInfo& info);
    // Opens a database file when it exists and describes a database; false otherwise.
    bool OpenDatabaseFile(const QString& file);
    void OpenListedDatabases();
    // The default-database flag and the databases to open next time.
    void SaveOpenDatabases();
    // ---- end of category tree, actions and databases ----

    // ---- Result list (MainWindowResults.cpp) ----
    TResultList* FileList1 = nullptr;
    QLabel* FileStatusPanel0 = nullptr; // the first panel of FileStatusBar: the entry count
    void ShowResultCount();
    // The five column titles from the message table.
    void SetResultColumnTitles();
    // The documents of the result list (or, once they exist, of an explorer view) that an
    // action works on; another control gives none.
    TFileInfos SelectedDocuments(const QObject* control, bool SelectedOnly, uint8_t Kind) const;
    void SelectAllActionExecute();
    // ---- end of result list ----
    // ---- Assigning by drag and drop and paste (MainWindowDrop.cpp) ----
    // The keys and buttons held at a drop.
    struct TDropKeys {
        bool Shift = false;
        bool Ctrl = false;
        bool RightButton = false;
    };
    // The drop: source External for other programs, the clipboard and the open dialog;
    // files only from the open dialog (null otherwise).
    // control: the view a drag of this program comes from (the result list or an explorer view).
    void DoDrop(TDragSource source, const DropSource* dataObject, const TDropKeys& keys, TCategoryNode* target,
                const QList<TFileInfo>* files, const QObject* control = nullptr);
    // The one folder of a drop (an explorer view's selected folder, else of the data), or empty.
    QString DroppedFolder(const QObject* source, const DropSource* dataObject) const;
    // May these documents go into this database? Asks question when they lie on a drive that
    // may go away; the answer is asked once for all of them.
    bool CheckDocumentLocation(const TServerInfo& serverInfo, const QList<TFileInfo>& files, const QString& question);
    void PasteActionExecute();
    void DateienZuordnenActionExecute();

    // What the drop asks and tells; tests replace them. WieZuordnenDialog answers the
    // choice 1, 2 or 3, or 0 when it was cancelled. ZuordnenDialog answers the chosen paths
    // (empty when cancelled); dir is the folder it starts in.
    std::function<int(const QString& dbName, const QString& categoryName)> WieZuordnenDialog;
    std::function<QStringList(const QString& title, const QString& dir)> ZuordnenDialog;
    std::function<void(const QString& text)> DropMessage;
    std::function<void(const QString& caption, const QString& text)> DropError;
    std::function<bool(const QString& caption, const QString& text)> DropConfirm;
    // ---- end of assigning by drag and drop and paste ----

    // ---- Search and filters (MainWindowSearch.cpp) ----
    // The result list the searches fill and the filter narrows; none until one is given.
    void SetResultSink(IResultSink* sink) { m_resultSink = sink; }
    IResultSink* ResultSink() const { return m_resultSink; }
    // The extensions of the active result filter; none while no filter is active.
    std::optional<QStringList> FilterExtensions;
    // The translated caption of the result header, before the search's title.
    QString ResultCaption;
    // Created on first use and kept.
    TFilterForm* FilterForm = nullptr;
    // Shows the filter dialog and answers its result; the default shows it modally.
    std::function<int(TFilterForm&)> ShowFilterDialog;

    TDBSuchAuftrag BuildSearchRequest(uint8_t Kind) const;
    void RunSearch(const TDBSuchAuftrag& Request);
    TOpenStrings GetSearchPhrases() const;
    int PhraseCount() const;
    void ApplyFilter();
    // True when the last search was cancelled (its list is empty, its header says so).
    bool LastSearchCancelled() const { return m_searchCancelled; }

    void SuchenActionExecute();
    void SchnellsucheActionExecute();
    void SucheNZGActionExecute();
    void BrokenLinksActionExecute();
    void SucheAbbrechenActionExecute();
    void SBEinAusBlendenActionExecute();
    void SBSchliessenButtonClick();
    void KatUndOderActionExecute();
    void TrichterActionExecute();
    void FilterActionExecute();
    void FilterAufhebenButtonClick();
    // ---- end of search and filters ----

    // ---- Document actions (MainWindowDocuments.cpp) ----
    QMenu* DokPopupMenu = nullptr; // the result list's pop-up menu
    void DoksKopierenActionExecute();
    void DokEntfernenActionExecute();
    void DokLoeschenActionExecute();
    void ChangeFileActionExecute();
    void DokUmbenennenActionExecute();
    void DoksVerschiebenActionExecute();
    void ZuordnungAufhebenActionExecute();
    void DokSpeichernUnterActionExecute();
    void DeleteDocuments(bool Physically);
    void ChangeDocumentFile();
    void RenameDocument();
    void MoveDocuments();
    // The record of a document whose file now lies at newPath, read back and stored into its
    // list entry; answers the refreshed record.
    TFileInfo RefreshDocumentRecord(const TFileInfo& doc, const QString& newPath);

    // What the document actions ask and tell; tests replace them. DocumentQuestion answers
    // QMessageBox::Yes, No or Cancel; ReplaceQuestion the same (ConfirmFileReplace);
    // RenameDialog the new full path (empty when cancelled); ChangeFileDialog one chosen path;
    // ChooseFolder (the window's one folder chooser) the target folder; MoveProgressShown sees the
    // progress window of a move once it is shown.
    std::function<int(const QString& text)> DocumentQuestion;
    std::function<void(const QString& text)> DocumentMessage;
    std::function<int(const QString& existing, const QString& newFile)> ReplaceQuestion;
    std::function<QString(const QString& folder, const QString& oldName)> RenameDialog;
    std::function<QString(const QString& title, const QString& dir)> ChangeFileDialog;
    std::function<void(TAbbruchForm& progress)> MoveProgressShown;
    QString TrashRefusedMessage = QStringLiteral("Diese Dateien konnten nicht in den Papierkorb verschoben werden:");
    // ---- end of document actions ----
    // ---- Settings dialog (MainWindowSettings.cpp) ----
    // Shows the settings dialog and answers its result; the default shows it modally.
    std::function<int(TEinstellungenForm&)> ShowSettingsDialog;
    void EinstellungenActionExecute();
    // ---- end of settings dialog ----
    // ---- Document properties and the preview seam (MainWindowPreview.cpp,
    // MainWindowProperties.cpp) ----
    // The document the preview and the properties page belong to: no path, ids -1 at start.
    TFileInfo CurrentDocument = NoDocument();
    bool PreviewShown = false;    // the content tab holds CurrentDocument
    bool PropertiesShown = false; // the properties tab holds CurrentDocument
    QTabWidget* PlugInPageControl = nullptr;
    QWidget* DokInhaltSheet = nullptr;
    QWidget* DokEigenschaftenSheet = nullptr;
    QTimer* ViewerTimer = nullptr; // one shot, 100 ms: fast selection changes load nothing

    // The only way to change CurrentDocument; the same non-empty path again does nothing.
    void RequestPreview(const TFileInfo& Info);
    void ViewerTimerTimer();
    // Shows CurrentDocument on the content tab; the preview pane gives it its pages.
    virtual void ShowPreviewContent(bool Force);
    void ShowDocumentProperties(bool Force);
    static TFileInfo NoDocument();

    // The page's controls (objectName = the component name).
    QPlainTextEdit* DokEigenschaftenSBMemo = nullptr; // one search phrase a line
    QListWidget* DokEigenschaftenEntryList = nullptr;  // the assigned categories, Ent_ID as item data
    QWidget* DokEigenschaftenTeil2Panel = nullptr;     // folder and file name (ShowDefaultPath)
    QLabel* DokOrdnerLabel = nullptr;
    QLineEdit* DokFileNameEdit = nullptr;
    QToolButton* NeuDirWaehlenButton = nullptr;
    QWidget* DokEigenschaftenTeil3Panel = nullptr;     // the description row below the tabs
    QLineEdit* DescEdit = nullptr;
    QToolButton* VorschauDocDescOKButton = nullptr;
    QMenu* BaumNeuesDokumentItem = nullptr;            // the New menu in the tree's pop-up menu
    std::unique_ptr<TShellNewMenu> BaumShellNewMenu;

    // The pending new document or the running change of assignments (at most one).
    std::unique_ptr<TDokNeuInfo> PendingDocument;
    TEntryInfos SavedCategoryMarks;

    void ExchangePageProperties(TDokEigenschaften& Props, bool ToPage);
    void ClearDocumentProperties();
    void SetPendingDocument(uint8_t Mode, const TServerInfo& ServerInfo, const TShellNewItem* NewItem, uint8_t Kind,
                            const QString& SourceFile);
    void DropPendingDocument();
    void SaveCategoryMarks();
    void RestoreCategoryMarks();
    // UnmarkOthers: every other category is unmarked in the same pass.
    void MarkAssignedCategories(int32_t ServerID, const TEntryZuordnungen& Assignments, bool WithDateCategories,
                                bool Reveal, bool UnmarkOthers = false);
    // Starts a new document of kind 1 (item given), 2 (scan), 3 (play list) or 4 (copy of
    // SourceFile) in the focused node's database; nothing without a focused node.
    void StartNewDocument(uint8_t Kind, const TShellNewItem* Item, const QString& SourceFile = {});
    // Writes the pending document to FileName; the path written, or empty when nothing was.
    QString WriteNewDocument(const QString& Description, const QString& FileName);
    // The settings dialog changed the scan format: a pending scan takes the new extension.
    void UpdatePendingScanExtension();
    // The play list may not close while its saving is pending.
    bool PlayListSavePending() const;
    // A database is about to close: its pending document goes, the marks come back.
    void DatabaseClosing(int32_t ServerID);

    void DescEditChange();
    void DokFileNameEditChange();
    void DescEditKeyDown(QKeyEvent* Key);
    void NeuDirWaehlenButtonClick();
    void DokEigenschaftenEntryListDblClick();
    void DocAendernActionExecute();
    void DocCancelActionExecute();
    void DokEigenschaftenUebernehmenActionExecute();
    void BaumShellNewMenuCreateNewFile(const TShellNewItem& Item);
    void PlayListNeuSpeichernActionExecute();
    void BaumPopupMenuPopup();
    // The folder and file-name row follows the setting ShowDefaultPath.
    void ApplyPropertiesSettings();

    // Hooks; tests and the later panes give them their writers.
    // The folder chooser: initial folder, caption, the computer the folder must lie on; the
    // chosen folder or empty when cancelled.
    std::function<QString(const QString& initialDir, const QString& caption, const QString& requiredServer)>
        ChooseFolder;
    std::function<bool()> PlayListOpen;                    // a play-list window exists
    std::function<bool(const QString& fileName)> SavePlayList; // true when written
    std::function<QString(const QString& fileName)> WriteScannedDocument; // final path or empty
    std::function<void(const QString& text)> PropertiesMessage;  // default: a message box
    std::function<bool(const QString& text)> PropertiesQuestion; // Yes answers true
    // ---- end of document properties and the preview seam ----
    // ---- Help and live update (MainWindowHelp.cpp) ----
    void HilfeActionExecute();
    // Shows the live-update window; after a program update the restart script takes over and
    // the program ends as a close would end it.
    void LiveUpdateActionExecute();
    // Shows the live-update window modally and answers its result; tests replace it.
    std::function<int(TLiveUpdateForm&)> ShowLiveUpdateDialog;
    // ---- end of help and live update ----
    // ---- Installation, uninstall, about window and bonus pages (MainWindowInstall.cpp) ----
    // The installation dialog of the first start (the FirstStartInstall hook); records
    // InstallDir and creates the standard database after an installation. True when one was
    // made.
    bool RunFirstStartInstall(bool OpenAfter);
    // The close's question: a program not installed offers its installation.
    void FormCloseQuery();
    void UninstallActionExecute();
    void ProgrammInfoActionExecute();
    void PraemienkontoActionExecute(QAction* sender);
    void WeiterEmpfehlenActionExecute();
    // Shows the uninstall, about and bonus-page windows modally; tests replace it.
    std::function<int(QDialog&)> ShowSupportDialog;
    // ---- end of installation, uninstall, about window and bonus pages ----
    // ---- Database actions and removable media (MainWindowDatabases.cpp, MainWindowMedia.cpp) ----
    // True when the database engine is there; otherwise the missing-engine notice, and false.
    bool EngineAvailable();
    // Closes an open database shown in the tree and removes its root.
    void DisconnectDatabase(int32_t ServerID);
    // True when the program is installed, else the first-start installation's answer.
    bool EnsureInstalled(bool OpenAfter);
    // A medium came or went at Root (a folder ending in "/").
    void MediaInserted(const QString& Root);
    void MediaRemoved(const QString& Root);
    void WinExplorerListeShellNotify(const TShellNotification& Notification);

    // The standard database file, whose documents go into the user's documents folder; the
    // folder is made with it, so a fresh home files new documents at once.
    bool CreateStandardDatabase(const QString& File, TServerInfo& Info,
                                const std::function<void(const QString&)>& Prompt = {});
    void LocalDBActionExecute();
    void ReadOnlyDBConnectActionExecute(); // also NetworkDBConnectAction
    void CreateDBActionExecute();
    void ServerRefreshActionExecute();
    void ServerAbmeldenActionExecute();
    void DBEigenschaftenActionExecute();
    void DBKomprimierenActionExecute();
    void JahrGenerierenActionExecute();
    void ExportActionExecute(bool CDExport); // ExportAction, CDGenerierenAction
    void ImportActionExecute();

    // The installation dialog of the first start; while unset the program stays uninstalled.
    std::function<bool(bool OpenAfter)> FirstStartInstall;
    // The export and import dialogs, given by their own units; while unset their commands
    // stay disabled.
    std::function<void(const TServerInfo& Info, const QString& Title, bool CDExport, const QString& MarkedText)>
        ExportDialog;
    std::function<void(const TServerInfo& Info, const TEntryInfo& Target)> ImportDialog;
    // Show the export and import dialogs and answer their results; the defaults show them
    // modally (MainWindowExport.cpp).
    std::function<int(TExportForm&)> ShowExportDialog;
    std::function<int(TImportForm&)> ShowImportDialog;
    // Plain messages of the database actions (a message box); tests replace it.
    std::function<void(const QString& Text)> DatabaseMessage;
    // The mount table's watcher, the source of the media notifications.
    kv::MountWatcher* MountWatcher() const { return m_mountWatcher; }
    // Media notifications that wait until no operation, search or dialog runs.
    int PendingMediaCount() const;
    // ---- end of database actions and removable media ----
    // ---- Filing assistants and the folder drop (MainWindowAssistants.cpp) ----
    // Show an assistant modally; tests replace them. The defaults run its event loop.
    std::function<void(TVerzeichnisWizardForm&)> ShowVerzeichnisWizard;
    std::function<void(TZuordnungsWizardForm&)> ShowZuordnungsWizard;
    std::function<void(TStdAblageAssistentForm&)> ShowStdAblageAssistent;
    // The plain message box of a refused start (Message161, Message58).
    std::function<void(const QString& text)> AssistantMessage;

    // The category assistant for a parent node and a folder; afterwards the database's
    // categories are read again and the new category is shown.
    void RunCategoryAssistant(TCategoryNode* Node, const QString& Folder);
    void VerzeichnisWizardActionExecute();
    void ZuordnungsWizardActionExecute();
    void StdAblageAssistentActionExecute();
    // The tick after a single folder was dropped on the tree (single-shot, 100 ms).
    void DirWizardTimerTimer();
    QTimer* DirWizardTimer = nullptr;
    bool FolderDropPending() const { return !m_dirWizardFolder.isEmpty(); }

signals:
    // Documents were added to a database: the explorer panes look up their marks again.
    void ResetExplorerMarks();

public:
    // ---- end of filing assistants and the folder drop ----

    // ---- Preview pane (MainWindowPreviewPane.cpp) ----
    TPreviewPane* ViewerPane = nullptr; // the pages of DokInhaltSheet
    QAction* BilderSkalierenAction = nullptr;
    QString PreviewCaption; // VorschauHeaderPanel's caption as translated
    void PlugInPageControlChange();
    void PreviewFocusedDocument();
    // The focused document of control (none: the window's focused control); ids -1 otherwise.
    TFileInfo FocusedFileInfo(const QObject* Sender) const;
    void KeineVorschauStartProgramLabelClick();
    void BilderSkalierenActionExecute();
    // The music player of the preview; none until the music work registers one.
    void SetPreviewMusic(std::unique_ptr<TPreviewMusic> player);
    TPreviewMusic* PreviewMusicPlayer() const { return m_previewMusic.get(); }
    // Stops the preview's music; errors are ignored.
    void StopPreviewMusic(bool closeDevice);
    // ---- end of preview pane ----
    // ---- Explorer panes and double view (MainWindowExplorer.cpp) ----
    TExplorerViews* Explorer = nullptr;
    QWidget* DoppelExpSheet = nullptr;
    THeaderPanel* DoppelExplorerHeaderPanel = nullptr;
    QToolButton* DoppelExplorerSchliessenButton = nullptr;
    TResizePanel* KartWinExpPanel = nullptr;
    QLabel* WinExpStatusPanel0 = nullptr; // the selected items
    QLabel* WinExpStatusPanel1 = nullptr; // the items of the list
    bool ImportPageActive = false;        // the photo-import page is shown; closing the double view clears it

    bool IsExplorerView(const QObject* control) const;
    // The explorer view with the focus, else the list; null before the views exist.
    TExplorerView* ActiveExplorerView() const;
    // The record of the active explorer view's focused file; none for a folder or no item.
    std::optional<TFileInfo> ExplorerFocusedFileInfo() const;
    // The New submenu of the explorer views: a new folder, a new link, the templates.
    std::unique_ptr<TShellNewMenu> WinExpNewMenu;
    // Chooses the target of a new link (the open dialog); empty when cancelled.
    std::function<QString(const QString& dir)> ChooseLinkTarget;
    // Kind 1 a folder, 2 a link, 3 a copy of Item; in the folder of the view the menu opened on.
    void WinExpNewMenuCreateNewFile(int Kind, const TShellNewItem* Item);
    void WinExpNewMenuAfterFileCreate(const QString& FileName);
    void RevealInExplorer(const QString& Path);
    // The explorer shows, and its folder tree goes to Folder and scrolls it into view.
    void ShowFolderInExplorerTree(const QString& Folder);
    void HandOverExplorerFolder();
    void WinExpDoppelAnsichtActionExecute();
    void DoppelExplorerSchliessenButtonClick();
    void KartWinExpPanelResize();
    void WinExplorerBaumEnter();
    void WinExplorerListeChange();
    void WinExplorerListeUpdating();
    // The list's status panels again, in the language now shown.
    void TranslateExplorerStatus();
    void ImWinExplorerSuchenActionExecute();
    void WinExplorerPopupMenuPopup();
    void WinExpEinfuegenItemClick();
    // ---- end of explorer panes and double view ----
    // ---- Music, play list and slide show (MainWindowMusic.cpp) ----
    TPlayerFrame* MusicPlayer = nullptr;             // on the preview's MP3Sheet, made with the first song
    QLabel* MusicVorschauGesperrtLabel = nullptr;    // shown while a play-list window is open
    QLabel* ClosePLAndStartMusicLabel = nullptr;
    QAction* PlayListAction = nullptr;
    QAction* SlideShowAction = nullptr;

    void StopMusic(bool CloseDevice);
    void PreviewMusic(const QString& Path);
    void ClosePLAndStartMusicLabelClick();
    void PlayListActionExecute();
    void SlideShowActionExecute();
    // Opens a play-list file of the database serverID; throws when the file cannot be read.
    void OpenPlayList(int32_t ServerID, const QString& FileName);
    // The output device of a new player frame; none plays on Qt Multimedia.
    std::function<std::unique_ptr<TMediaDevice>()> NewMusicDevice = [] { return nullptr; };
    // Runs the slide show; by default modally.
    std::function<void(TSlideShowForm& show)> RunSlideShow;
    // ---- end of music, play list and slide show ----
    // ---- Main menu, toolbar and keys (MainWindowMenus.cpp) ----
    // The action, language action or own-built menu a name of the menu tables stands for.
    QAction* MenuAction(const QString& name) const;
    // ---- end of main menu, toolbar and keys ----

    // ---- Photo-import page (MainWindowPhotoImport.cpp) ----
    QWidget* FWSheet = nullptr;
    THeaderPanel* FWHeaderPanel = nullptr;
    QToolButton* FWSchliessenButton = nullptr;
    TPhotoFolderBox* FWQuelleCB = nullptr;
    TPhotoFolderBox* FWZielCB = nullptr;
    QToolButton* FWQuelleListeUpButton = nullptr;
    QToolButton* FWZielListeUpButton = nullptr;
    QToolButton* FWZielNeuerOrdnerButton = nullptr;
    QToolButton* SpeedButton1 = nullptr; // shows or hides the source's preview
    QToolButton* SpeedButton3 = nullptr; // shows or hides the target's preview
    TPhotoPreviewPanel* FWQuelleVorschauPanel = nullptr;
    TPhotoPreviewPanel* FWZielVorschauPanel = nullptr;
    QWidget* FWBaumPanel = nullptr; // holds the category tree while the page is open
    QWidget* FWAktionPanel = nullptr;
    QLabel* FWBeschreibungLabel = nullptr;
    QLineEdit* FWBeschreibungEdit = nullptr;
    QCheckBox* FWDateinamenAnpassen = nullptr;
    QLabel* FWDateinameLabel = nullptr;
    QLineEdit* FWDateinameEdit = nullptr;
    QLabel* FWDateinameHinweisLabel = nullptr;
    QPushButton* FWActionButton = nullptr;
    QPushButton* FWActionAbbruchButton = nullptr;
    QProgressBar* FWActionProgressbar = nullptr;
    QPushButton* FWHilfeButton = nullptr;
    bool ImportCancelled = false; // the running copy was asked to stop

    void FWActionExecute();
    void FWSchliessenButtonClick();
    void FWQuelleListeChange();
    void FWZielListeChange();
    void FWQuelleVorschauPanelResize(TPhotoPreviewPanel* resized);
    void FWQuelleListeUpButtonClick();
    void FWZielListeUpButtonClick();
    void FWQuelleListeRootChange();
    void FWZielListeRootChange();
    void FWZielNeuerOrdnerButtonClick();
    void FWDateinamenAnpassenClick();
    void FWActionAbbruchButtonClick();
    void FWHilfeButtonClick();
    void FWActionButtonClick();
    bool PhotoImportRunning() const { return m_fwRunning; }

    // What the page tells and asks; tests replace them. PhotoQuestion answers QMessageBox::Yes,
    // No or Cancel; NewFolderName the name typed into the new-folder dialog (empty: cancelled).
    std::function<void(const QString& text)> PhotoMessage;
    std::function<int(const QString& text)> PhotoQuestion;
    std::function<QString(const QString& parentDir)> NewFolderName;
    // ---- end of photo-import page ----

    // ---- Scanning (MainWindowScan.cpp) ----
    std::unique_ptr<TScanner> Scanner; // made at start-up; SANE starts on its first use
    // The pending scan's pages; a new scan replaces them only when it brought a page.
    TScanState ScanState;
    void ScannerWaehlenActionExecute();
    void DokScannenActionExecute();
    // A page of the scan that State collects, on this thread.
    void ScanPageReceived(const QImage& Page, double XDpi, double YDpi, TScanState& State);
    // The scanned document's writer (the default of WriteScannedDocument): the path written,
    // or empty (after its message) when nothing was.
    QString WriteScanDocument(const QString& FileName);
    // The scan dialog and the device list, shown modally by default; tests replace them.
    std::function<int(TScanAcquireForm&)> ShowScanDialog;
    std::function<int(TScanSourceForm&)> ShowScanSourceDialog;
    // The scan's messages (a message box).
    std::function<void(const QString& text)> ScanMessage;
    // The notice while a scan runs; none otherwise.
    QPointer<TScanStatusForm> ScanNotice;
    // ---- end of scanning ----

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateLanguageActions();
    void DeferredStartup();
    void ActivateRunningInstance();

    void CreateCategoryTree();
    void CreateActions();
    // Result list.
    void CreateResultList();
    void CreateResultActions();
    std::unique_ptr<TManagerCategoryStore> m_treeStore;
    std::unique_ptr<TActionRegistry> m_actions;

    // Assigning by drag and drop and paste.
    void CreateDropHandling();
    void CreateDropActions();
    TDragSource DragSourceOf(const QMimeData* mime) const;
    bool TreeDragAccepted(const QMimeData* mime, TCategoryNode* node, TDropPosition position);
    void CategoryDrop(TCategoryNode* target, const TDropKeys& keys);
    QString m_zuordnenDir; // where the open dialog starts next time

    QMenu* m_languageMenu = nullptr;
    bool m_startupDone = false;
    bool m_closeSaved = false;

    // Status, busy state and layout.
    void CreateLayout();
    void SyncPanes(bool previewToTwoThirds);
    void SetPreviewTwoThirds();
    void ApplyBorderColours();
    void ShowPanelPopup(QWidget* component, const QPoint& pos);
    TPaneState m_panes;
    TStatusNesting m_status;
    QPointer<QWidget> m_popupComponent;
    std::function<std::optional<int>()> m_lastNodeBottom;

    // Settings dialog.
    void CreateSettingsActions();
    // Export and import dialogs.
    void CreateExportImportDialogs();

    // Search and filters.
    void CreateSearchActions();
    IResultSink* m_resultSink = nullptr;
    bool m_andMode = false;  // KatUndOderAction: unchecked (OR) from the start
    bool m_funnel = true;    // TrichterAction: checked as designed
    bool m_searchCancelled = false;
    bool m_searchRunning = false; // RunSearch is between its start and its end
    QToolButton* m_sbSchliessenButton = nullptr;
    QToolButton* m_filterAufhebenButton = nullptr;

    // Document actions.
    void CreateDocumentActions();
    void CreateDokPopupMenu();
    // The selection of the result list and its database; false (after the refusal's message)
    // when the action must end.
    bool DocumentSelection(TFileInfos& docs, TServerInfo& info, bool oneDatabase, bool fileExists);
    void RemoveReplacedRecord(int32_t serverID, const QString& path, int32_t keepFileID);
    // Document properties and the preview seam.
    void CreatePreviewPages();
    void CreatePropertiesPage();
    void CreatePropertiesActions();
    void SetPropertiesDefaults();
    bool m_pageEnabled = false;   // the page and the description row (false: read-only or none)
    bool m_userEditingMemo = true; // false while the page is filled by the program
    TEntryZuordnungen m_unshownAssignments; // change mode: assigned categories without a node

    // Preview pane.
    void CreatePreviewPane();
    void CreatePreviewActions();
    void ShowPreviewHeader();
    std::unique_ptr<TPreviewMusic> m_previewMusic;
    // Help and live update.
    void CreateHelpActions();
    // What a close saves, once.
    void SaveAtClose();
    bool m_ownsHelpHandler = false; // the help window was installed by this window
    // Installation, uninstall, about window and bonus pages.
    void CreateInstallActions();
    int RunSupportDialog(QDialog& dialog);
    // Database actions and removable media.
    void CreateDatabaseActions();
    void CreateMediaWatch();
    bool MediaMustWait() const;
    void RunPendingMedia();
    kv::MountWatcher* m_mountWatcher = nullptr;
    std::unique_ptr<TMediaQueue> m_mediaQueue;
    // Filing assistants and the folder drop.
    void CreateAssistantActions();
    // The target of a pending folder drop by its identity: the node may be gone at the tick.
    struct TDirWizardTarget {
        int32_t ServerID = 0;
        uint8_t Kind = 0;
        int32_t EntID = 0;
    };
    std::optional<TDirWizardTarget> m_dirWizardNode;
    QString m_dirWizardFolder;
    // Explorer panes and double view.
    void CreateExplorer();
    void CreateExplorerActions();
    void CreateDoubleView();
    QSplitter* m_doppelSplitter = nullptr;
    QWidget* m_doppelBaumSlot = nullptr;
    QMetaObject::Connection m_explorerFocus; // the application's focus changes, until the window goes
    // Photo-import page.
    void CreatePhotoImportPage();
    QSplitter* m_fwQuelleSplit = nullptr;
    QSplitter* m_fwMitteSplit = nullptr;
    QSplitter* m_fwZielSplit = nullptr;
    bool m_fwResizing = false;
    bool m_fwRunning = false;
    // Scanning: the actions, and the dialog's run with the device open; true when the scan
    // dialog ended with "Fertig".
    void CreateScanActions();
    bool AcquireScan(TScanState& State);
    // Music, play list and slide show.
    void CreateMusic();
    void CreateMusicActions();
    // Main menu, toolbar and keys.
    void CreateQuitAction();
    void CreateMainMenu();
    void CreateTreePopupMenu();
    void MainMenuAboutToShow(QMenu* menu);
    // The music or pictures the user looks at: the focused explorer view's, else the result list's.
    TFileInfos ViewedDocuments(uint8_t kind) const;
    // Asks an open play-list window to close and frees it; false when it stays.
    bool ClosePlayList();
    void ShowPlayList(const TFileInfos& files, const QString& fileName);
};

// The one main window of the program (set while it exists).
extern TMainForm* MainForm;
