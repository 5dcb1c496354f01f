// The properties tab of the preview pane: the description, search phrases, folder, file name
// and assignments of CurrentDocument, and the change mode, in which the category marks are the
// document's assignments until they are taken over or cancelled.
#include "mainwindow/MainWindow.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "common/PreviewKinds.h"
#include "common/Settings.h"
#include "common/ShellNewMenu.h"
#include "common/StartupGlobals.h"
#include "database/DBManager.h"
#include "dialogs/SelectDirectoryFenster.h"
#include "dialogs/ShellNewMenuPopup.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/properties/CategoryMarks.h"
#include "mainwindow/properties/NewDocument.h"
#include "mainwindow/tree/CategoryTree.h"
#include "mainwindow/tree/CategoryTreeCore.h"
#include "mainwindow/scan/ScanWriter.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int kMaxEditLength = 200;

template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* CaptionLabel(const char* name, const QString& caption, QWidget* parent)
{
    return Named(new QLabel(caption, parent), name);
}

// A tab follows its sheet's title, which the language script sets as the sheet's caption.
void TabFollowsTitle(QTabWidget* tabs, QWidget* sheet)
{
    // The title is seeded from the tab before the connection exists, so the tab is not written
    // back. The index is looked up at each change, which keeps the right tab after a reorder.
    sheet->setWindowTitle(tabs->tabText(tabs->indexOf(sheet)));
    QObject::connect(sheet, &QWidget::windowTitleChanged, tabs,
                     [tabs, sheet](const QString& title) { tabs->setTabText(tabs->indexOf(sheet), title); });
}

// Sends Enter in the description to the window before the edit sees it.
class TDescKeyFilter : public QObject {
public:
    TDescKeyFilter(TMainForm* form, QObject* parent) : QObject(parent), m_form(form) {}

protected:
    // Returning true swallows the key press, so the edit never sees Enter, even when
    // DescEditKeyDown finds the button disabled and does nothing. Everything else goes on to the
    // base class.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                RunGuarded([&] { m_form->DescEditKeyDown(key); }, m_form);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMainForm* m_form;
};

} // namespace

