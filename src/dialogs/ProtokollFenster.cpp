/*
 * Shows a list of text lines in a resizable modal window, filled by ShowProtocol before it opens
 * the window.
 */
#include "dialogs/ProtokollFenster.h"
#include "dialogs/DialogParts.h"

#include "common/TranslateForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TProtokollForm::TProtokollForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ProtokollForm"));
    setWindowTitle(QStringLiteral("Protokoll"));
    setMinimumSize(200, 200);
    setSizeGripEnabled(true);
    Liste = new QListWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    AbbruchButton = new QPushButton(QStringLiteral("Schliessen"), this);
    AbbruchButton->setObjectName(QStringLiteral("AbbruchButton"));
    // Escape closes the window like the button (QDialog's own reject).
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = ButtonRow({AbbruchButton});
    auto* layout = new QVBoxLayout(this);
    // The stretch gives the list all extra height when the window grows.
    layout->addWidget(Liste, 1);
    layout->addLayout(buttons);
    resize(560, 360);
    TranslateForm(this);
}

// The form lives on the stack: exec returns when the window is closed, and leaving the function
// destroys it.
void ShowProtocol(QWidget* owner, const QStringList& lines)
{
    TProtokollForm form(owner);
    form.Liste->addItems(lines);
    form.exec();
}
