/*
 * Asks for a year and keeps OK disabled until the text is a year that YearAccepted allows. Each
 * text change runs JahrEditChange, which parses the text through GetEnteredYear and sets the
 * button; the caller reads the same method after the dialog is accepted.
 */
#include "dialogs/DatumCreateFenster.h"

#include "common/TranslateForm.h"
#include "dialogs/DBDialogRules.h"
#include "dialogs/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDatumCreateForm::TDatumCreateForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DatumCreateForm"));
    setWindowTitle(QStringLiteral("Neues Jahr generieren"));

    HilfeLabel = Named(new QLabel(QStringLiteral("Für das eingegebene Jahr werden die Datumskategorien (Jahr und "
                                                 "Monate) angelegt.")),
                       "HilfeLabel");
    QFrame* panel = HelpPanel(this, HilfeLabel);
    JahrLabel = Named(new QLabel(QStringLiteral("Jahr:"), this), "JahrLabel");
    JahrEdit = Named(new QLineEdit(this), "JahrEdit");
    // Four characters are enough for the highest accepted year, 3000.
    JahrEdit->setMaxLength(4);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    OKButton->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(JahrLabel);
    row->addWidget(JahrEdit, 1);
    auto* buttons = ButtonRow({OKButton, AbbruchButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());

    connect(JahrEdit, &QLineEdit::textChanged, this, &TDatumCreateForm::JahrEditChange);
    // Accepts without another check, since a disabled button emits no click and JahrEditChange
    // enables it only for an accepted year.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);

    TranslateForm(this);
    // Sets the button for the empty field, which gives year 0; no textChanged signal has done so
    // yet.
    JahrEditChange();
}

int TDatumCreateForm::GetEnteredYear() const { return EnteredYear(JahrEdit->text()); }

void TDatumCreateForm::JahrEditChange() { OKButton->setEnabled(YearAccepted(GetEnteredYear())); }