// Builds the page on the sheets from CreatePreviewPages, which must have run. Ends with
// ClearDocumentProperties, so the page starts empty and disabled until a document is shown.
// CreatePropertiesActions must come after it, because it works on widgets made here.
void TMainForm::CreatePropertiesPage()
{
    TabFollowsTitle(PlugInPageControl, DokInhaltSheet);
    TabFollowsTitle(PlugInPageControl, DokEigenschaftenSheet);

    auto* page = new QVBoxLayout(DokEigenschaftenSheet);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(CaptionLabel("DokSuchbegriffeLabel", QStringLiteral("Suchbegriffe:"), DokEigenschaftenSheet));
    DokEigenschaftenSBMemo = Named(new QPlainTextEdit(DokEigenschaftenSheet), "DokEigenschaftenSBMemo");
    DokEigenschaftenSBMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    page->addWidget(DokEigenschaftenSBMemo, 1);
    page->addWidget(
        CaptionLabel("DokKategorienLabel", QStringLiteral("Zugeordnete Kategorien:"), DokEigenschaftenSheet));
    DokEigenschaftenEntryList = Named(new QListWidget(DokEigenschaftenSheet), "DokEigenschaftenEntryList");
    page->addWidget(DokEigenschaftenEntryList, 1);

    DokEigenschaftenTeil2Panel = Named(new QWidget(DokEigenschaftenSheet), "DokEigenschaftenTeil2Panel");
    auto* grid = new QGridLayout(DokEigenschaftenTeil2Panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(CaptionLabel("DokOrdnerCaptionLabel", QStringLiteral("Ordner:"), DokEigenschaftenTeil2Panel), 0, 0);
    DokOrdnerLabel = Named(new QLabel(DokEigenschaftenTeil2Panel), "DokOrdnerLabel");
    DokOrdnerLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A label normally asks for the width of its text; Ignored keeps a long folder path from
    // widening the whole pane.
    DokOrdnerLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(DokOrdnerLabel, 0, 1);
    NeuDirWaehlenButton = Named(new QToolButton(DokEigenschaftenTeil2Panel), "NeuDirWaehlenButton");
    NeuDirWaehlenButton->setText(QStringLiteral("..."));
    NeuDirWaehlenButton->setToolTip(QStringLiteral("Ablageordner wählen"));
    grid->addWidget(NeuDirWaehlenButton, 0, 2);
    grid->addWidget(CaptionLabel("DokDateinameLabel", QStringLiteral("Dateiname:"), DokEigenschaftenTeil2Panel), 1, 0);
    DokFileNameEdit = Named(new QLineEdit(DokEigenschaftenTeil2Panel), "DokFileNameEdit");
    DokFileNameEdit->setMaxLength(kMaxEditLength);
    grid->addWidget(DokFileNameEdit, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    page->addWidget(DokEigenschaftenTeil2Panel);

    // The description row lies below the tabs, in the preview pane itself.
    DokEigenschaftenTeil3Panel = Named(new QWidget(MainLayout.VorschauSlot), "DokEigenschaftenTeil3Panel");
    auto* row = new QHBoxLayout(DokEigenschaftenTeil3Panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(CaptionLabel("DescLabel", QStringLiteral("Beschreibung:"), DokEigenschaftenTeil3Panel));
    DescEdit = Named(new QLineEdit(DokEigenschaftenTeil3Panel), "DescEdit");
    DescEdit->setMaxLength(kMaxEditLength);
    DescEdit->installEventFilter(new TDescKeyFilter(this, DescEdit));
    row->addWidget(DescEdit, 1);
    VorschauDocDescOKButton = Named(new QToolButton(DokEigenschaftenTeil3Panel), "VorschauDocDescOKButton");
    VorschauDocDescOKButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(VorschauDocDescOKButton);
    static_cast<QBoxLayout*>(MainLayout.VorschauSlot->layout())->addWidget(DokEigenschaftenTeil3Panel);

    // Turns a member handler without parameters into a slot inside RunGuarded; the arguments of
    // the signals are dropped.
    const auto guarded = [this](void (TMainForm::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }, this); };
    };
    connect(DescEdit, &QLineEdit::textChanged, this, guarded(&TMainForm::DescEditChange));
    connect(DokFileNameEdit, &QLineEdit::textChanged, this, guarded(&TMainForm::DokFileNameEditChange));
    connect(NeuDirWaehlenButton, &QToolButton::clicked, this, guarded(&TMainForm::NeuDirWaehlenButtonClick));
    connect(DokEigenschaftenEntryList, &QListWidget::itemDoubleClicked, this,
            guarded(&TMainForm::DokEigenschaftenEntryListDblClick));
    // A user's edit of the phrases starts the change mode as one of the description does.
    connect(DokEigenschaftenSBMemo->document(), &QTextDocument::contentsChanged, this, [this] {
        // contentsChanged also fires when code fills the memo, so m_userEditingMemo is switched
        // off around such fills. With a pending document the change mode, or a new document, is
        // already under way and the action is not started again.
        if (m_userEditingMemo && !PendingDocument && DokEigenschaftenSBMemo->document()->isModified())
            RunGuarded([this] { m_actions->Execute(QStringLiteral("DocAendernAction")); }, this);
    });

    BaumShellNewMenu = std::make_unique<TShellNewMenu>();
    BaumShellNewMenu->OnCreateNewFile = [this](const TShellNewItem& item) {
        RunGuarded([&] { BaumShellNewMenuCreateNewFile(item); }, this);
    };
    ClearDocumentProperties();
}

void TMainForm::CreatePropertiesActions()
{
    struct TDef {
        const char* name;
        const char* caption;
        void (TMainForm::*handler)();
    };
    const TDef defs[] = {
        {"DokEigenschaftenUebernehmenAction", "Änderungen übernehmen", &TMainForm::DokEigenschaftenUebernehmenActionExecute},
        {"DocAendernAction", "Zuordnungen ändern", &TMainForm::DocAendernActionExecute},
        {"DocCancelAction", "Abbrechen", &TMainForm::DocCancelActionExecute},
        {"PlayListNeuSpeichernAction", "Play-List als neues Dokument speichern",
         &TMainForm::PlayListNeuSpeichernActionExecute},
    };
    for (const TDef& def : defs) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        const auto handler = def.handler;
        m_actions->Register(action->objectName(), action, [this, handler] { (this->*handler)(); });
    }
    VorschauDocDescOKButton->setDefaultAction(m_actions->Action(QStringLiteral("DokEigenschaftenUebernehmenAction")));
    for (const char* name : {"DocAendernAction", "DocCancelAction"}) {
        auto* button = new QToolButton(DokEigenschaftenTeil3Panel);
        button->setObjectName(QString::fromLatin1(name).replace(QLatin1String("Action"), QLatin1String("Button")));
        button->setDefaultAction(m_actions->Action(QString::fromLatin1(name)));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        DokEigenschaftenTeil3Panel->layout()->addWidget(button);
    }
    // The button's caption follows the pending document (set by the shared rules).
    m_actions->RegisterControl(QStringLiteral("VorschauDocDescOKButton"), [this](const TActionState& state) {
        if (state.Caption)
            m_actions->Action(QStringLiteral("DokEigenschaftenUebernehmenAction"))->setText(*state.Caption);
    });

    BaumNeuesDokumentItem = new QMenu(QStringLiteral("Neues Dokument"), this);
    BaumNeuesDokumentItem->setObjectName(QStringLiteral("BaumNeuesDokumentItem"));
    BaumNeuesDokumentItem->menuAction()->setObjectName(QStringLiteral("BaumNeuesDokumentItemAction"));
    connect(Baum1->BaumPopupMenu(), &QMenu::aboutToShow, this, [this] { RunGuarded([this] { BaumPopupMenuPopup(); }, this); });
    m_actions->RegisterControl(QStringLiteral("BaumNeuesDokumentItem"), [this](const TActionState& state) {
        // An empty New menu stays disabled whatever the rules say.
        if (state.Enabled && !BaumShellNewMenu->Entries().isEmpty())
            BaumNeuesDokumentItem->menuAction()->setEnabled(*state.Enabled);
        else if (state.Enabled && !*state.Enabled)
            BaumNeuesDokumentItem->menuAction()->setEnabled(false);
    });
}

