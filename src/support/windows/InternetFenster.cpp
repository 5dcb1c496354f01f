/*
 * Shows a short notice and, when the user agrees, opens the address given to the constructor in
 * the desktop's browser. Agreeing ends the dialog as accepted, cancelling as rejected.
 */
#include "support/windows/InternetFenster.h"

#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TInternetForm::TInternetForm(QWidget* owner, const QString& caption, const QString& url) : QDialog(owner), URL(url)
{
    setObjectName(QStringLiteral("InternetForm"));
    HilfeLabel = Named(new QLabel(QStringLiteral("Mit \"Verbinden\" öffnet Ihr Browser die Seite Ihres Prämienkontos "
                                                 "auf unserer Internetseite."),
                                  this),
                       "HilfeLabel");
    HilfeLabel->setWordWrap(true);
    HilfeLabel->setMinimumWidth(340);
    VerbindenButton = Named(new QPushButton(QStringLiteral("Verbinden"), this), "VerbindenButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    VerbindenButton->setDefault(true);

    auto* buttons = ButtonRow({VerbindenButton, AbbruchButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HilfeLabel);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(VerbindenButton, &QPushButton::clicked, this, &TInternetForm::VerbindenButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this);
    // The caption comes from the caller and is set after TranslateForm, so the translation pass
    // cannot replace it.
    setWindowTitle(caption);
}

void TInternetForm::VerbindenButtonClick()
{
    // StrictMode takes the address as written: a malformed one gives an invalid QUrl instead of
    // being repaired by guesswork. The dialog is accepted whatever openUrl returns.
    QDesktopServices::openUrl(QUrl(URL, QUrl::StrictMode));
    accept();
}
