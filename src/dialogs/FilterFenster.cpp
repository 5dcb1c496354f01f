/*
 * Runs the dialog that limits a search result to certain file extensions. The embedded
 * TFilterFrame holds the whole filter state, both the typed extensions and the ticked lines, while
 * the dialog adds buttons and reports only how it was closed. Callers thus get the choice from
 * exec() and the extensions from FilterFrame.
 */
#include "dialogs/FilterFenster.h"

#include "common/TranslateForm.h"
#include "dialogs/FilterFrameUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFilterForm::TFilterForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FilterForm"));
    setWindowTitle(QStringLiteral("Suchergebnis filtern"));
    auto* column = new QVBoxLayout(this);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("TopPanel"));
    top->setFrameShape(QFrame::StyledPanel);
    top->setBackgroundRole(QPalette::Base);
    top->setAutoFillBackground(true);
    auto* topRow = new QHBoxLayout(top);
    HilfeLabel = new QLabel(top);
    HilfeLabel->setObjectName(QStringLiteral("HilfeLabel"));
    HilfeLabel->setWordWrap(true);
    HilfeLabel->setText(QStringLiteral("Es werden nur die Dokumente des Suchergebnisses angezeigt, deren "
                                       "Dateierweiterung im Filter steht."));
    topRow->addWidget(HilfeLabel);
    column->addWidget(top);

    FilterFrame = new TFilterFrame(this);
    column->addWidget(FilterFrame, 1);

    auto* buttons = new QHBoxLayout;
    HilfeButton = new QPushButton(QStringLiteral("Hilfe"), this);
    HilfeButton->setObjectName(QStringLiteral("HilfeButton"));
    buttons->addWidget(HilfeButton);
    buttons->addStretch(1);
    OKButton = new QPushButton(QStringLiteral("Filter anwenden"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    AufhebenButton = new QPushButton(QStringLiteral("Filter aufheben"), this);
    AufhebenButton->setObjectName(QStringLiteral("AufhebenButton"));
    AbbruchButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbbruchButton->setObjectName(QStringLiteral("AbbruchButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(AufhebenButton);
    buttons->addWidget(AbbruchButton);
    column->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // ResultNo is 7, apart from Accepted (1) and Rejected (0), so removing the filter is not
    // mistaken for cancelling.
    connect(AufhebenButton, &QPushButton::clicked, this, [this] { done(ResultNo); });
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, [this] {
        // Tested at the click, because ShowHelp is set from outside after construction and may be
        // empty.
        if (ShowHelp)
            ShowHelp(QStringLiteral("FilterForm"));
    });

    // The saved filters are loaded here and not at each show, so typed text and ticks survive
    // closing and reopening the dialog.
    FilterFrame->InitFrame();
}

void TFilterForm::showEvent(QShowEvent* event)
{
    // Translating at each show picks up a language changed since the last one; the frame gets a
    // call of its own.
    TranslateForm(this);
    TranslateForm(FilterFrame);
    HilfeButton->setVisible(bool(ShowHelp));
    QDialog::showEvent(event);
}
