/*
 * Imports an export folder holding a KartovP.krt into a database, below a given entry, on request
 * after copying the folder to one of the user's own. StartButtonClick checks the input, locks the
 * dialog and calls RunImport, which copies, imports and reports. Everything runs inside that
 * click: the copy pumps events so that the cancel button can set AbortFlag, and m_running keeps
 * the window open meanwhile. Failures leave RunImport as exceptions and end up as text in the
 * status line.
 */
#include "dialogs/ImportFenster.h"
#include "dialogs/DialogParts.h"

#include "common/FileOperations.h"
#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/TranslateForm.h"
#include "database/DBManager.h"
#include "common/DatabasePassword.h"
#include "database/ImportResult.h"
#include "database/KRTDM_ACCESS.h"
#include "database/Progress.h"
#include "dialogs/DatedFolderName.h"
#include "dialogs/SelectDirectoryFenster.h"
#include "dialogs/ShowMessage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kFolderLength = 4096;

} // namespace

QString DefaultImportCopyFolder(const QString& base) { return DatedFolderName(base, QStringLiteral("Imp_")); }

// Builds the widgets first, then translates them, then fills in the data. The default message
// function is written with a leading :: because the member of the same name hides it.
TImportForm::TImportForm(QWidget* owner, const TServerInfo& info, const TEntryInfo& parent)
    : QDialog(owner),
      LinkNotCopiedText(QStringLiteral("Nicht kopiert, weil es eine Verknüpfung ist, die auf eine andere Datei zeigt: %s")),
      TargetEntry(parent), ServerInfo(info), ShowMessage(&::ShowMessage)
{
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(QStringLiteral("Import"));
    // The empty arguments mean no forbidden file name and no required server, so any folder can be
    // chosen.
    ChooseFolder = [](const QString& initial, const QString& caption) {
        return SelectDirectory(initial, caption, QString(), QString(), QString());
    };

    HilfeLabel = Named(new QLabel(QStringLiteral("Importieren Sie einen Export-Ordner, zum Beispiel von einer CD, in "
                                                 "die Datenbank."),
                                  this),
                       "HilfeLabel");
    HilfeLabel->setWordWrap(true);
    HilfeLabel->setAlignment(Qt::AlignCenter);

    ImportDB = Named(new QGroupBox(QStringLiteral("Ziel"), this), "ImportDB");
    ImportDBLabel = Named(new QLabel(ImportDB), "ImportDBLabel");
    ParentEntryLabel = Named(new QLabel(ImportDB), "ParentEntryLabel");
    ParentEntryLabel->setWordWrap(true);
    auto* target = new QVBoxLayout(ImportDB);
    target->addWidget(ImportDBLabel);
    target->addWidget(ParentEntryLabel);

    Panel1 = Named(new QWidget(this), "Panel1");
    OptionenGB = Named(new QGroupBox(QStringLiteral("Optionen"), Panel1), "OptionenGB");
    CopyDocsCB = Named(new QCheckBox(QStringLiteral("Dokumente in einen eigenen Ordner kopieren"), OptionenGB), "CopyDocsCB");
    Label6 = Named(new QLabel(QStringLiteral("Ordner:"), OptionenGB), "Label6");
    DocCopyOrdnerEdit = Named(new QLineEdit(OptionenGB), "DocCopyOrdnerEdit");
    DocCopyOrdnerEdit->setMaxLength(kFolderLength);
    DocCopyOrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("Wählen..."), OptionenGB), "DocCopyOrdnerWaehlenButton");
    auto* options = new QGridLayout(OptionenGB);
    options->addWidget(CopyDocsCB, 0, 0, 1, 3);
    options->addWidget(Label6, 1, 0);
    options->addWidget(DocCopyOrdnerEdit, 1, 1);
    options->addWidget(DocCopyOrdnerWaehlenButton, 1, 2);
    options->setColumnStretch(1, 1);

    ImportOrdnerGB = Named(new QGroupBox(QStringLiteral("Import-Ordner"), Panel1), "ImportOrdnerGB");
    ImportOrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("Wählen..."), ImportOrdnerGB), "ImportOrdnerWaehlenButton");
    ImportPathLabel = Named(new QLabel(ImportOrdnerGB), "ImportPathLabel");
    ImportPathLabel->setWordWrap(true);
    ImportPathStatusLabel = Named(new QLabel(ImportOrdnerGB), "ImportPathStatusLabel");
    ImportPathStatusLabel->setWordWrap(true);
    auto* source = new QGridLayout(ImportOrdnerGB);
    source->addWidget(ImportPathLabel, 0, 0);
    source->addWidget(ImportOrdnerWaehlenButton, 0, 1);
    source->addWidget(ImportPathStatusLabel, 1, 0, 1, 2);
    source->setColumnStretch(0, 1);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(OptionenGB);
    panel->addWidget(ImportOrdnerGB);

    StatusLabel = Named(new QLabel(this), "StatusLabel");
    StatusLabel->setWordWrap(true);
    StartButton = Named(new QPushButton(QStringLiteral("Start"), this), "StartButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    SchliessenButton = Named(new QPushButton(QStringLiteral("Schliessen"), this), "SchliessenButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    for (QPushButton* b : {StartButton, AbbruchButton, SchliessenButton, HilfeButton})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HilfeLabel);
    layout->addWidget(ImportDB);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);

    connect(CopyDocsCB, &QCheckBox::clicked, this, &TImportForm::CopyDocsCBClick);
    // clicked reports the user's clicks but not setChecked, so code that sets the box itself must
    // call CopyDocsCBClick afterwards, as the constructor does for the initial state.
    connect(DocCopyOrdnerWaehlenButton, &QPushButton::clicked, this, &TImportForm::DocCopyOrdnerWaehlenButtonClick);
    connect(ImportOrdnerWaehlenButton, &QPushButton::clicked, this, &TImportForm::ImportOrdnerWaehlenButtonClick);
    connect(StartButton, &QPushButton::clicked, this, &TImportForm::StartButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &TImportForm::AbbruchButtonClick);
    connect(SchliessenButton, &QPushButton::clicked, this, &TImportForm::reject);
    connect(HilfeButton, &QPushButton::clicked, this,
            [this] { emit HelpRequested(QString(), QStringLiteral("ImportForm")); });

    // Must come before the database description, the entry path and the folders are set, so that
    // translation sees only the fixed texts.
    TranslateForm(this);
    ImportDBLabel->setText(info.Description);
    AbbruchButton->setEnabled(false);
    // A target of Kind 1 has no path to look up and gets a fixed text; RunImport turns the same
    // kind into parent 0.
    ParentEntryLabel->setText(parent.Kind == 1 ? Message100 : DatabaseManager.GetEntryPath(info.ServerID, parent.EntID));
    CopyDocsCBClick();
    DocCopyOrdnerEdit->setText(DefaultImportCopyFolder(info.DefaultDataDir));
    // Needs the path and status labels to exist already, as it fills both and reads the folder's
    // database file at once.
    SetImportFolder(Optionen.ImportPath);
    // The width is at least 560: a hint of 480 becomes 560, a hint of 700 stays 700.
    resize(qMax(560, sizeHint().width()), sizeHint().height());
}

