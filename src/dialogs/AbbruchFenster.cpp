/*
 * Lays out a busy bar, a text line, a counted bar and a cancel button from top to bottom, then
 * turns each attempt to dismiss the window into a flag that nothing here clears again, so a second
 * run needs a new window or a reset by the caller.
 */
#include "dialogs/AbbruchFenster.h"

#include "dialogs/DialogParts.h"
#include "dialogs/DialogText.h"

#include <QCloseEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TAbbruchForm::TAbbruchForm(QWidget* owner, const QString& caption, const QString& cancelText, int max,
                           TProgressAnimation animation)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    // No language-script section: the caller passes the texts from the message table.
    setObjectName(QStringLiteral("AbbruchForm"));
    setWindowTitle(caption);
    setModal(false);

    Animate = Named(new QProgressBar(this), "Animate");
    Animate->setRange(0, 0); // busy
    Animate->setTextVisible(false);
    Animate->setVisible(animation != TProgressAnimation::None);
    EinzelLabel = Named(new QLabel(this), "EinzelLabel");
    EinzelLabel->setMinimumWidth(360);
    ProgressBar = Named(new QProgressBar(this), "ProgressBar");
    // A negative max such as -1 becomes 0. The range 0 to 0 would show as a busy bar, so the bar
    // is hidden below unless max is positive.
    ProgressBar->setRange(0, std::max(max, 0));
    ProgressBar->setValue(0);
    ProgressBar->setVisible(max > 0);
    AbbruchButton = Named(new QPushButton(cancelText, this), "AbbruchButton");

    auto* buttons = ButtonRow({AbbruchButton});
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Animate);
    layout->addWidget(EinzelLabel);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);

    connect(AbbruchButton, &QPushButton::clicked, this, &TAbbruchForm::AbbruchButtonClick);
}

void TAbbruchForm::UpdateProgress(const QString& text, int position)
{
    EinzelLabel->setText(text);
    // QProgressBar ignores a value outside its range: with max 10, position 11 changes the text
    // but leaves the bar where it was.
    ProgressBar->setValue(position);
}

void TAbbruchForm::AbbruchButtonClick() { Cancelled = true; }

// QDialog::reject is not called, as it would hide the window.
void TAbbruchForm::reject() { Cancelled = true; }

void TAbbruchForm::closeEvent(QCloseEvent* event)
{
    Cancelled = true;
    event->ignore();
}
