// The photo-import page: pictures copied from a camera card (or any folder) into a target
// folder, each copy filed at once under the marked categories. The page borrows the category
// tree; its lists are explorer views of their own.
#include "mainwindow/MainWindow.h"

#include "common/Messages.h"
#include "common/PathServices.h"
#include "common/ShowHelp.h"
#include "common/StartupGlobals.h"
#include "common/Typen.h"
#include "database/DBManager.h"
#include "database/Progress.h"
#include "dialogs/SelectDirectoryFenster.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/photo/PhotoCopy.h"
#include "mainwindow/photo/PhotoFolderBox.h"
#include "mainwindow/photo/PhotoImportRules.h"
#include "mainwindow/photo/PhotoPreviewPanel.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Sets the object name and hands back the same pointer in its own type, so a widget can be made,
// named and stored in one expression. The names are not just labels: FWActionButtonClick finds two
// of the panels again by theirs.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The icon comes from the parent's style, so a parent must be given; it also becomes the button's
// owner.
QToolButton* ToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* b = Named(new QToolButton(parent), name);
    b->setIcon(parent->style()->standardIcon(icon, nullptr, b));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// The cursor of a run, popped whatever way the run ends.
struct TPushedCursor {
    // Qt keeps override cursors on a stack, so each push needs exactly one pop. Copying is deleted
    // because a copy's destructor would pop a second time.
    TPushedCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TPushedCursor() { QApplication::restoreOverrideCursor(); }
    TPushedCursor(const TPushedCursor&) = delete;
    TPushedCursor& operator=(const TPushedCursor&) = delete;
};

} // namespace