// Changes of the import folder go through here, so the member, the path shown and the status line
// below it stay in step.
void TImportForm::SetImportFolder(const QString& folder)
{
    m_importFolder = folder;
    ImportPathLabel->setText(folder);
    CheckImportFolder();
}

// Only informs the user: it shows the description of the database found or the reason why there is
// none. It does not block Start, which looks for the file again itself.
void TImportForm::CheckImportFolder()
{
    const QString file = PathJoin(m_importFolder, QStringLiteral("KartovP.krt"));
    if (m_importFolder.isEmpty() || !QFileInfo(file).isFile()) {
        ImportPathStatusLabel->setText(Message35);
        return;
    }
    // A damaged or foreign file says so here; it must not keep the dialog from opening.
    try {
        TDBIniDaten ini;
        // A false answer from ReadDBIni gives Message53, an exception gives its own text; only a
        // successful read shows the description.
        ImportPathStatusLabel->setText(ReadDBIni(file, DatabasePassword(), ini) ? FormatMessage(Message99, ini.DBDesc)
                                                                               : Message53);
    } catch (const std::exception& e) {
        ImportPathStatusLabel->setText(QString::fromUtf8(e.what()));
    }
}

void TImportForm::ImportOrdnerWaehlenButtonClick()
{
    const QString folder = ChooseFolder(m_importFolder, Message98);
    // An empty answer means the choice was cancelled, and the previous folder stays.
    if (!folder.isEmpty())
        SetImportFolder(folder);
}

