/*
 * Gathers folder, filter and target entries for a TFileTypeAssistantRun and shows its progress.
 * FilterCB governs the filter frame: FilterCBClick enables or greys its parts, and
 * StartButtonClick asks the frame for extensions only while the box is checked. The run goes
 * through StartRun, which tells whether it succeeded. StartButton is not disabled here afterwards,
 * so folder or filter can be changed and the same dialog used for another run.
 */
#include "dialogs/ZuordnungsWizardFenster.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/TranslateForm.h"
#include "database/DBManager.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/FilterFrameUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns its argument under the same type, which allows naming a widget in the middle of an
// assignment or a call such as addRow.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TZuordnungsWizardForm::TZuordnungsWizardForm(QWidget* owner, const TServerInfo& info, const TEntryInfos& entries,
                                             const QString& folder)
    : TAssistantForm(owner, "ZuordnungsWizardForm", QStringLiteral("Dateityp Assistent"),
                     QStringLiteral("Der Assistent ordnet die Dateien des gewählten Ordners, auf Wunsch nur die "
                                    "mit bestimmten Dateierweiterungen, den Zielkategorien zu."))
{
    auto* statusGB = Named(new QGroupBox(QStringLiteral("Status"), SteuerPanel), "StatusGB");
    CurrentDirLabel = NamedPathLabel(statusGB, "CurrentDirLabel", QStringLiteral("?"));
    CompleteFileCountLabel = MakeCountLabel(statusGB, "CompleteFileCountLabel");
    auto* status = new QFormLayout(statusGB);
    status->addRow(Named(new QLabel(QStringLiteral("Ordner:"), statusGB), "Label1"), CurrentDirLabel);
    status->addRow(Named(new QLabel(QStringLiteral("Dateien:"), statusGB), "Label3"), CompleteFileCountLabel);

    auto* folderGB = Named(new QGroupBox(QStringLiteral("Ordner"), SteuerPanel), "OrdnerGB");
    OrdnerLabel = NamedPathLabel(folderGB, "OrdnerLabel", QString());
    OrdnerWaehlenButton = Named(new QPushButton(QString::fromUtf8("Ordner wählen..."), folderGB), "OrdnerWaehlenButton");
    UnterordnerCB = Named(new QCheckBox(QStringLiteral("Unterordner einbeziehen"), folderGB), "UnterordnerCB");
    UnterordnerCB->setChecked(true);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(OrdnerLabel, 1);
    folderRow->addWidget(OrdnerWaehlenButton);
    auto* folderLayout = new QVBoxLayout(folderGB);
    folderLayout->addLayout(folderRow);
    folderLayout->addWidget(UnterordnerCB);

    auto* optionsGB = Named(new QGroupBox(QStringLiteral("Optionen"), SteuerPanel), "OptionenGB");
    FilterCB = Named(new QCheckBox(QStringLiteral("Dateien filtern"), optionsGB), "FilterCB");
    FilterFrame = new TFilterFrame(optionsGB);
    auto* options = new QVBoxLayout(optionsGB);
    options->addWidget(FilterCB);
    options->addWidget(FilterFrame);

    auto* targetGB = Named(new QGroupBox(QStringLiteral("Ziel"), SteuerPanel), "ZielGB");
    ZielDBLabel = Named(new QLabel(targetGB), "ZielDBLabel");
    ZielEntryLabel = Named(new QLabel(targetGB), "ZielEntryLabel");
    ZielEntryLabel->setWordWrap(true);
    auto* target = new QFormLayout(targetGB);
    target->addRow(Named(new QLabel(QStringLiteral("Datenbank:"), targetGB), "Label4"), ZielDBLabel);
    target->addRow(Named(new QLabel(QStringLiteral("Kategorie:"), targetGB), "Label5"), ZielEntryLabel);

    SteuerLayout()->addWidget(statusGB);
    SteuerLayout()->addWidget(folderGB);
    // The only group with a stretch factor, so spare height goes to the filter frame inside it.
    SteuerLayout()->addWidget(optionsGB, 1);
    SteuerLayout()->addWidget(targetGB);

    connect(OrdnerWaehlenButton, &QPushButton::clicked, this, [this] { OrdnerWaehlenButtonClick(); });
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
    connect(FilterCB, &QCheckBox::toggled, this, [this] { FilterCBClick(); });

    // Runs before the caller's folder, database and target are filled in, so those values are not
    // subject to translation. The filter frame gets a pass of its own.
    TranslateForm(this);
    TranslateForm(FilterFrame);
    ServerInfo = info;
    OrdnerLabel->SetFullText(folder);
    Folder = PathJoin(folder, QString());
    ZielDBLabel->setText(info.Description);
    TargetEntries = entries;
    // A path is shown only for exactly one entry of Kind 2. Three entries, none, or a single entry
    // of another kind give the fixed message; the run receives the full list in each case.
    if (entries.size() == 1 && entries.first().Kind == 2)
        ZielEntryLabel->setText(DatabaseManager.GetEntryPath(info.ServerID, entries.first().EntID));
    else
        ZielEntryLabel->setText(Message105);
    // Needed once by hand: toggled fires only on a change, and FilterCB starts unchecked, so the
    // frame would otherwise begin enabled.
    FilterCBClick();
    FilterFrame->InitFrame();
}