// Builds the page once and adds it to the page stack without showing it; FWActionExecute brings it
// to the front. The stack, the action registry and Explorer with its two photo lists must exist
// before this runs, since the lists are moved into the page and their signals connected here.
void TMainForm::CreatePhotoImportPage()
{
    TMainLayout& L = MainLayout;
    FWSheet = Named(new QWidget(L.PageControl), "FWSheet");
    auto* column = new QVBoxLayout(FWSheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FWHeaderPanel = new THeaderPanel("FWHeaderPanel", QStringLiteral("Foto - Assistent"), FWSheet);
    // The header's layout keeps the close button 3 pixels from its right edge at every width.
    FWSchliessenButton = FWHeaderPanel->AddButton("FWSchliessenButton", QString::fromUtf8("Foto - Assistent schließen"),
                                                  QStyle::SP_TitleBarCloseButton);
    column->addWidget(FWHeaderPanel);

    auto* body = Named(new QSplitter(Qt::Horizontal, FWSheet), "FWSplitter");
    column->addWidget(body, 1);
    // One side column: header, folder box with its buttons, list, preview.
    const auto side = [&](const char* panelName, const char* headerName, const QString& caption, const char* closeName,
                          TPhotoFolderBox*& box, QToolButton*& up, TExplorerView* list, TPhotoPreviewPanel*& preview,
                          QSplitter*& split, const char* boxName, const char* upName, const char* previewName) {
        // Serves the source and the target column alike. The box, up button, preview and splitter
        // come in as references to the window's pointers and are filled in here, while the list
        // already exists and only changes its parent.
        auto* panel = Named(new QWidget(body), panelName);
        auto* v = new QVBoxLayout(panel);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto* header = new THeaderPanel(headerName, caption, panel);
        QToolButton* close = header->AddButton(closeName, QStringLiteral("Vorschau ein/aus"), QStyle::SP_TitleBarCloseButton);
        v->addWidget(header);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(2, 2, 2, 2);
        box = new TPhotoFolderBox(QLatin1String(boxName), panel);
        up = ToolButton(panel, upName, QStyle::SP_FileDialogToParent, QStringLiteral("Eine Ebene nach oben"));
        row->addWidget(box, 1);
        row->addWidget(up);
        v->addLayout(row);
        split = new QSplitter(Qt::Vertical, panel);
        // Neither the list nor the preview can be dragged down to nothing; the preview goes away
        // only through the header button.
        split->setChildrenCollapsible(false);
        list->setParent(split);
        split->addWidget(list);
        preview = new TPhotoPreviewPanel(QLatin1String(previewName), split);
        split->addWidget(preview);
        // Only the list stretches, so extra window height goes to it and the preview keeps its
        // own.
        split->setStretchFactor(0, 1);
        v->addWidget(split, 1);
        body->addWidget(panel);
        // The row goes back to the caller so that a column can add buttons of its own to it, as
        // the target column does with the new-folder button.
        return std::pair{row, close};
    };
    auto [quelleRow, quelleClose] = side("FWQuellePanel", "FWQuelleHeaderPanel", QStringLiteral("Quelle"), "SpeedButton1",
                                         FWQuelleCB, FWQuelleListeUpButton, Explorer->FWQuelleListe,
                                         FWQuelleVorschauPanel, m_fwQuelleSplit, "FWQuelleCB", "FWQuelleListeUpButton",
                                         "FWQuelleVorschauPanel");
    SpeedButton1 = quelleClose;

    // The middle: the borrowed category tree above the action panel.
    m_fwMitteSplit = Named(new QSplitter(Qt::Vertical, body), "FWMitteSplitter");
    m_fwMitteSplit->setChildrenCollapsible(false);
    FWBaumPanel = Named(new QWidget(m_fwMitteSplit), "FWBaumPanel");
    auto* baumBox = new QVBoxLayout(FWBaumPanel);
    baumBox->setContentsMargins(0, 0, 0, 0);
    FWAktionPanel = Named(new QWidget(m_fwMitteSplit), "FWAktionPanel");
    auto* a = new QVBoxLayout(FWAktionPanel);
    a->setContentsMargins(6, 6, 6, 6);
    FWBeschreibungLabel = Named(new QLabel(QStringLiteral("Beschreibung"), FWAktionPanel), "FWBeschreibungLabel");
    FWBeschreibungEdit = Named(new QLineEdit(FWAktionPanel), "FWBeschreibungEdit");
    FWDateinamenAnpassen = Named(new QCheckBox(QStringLiteral("Dateinamen anpassen"), FWAktionPanel), "FWDateinamenAnpassen");
    FWDateinameLabel = Named(new QLabel(QStringLiteral("Neuer Dateiname"), FWAktionPanel), "FWDateinameLabel");
    FWDateinameEdit = Named(new QLineEdit(FWAktionPanel), "FWDateinameEdit");
    FWDateinameHinweisLabel =
        Named(new QLabel(QStringLiteral("(autom. Vergabe bei Namenskonflikten)"), FWAktionPanel), "FWDateinameHinweisLabel");
    FWActionButton = Named(new QPushButton(QStringLiteral("Dateien kopieren und zuordnen"), FWAktionPanel), "FWActionButton");
    FWActionAbbruchButton = Named(new QPushButton(QStringLiteral("Prozess Abbrechen"), FWAktionPanel), "FWActionAbbruchButton");
    FWActionProgressbar = Named(new QProgressBar(FWAktionPanel), "FWActionProgressbar");
    FWHilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), FWAktionPanel), "FWHilfeButton");
    for (QWidget* w : std::initializer_list<QWidget*>{FWBeschreibungLabel, FWBeschreibungEdit, FWDateinamenAnpassen,
                                                      FWDateinameLabel, FWDateinameEdit, FWDateinameHinweisLabel,
                                                      FWActionButton, FWActionAbbruchButton, FWActionProgressbar})
        a->addWidget(w);
    a->addStretch(1);
    a->addWidget(FWHilfeButton, 0, Qt::AlignRight);
    // These start hidden to match the unticked check box and the idle page.
    // FWDateinamenAnpassenClick shows the name fields, and a run shows the progress bar.
    for (QWidget* w : std::initializer_list<QWidget*>{FWDateinameLabel, FWDateinameEdit, FWDateinameHinweisLabel,
                                                      FWActionProgressbar})
        w->hide();
    // Cancelling is possible only during a run. The copy button waits until FWZielListeRootChange
    // has found the target folder writable.
    FWActionAbbruchButton->setEnabled(false);
    FWActionButton->setEnabled(false);
    m_fwMitteSplit->addWidget(FWBaumPanel);
    m_fwMitteSplit->addWidget(FWAktionPanel);
    m_fwMitteSplit->setStretchFactor(0, 1);
    body->addWidget(m_fwMitteSplit);

    auto [zielRow, zielClose] = side("FWZielPanel", "FWZielHeaderPanel", QStringLiteral("Ziel"), "SpeedButton3", FWZielCB,
                                     FWZielListeUpButton, Explorer->FWZielListe, FWZielVorschauPanel, m_fwZielSplit,
                                     "FWZielCB", "FWZielListeUpButton", "FWZielVorschauPanel");
    SpeedButton3 = zielClose;
    // The button's parent is the panel that holds the folder box, because zielRow lays out that
    // panel's children.
    FWZielNeuerOrdnerButton =
        ToolButton(FWZielCB->parentWidget(), "FWZielNeuerOrdnerButton", QStyle::SP_FileDialogNewFolder,
                   QStringLiteral("Neuer Ordner"));
    FWZielNeuerOrdnerButton->setEnabled(false);
    zielRow->addWidget(FWZielNeuerOrdnerButton);
    // The widths follow the order in which the columns were added: source, middle, target. The
    // splitter treats them as proportions when the real width is not 960.
    body->setSizes({330, 300, 330});
    L.PageControl->addWidget(FWSheet);

    // Takes a member function of the window and runs it inside RunGuarded, like the other guarded
    // handlers. The signal's checked flag is dropped, so a handler that needs the state reads it
    // from the widget.
    const auto click = [this](QAbstractButton* b, void (TMainForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }, this); });
    };
    click(FWSchliessenButton, &TMainForm::FWSchliessenButtonClick);
    click(FWQuelleListeUpButton, &TMainForm::FWQuelleListeUpButtonClick);
    click(FWZielListeUpButton, &TMainForm::FWZielListeUpButtonClick);
    click(FWZielNeuerOrdnerButton, &TMainForm::FWZielNeuerOrdnerButtonClick);
    click(FWDateinamenAnpassen, &TMainForm::FWDateinamenAnpassenClick);
    click(FWActionButton, &TMainForm::FWActionButtonClick);
    click(FWActionAbbruchButton, &TMainForm::FWActionAbbruchButtonClick);
    click(FWHilfeButton, &TMainForm::FWHilfeButtonClick);
    // The header buttons show and hide their column's preview.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { FWQuelleVorschauPanel->setVisible(!FWQuelleVorschauPanel->isVisible()); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { FWZielVorschauPanel->setVisible(!FWZielVorschauPanel->isVisible()); });
    // Choosing a folder only moves the list. The box and the buttons are brought into line by the
    // root-change handlers, so the list remains the one source for the folder in use.
    FWQuelleCB->FolderChosen = [this](const QString& f) { Explorer->ShowFolder(*Explorer->FWQuelleListe, f); };
    FWZielCB->FolderChosen = [this](const QString& f) { Explorer->ShowFolder(*Explorer->FWZielListe, f); };
    for (TPhotoPreviewPanel* p : {FWQuelleVorschauPanel, FWZielVorschauPanel})
        p->OnResize = [this, p] { RunGuarded([this, p] { FWQuelleVorschauPanelResize(p); }, this); };
    // A list that is not the source list is taken for the target list, here and in the next
    // connection.
    connect(Explorer, &TExplorerViews::PhotoFocusChanged, this, [this](TExplorerView* list) {
        RunGuarded([this, list] {
            if (list == Explorer->FWQuelleListe)
                FWQuelleListeChange();
            else
                FWZielListeChange();
        }, this);
    });
    connect(Explorer, &TExplorerViews::PhotoRootChanged, this, [this](TExplorerView* list) {
        RunGuarded([this, list] {
            if (list == Explorer->FWQuelleListe)
                FWQuelleListeRootChange();
            else
                FWZielListeRootChange();
        }, this);
    });

    // These three are replaceable functions, and their callers test them before use. A missing
    // PhotoMessage means silence, a missing PhotoQuestion counts as a refusal, and a missing
    // NewFolderName makes no folder.
    PhotoMessage = [this](const QString& text) { QMessageBox::information(this, QString::fromLatin1(MessageBoxTitle), text); };
    PhotoQuestion = [this](const QString& text) {
        return QMessageBox::question(this, MsgDlgConfirm, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    NewFolderName = [this](const QString& parentDir) { return AskNewFolderNameWithDialog(this, parentDir); };

    auto* fw = new QAction(QStringLiteral("Foto - Import Assistent"), this);
    fw->setObjectName(QStringLiteral("FWAction"));
    m_actions->Register(fw->objectName(), fw, [this] { FWActionExecute(); });
}

void TMainForm::FWActionExecute()
{
    // There is only one category tree. It moves into this page here and goes back to the main page
    // in FWSchliessenButtonClick, so the two methods must stay mirror images: page, tree, photo
    // lists, menu bar and ImportPageActive.
    MainLayout.PageControl->setCurrentWidget(FWSheet);
    PutIntoSlot(FWBaumPanel, Baum1);
    TServerInfo info;
    const bool focused = Baum1->FocusedServerInfo(nullptr, info);
    const QString source = PhotoSourceFolder(kv::MountTable::load());
    // The target starts at the default data folder of the focused database, or gets an empty path
    // when no database has the focus.
    Explorer->ActivatePhoto(source, focused ? info.DefaultDataDir : QString());
    // Called directly so that the folder boxes and buttons match the lists from the first moment,
    // without depending on a signal.
    FWQuelleListeRootChange();
    FWZielListeRootChange();
    menuBar()->hide();
    ImportPageActive = true;
    // The three bottom panels start level with the action panel.
    FWQuelleVorschauPanelResize(FWQuelleVorschauPanel);
    // A description is stored only with a filed copy, and nothing can be filed while all databases
    // are read-only, so the field is hidden then.
    const bool describe = !DatabaseManager.AllReadOnly();
    FWBeschreibungLabel->setVisible(describe);
    FWBeschreibungEdit->setVisible(describe);
}

void TMainForm::FWSchliessenButtonClick()
{
    // Undoes what FWActionExecute set up. It cannot be clicked in the middle of a run, because the
    // run disables the close button.
    MainLayout.PageControl->setCurrentWidget(MainLayout.HauptSeite);
    SetCategoryTreeWidget(Baum1);
    Explorer->DeactivatePhoto();
    menuBar()->show();
    ImportPageActive = false;
}

void TMainForm::FWQuelleListeChange()
{
    // The focused entry decides the preview, not the selection, which may hold many files.
    FWQuelleVorschauPanel->Request(Explorer->FWQuelleListe->FocusedPath(), Message148);
}

void TMainForm::FWZielListeChange()
{
    FWZielVorschauPanel->Request(Explorer->FWZielListe->FocusedPath(), Message148);
}

void TMainForm::FWQuelleVorschauPanelResize(TPhotoPreviewPanel* resized)
{
    // Serves both preview panels despite its name. Setting the splitter sizes below resizes the
    // previews, which calls this method again; the flag stops that recursion.
    if (m_fwResizing || !FWActionProgressbar)
        return;
    m_fwResizing = true;
    // The bottom row keeps room for the whole action panel down to its progress bar, which
    // counts while it is hidden as well.
    int least = FWAktionPanel->minimumSizeHint().height() + 5;
    // A layout leaves hidden widgets out of its minimum, so the bar's height and one spacing are
    // added by hand. Otherwise the bottom row would have to grow when a run shows the bar.
    if (FWActionProgressbar->isHidden())
        least += FWActionProgressbar->sizeHint().height() + FWAktionPanel->layout()->spacing();
    // Example: the action panel needs 240, plus 5, plus a hidden bar of 20 and a spacing of 6,
    // which makes 271. A preview dragged to 200 gives 271; one dragged to 300 gives 300.
    const int height = std::max(resized->height(), least);
    // All three splitters get the same bottom height, so the columns stay level. With a height of
    // 900, a handle of 6 and a bottom of 271, the upper part gets 623. A splitter too low for the
    // bottom row is left as it is.
    for (QSplitter* split : {m_fwQuelleSplit, m_fwMitteSplit, m_fwZielSplit}) {
        const int total = split->height() - split->handleWidth();
        if (total > height)
            split->setSizes({total - height, height});
    }
    m_fwResizing = false;
    // The pictures are fitted only after all splitters have their final sizes.
    FWQuelleVorschauPanel->Refit();
    FWZielVorschauPanel->Refit();
}

void TMainForm::FWQuelleListeUpButtonClick()
{
    const QString shown = Explorer->FWQuelleListe->ShownFolder();
    // The root has no parent and an empty path means no folder is shown, so both do nothing. From
    // /media/card/DCIM the list goes to /media/card.
    if (!shown.isEmpty() && shown != QLatin1String("/"))
        Explorer->ShowFolder(*Explorer->FWQuelleListe, QFileInfo(shown).absolutePath());
}

void TMainForm::FWZielListeUpButtonClick()
{
    const QString shown = Explorer->FWZielListe->ShownFolder();
    if (!shown.isEmpty() && shown != QLatin1String("/"))
        Explorer->ShowFolder(*Explorer->FWZielListe, QFileInfo(shown).absolutePath());
}

void TMainForm::FWQuelleListeRootChange()
{
    const QString shown = Explorer->FWQuelleListe->ShownFolder();
    FWQuelleCB->SetFolder(shown);
    FWQuelleListeUpButton->setEnabled(!shown.isEmpty() && shown != QLatin1String("/"));
}

void TMainForm::FWZielListeRootChange()
{
    const QString shown = Explorer->FWZielListe->ShownFolder();
    FWZielCB->SetFolder(shown);
    FWZielListeUpButton->setEnabled(!shown.isEmpty() && shown != QLatin1String("/"));
    const bool writable = WritableFolder(shown);
    // The running flag is tested as well, so a change of folder during a run cannot enable the
    // copy button again.
    FWActionButton->setEnabled(writable && !m_fwRunning);
    FWZielNeuerOrdnerButton->setEnabled(writable);
}

void TMainForm::FWZielNeuerOrdnerButtonClick()
{
    // The folder is tested again here because it may have become read-only or vanished since the
    // button was enabled.
    const QString parentDir = Explorer->FWZielListe->ShownFolder();
    if (!WritableFolder(parentDir) || !NewFolderName)
        return;
    const QString name = NewFolderName(parentDir).trimmed();
    if (name.isEmpty())
        return;
    const QString folder = QDir(parentDir).filePath(name);
    // Makes one level only, with the rights left by the process's umask. A name already in use
    // fails too, and its system error text is shown; errno has to be read before another call can
    // change it.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
        // The user asked for the folder: say why there is none.
        if (PhotoMessage)
            PhotoMessage(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // The new folder becomes the target at once, so the next run copies into it.
    Explorer->ShowFolder(*Explorer->FWZielListe, folder);
}

void TMainForm::FWDateinamenAnpassenClick()
{
    const bool on = FWDateinamenAnpassen->isChecked();
    FWDateinameLabel->setVisible(on);
    FWDateinameEdit->setVisible(on);
    FWDateinameHinweisLabel->setVisible(on);
    // Each tick takes the description as the proposed name and replaces what was typed before.
    // Unticking only hides the field; its text stays.
    if (on)
        FWDateinameEdit->setText(FWBeschreibungEdit->text());
}

// Only raises the flag that was given to the run's progress object. The page goes back to idle
// when RunPhotoImport returns, not here.
void TMainForm::FWActionAbbruchButtonClick() { ImportCancelled = true; }

void TMainForm::FWHilfeButtonClick() { ShowHelp(QString(), QStringLiteral("Fotowizard")); }

void TMainForm::FWActionButtonClick()
{
    // Everything up to step 7 is checked before the first file is copied, so an early return
    // leaves the disk and the databases untouched. This test keeps a second run from starting
    // inside the first, since events are handled between files.
    if (m_fwRunning)
        return;
    // 1. The chosen files of the source list.
    const TFileInfos files = SelectedDocuments(Explorer->FWQuelleListe, true, 0);
    const auto tell = [this](const QString& text) {
        if (PhotoMessage)
            PhotoMessage(text);
    };
    if (files.isEmpty()) {
        tell(Message153);
        return;
    }
    // 2. The marked categories lie in one database.
    int32_t serverID = -1;
    // There are three outcomes: false refuses the marks, true with a serverID of 0 or more names
    // the database to file in, and true with serverID still at -1 means that nothing is marked.
    if (!Baum1->Core().MarkedDatabase(serverID)) {
        tell(Message149);
        return;
    }
    const TServerInfo info = serverID >= 0 ? DatabaseManager.GetServerInfo(serverID) : TServerInfo{};
    // 3. Without marked categories the copies are not filed, with the user's consent.
    bool filing = serverID >= 0;
    // With only read-only databases there is no choice to offer, so the copies are made unfiled
    // without a question. Otherwise anything but Yes, Cancel included, ends the import.
    if (!filing && !DatabaseManager.AllReadOnly()) {
        if (!PhotoQuestion || PhotoQuestion(Message152) != QMessageBox::Yes)
            return;
    }
    // 4. The target folder.
    const QString target = Explorer->FWZielListe->ShownFolder();
    // The folder may have gone since the button was enabled, for example with a removed medium.
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        tell(Message150);
        return;
    }
    // 5. The new name is one file name.
    const bool rename = FWDateinamenAnpassen->isChecked();
    const QString newName = FWDateinameEdit->text().trimmed();
    if (rename) {
        if (newName.isEmpty()) {
            tell(Message155);
            return;
        }
        // The name is tested with the extension of each source, because every copy keeps its own.
        // For IMG_1.JPG the test gets the name and ".JPG"; for a file without an extension it gets
        // an empty string. The first refusal stops the import.
        for (const TFileInfo& f : files) {
            const QString suffix = QFileInfo(f.FullPath).suffix();
            const QString refusal = PhotoNameRefusal(newName, suffix.isEmpty() ? QString() : u'.' + suffix);
            if (!refusal.isEmpty()) {
                tell(refusal);
                return;
            }
        }
    }
    // 6. The target folder may hold documents of that database.
    TEntryInfos categories;
    if (filing) {
        // The folder itself is put into a file record, so the location is checked once for the
        // whole run and not for each copy.
        TFileInfo place;
        FillFileInfo(info.ServerID, -1, -1, target, QString(), nullptr, place);
        if (!CheckDocumentLocation(info, TFileInfos{place}, Message151))
            return;
        // The categories are taken before the run starts, so all copies are filed under the same
        // ones.
        categories = Baum1->Core().MarkedEntriesOfDatabase(serverID);
    }

    // 7. The run.
    TPhotoImportJob job;
    for (const TFileInfo& f : files)
        job.Sources << f.FullPath;
    job.TargetFolder = target;
    job.Rename = rename;
    job.NewName = newName;
    const QString description = FWBeschreibungEdit->text().trimmed();
    TPhotoImportHooks hooks;
    hooks.ConfirmReplace = [this](const QString& existing, const QString& source) {
        // A missing ReplaceQuestion, or an answer other than Yes or No, counts as Cancel, so no
        // existing file is replaced without a clear Yes.
        const int answer = ReplaceQuestion ? ReplaceQuestion(existing, source) : QMessageBox::Cancel;
        return answer == QMessageBox::Yes ? TReplaceAnswer::Yes
               : answer == QMessageBox::No ? TReplaceAnswer::No
                                           : TReplaceAnswer::Cancel;
    };
    // Without filing the hook stays empty. When set, it holds references to locals of this method,
    // which is sound because the run ends before the method does.
    if (filing) {
        hooks.File = [&info, &categories, &description](const QString& copy) {
            TFileInfo rec;
            FillFileInfo(info.ServerID, -1, -1, copy, description, nullptr, rec);
            DatabaseManager.AssignOneFile(rec, categories);
        };
    }
    hooks.Progress = [this](int index) { FWActionProgressbar->setValue(index); };

    TPhotoImportOutcome outcome;
    {
        // The block ends before any message is shown. By then the page is idle again and the wait
        // cursor is gone.
        const TPushedCursor cursor;
        // With 5 files the range is 0 to 4. A single file gives 0 to 0, which Qt draws as a busy
        // indicator.
        FWActionProgressbar->setRange(0, std::max<int>(0, int(files.size()) - 1));
        FWActionProgressbar->setValue(0);
        FWActionProgressbar->show();
        FWActionAbbruchButton->setEnabled(true);
        FWActionButton->setEnabled(false);
        // Clears a cancel left over from an earlier run, which would otherwise still be set when
        // this one starts.
        ImportCancelled = false;
        m_fwRunning = true;
        // Events run between the files: the cancel button is the only control that acts.
        const QList<QWidget*> still{FWSchliessenButton,
                                    FWSheet->findChild<QWidget*>(QStringLiteral("FWQuellePanel")),
                                    FWSheet->findChild<QWidget*>(QStringLiteral("FWZielPanel")),
                                    FWBaumPanel, FWBeschreibungEdit, FWDateinamenAnpassen, FWDateinameEdit, FWHilfeButton};
        // Disabling a panel also disables what lies in it, so this reaches the lists, the folder
        // boxes and the tree. The action panel is missing from the list because it holds the
        // cancel button; its other controls are named singly. The two names looked up must match
        // those given in CreatePhotoImportPage.
        for (QWidget* w : still)
            w->setEnabled(false);
        // The target list would read and sort the growing folder at every pump point; it
        // reads it once when the run ends.
        Explorer->HoldTargetList();
        // 9. The page returns to idle however the run ends.
        const auto idle = qScopeGuard([this, still] {
            for (QWidget* w : still)
                w->setEnabled(true);
            // Must be cleared before FWZielListeRootChange below, which enables the copy button
            // only when no run is going.
            m_fwRunning = false;
            FWActionProgressbar->hide();
            FWActionAbbruchButton->setEnabled(false);
            Explorer->ResumeTargetList();
            FWZielListeRootChange();
        });
        TFlagProgress progress(ImportCancelled);
        // 8. Copy, then file each copy.
        outcome = RunPhotoImport(job, hooks, progress);
    }
    // The marks are reset as soon as one copy was made with filing on, even if the run was then
    // cancelled or failed. A cancelled run ends without a message; only a failure is reported.
    if (!outcome.Copies.isEmpty() && filing)
        emit ResetExplorerMarks();
    if (outcome.End == TPhotoRunEnd::Failed)
        tell(outcome.Error);
}
