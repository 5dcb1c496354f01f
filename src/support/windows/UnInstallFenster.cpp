/*
 * Builds the uninstall dialog and turns the user's choice into the lines of an uninstall script.
 * The constructor creates and lays out the widgets, then FormCreate, which needs them all in
 * place, fills in what depends on Targets. Nothing is removed here: the uninstall button only
 * accepts the dialog, and ScriptLines hands Targets and the radio buttons' state to
 * BuildUninstallScript.
 */
#include "support/windows/UnInstallFenster.h"

#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The parameter is moved from here, so later code must read the member Targets instead.
TUninstallForm::TUninstallForm(QWidget* owner, TUninstallTargets targets) : QDialog(owner), Targets(std::move(targets))
{
    setObjectName(QStringLiteral("UninstallForm"));
    setWindowTitle(QStringLiteral("Deinstallation"));

    InfoLabel = Named(new QLabel(QStringLiteral("Die Deinstallation entfernt das Programm, seine Verknüpfungen und "
                                                "die Einstellungen. Datenbanken außerhalb des Programmordners und "
                                                "Ihre Dokumente bleiben erhalten."),
                                 this),
                      "InfoLabel");
    InfoLabel->setWordWrap(true);
    OrdnerLabel = Named(new QLabel(QStringLiteral("Programmordner:"), this), "OrdnerLabel");
    DirLabel = Named(new QLabel(this), "DirLabel");
    DirLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NurProgrammRB = Named(new QRadioButton(QStringLiteral("nur Programm entfernen"), this), "NurProgrammRB");
    KomplettRB = Named(new QRadioButton(QStringLiteral("komplettes Verzeichnis entfernen"), this), "KomplettRB");
    WarnungLabel = Named(new QLabel(QStringLiteral("Achtung! Alle Dateien und Unterverzeichnisse werden gelöscht!"), this),
                         "WarnungLabel");
    WarnungLabel->setWordWrap(true);
    UninstallButton = Named(new QPushButton(QStringLiteral("Programm deinstallieren und beenden"), this),
                            "UninstallButton");
    SchliessenButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "SchliessenButton");
    // Return cancels unless another push button has the focus.
    SchliessenButton->setDefault(true);

    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(OrdnerLabel);
    dirRow->addWidget(DirLabel, 1);
    auto* buttons = ButtonRow({UninstallButton, SchliessenButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel);
    layout->addSpacing(8);
    layout->addLayout(dirRow);
    layout->addWidget(NurProgrammRB);
    layout->addWidget(KomplettRB);
    layout->addWidget(WarnungLabel);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(UninstallButton, &QPushButton::clicked, this, &TUninstallForm::UninstallButtonClick);
    connect(SchliessenButton, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TUninstallForm::FormCreate()
{
    TranslateForm(this);
    // Set after TranslateForm, so the label is still empty during translation and the path takes
    // no part in it.
    DirLabel->setText(Targets.Folder);
    // Both radio buttons have this dialog as parent and so exclude each other; ScriptLines passes
    // false until the user picks the other one.
    NurProgrammRB->setChecked(true);
    // A folder that is not ours alone is never offered for removal; from one that held files
    // of its own, only the installed files go, so the warning does not apply.
    KomplettRB->setEnabled(CanRemoveInstallation(Targets));
    WarnungLabel->setEnabled(Targets.FolderRemovable);
}

QStringList TUninstallForm::ScriptLines() const
{
    return BuildUninstallScript(Targets, KomplettRB->isChecked());
}

// The radio buttons keep their state after accept(), so ScriptLines still gives the chosen script
// while the dialog object lives.
void TUninstallForm::UninstallButtonClick() { accept(); }