void TZuordnungsWizardForm::FilterCBClick()
{
    // In Qt a widget that was disabled explicitly stays disabled when its parent is enabled again.
    // The parts are therefore switched one by one in both directions, together with the frame.
    const bool on = FilterCB->isChecked();
    FilterFrame->setEnabled(on);
    FilterFrame->FilterLabel->setEnabled(on);
    FilterFrame->FilterEdit->setEnabled(on);
    FilterFrame->Label6->setEnabled(on);
    FilterFrame->FilterCLB->setEnabled(on);
}

void TZuordnungsWizardForm::OrdnerWaehlenButtonClick()
{
    const QString chosen = AskFolder(Folder);
    // Without an answer nothing changes, and the label goes on naming the folder that Folder
    // holds.
    if (chosen.isEmpty())
        return;
    OrdnerLabel->SetFullText(chosen);
    Folder = PathJoin(chosen, QString());
}

void TZuordnungsWizardForm::StartButtonClick()
{
    // The folder is tested here and not when it is chosen, so an unsuitable one can stand in the
    // label until the start is refused.
    if (!IsWalkableStartFolder(Folder)) {
        StatusLabel->setText(Message140);
        return;
    }
    // Cleared for each run, because the dialog may have counted files in an earlier one.
    FileCount = 0;
    TFlagProgress progress(Abort);
    TFileTypeAssistantRun::TOptions options;
    options.ServerID = ServerInfo.ServerID;
    options.Targets = TargetEntries;
    options.Folder = Folder;
    options.SubFolders = UnterordnerCB->isChecked();
    if (FilterCB->isChecked()) {
        // With the box unchecked, Extensions stays unset. If the frame yields none, it is unset
        // too, and clearing the box greys the frame through toggled, so the page shows that this
        // run does not filter.
        options.Extensions = FilterFrame->GetFilterExtensions();
        // A filter without any extension takes every file.
        if (!options.Extensions)
            FilterCB->setChecked(false);
    }
    TAssistantLabels labels;
    labels.CurrentDir = [this](const QString& f) { CurrentDirLabel->SetFullText(f); };
    // Receives a running total: after reports of 10 and 25 both FileCount and the label stand at
    // 25.
    labels.FileCount = [this](int n) {
        FileCount = n;
        CompleteFileCountLabel->setText(QString::number(n));
    };
    TFileTypeAssistantRun run(DatabaseManager, options, progress, labels);
    // Success is set but not cleared here: once one run has succeeded it stays true even if a
    // later one fails. A failure only puts "?" in the label and leaves FileCount at the last
    // report.
    if (StartRun([&] {
            run.Run();
            return run.Problems;
        }))
        Success = true;
    else
        CompleteFileCountLabel->setText(QStringLiteral("?"));
}
