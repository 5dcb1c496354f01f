/*
 * Collects the database folder, document folder and name for a new database and closes with OK
 * only when they pass the checks. Each input handler updates its result member and then calls
 * UpdateOK, which enables the OK button by DBFieldsComplete. OKButtonClick makes the second check
 * with CreateDBRefusal and either shows the refusal or accepts. The caller reads the three members
 * afterwards; nothing is created here.
 */
#include "dialogs/CreateDBFenster.h"

#include "common/Messages.h"
#include "common/PathServices.h"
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

namespace {
// The text both folder labels start with. A label that still shows it has had no folder chosen.
const QString kNotChosen = QStringLiteral("???");
}

TCreateDBForm::TCreateDBForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CreateDBForm"));
    setWindowTitle(QStringLiteral("Neue Netzwerk-Datenbank anlegen"));
    // Both hooks are public members that can be replaced after construction; the handlers call
    // whatever is set at that moment and need a callable there.
    ChooseFolder = DefaultFolderChooser();
    // The leading colons pick the free function. Inside the class the bare name finds the member
    // being assigned, which takes the text alone.
    ShowMessage = [this](const QString& text) { ::ShowMessage(this, text); };

    HilfeLabel = Named(new QLabel(QStringLiteral(
                           "Eine Netzwerk-Datenbank liegt in einem Ordner auf einem Netzwerk-Laufwerk, damit mehrere "
                           "Benutzer mit ihr arbeiten können. Wählen Sie den Ordner, einen Namen und den Ordner, in "
                           "dem neue Dokumente abgelegt werden.")),
                       "HilfeLabel");
    QFrame* panel = HelpPanel(this, HilfeLabel);

    DBGB = Named(new QGroupBox(QStringLiteral("Datenbank"), this), "DBGB");
    OrdnerLabel = Named(new QLabel(QStringLiteral("Ordner:"), DBGB), "OrdnerLabel");
    OrdnerNameLabel = Named(new QLabel(kNotChosen, DBGB), "OrdnerNameLabel");
    DBOrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("Ordner wählen..."), DBGB), "DBOrdnerWaehlenButton");
    DBNameLabel = Named(new QLabel(QStringLiteral("Name:"), DBGB), "DBNameLabel");
    DBNameEdit = Named(new QLineEdit(DBGB), "DBNameEdit");
    // Limits the raw input; DBName is trimmed afterwards and so can only be shorter.
    DBNameEdit->setMaxLength(200);
    auto* dbGrid = new QGridLayout(DBGB);
    dbGrid->addWidget(OrdnerLabel, 0, 0);
    dbGrid->addWidget(OrdnerNameLabel, 0, 1);
    dbGrid->addWidget(DBOrdnerWaehlenButton, 0, 2);
    dbGrid->addWidget(DBNameLabel, 1, 0);
    // Spans columns 1 and 2, so the edit field runs on below the folder button of the row above.
    dbGrid->addWidget(DBNameEdit, 1, 1, 1, 2);
    dbGrid->setColumnStretch(1, 1);

    DokGB = Named(new QGroupBox(QStringLiteral("Dokumente"), this), "DokGB");
    DokOrdnerLabel = Named(new QLabel(QStringLiteral("Standard-Ablageordner:"), DokGB), "DokOrdnerLabel");
    DokOrdnerNameLabel = Named(new QLabel(kNotChosen, DokGB), "DokOrdnerNameLabel");
    DokOrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("Ordner wählen..."), DokGB), "DokOrdnerWaehlenButton");
    auto* dokGrid = new QGridLayout(DokGB);
    dokGrid->addWidget(DokOrdnerLabel, 0, 0);
    dokGrid->addWidget(DokOrdnerNameLabel, 0, 1);
    dokGrid->addWidget(DokOrdnerWaehlenButton, 0, 2);
    dokGrid->setColumnStretch(1, 1);

    OKButton = Named(new QPushButton(QStringLiteral("Datenbank anlegen"), this), "OKButton");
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
    // The width is fixed at the start, the height is what the layout asks for with the texts set
    // so far.
    resize(520, sizeHint().height());

    connect(DBOrdnerWaehlenButton, &QPushButton::clicked, this, &TCreateDBForm::DBOrdnerWaehlenButtonClick);
    connect(DokOrdnerWaehlenButton, &QPushButton::clicked, this, &TCreateDBForm::DokOrdnerWaehlenButtonClick);
    // textChanged also fires when code sets the text, so DBName follows the field in that case
    // too.
    connect(DBNameEdit, &QLineEdit::textChanged, this, &TCreateDBForm::DBNameEditChange);
    connect(OKButton, &QPushButton::clicked, this, &TCreateDBForm::OKButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, [this] { emit HelpRequested(QString(), objectName()); });

    // Runs last, when all the widgets exist and carry their texts.
    TranslateForm(this);
}

// The folder label is the store: a choice is expanded and written to it, and DBFolder is read back
// from it. Any other change to that label's text would end up in the result at the next click. The
// earlier DBFolder goes to the chooser as its starting point.
void TCreateDBForm::DBOrdnerWaehlenButtonClick()
{
    const QString chosen = ChooseFolder(DBFolder, Message96, Message54, QStringLiteral("Kartov.krt"), QString());
    if (!chosen.isEmpty())
        OrdnerNameLabel->setText(ExpandPath(chosen));
    // A cancelled choice keeps the earlier folder, or the "???" of none.
    DBFolder = OrdnerNameLabel->text();
    UpdateOK();
}

// Works like the database folder's button, with the label again holding the value, but gives the
// chooser no second message and no file name.
void TCreateDBForm::DokOrdnerWaehlenButtonClick()
{
    const QString chosen = ChooseFolder(DocFolder, Message97, QString(), QString(), QString());
    if (!chosen.isEmpty())
        DokOrdnerNameLabel->setText(ExpandPath(chosen));
    DocFolder = DokOrdnerNameLabel->text();
    UpdateOK();
}

// Outer blanks do not count: "  Archiv " gives "Archiv", and a field of blanks gives an empty
// name. The edit field keeps what was typed.
void TCreateDBForm::DBNameEditChange()
{
    DBName = DBNameEdit->text().trimmed();
    UpdateOK();
}

// Every handler that changes one of the three values must end with this call, or the button would
// show the state of older input.
void TCreateDBForm::UpdateOK() { OKButton->setEnabled(DBFieldsComplete(DBFolder, DocFolder, DBName)); }

void TCreateDBForm::OKButtonClick()
{
    // setResult only stores the code and does not close the dialog, so after a refusal the result
    // reads as rejected.
    setResult(0);
    const QString refusal = CreateDBRefusal(DBFolder, DocFolder);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        // The dialog stays open with its entries, so the user can change the folder and try again.
        return;
    }
    accept();
}
