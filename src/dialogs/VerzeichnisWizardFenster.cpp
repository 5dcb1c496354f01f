/*
 * Collects the inputs of a TCategoryAssistantRun and shows its progress. The constructor takes
 * over the database, the start folder and the parent entry; OrdnerWaehlenButtonClick may replace
 * the folder before the start. StartButtonClick checks the folder, copies fields and check boxes
 * into the options, and passes the run to StartRun, whose answer decides between storing the
 * result and resetting the count labels. Folder and OrdnerLabel are kept in step: each place that
 * sets one sets the other.
 */
#include "dialogs/VerzeichnisWizardFenster.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "common/TranslateForm.h"
#include "database/DBManager.h"
#include "dialogs/ElidedLabel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The template keeps the concrete widget type, so the result can be assigned to a typed member
// without a cast. The name is read as Latin-1.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TVerzeichnisWizardForm::TVerzeichnisWizardForm(QWidget* owner, const TServerInfo& info, const TEntryInfo& parent,
                                               const QString& folder)
    : TAssistantForm(owner, "VerzeichnisWizardForm", QStringLiteral("Kategorien - Assistent"),
                     QStringLiteral("Der Assistent legt für den gewählten Ordner und seine Unterordner Kategorien "
                                    "an und ordnet ihnen die Dateien der Ordner zu."))
{
    StatusGB = Named(new QGroupBox(QStringLiteral("Status"), SteuerPanel), "StatusGB");
    CurrentDirLabel = NamedPathLabel(StatusGB, "CurrentDirLabel", QStringLiteral("?"));
    DirCountLabel = MakeCountLabel(StatusGB, "DirCountLabel");
    CompleteFileCountLabel = MakeCountLabel(StatusGB, "CompleteFileCountLabel");
    auto* status = new QFormLayout(StatusGB);
    status->addRow(Named(new QLabel(QStringLiteral("Ordner:"), StatusGB), "Label1"), CurrentDirLabel);
    status->addRow(Named(new QLabel(QStringLiteral("Kategorien:"), StatusGB), "Label2"), DirCountLabel);
    status->addRow(Named(new QLabel(QStringLiteral("Dateien:"), StatusGB), "Label3"), CompleteFileCountLabel);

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
    NurKatCB = Named(new QCheckBox(QStringLiteral("Nur Kategorien erzeugen (keine Dateien zuordnen)"), optionsGB),
                     "NurKatCB");
    (new QVBoxLayout(optionsGB))->addWidget(NurKatCB);

    auto* targetGB = Named(new QGroupBox(QStringLiteral("Ziel"), SteuerPanel), "ZielGB");
    ZielDBLabel = Named(new QLabel(targetGB), "ZielDBLabel");
    ParentEntryLabel = Named(new QLabel(targetGB), "ParentEntryLabel");
    ParentEntryLabel->setWordWrap(true);
    auto* target = new QFormLayout(targetGB);
    target->addRow(Named(new QLabel(QStringLiteral("Datenbank:"), targetGB), "Label4"), ZielDBLabel);
    target->addRow(Named(new QLabel(QStringLiteral("Übergeordnete Kategorie:"), targetGB), "Label5"),
                   ParentEntryLabel);

    SteuerLayout()->addWidget(StatusGB);
    SteuerLayout()->addWidget(folderGB);
    SteuerLayout()->addWidget(optionsGB);
    SteuerLayout()->addWidget(targetGB);

    connect(OrdnerWaehlenButton, &QPushButton::clicked, this, [this] { OrdnerWaehlenButtonClick(); });
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });

    // Translation comes before the texts that depend on the caller, so it deals with the fixed
    // captions and cannot replace the folder, database or parent shown.
    TranslateForm(this);
    ServerInfo = info;
    OrdnerLabel->SetFullText(folder);
    // The label shows the folder as it was passed in; Folder takes the joined form with the
    // closing "/", which is the one checked and handed to the run.
    Folder = PathJoin(folder, QString());
    ZielDBLabel->setText(info.Description);
    // For an entry of Kind 1 its EntID is ignored: the run gets 0 as parent and a fixed message
    // stands in for the path. For another kind with EntID 17, the run gets 17 and the label shows
    // the path of entry 17.
    if (parent.Kind == 1) {
        ParentEntID = 0;
        ParentEntryLabel->setText(Message100);
    } else {
        ParentEntID = parent.EntID;
        ParentEntryLabel->setText(DatabaseManager.GetEntryPath(info.ServerID, parent.EntID));
    }
}

void TVerzeichnisWizardForm::OrdnerWaehlenButtonClick()
{
    const QString chosen = AskFolder(Folder);
    // An empty answer means no new folder; label and Folder keep their previous values.
    if (chosen.isEmpty())
        return;
    OrdnerLabel->SetFullText(chosen);
    Folder = PathJoin(chosen, QString());
}

void TVerzeichnisWizardForm::StartButtonClick()
{
    // Checked at the click, so it covers the folder from the constructor as well as a chosen one.
    // A refusal returns before the counters are reset and leaves StartButton usable for another
    // try.
    if (!IsWalkableStartFolder(Folder)) {
        StatusLabel->setText(Message140);
        return;
    }
    // The folder must lie on the database's computer, also when it was chosen here.
    if (QString::compare(ServerNameOfPath(Folder), ServerInfo.Computer, Qt::CaseInsensitive) != 0) {
        // Case does not matter in this comparison: "SRV1" from the path matches a Computer of
        // "srv1". With a different name the method ends here, before a run object exists.
        StatusLabel->setText(Message58);
        return;
    }
    DirCount = 0;
    FileCount = 0;
    TFlagProgress progress(Abort);
    // The options are a snapshot taken at the click; check boxes changed later do not reach this
    // run.
    TCategoryAssistantRun::TOptions options;
    options.ServerID = ServerInfo.ServerID;
    options.ParentEntID = ParentEntID;
    options.Folder = Folder;
    options.SubFolders = UnterordnerCB->isChecked();
    options.OnlyCategories = NurKatCB->isChecked();
    TAssistantLabels labels;
    labels.CurrentDir = [this](const QString& f) { CurrentDirLabel->SetFullText(f); };
    // Each report carries the new total, which overwrites the old one in both field and label.
    labels.DirCount = [this](int n) {
        DirCount = n;
        DirCountLabel->setText(QString::number(n));
    };
    labels.FileCount = [this](int n) {
        FileCount = n;
        CompleteFileCountLabel->setText(QString::number(n));
    };
    // Lives outside the lambda so that CreatedEntry can still be copied from it after StartRun.
    // Problems is read once Run() has returned, so StartRun receives what the whole run gathered.
    TCategoryAssistantRun run(DatabaseManager, options, progress, labels);
    const bool ok = StartRun([&] {
        run.Run();
        return run.Problems;
    });
    if (ok) {
        CreatedEntry = run.CreatedEntry;
        Success = true;
        StartButton->setEnabled(false); // one run per opening
    } else {
        // All the work is one transaction, so counts reached midway are no result to show.
        // DirCount and FileCount keep the last reported numbers; CreatedEntry is not touched.
        DirCountLabel->setText(QStringLiteral("?"));
        CompleteFileCountLabel->setText(QStringLiteral("?"));
    }
}
