/*
 * Asks one question with three radio buttons and turns the checked one into the number in Choice.
 * The constructor builds and translates the fixed texts, then adds the database and category
 * names. OKButtonClick sets Choice before it accepts, so the caller can read it when the dialog
 * has closed; cancelling rejects without touching it. Help leaves as a signal and keeps the dialog
 * open.
 */
#include "dialogs/WieZuordnenFenster.h"

#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"
#include "dialogs/DialogText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TWieZuordnenForm::TWieZuordnenForm(QWidget* owner, const QString& dbName, const QString& categoryName)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("WieZuordnenForm"));
    setWindowTitle(QStringLiteral("Zuordnung von Dateien"));

    // The explanation on a panel of its own colour at the top.
    HilfeLabel = Named(new QLabel(QStringLiteral("Sie haben eine Datei auf eine Kategorie gezogen, obwohl mehrere "
                                                 "Kategorien markiert sind.")),
                       "HilfeLabel");
    QFrame* panel = HelpPanel(this, HilfeLabel);

    Label1 = Named(new QLabel(QStringLiteral("Datenbank:"), this), "Label1");
    DBLabel = Named(new QLabel(this), "DBLabel");
    Label2 = Named(new QLabel(QStringLiteral("Wie soll die Zuordnung erfolgen?"), this), "Label2");
    VAR1RG = Named(new QRadioButton(QStringLiteral("In die markierten Kategorien"), this), "VAR1RG");
    VAR2RG = Named(new QRadioButton(QStringLiteral("In die gezogene Kategorie :"), this), "VAR2RG");
    VAR3RG = Named(new QRadioButton(QStringLiteral("In die markierten und die gezogenen Kategorie :"), this), "VAR3RG");
    // Matches the initial Choice of 1. Radio buttons with the same parent exclude each other, so
    // checking another one clears this.
    VAR1RG->setChecked(true);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    OKButton->setDefault(true);

    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(Label1);
    dbRow->addWidget(DBLabel, 1);
    auto* buttons = ButtonRow({OKButton, AbbruchButton, HilfeButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(dbRow);
    layout->addWidget(Label2);
    layout->addWidget(VAR1RG);
    layout->addWidget(VAR2RG);
    layout->addWidget(VAR3RG);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &TWieZuordnenForm::OKButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, &TWieZuordnenForm::HilfeButtonClick);

    // Must come before the names are appended, since the captions are read back and extended. For
    // the category Urlaub the second button ends in :"Urlaub", after whatever wording the
    // translation left.
    TranslateForm(this);
    DBLabel->setText(dbName);
    const QString quoted = u'"' + categoryName + u'"';
    VAR2RG->setText(VAR2RG->text() + quoted);
    VAR3RG->setText(VAR3RG->text() + quoted);
}

void TWieZuordnenForm::OKButtonClick()
{
    // Starts from the first answer and lets the other buttons override it: VAR2RG gives 2, VAR3RG
    // gives 3. After a cancel Choice is still 1, the same as a real first answer, so the caller
    // has to look at the dialog's result first.
    Choice = 1;
    if (VAR2RG->isChecked())
        Choice = 2;
    if (VAR3RG->isChecked())
        Choice = 3;
    accept();
}

// The page is left empty; the anchor is the object name set in the constructor, "WieZuordnenForm".
void TWieZuordnenForm::HilfeButtonClick() { emit HelpRequested(QString(), objectName()); }