void TImportForm::DocCopyOrdnerWaehlenButtonClick()
{
    const QString folder = ChooseFolder(DocCopyOrdnerEdit->text().trimmed(), QString());
    if (!folder.isEmpty())
        DocCopyOrdnerEdit->setText(folder);
}

// Keeps the folder row usable only while copying is ticked. The text stays in the disabled edit,
// so ticking the box again brings the same folder back.
void TImportForm::CopyDocsCBClick()
{
    const bool copy = CopyDocsCB->isChecked();
    Label6->setEnabled(copy);
    DocCopyOrdnerWaehlenButton->setEnabled(copy);
    DocCopyOrdnerEdit->setEnabled(copy);
}

void TImportForm::SetStatus(const QString& text)
{
    StatusLabel->setText(text);
    // The status label wraps, so a longer text can need more height than the window has so far.
    GrowToFitText(this);
    emit StatusChanged(text);
}

// All checks come before the dialog is locked, so a refusal only shows a message and leaves
// everything usable. After a complete run Start and the options stay disabled; after a failed one
// they open again for another try.
void TImportForm::StartButtonClick()
{
    // Looked up again at the click, because a medium may have been removed since the folder was
    // chosen.
    const QString dbFile = PathJoin(m_importFolder, QStringLiteral("KartovP.krt"));
    if (m_importFolder.isEmpty() || !QFileInfo(dbFile).isFile()) {
        ShowMessage(this, Message11);
        return;
    }
    QString copyFolder;
    if (CopyDocsCB->isChecked()) {
        copyFolder = DocCopyOrdnerEdit->text().trimmed();
        // An existing target folder must hold no files, so the copy is not mixed with other
        // documents. A folder that does not exist yet passes this test and is created below.
        if (QFileInfo(copyFolder).isDir() && FileCount(PathJoin(copyFolder, QStringLiteral("*.*"))) > 0) {
            ShowMessage(this, Message102);
            return;
        }
        // Never a folder relative to wherever the program was started.
        if (copyFolder.isEmpty() || QDir::isRelativePath(copyFolder)
            || (!QFileInfo(copyFolder).isDir() && !QDir().mkpath(copyFolder))) {
            // Reached for an empty path, a relative one such as "Import/neu", or an absolute one
            // that cannot be created. mkpath is tried last, and only for an absolute path that is
            // no folder yet; it also makes missing parents.
            ShowMessage(this, Message104);
            return;
        }
    }
    if (!DatabaseManager.GetDatabase(ServerInfo.ServerID)) {
        ShowMessage(this, FormatMessage(Message36, ServerInfo.DBFile));
        return;
    }

    // Events are handled during the run, so without this lock a second click on Start could begin
    // another import inside the first.
    StartButton->setEnabled(false);
    SchliessenButton->setEnabled(false);
    Panel1->setEnabled(false);
    PushCursor(Qt::BusyCursor);
    // A cancelled run leaves the flag set; without the reset the next try would stop at its first
    // progress call.
    AbortFlag = false;
    // From here until it is cleared, reject and closeEvent refuse to close the window.
    m_running = true;
    QString failure;
    // The exception is only noted here, so the cursor, m_running and the buttons are restored in
    // one place for success and failure alike.
    try {
        RunImport(dbFile, copyFolder);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    m_running = false;
    PopCursor();
    SchliessenButton->setEnabled(true);
    AbbruchButton->setEnabled(false);
    if (!failure.isEmpty()) {
        SetStatus(failure);
        StartButton->setEnabled(true);
        Panel1->setEnabled(true);
    }
}

// dbFile is taken by value because it is redirected to the copied file when the folder is copied
// first.
void TImportForm::RunImport(QString dbFile, const QString& copyFolder)
{
    // A failed run can be started again, and its link notes must not appear twice.
    m_linksNotCopied.clear();
    if (!copyFolder.isEmpty()) {
        SetStatus(Message101);
        // The copy can be cancelled from here on: the button is the run's only way out.
        AbbruchButton->setEnabled(true);
        bool aborted = false;
        // A medium is anybody's: a link on it may lead to any file of the user (a key, a
        // mailbox), so links are neither followed nor copied; each gets a line of its own.
        QStringList links;
        // The callback lets pending clicks through and then answers whether to go on, so a click
        // on the cancel button takes effect at the next progress call. links receives the links
        // that were left out.
        const int result = ShellCopyFiles(aborted, {PathJoin(m_importFolder, QStringLiteral("*.*"))}, {copyFolder},
                                          false, true, Message101, [this](const QString&, const QString&, int, int) {
                                              PumpEvents();
                                              return !AbortFlag;
                                          },
                                          &links);
        for (const QString& link : links)
            m_linksNotCopied << FormatMessage(LinkNotCopiedText, QFileInfo(link).fileName());
        // Thrown before ImportData is called, so a failed or cancelled copy adds nothing to the
        // database.
        if (result != 0 || aborted)
            throw EAbbruch(Message103);
        // The import then reads the copied database file and no longer the one in the import
        // folder.
        dbFile = PathJoin(copyFolder, QStringLiteral("KartovP.krt"));
    }
    // Needed for a run without copying, where the button is still disabled at this point.
    AbbruchButton->setEnabled(true);
    // Built on the same flag the copy checks, so one cancel button serves both phases.
    TFlagProgress progress(AbortFlag);
    // Kind 1 imports at the top with parent 0; another target with EntID 57 gives parent 57.
    const int32_t parentID = TargetEntry.Kind == 1 ? 0 : TargetEntry.EntID;
    const TImportResult result = DatabaseManager.ImportData(ServerInfo.ServerID, dbFile, parentID,
                                                            [this](const QString& text) { SetStatus(text); }, progress);
    // Optional, and called before the final status and messages. An exception from ImportData
    // skips it.
    if (ImportDone)
        ImportDone(ServerInfo, TargetEntry);
    SetStatus(Message45);
    // Links left on the medium and rows that could not be taken over, told once; repeated
    // assignments stay silent.
    QStringList notes = m_linksNotCopied;
    // Link notes come first, then the summary: two skipped links and a summary make one message
    // box with three entries. Without notes no box appears.
    const QString warnings = ImportWarningSummary(result);
    if (!warnings.isEmpty())
        notes << warnings;
    if (!notes.isEmpty())
        ShowMessage(this, notes.join(u'\n'));
}

// Only sets the flag; the run itself stops when it next looks at it.
void TImportForm::AbbruchButtonClick() { AbortFlag = true; }

// Also reached by Escape and the close button. During a run it does nothing, because RunImport
// still uses this window and its flag.
void TImportForm::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

void TImportForm::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // An ignored close event keeps the window open until the run has ended.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