void TMainForm::SetPropertiesDefaults()
{
    ChooseFolder = [](const QString& initialDir, const QString& caption, const QString& requiredServer) {
        return SelectDirectory(initialDir, caption, QString(), QString(), requiredServer);
    };
    PropertiesMessage = [this](const QString& text) { QMessageBox::information(this, QString::fromLatin1(MessageBoxTitle), text); };
    PropertiesQuestion = [this](const QString& text) {
        return QMessageBox::question(this, MsgDlgConfirm, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

void TMainForm::ApplyPropertiesSettings()
{
    DokEigenschaftenTeil2Panel->setVisible(Optionen.ShowDefaultPath);
}

// The New menu is filled before the rules run, because the rule for BaumNeuesDokumentItem looks at
// the entries of BaumShellNewMenu.
void TMainForm::BaumPopupMenuPopup()
{
    FillShellNewMenu(BaumNeuesDokumentItem, *BaumShellNewMenu);
    m_actions->UpdateAll();
}

// Loads the properties once per document: PropertiesShown stops repeated calls, and RequestPreview
// clears it when another document is chosen. Force reads again even so. The flag is set only at
// the end, so a load that fails with an exception is tried again at the next call.
void TMainForm::ShowDocumentProperties(bool Force)
{
    if (PropertiesShown && !Force)
        return;
    // The number -2 stands for a new document that is not stored yet. Showing any other document
    // ends a pending one, and a change mode then gives back the saved category marks.
    if (PendingDocument && CurrentDocument.FileID != -2)
        DropPendingDocument();
    TDokEigenschaften props;
    props.FileInfo = CurrentDocument;
    if (CurrentDocument.FileID != -2 && CurrentDocument.FileID != -1) {
        if (CurrentDocument.ServerID == -1) {
            // A file of an explorer pane: the default database has it or not.
            const int32_t def = DatabaseManager.DefaultServerID();
            const TFileInfo found = DatabaseManager.GetFileInfoByPath(def, CurrentDocument.FullPath);
            CurrentDocument.ServerID = def;
            // The result goes into CurrentDocument and not only into props, so that later steps
            // such as DocAendernActionExecute know the database. Without a default database, def
            // is below zero and the file counts as not stored. With def 2 and a found number 57,
            // the document becomes server 2, file 57.
            CurrentDocument.FileID = def >= 0 ? found.FileID : -1;
            if (CurrentDocument.FileID >= 0)
                CurrentDocument.DirID = found.DirID;
            props.FileInfo = CurrentDocument;
        }
        if (props.FileInfo.FileID >= 0)
            DatabaseManager.AccessDokEigenschaften(props, false);
    }
    ExchangePageProperties(props, true);
    PropertiesShown = true;
}

// Copies the properties to the page or reads them back, depending on ToPage. Reading back needs a
// pending document, since its database decides which category marks count.
void TMainForm::ExchangePageProperties(TDokEigenschaften& Props, bool ToPage)
{
    if (ToPage) {
        QString folder;
        QString name;
        SplitPath(Props.FileInfo.FullPath, folder, name);
        m_userEditingMemo = false;
        // Filling the fields must not look like typing: blocked signals keep DescEditChange and
        // DokFileNameEditChange quiet, and m_userEditingMemo does the same for the memo, whose
        // signal comes from its document.
        const QSignalBlocker blockName(DokFileNameEdit);
        const QSignalBlocker blockDesc(DescEdit);
        DokOrdnerLabel->setText(FolderCaption(folder));
        DokFileNameEdit->setText(name);
        DescEdit->setText(Props.FileInfo.Description);
        DokEigenschaftenSBMemo->setPlainText(OpenStringsToList(Props.Phrases).join(QLatin1Char('\n')));
        DokEigenschaftenEntryList->clear();
        for (const TEntryZuordnung& a : Props.Assignments) {
            auto* line = new QListWidgetItem(a.Path, DokEigenschaftenEntryList);
            // The category number travels with the line, because DokEigenschaftenEntryListDblClick
            // finds the node by it.
            line->setData(Qt::UserRole, a.EntID);
        }
        DokEigenschaftenSBMemo->document()->setModified(false);
        DescEdit->setModified(false);
        m_userEditingMemo = true;

        const bool readOnly =
            Props.FileInfo.ServerID >= 0 && DatabaseManager.GetServerInfo(Props.FileInfo.ServerID).ReadOnly;
        m_pageEnabled = !readOnly;
        DokEigenschaftenSheet->setEnabled(!readOnly);
        DokEigenschaftenTeil3Panel->setEnabled(!readOnly);
        if (readOnly)
            return;
        // The file number decides which fields open: -2 opens all of them, -1, a file the database
        // does not have, opens none, and 57 opens only the phrases and the description.
        const bool isNew = Props.FileInfo.FileID == -2;
        DokFileNameEdit->setEnabled(isNew);
        NeuDirWaehlenButton->setEnabled(isNew);
        const bool editable = Props.FileInfo.FileID != -1;
        DokEigenschaftenSBMemo->setEnabled(editable);
        DescEdit->setEnabled(editable);
        return;
    }
    DescEdit->setText(DescEdit->text().trimmed());
    QStringList lines = DokEigenschaftenSBMemo->toPlainText().split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    m_userEditingMemo = false;
    DokEigenschaftenSBMemo->setPlainText(lines.join(QLatin1Char('\n')));
    m_userEditingMemo = true;
    Props.FileInfo = CurrentDocument;
    Props.FileInfo.Description = DescEdit->text();
    Props.Phrases = NormalisedPhrases(lines);
    Props.Assignments.clear();
    // The tree's marks are the new assignments. Marks in other databases are left out, and the
    // path stays empty because only the number is handed on.
    for (const TEntryInfo& e : Baum1->Core().MarkedEntriesOfDatabase(PendingDocument->ServerInfo.ServerID))
        Props.Assignments << TEntryZuordnung{e.EntID, QString()};
}

// Blocks the same signals as filling does, so clearing starts no change mode. Leaves
// PropertiesShown alone; DatabaseClosing resets it and DocCancelActionExecute reloads with Force.
void TMainForm::ClearDocumentProperties()
{
    m_userEditingMemo = false;
    const QSignalBlocker blockName(DokFileNameEdit);
    const QSignalBlocker blockDesc(DescEdit);
    DokOrdnerLabel->clear();
    DokFileNameEdit->clear();
    DescEdit->clear();
    DokEigenschaftenSBMemo->clear();
    DokEigenschaftenEntryList->clear();
    m_userEditingMemo = true;
    m_pageEnabled = false;
    DokEigenschaftenSheet->setEnabled(false);
    NeuDirWaehlenButton->setEnabled(false);
    DokEigenschaftenTeil3Panel->setEnabled(false);
}

// Starts the one pending document, with Mode 1 for changing a stored one. The old pending document
// must go first: dropping it restores the user's marks, and saving before that would store the old
// document's assignments as if they were the user's.
void TMainForm::SetPendingDocument(uint8_t Mode, const TServerInfo& ServerInfo, const TShellNewItem* NewItem,
                                   uint8_t Kind, const QString& SourceFile)
{
    DropPendingDocument();
    if (Mode == 1)
        SaveCategoryMarks();
    const TPendingItemSpec wanted =
        PendingItemSpec(NewItem, Kind, ScanFileExt(ScanFormatOrJpeg(Optionen.ScanSaveFormat)), SourceFile, Message26);
    PendingDocument = std::make_unique<TDokNeuInfo>(Mode, MakePendingItem(wanted), Kind, ServerInfo, SourceFile);
    Baum1->SetPendingServerID(ServerInfo.ServerID);
    Baum1->viewport()->update();
}

// Does nothing without a pending document, so callers need not ask. Restoring belongs to Mode 1
// alone, because only that mode saved the marks in SetPendingDocument.
void TMainForm::DropPendingDocument()
{
    if (!PendingDocument)
        return;
    if (PendingDocument->Mode == 1)
        RestoreCategoryMarks();
    PendingDocument.reset();
    m_unshownAssignments.clear();
    Baum1->SetPendingServerID(-1);
    Baum1->viewport()->update();
}

void TMainForm::SaveCategoryMarks() { SavedCategoryMarks = ::SaveCategoryMarks(Baum1->Core()); }

void TMainForm::RestoreCategoryMarks()
{
    ::RestoreCategoryMarks(Baum1->Core(), SavedCategoryMarks);
    SavedCategoryMarks.clear();
}

// The free function sets the marks and returns the marked nodes; with Reveal their parents are
// opened so that the marks can be seen. The climb starts at the parent, so the node itself is not
// opened, and it ends below Top.
void TMainForm::MarkAssignedCategories(int32_t ServerID, const TEntryZuordnungen& Assignments,
                                       bool WithDateCategories, bool Reveal, bool UnmarkOthers)
{
    const QList<TCategoryNode*> marked =
        ::MarkAssignedCategories(Baum1->Core(), ServerID, Assignments, WithDateCategories, UnmarkOthers);
    if (!Reveal)
        return;
    for (TCategoryNode* node : marked) {
        for (TCategoryNode* p = node->Parent; p && p != Baum1->Core().Top(); p = p->Parent)
            Baum1->expand(Baum1->IndexOf(p));
    }
}

// Ends a pending document of the closing database. The saved marks are filtered in every case,
// because a change mode in another database may still hold marks of this one. PropertiesShown is
// cleared so that the next call fills the page anew.
void TMainForm::DatabaseClosing(int32_t ServerID)
{
    if (PendingDocument && PendingDocument->ServerInfo.ServerID == ServerID) {
        DropPendingDocument();
        ClearDocumentProperties();
        PropertiesShown = false;
    }
    // The saved marks of that database have no nodes any more.
    SavedCategoryMarks.removeIf([ServerID](const TEntryInfo& e) { return e.ServerID == ServerID; });
}

// Typing sets the modified flag and setText does not, so only a user's keystroke starts the change
// mode. DocAendernActionExecute does not refill the fields, so that keystroke is kept. Once
// PendingDocument is set, the action is not run again.
void TMainForm::DescEditChange()
{
    if (!PendingDocument) {
        if (DescEdit->isModified())
            m_actions->Execute(QStringLiteral("DocAendernAction"));
        return;
    }
    if (PendingDocument->Mode == 0 && PendingDocument->NameFollowsDescription) {
        const auto* item = static_cast<const TShellNewItem*>(PendingDocument->NewItem.get());
        const QSignalBlocker block(DokFileNameEdit);
        DokFileNameEdit->setText(FollowingFileName(DescEdit->text(), item->Extension()));
    }
}

// Focus tells the user's typing from a name set by code. Once the user has edited the name, it no
// longer follows the description.
void TMainForm::DokFileNameEditChange()
{
    if (PendingDocument && DokFileNameEdit->hasFocus())
        PendingDocument->NameFollowsDescription = false;
}

void TMainForm::DescEditKeyDown(QKeyEvent* Key)
{
    if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && VorschauDocDescOKButton->isEnabled())
        VorschauDocDescOKButton->click();
}

void TMainForm::NeuDirWaehlenButtonClick()
{
    if (!PendingDocument)
        return;
    // The dialog starts in the folder shown and is given the database's computer as the required
    // server. An empty answer keeps the folder.
    const QString chosen = ChooseFolder(DokOrdnerLabel->text(), Message91, PendingDocument->ServerInfo.Computer);
    if (!chosen.isEmpty())
        DokOrdnerLabel->setText(FolderCaption(chosen));
}

// The category may be absent from the tree, and the double click then does nothing. The parents
// are opened before the node is selected and scrolled to the middle, since a row under a closed
// parent has no place on the screen.
void TMainForm::DokEigenschaftenEntryListDblClick()
{
    const QListWidgetItem* line = DokEigenschaftenEntryList->currentItem();
    if (!line)
        return;
    TCategoryNode* node =
        Baum1->Core().FindCategoryNode(CurrentDocument.ServerID, 2, line->data(Qt::UserRole).toInt());
    if (!node)
        return;
    const QModelIndex index = Baum1->IndexOf(node);
    for (TCategoryNode* p = node->Parent; p && p != Baum1->Core().Top(); p = p->Parent)
        Baum1->expand(Baum1->IndexOf(p));
    Baum1->setCurrentIndex(index);
    Baum1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    Baum1->setFocus();
}

// The order matters. The read-only test comes before anything changes, SetPendingDocument saves
// the user's marks before they are overwritten, and marking comes after the reload so that newly
// loaded categories get their marks too. The assignments are read from the database, not taken
// from the page.
void TMainForm::DocAendernActionExecute()
{
    const TServerInfo info = DatabaseManager.GetServerInfo(CurrentDocument.ServerID);
    if (info.ReadOnly) {
        PropertiesMessage(Message171);
        return;
    }
    SetPendingDocument(1, info, nullptr, 1, QString());
    TDokEigenschaften props;
    props.FileInfo = CurrentDocument;
    DatabaseManager.AccessDokEigenschaften(props, false);
    // A category made since the tree was loaded (a new day) must show, or taking over would
    // drop the document from it.
    if (!UnshownAssignments(Baum1->Core(), info.ServerID, props.Assignments).isEmpty())
        Baum1->ReloadSubtree(info.ServerID, 0, false); // no category has the number 0: the whole database
    // Computed again because the reload may have brought the absent categories in; what still does
    // not show is kept here until the pending document is dropped.
    m_unshownAssignments = UnshownAssignments(Baum1->Core(), info.ServerID, props.Assignments);
    MarkAssignedCategories(info.ServerID, props.Assignments, true, true, true);
}

// Typed changes are thrown away: the marks of a change mode come back, the page is emptied and
// then filled again. Force is needed because PropertiesShown may still be set.
void TMainForm::DocCancelActionExecute()
{
    DropPendingDocument();
    ClearDocumentProperties();
    ShowDocumentProperties(true);
}
