/*
 * Edits the program's options on three tab pages and writes them back to the global Optionen only
 * on OK. The constructor builds the pages, translates them and then fills them from the toolbar
 * and from Optionen. Folders and extensions are edited as working copies inside the dialog,
 * whereas a tick in the button list changes the real toolbar at once. For that reason the
 * visibility found at opening is remembered, and done() puts it back on every result other than
 * OK.
 */
#include "dialogs/EinstellungenFenster.h"
#include "dialogs/DialogParts.h"

#include "common/Messages.h"
#include "common/Settings.h"
#include "common/ToolbarButtons.h"
#include "common/TranslateForm.h"
#include "dialogs/EinstellungenRules.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/RadioGroup.h"
#include "dialogs/SelectDirectoryFenster.h"
#include "dialogs/TabPage.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The role under which a row of SymbolListe carries its QAction pointer. A row without it yields
// null and is ignored when it changes.
constexpr int kActionRole = Qt::UserRole + 1;

// A tree view stripped of header and branch marks so that it looks like a flat list. Uniform row
// heights spare the view from measuring each row.
QTreeView* PlainList(QWidget* parent, const char* name)
{
    auto* list = Named(new QTreeView(parent), name);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    return list;
}

} // namespace

// Both toolbar and toolbarPanel may be null: without a toolbar the button list stays empty, and
// without a panel the steps that show or hide it are skipped.
TEinstellungenForm::TEinstellungenForm(QWidget* owner, QToolBar* toolbar, QWidget* toolbarPanel)
    : QDialog(owner), Toolbar(toolbar), m_toolbarPanel(toolbarPanel)
{
    setObjectName(QStringLiteral("EinstellungenForm"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    ChooseFolder = [](const QString& initial, const QString& caption) {
        return SelectDirectory(initial, caption, QString(), QString(), QString());
    };

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    AllgemeinSheet = new TTabPage(QStringLiteral("AllgemeinSheet"));
    SymbolSheet = new TTabPage(QStringLiteral("SymbolSheet"));
    VorschauSheet = new TTabPage(QStringLiteral("VorschauSheet"));
    PageControl1->addTab(AllgemeinSheet, QString());
    PageControl1->addTab(SymbolSheet, QString());
    PageControl1->addTab(VorschauSheet, QString());
    AllgemeinSheet->SetTitle(QStringLiteral("Allgemein"));
    SymbolSheet->SetTitle(QStringLiteral("Symbolleiste"));
    VorschauSheet->SetTitle(QStringLiteral("Vorschau"));
    // The build steps need the sheets as parents and create the models that FillButtonList and
    // LoadSettings append to further down.
    BuildAllgemeinSheet();
    BuildSymbolSheet();
    BuildVorschauSheet();

    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    BitBtn1->setDefault(true);
    auto* buttons = ButtonRow({BitBtn1, AbbruchButton, HilfeButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TEinstellungenForm::OKButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this,
            [this] { emit HelpRequested(QString(), QStringLiteral("EinstellungenForm")); });

    TranslateForm(this);
    // Filled after the translation, so that TranslateForm meets only the dialog's own built-in
    // texts and not button captions, folders or extensions.
    FillButtonList();
    LoadSettings();
    PageControl1->setCurrentIndex(0);
    resize(qMax(520, sizeHint().width()), qMax(440, sizeHint().height()));
}

void TEinstellungenForm::BuildAllgemeinSheet()
{
    ScanFormatRG = Named(new TRadioGroup(AllgemeinSheet), "ScanFormatRG");
    ScanFormatRG->setTitle(QStringLiteral("Format gescannter Dokumente"));
    ScanFormatRG->SetColumns(2);
    // The order of the items matters: LoadSettings and OKButtonClick convert between the stored
    // format and the position in this list.
    ScanFormatRG->SetItems({QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("JPEG (*.jpg)"),
                            QStringLiteral("TIFF (*.tif)"), QStringLiteral("PCX  (*.pcx)")});

    OrdnerGB = Named(new QGroupBox(QStringLiteral("Ordner"), AllgemeinSheet), "OrdnerGB");
    ImportOrdnerBezLabel = Named(new QLabel(QStringLiteral("Importe:"), OrdnerGB), "ImportOrdnerBezLabel");
    ExportOrdnerBezLabel = Named(new QLabel(QStringLiteral("Exporte:"), OrdnerGB), "ExportOrdnerBezLabel");
    ImportOrdnerLabel = Named(new TElidedLabel(OrdnerGB), "ImportOrdnerLabel");
    ExportOrdnerLabel = Named(new TElidedLabel(OrdnerGB), "ExportOrdnerLabel");
    ImportOrdnerLabel->SetFullText(QStringLiteral("???"));
    ExportOrdnerLabel->SetFullText(QStringLiteral("???"));
    ImportOrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("Wählen..."), OrdnerGB), "ImportOrdnerWaehlenButton");
    ExportOrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("Wählen..."), OrdnerGB), "ExportOrdnerWaehlenButton");
    NeueDokOrdnerZeigenCB = Named(new QCheckBox(QStringLiteral("Dokumentordner anzeigen"), OrdnerGB), "NeueDokOrdnerZeigenCB");
    auto* folders = new QGridLayout(OrdnerGB);
    folders->addWidget(ImportOrdnerBezLabel, 0, 0);
    folders->addWidget(ImportOrdnerLabel, 0, 1);
    folders->addWidget(ImportOrdnerWaehlenButton, 0, 2);
    folders->addWidget(ExportOrdnerBezLabel, 1, 0);
    folders->addWidget(ExportOrdnerLabel, 1, 1);
    folders->addWidget(ExportOrdnerWaehlenButton, 1, 2);
    folders->addWidget(NeueDokOrdnerZeigenCB, 2, 0, 1, 3);
    folders->setColumnStretch(1, 1);

    AnderesGB = Named(new QGroupBox(QStringLiteral("Sonstiges"), AllgemeinSheet), "AnderesGB");
    DatumUndGroesseCB = Named(new QCheckBox(QStringLiteral("Datum und Dateigröße im Suchergebnis anzeigen"), AnderesGB),
                              "DatumUndGroesseCB");
    DatumUndGroesseLabel = Named(new QLabel(QStringLiteral("(verlangsamt die Suche)"), AnderesGB), "DatumUndGroesseLabel");
    // The doubled ampersand shows as a single one; on its own it would mark a keyboard shortcut.
    ReadOnlyTreeCB = Named(new QCheckBox(QStringLiteral("Kategorien sperren (kein Drag && Drop)"), AnderesGB),
                           "ReadOnlyTreeCB");
    auto* other = new QGridLayout(AnderesGB);
    other->addWidget(DatumUndGroesseCB, 0, 0);
    other->addWidget(DatumUndGroesseLabel, 0, 1);
    other->addWidget(ReadOnlyTreeCB, 1, 0, 1, 2);
    // The stretch goes to an empty third column, which keeps the hint label close to its check
    // box.
    other->setColumnStretch(2, 1);

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Diashow"), AllgemeinSheet), "GroupBox1");
    SlideSecLabel = Named(new QLabel(QStringLiteral("Sekunden je Bild:"), GroupBox1), "SlideSecLabel");
    SlideSecSpin = Named(new QSpinBox(GroupBox1), "SlideSecSpin");
    // The range also limits what LoadSettings puts in: a stored 0 shows as 1 and a stored 90 as
    // 60, and OK then stores the shown value.
    SlideSecSpin->setRange(1, 60);
    auto* slides = new QHBoxLayout(GroupBox1);
    slides->addWidget(SlideSecLabel);
    slides->addWidget(SlideSecSpin);
    slides->addStretch(1);

    EMailGB = Named(new QGroupBox(QStringLiteral("Ihre E-Mail-Adresse"), AllgemeinSheet), "EMailGB");
    EMailEdit = Named(new QLineEdit(EMailGB), "EMailEdit");
    auto* mail = new QHBoxLayout(EMailGB);
    mail->addWidget(EMailEdit);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(GroupBox1);
    bottom->addWidget(EMailGB, 1);
    auto* page = new QVBoxLayout(AllgemeinSheet);
    page->addWidget(ScanFormatRG);
    page->addWidget(OrdnerGB);
    page->addWidget(AnderesGB);
    page->addLayout(bottom);
    page->addStretch(1);

    connect(ImportOrdnerWaehlenButton, &QPushButton::clicked, this, &TEinstellungenForm::ImportOrdnerWaehlenButtonClick);
    connect(ExportOrdnerWaehlenButton, &QPushButton::clicked, this, &TEinstellungenForm::ExportOrdnerWaehlenButtonClick);
}

