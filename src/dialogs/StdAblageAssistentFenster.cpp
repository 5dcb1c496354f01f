/*
 * Lays out the status and target groups and then drives one TDefaultFolderAssistantRun without a
 * click. The constructor arms StartTimer, its timeout enters StartButtonClick, and that method
 * arms CloseTimer, whose timeout rejects the dialog. During the run, callbacks write the folder,
 * the count and the target database into the labels. m_started guards the sequence, so a second
 * entry does nothing.
 */
#include "dialogs/StdAblageAssistentFenster.h"

#include "common/TranslateForm.h"
#include "database/DBManager.h"
#include "dialogs/ElidedLabel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Hands the widget back with its own type, so creating, naming and storing it fit into one
// expression.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TStdAblageAssistentForm::TStdAblageAssistentForm(QWidget* owner)
    : TAssistantForm(owner, "StdAblageAssistentForm", QStringLiteral("Standard Ablage Assistent"),
                     QStringLiteral("Der Assistent nimmt alle neuen Dateien aus den Standard-Ablageordnern der "
                                    "Datenbanken auf und ordnet sie nach ihrem Datum ein."))
{
    auto* statusGB = Named(new QGroupBox(QStringLiteral("Status"), SteuerPanel), "StatusGB");
    CurrentDirLabel = NamedPathLabel(statusGB, "CurrentDirLabel", QStringLiteral("?"));
    CompleteFileCountLabel = MakeCountLabel(statusGB, "CompleteFileCountLabel");
    auto* status = new QFormLayout(statusGB);
    status->addRow(Named(new QLabel(QStringLiteral("Ordner:"), statusGB), "Label1"), CurrentDirLabel);
    status->addRow(Named(new QLabel(QStringLiteral("Neue Dokumente:"), statusGB), "Label3"), CompleteFileCountLabel);

    auto* targetGB = Named(new QGroupBox(QStringLiteral("Ziel"), SteuerPanel), "ZielGB");
    ZielDBLabel = Named(new QLabel(targetGB), "ZielDBLabel");
    OrdnerLabel = NamedPathLabel(targetGB, "OrdnerLabel", QString());
    auto* target = new QFormLayout(targetGB);
    target->addRow(Named(new QLabel(QStringLiteral("Datenbank:"), targetGB), "Label4"), ZielDBLabel);
    target->addRow(Named(new QLabel(QStringLiteral("Ablageordner:"), targetGB), "Label5"), OrdnerLabel);

    SteuerLayout()->addWidget(statusGB);
    SteuerLayout()->addWidget(targetGB);
    // The two timers stand in for these buttons. StartButton is still connected below and leads to
    // the same method as the timer.
    StartButton->setVisible(false);
    SchliessenButton->setVisible(false);

    StartTimer = new QTimer(this);
    StartTimer->setObjectName(QStringLiteral("StartTimer"));
    StartTimer->setInterval(500);
    StartTimer->setSingleShot(true);
    CloseTimer = new QTimer(this);
    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    CloseTimer->setInterval(2000);
    CloseTimer->setSingleShot(true);
    connect(StartTimer, &QTimer::timeout, this, [this] { StartButtonClick(); });
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
    connect(CloseTimer, &QTimer::timeout, this, [this] { reject(); });

    TranslateForm(this);
    // The timeout needs a running event loop, so StartButtonClick cannot run before the
    // constructor is done.
    StartTimer->start();
}

void TStdAblageAssistentForm::StartButtonClick()
{
    // The run happens once per opening.
    StartTimer->stop();
    // Catches a second call both during the run and after it, because the flag is set before any
    // work begins and is not cleared here.
    if (m_started)
        return;
    m_started = true;
    NewCount = 0;
    TFlagProgress progress(Abort);
    TAssistantLabels labels;
    labels.CurrentDir = [this](const QString& f) { CurrentDirLabel->SetFullText(f); };
    // The number replaces the previous one and is not added to it: reports of 3 and then 7 leave
    // NewCount at 7.
    labels.FileCount = [this](int n) {
        NewCount = n;
        CompleteFileCountLabel->setText(QString::number(n));
    };
    labels.Database = [this](const QString& description, const QString& folder) {
        ZielDBLabel->setText(description);
        OrdnerLabel->SetFullText(folder);
    };
    // Declared outside the lambda because Success is read from it after StartRun has returned. On
    // failure the label shows "?", while NewCount keeps the last number reported.
    TDefaultFolderAssistantRun run(DatabaseManager, progress, labels);
    if (!StartRun([&] {
            run.Run();
            return run.Problems;
        }))
        CompleteFileCountLabel->setText(QStringLiteral("?"));
    // Databases committed before a failure keep their documents.
    Success = run.Success;
    // Armed after success and failure alike.
    CloseTimer->start();
}
