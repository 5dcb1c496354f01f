/*
 * Edits the name and document folder of an existing database, while its own folder is only
 * displayed. The constructor takes the current values into DBFolder, DocFolder and DBName and
 * shows them; the handlers change the last two and refresh the OK button through UpdateOK.
 * OKButtonClick checks the folders with DBPropertiesRefusal before it accepts. The caller reads
 * the members after OK; after a cancel they may hold edits that were not confirmed.
 */
#include "dialogs/DBAendernFenster.h"

#include "common/Messages.h"
#include "common/TranslateForm.h"
#include "dialogs/DBDialogRules.h"
#include "dialogs/DialogParts.h"
#include "dialogs/ShowMessage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The values are stored as passed, neither trimmed nor expanded.
TDBAendernForm::TDBAendernForm(QWidget* owner, const QString& dbFolder, const QString& docFolder,
                               const QString& dbName)
    : QDialog(owner), DBFolder(dbFolder), DocFolder(docFolder), DBName(dbName)
{
    setObjectName(QStringLiteral("DBAendernForm"));
    setWindowTitle(QStringLiteral("Datenbank - Eigenschaften"));
    ChooseFolder = DefaultFolderChooser();
    // Shows a refusal as a box over this dialog; a caller may put another function in its place
    // before OK is clicked.
    ShowMessage = [this](const QString& text) { ::ShowMessage(this, text); };

    HilfeLabel = Named(new QLabel(QStringLiteral("Hier ändern Sie den Namen der Datenbank und den Ordner, in dem neue "
                                                 "Dokumente abgelegt werden.")),
                       "HilfeLabel");
    QFrame* panel = HelpPanel(this, HilfeLabel);

    DBGB = Named(new QGroupBox(QStringLiteral("Datenbank"), this), "DBGB");
    OrdnerLabel = Named(new QLabel(QStringLiteral("Ordner:"), DBGB), "OrdnerLabel");
    // Created without text, unlike the captions; the path is filled in once the form is
    // translated.
    OrdnerNameLabel = Named(new QLabel(DBGB), "OrdnerNameLabel");
    DBNameLabel = Named(new QLabel(QStringLiteral("Name:"), DBGB), "DBNameLabel");
    DBNameEdit = Named(new QLineEdit(DBGB), "DBNameEdit");
    DBNameEdit->setMaxLength(200);
    auto* dbGrid = new QGridLayout(DBGB);
    dbGrid->addWidget(OrdnerLabel, 0, 0);
    dbGrid->addWidget(OrdnerNameLabel, 0, 1);
    dbGrid->addWidget(DBNameLabel, 1, 0);
    dbGrid->addWidget(DBNameEdit, 1, 1);
    dbGrid->setColumnStretch(1, 1);

    DokGB = Named(new QGroupBox(QStringLiteral("Dokumente"), this), "DokGB");
    DokOrdnerLabel = Named(new QLabel(QStringLiteral("Standard-Ablageordner:"), DokGB), "DokOrdnerLabel");
    DokOrdnerNameLabel = Named(new QLabel(DokGB), "DokOrdnerNameLabel");
    DokOrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("Ordner wählen..."), DokGB), "DokOrdnerWaehlenButton");
    auto* dokGrid = new QGridLayout(DokGB);
    dokGrid->addWidget(DokOrdnerLabel, 0, 0);
    dokGrid->addWidget(DokOrdnerNameLabel, 0, 1);
    dokGrid->addWidget(DokOrdnerWaehlenButton, 0, 2);
    dokGrid->setColumnStretch(1, 1);

    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    OKButton->setDefault(true);
    auto* buttons = ButtonRow({OKButton, AbbruchButton, HilfeButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(DBGB);
    layout->addWidget(DokGB);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());

    // Must come before the values are set, so that only the fixed captions are there to translate
    // and not the user's paths and name.
    TranslateForm(this);

    OrdnerNameLabel->setText(DBFolder);
    // The signals are connected further down, so this does not run DBNameEditChange, and DBName
    // keeps the caller's text until the first edit.
    DBNameEdit->setText(DBName);
    DokOrdnerNameLabel->setText(DocFolder);
    DokOrdnerNameLabel->setToolTip(DocFolder);
    // Needed here because no handler has run yet; it sets the button's first state from the values
    // passed in.
    UpdateOK();

    connect(DokOrdnerWaehlenButton, &QPushButton::clicked, this, &TDBAendernForm::DokOrdnerWaehlenButtonClick);
    connect(DBNameEdit, &QLineEdit::textChanged, this, &TDBAendernForm::DBNameEditChange);
    connect(OKButton, &QPushButton::clicked, this, &TDBAendernForm::OKButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, [this] { emit HelpRequested(QString(), objectName()); });
}

// DocFolder and its label change together, and only for a real choice. A cancelled chooser returns
// an empty text and leaves both alone.
void TDBAendernForm::DokOrdnerWaehlenButtonClick()
{
    const QString chosen = ChooseFolder(DocFolder, Message97, QString(), QString(), QString());
    if (!chosen.isEmpty()) {
        DocFolder = chosen;
        DokOrdnerNameLabel->setText(chosen);
    }
    UpdateOK();
    // Set from DocFolder, so the tool tip is right after a choice and after a cancel.
    DokOrdnerNameLabel->setToolTip(DocFolder);
}

// Only the stored name is trimmed; writing it back to the field would take away a blank while the
// user is still typing the next word.
void TDBAendernForm::DBNameEditChange()
{
    DBName = DBNameEdit->text().trimmed();
    UpdateOK();
}

// DBFolder takes part although no handler here changes it, so an empty one passed in counts in the
// check as well.
void TDBAendernForm::UpdateOK() { OKButton->setEnabled(DBFieldsComplete(DBFolder, DocFolder, DBName)); }

// The button's check covers whether the fields are filled; this one may still refuse the folders
// and give the reason as text. An empty text means no objection.
void TDBAendernForm::OKButtonClick()
{
    // Resets the code before the check, so a refused attempt leaves no accepted result behind.
    setResult(0);
    const QString refusal = DBPropertiesRefusal(DBFolder, DocFolder);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    accept();
}
