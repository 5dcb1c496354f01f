/*
 * Collects the choices for an installation and hands them to InstallProgram when the user presses
 * the start button. The constructor builds the window, sets the replaceable folder chooser and
 * notice, and ends with FormCreate, which translates the texts and proposes a folder. A refused
 * run is reported and leaves the window ready for another try, while a successful one sets
 * InstallRun and locks the start button. RunInstallDialog shows the form through a replaceable
 * runner, or modally when none is set.
 */
#include "support/windows/InstallFenster.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"
#include "dialogs/ShowMessage.h"
#include "support/Installation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The runner lives in a function-local static, so it is constructed on first use whatever the
// order in which other statics start. The reference lets SetInstallDialogRunner replace it in
// place.
TInstallDialogRunner& Runner()
{
    static TInstallDialogRunner runner;
    return runner;
}

} // namespace

void SetInstallDialogRunner(TInstallDialogRunner runner) { Runner() = std::move(runner); }

// An empty std::function tests false, so the form then runs through exec(); otherwise the runner's
// own number is returned.
int RunInstallDialog(TInstallForm& form) { return Runner() ? Runner()(form) : form.exec(); }

TInstallForm::TInstallForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("InstallForm"));
    setWindowTitle(QStringLiteral("Installation"));

    InfoLabel = Named(new QLabel(QStringLiteral("Die Installation kopiert das Programm in einen Programmordner, legt "
                                                "dort die Demo-Datenbank an und erstellt Verknüpfungen auf dem "
                                                "Desktop und im Startmenü."),
                                 this),
                      "InfoLabel");
    InfoLabel->setWordWrap(true);
    OrdnerLabel = Named(new QLabel(QStringLiteral("Programmordner:"), this), "OrdnerLabel");
    OrdnerEdit = Named(new QLineEdit(this), "OrdnerEdit");
    OrdnerEdit->setMinimumWidth(360);
    OrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("..."), this), "OrdnerWaehlenButton");
    // The width follows the font: the measured width of the three dots plus 28 pixels for the
    // frame and margins.
    OrdnerWaehlenButton->setFixedWidth(OrdnerWaehlenButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 28);
    DesktopCB = Named(new QCheckBox(QStringLiteral("Verknüpfung auf dem Desktop"), this), "DesktopCB");
    StartMenuCB = Named(new QCheckBox(QStringLiteral("Verknüpfungen im Startmenü"), this), "StartMenuCB");
    DesktopCB->setChecked(true);
    StartMenuCB->setChecked(true);
    EMailLabel = Named(new QLabel(QStringLiteral("Ihre E-Mail-Adresse:"), this), "EMailLabel");
    EMailEdit = Named(new QLineEdit(this), "EMailEdit");
    StatusLabel = Named(new QLabel(this), "StatusLabel");
    StartButton = Named(new QPushButton(QStringLiteral("Installieren"), this), "StartButton");
    SchliessenButton = Named(new QPushButton(QStringLiteral("Schließen"), this), "SchliessenButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    StartButton->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(OrdnerLabel, 0, 0);
    grid->addWidget(OrdnerEdit, 0, 1);
    grid->addWidget(OrdnerWaehlenButton, 0, 2);
    grid->addWidget(DesktopCB, 1, 1, 1, 2);
    grid->addWidget(StartMenuCB, 2, 1, 1, 2);
    grid->addWidget(EMailLabel, 3, 0);
    grid->addWidget(EMailEdit, 3, 1, 1, 2);
    auto* buttons = ButtonRow({StartButton, SchliessenButton, HilfeButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(StatusLabel);
    layout->addStretch(1);
    layout->addLayout(buttons);

    ChooseFolder = DefaultFolderChooser();
    Inform = [this](const QString& text) { ShowMessage(this, text); };

    connect(OrdnerWaehlenButton, &QPushButton::clicked, this, &TInstallForm::OrdnerWaehlenButtonClick);
    connect(StartButton, &QPushButton::clicked, this, &TInstallForm::StartButtonClick);
    // Closing ends in reject() even after a successful run, so the dialog's result does not tell
    // whether the program was installed; InstallRun does.
    connect(SchliessenButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, &TInstallForm::HilfeButtonClick);
    FormCreate();
}

void TInstallForm::FormCreate()
{
    TranslateForm(this);
    QString programs;
    ProgramFilesFolder(programs);
    // The proposal is a subfolder of the program files folder: C:/Program Files leads to
    // C:/Program Files/Kartov. The user can still edit it.
    OrdnerEdit->setText(PathJoin(programs, QStringLiteral("Kartov")));
    InstallRun = false;
}

void TInstallForm::OrdnerWaehlenButtonClick()
{
    const QString chosen = ChooseFolder(OrdnerEdit->text(), Message95, QString(), QString(), QString());
    // An empty answer leaves the typed folder as it was. Otherwise the subfolder is added to the
    // choice, so D:/Tools becomes D:/Tools/Kartov.
    if (!chosen.isEmpty())
        OrdnerEdit->setText(PathJoin(chosen, QStringLiteral("Kartov")));
}

void TInstallForm::StartButtonClick()
{
    const TInstallOutcome outcome = InstallProgram(
        {OrdnerEdit->text(), DesktopCB->isChecked(), StartMenuCB->isChecked(), EMailEdit->text(), ProgramFile});
    // On a refusal only the notice appears: the entries and the start button stay as they are, so
    // the user can correct them and press again.
    if (!outcome.InstallRun) {
        Inform(outcome.Message);
        return;
    }
    InstallRun = true;
    // With the button off, the same window cannot start a second installation; the outcome stays
    // readable in StatusLabel.
    StartButton->setEnabled(false);
    StatusLabel->setText(outcome.Message);
}

// The anchor is the object name set in the constructor, "InstallForm", so renaming the form also
// changes the help jump.
void TInstallForm::HilfeButtonClick() { emit HelpRequested(QString(), objectName()); }
