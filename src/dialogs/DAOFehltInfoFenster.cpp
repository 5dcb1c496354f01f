/*
 * Shows a notice with a selectable install command and a label that acts as a link. The label has
 * no click signal for this, so the form installs itself as its event filter, and eventFilter turns
 * a left-button release into MSDirectLinkLabelClick. That opens the address from EngineHelpUrl,
 * the same one the tool tip shows.
 */
#include "dialogs/DAOFehltInfoFenster.h"

#include "common/StartupGlobals.h"
#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TDAOFehltInfoForm::TDAOFehltInfoForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DAOFehltInfoForm"));
    setWindowTitle(QStringLiteral("Datenbank-Engine fehlt"));

    InfoLabel = Named(new QLabel(QStringLiteral(
                          "Die Datenbank-Engine SQLCipher ist auf diesem Computer nicht installiert. Ohne sie kann "
                          "Kartovia keine Datenbank öffnen. Installieren Sie das Paket libsqlcipher0, zum Beispiel "
                          "mit: sudo apt-get install libsqlcipher0"),
                      this),
                      "InfoLabel");
    InfoLabel->setWordWrap(true);
    // Lets the user copy the install command out of the text.
    InfoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MSDirectLinkLabel = Named(new QLabel(QStringLiteral("Link zum Download"), this), "MSDirectLinkLabel");
    // Font and palette are changed on copies and set back, as the label hands out its own ones
    // read-only.
    QFont linkFont = MSDirectLinkLabel->font();
    linkFont.setUnderline(true);
    MSDirectLinkLabel->setFont(linkFont);
    QPalette linkPalette = MSDirectLinkLabel->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    MSDirectLinkLabel->setPalette(linkPalette);
    MSDirectLinkLabel->setCursor(Qt::PointingHandCursor);
    MSDirectLinkLabel->setToolTip(EngineHelpUrl().toString());
    // Without this line eventFilter would not see the label's mouse events and the link would do
    // nothing.
    MSDirectLinkLabel->installEventFilter(this);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    OKButton->setDefault(true);

    auto* buttons = ButtonRow({OKButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel);
    layout->addWidget(MSDirectLinkLabel);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(440, sizeHint().height());

    connect(OKButton, &QPushButton::clicked, this, &TDAOFehltInfoForm::OKButtonClick);
    TranslateForm(this);
}

QUrl TDAOFehltInfoForm::EngineHelpUrl()
{
    QUrl url = QUrl::fromLocalFile(AppDir + QStringLiteral("README.md"));
    url.setFragment(QStringLiteral("database-engine"));
    return url;
}

void TDAOFehltInfoForm::MSDirectLinkLabelClick() { QDesktopServices::openUrl(EngineHelpUrl()); }

bool TDAOFehltInfoForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid for mouse events only.
    if (watched == MSDirectLinkLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        MSDirectLinkLabelClick();
        // True ends the handling of this release; other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
