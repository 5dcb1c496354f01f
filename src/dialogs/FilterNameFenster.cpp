/*
 * Asks for a filter name and keeps OK disabled while the name is not valid. NameEditChange runs on
 * each edit and once at the end of the constructor; the caller reads NameEdit after the dialog was
 * accepted.
 */
#include "dialogs/FilterNameFenster.h"

#include "common/ExtensionFilter.h"
#include "common/TranslateForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFilterNameForm::TFilterNameForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FilterNameForm"));
    setWindowTitle(QStringLiteral("Filter speichern"));
    auto* column = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Name des Filters"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    Label1->setBuddy(NameEdit);
    column->addWidget(Label1);
    column->addWidget(NameEdit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    AbbrechenButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbbrechenButton->setObjectName(QStringLiteral("AbbrechenButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(AbbrechenButton);
    column->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbrechenButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });

    TranslateForm(this);
    // The field starts empty without a change signal, so this call gives OK its first state.
    NameEditChange();
}

// OK is also the default button, and a disabled default button ignores Enter, so the keyboard
// cannot get an invalid name accepted either.
void TFilterNameForm::NameEditChange()
{
    OKButton->setEnabled(IsValidFilterName(NameEdit->text()));
}
