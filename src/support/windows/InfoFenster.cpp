/*
 * Builds the about dialog in its constructor and answers its two controls. Widgets are created
 * with German texts and named, laid out with the logo beside a text column, then connected, and
 * TranslateForm runs over the finished window. The version line is filled in after that, because
 * it is put together from a message text and the program version. A click on the web address goes
 * to the desktop's browser and leaves the dialog open.
 */
#include "support/windows/InfoFenster.h"

#include "common/Messages.h"
#include "common/StartupGlobals.h"
#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TInfoForm::TInfoForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Programminfo"));

    LogoImage = Named(new QLabel(this), "LogoImage");
    LogoImage->setPixmap(QPixmap(QStringLiteral(":/LOGO/kartovia.png")));
    auto* title = Named(new QLabel(QStringLiteral("Kartovia"), this), "TitelLabel");
    QFont big = title->font();
    // Doubles the default size, so a 9 point font gives a 18 point title and follows the user's
    // font setting.
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    title->setFont(big);
    // The address is ours and the same in every language: not part of the language script.
    WWWLabel = Named(new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(HomePageURL.toHtmlEscaped()), this),
                     "WWWLabel");
    // Rich text is set outright, so the label does not have to detect the anchor; the address
    // inside it was HTML-escaped for that reason.
    WWWLabel->setTextFormat(Qt::RichText);
    WWWLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    WWWLabel->setCursor(Qt::PointingHandCursor);
    InfoLabel = Named(new QLabel(QStringLiteral("Kartovia ordnet Ihre Dateien in Kategorien, ohne sie zu verschieben."),
                                 this),
                      "InfoLabel");
    InfoLabel->setWordWrap(true);
    VersionLabel = Named(new QLabel(this), "VersionLabel");
    SchliessenButton = Named(new QPushButton(QStringLiteral("Schließen"), this), "SchliessenButton");
    SchliessenButton->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(VersionLabel);
    text->addSpacing(8);
    text->addWidget(InfoLabel);
    text->addWidget(WWWLabel);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(LogoImage, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* buttons = ButtonRow({SchliessenButton});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // QLabel emits linkActivated only while openExternalLinks is off, which is its default;
    // turning it on would bypass WWWLabelClick.
    connect(WWWLabel, &QLabel::linkActivated, this, [this] { WWWLabelClick(); });
    connect(SchliessenButton, &QPushButton::clicked, this, &TInfoForm::SchliessenButtonClick);
    TranslateForm(this);
    VersionLabel->setText(QStringLiteral("%1 %2").arg(Message135, QLatin1String(ProgramVersion)));
}

void TInfoForm::WWWLabelClick() { QDesktopServices::openUrl(QUrl(HomePageURL)); }

void TInfoForm::SchliessenButtonClick() { close(); }