void TEinstellungenForm::BuildSymbolSheet()
{
    SymbolListe = PlainList(SymbolSheet, "SymbolListe");
    m_buttons = new QStandardItemModel(this);
    SymbolListe->setModel(m_buttons);
    SymbolListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (Toolbar)
        SymbolListe->setIconSize(Toolbar->iconSize());
    auto* page = new QVBoxLayout(SymbolSheet);
    page->addWidget(SymbolListe);
    // Reacts to ticks made in the list; FillButtonList does not trigger it, because it finishes
    // each item before adding it to the model.
    connect(m_buttons, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        auto* button = item->data(kActionRole).value<QAction*>();
        if (button)
            ButtonChecked(button, item->checkState() == Qt::Checked);
    });
}

void TEinstellungenForm::BuildVorschauSheet()
{
    ExtListe = PlainList(VorschauSheet, "ExtListe");
    m_extensions = new QStandardItemModel(this);
    ExtListe->setModel(m_extensions);
    ExtListe->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::SelectedClicked);
    ExtNeuButton = Named(new QToolButton(VorschauSheet), "ExtNeuButton");
    ExtLoeschButton = Named(new QToolButton(VorschauSheet), "ExtLoeschButton");
    ExtNeuButton->setText(QStringLiteral("+"));
    ExtLoeschButton->setText(QStringLiteral("-"));
    // The desktop's icons where it has them, else the signs.
    ExtNeuButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    ExtLoeschButton->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    ExtNeuButton->setToolTip(QStringLiteral("Neue Endung"));
    ExtLoeschButton->setToolTip(QStringLiteral("Endung löschen"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(ExtNeuButton);
    tools->addWidget(ExtLoeschButton);
    tools->addStretch(1);
    auto* page = new QVBoxLayout(VorschauSheet);
    page->addLayout(tools);
    page->addWidget(ExtListe, 1);

    // A finished edit keeps the trimmed text, or "???" when nothing is left.
    connect(m_extensions, &QStandardItemModel::itemChanged, this, [](QStandardItem* item) {
        const QString finished = FinishedExtensionEdit(item->text());
        if (finished != item->text())
            item->setText(finished);
    });
    connect(ExtNeuButton, &QToolButton::clicked, this, &TEinstellungenForm::ExtNeuButtonClick);
    connect(ExtLoeschButton, &QToolButton::clicked, this, &TEinstellungenForm::ExtLoeschButtonClick);
}

// The actions that count as buttons, in toolbar order and including hidden ones. The list, the
// panel's visibility and the stored value all use this selection, so they cover the same actions.
QList<QAction*> TEinstellungenForm::ToolbarButtons() const
{
    QList<QAction*> buttons;
    if (!Toolbar)
        return buttons;
    // A widget on the toolbar is one of its buttons when it carries a tag.
    for (QAction* action : Toolbar->actions()) {
        if (!action->isSeparator() && (!qobject_cast<QWidgetAction*>(action) || action->property("tag").isValid()))
            buttons << action;
    }
    return buttons;
}

// Records each button's visibility for done() and adds a ticked or unticked row for it. It has to
// run before the user can change a tick, or the remembered state would no longer be that of
// opening.
void TEinstellungenForm::FillButtonList()
{
    for (QAction* button : ToolbarButtons()) {
        m_shownAtStart.append({button, button->isVisible()});
        // The shortcut mark is removed for the list, so "S&uchen" reads "Suchen"; the action keeps
        // its own text.
        auto* item = new QStandardItem(button->icon(), QString(button->text()).remove(u'&'));
        item->setCheckable(true);
        item->setEditable(false);
        item->setCheckState(button->isVisible() ? Qt::Checked : Qt::Unchecked);
        item->setData(QVariant::fromValue(button), kActionRole);
        m_buttons->appendRow(item);
    }
    // isHidden tells whether the panel itself was hidden, while isVisible would also be false
    // whenever its window is not on screen. A missing panel counts as shown.
    m_panelShownAtStart = !m_toolbarPanel || !m_toolbarPanel->isHidden();
}

// Applies a tick to the real toolbar immediately. The buttons are counted after the change, so the
// panel disappears with the last visible button and returns with the first one ticked again.
void TEinstellungenForm::ButtonChecked(QAction* button, bool visible)
{
    button->setVisible(visible);
    if (m_toolbarPanel)
        m_toolbarPanel->setVisible(CountVisibleButtons(ToolbarButtons()) != 0);
}

// Copies Optionen into the controls. ImportFolder and ExportFolder hold the real paths, since the
// labels may show them shortened; OKButtonClick stores these members and not the label texts.
void TEinstellungenForm::LoadSettings()
{
    ImportFolder = Optionen.ImportPath;
    ExportFolder = Optionen.ExportPath;
    ImportOrdnerLabel->SetFullText(ImportFolder);
    ExportOrdnerLabel->SetFullText(ExportFolder);
    NeueDokOrdnerZeigenCB->setChecked(Optionen.ShowDefaultPath);
    ScanFormatRG->SetItemIndex(ScanFormatIndex(Optionen.ScanSaveFormat));
    DatumUndGroesseCB->setChecked(Optionen.MitGroesseUndZeit);
    ReadOnlyTreeCB->setChecked(Optionen.ReadOnlyTree);
    SlideSecSpin->setValue(Optionen.SlideSec);
    EMailEdit->setText(Optionen.EMail);
    // Adding a row raises no itemChanged, so stored extensions appear as SplitAutoExt returns
    // them, without the clean-up that follows an edit.
    for (const QString& extension : SplitAutoExt(Optionen.AutoExt))
        m_extensions->appendRow(new QStandardItem(extension));
}

// Reads the rows from top to bottom, so the stored order is the one shown, with new entries last.
QStringList TEinstellungenForm::Extensions() const
{
    QStringList extensions;
    for (int row = 0; row < m_extensions->rowCount(); ++row)
        extensions << m_extensions->item(row)->text();
    return extensions;
}

// The only place here that writes to Optionen. The button visibility is taken from the toolbar
// itself, which ButtonChecked has kept in step with the ticks.
void TEinstellungenForm::OKButtonClick()
{
    Optionen.ImportPath = ImportFolder;
    Optionen.ExportPath = ExportFolder;
    Optionen.ShowDefaultPath = NeueDokOrdnerZeigenCB->isChecked();
    Optionen.ScanSaveFormat = ScanFormatValue(ScanFormatRG->ItemIndex());
    Optionen.MitGroesseUndZeit = DatumUndGroesseCB->isChecked();

    const QList<QAction*> buttons = ToolbarButtons();
    QString hidden;
    ButtonTagList(&buttons, false, hidden);
    QList<int> tags;
    // An action without a tag property contributes 0.
    for (const QAction* button : buttons)
        tags << button->property("tag").toInt();
    // The previous value of Optionen.Buttons is passed in as well, so it must not be overwritten
    // before this call.
    Optionen.Buttons = StoredButtons(hidden, tags, Optionen.Buttons);

    Optionen.ReadOnlyTree = ReadOnlyTreeCB->isChecked();
    Optionen.SlideSec = SlideSecSpin->value();
    Optionen.EMail = EMailEdit->text();
    Optionen.AutoExt = JoinAutoExt(Extensions());
    accept();
}

// Accept, reject and the Escape key all end here, which makes it the one place where the live
// toolbar changes can be undone.
void TEinstellungenForm::done(int result)
{
    // Anything but OK leaves the toolbar as it was when the dialog opened.
    if (result != QDialog::Accepted) {
        for (const auto& [button, shown] : m_shownAtStart)
            button->setVisible(shown);
        // The panel has its own remembered state, because it may have been hidden at opening even
        // though some of its buttons were shown.
        if (m_toolbarPanel)
            m_toolbarPanel->setVisible(m_panelShownAtStart);
    }
    QDialog::done(result);
}

void TEinstellungenForm::ImportOrdnerWaehlenButtonClick()
{
    // The chooser starts at the working copy, so a second visit continues from the folder picked
    // before. An empty answer means no choice and leaves both path and label alone.
    const QString folder = ChooseFolder(ImportFolder, Message92);
    if (folder.isEmpty())
        return;
    ImportFolder = folder;
    ImportOrdnerLabel->SetFullText(folder);
}

void TEinstellungenForm::ExportOrdnerWaehlenButtonClick()
{
    const QString folder = ChooseFolder(ExportFolder, Message93);
    if (folder.isEmpty())
        return;
    // Like the import folder, this reaches Optionen only with OK; cancelling drops it.
    ExportFolder = folder;
    ExportOrdnerLabel->SetFullText(folder);
}

void TEinstellungenForm::ExtNeuButtonClick()
{
    auto* item = new QStandardItem(QStringLiteral("???"));
    m_extensions->appendRow(item);
    // Taken after appendRow, since an item outside a model has only an invalid index and could be
    // neither selected nor edited.
    const QModelIndex index = item->index();
    ExtListe->setFocus();
    ExtListe->setCurrentIndex(index);
    ExtListe->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    ExtListe->edit(index);
}

void TEinstellungenForm::ExtLoeschButtonClick()
{
    // Goes by the current row, not by the selection, and does nothing when the list is empty or no
    // row is current. The model deletes the removed item.
    const QModelIndex current = ExtListe->currentIndex();
    if (current.isValid())
        m_extensions->removeRow(current.row());
}
