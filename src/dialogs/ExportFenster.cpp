/*
 * Runs the export of marked categories and their documents from one database into a target folder.
 * The constructor builds and translates the form, then fills in the defaults; StartButtonClick
 * checks the target, locks the input and calls RunExport, which hands the work to
 * DatabaseManager.ExportData. Cancelling goes through AbortFlag, which the export sees through its
 * progress object, while m_running keeps the window open until the run has ended. A run that ends
 * in an exception has its files removed by DeleteCreatedFiles, and its reason goes to the status
 * line and the protocol.
 */
#include "dialogs/ExportFenster.h"
#include "dialogs/DialogParts.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "common/TranslateForm.h"
#include "database/DBManager.h"
#include "database/Progress.h"
#include "dialogs/DatedFolderName.h"
#include "dialogs/ProtokollFenster.h"
#include "dialogs/RadioGroup.h"
#include "dialogs/SelectDirectoryFenster.h"
#include "dialogs/ShowMessage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folder fields take whole paths: a path cut at a shorter limit names another folder.
constexpr int kFolderLength = 4096;

const QString kFolderNotCreated = QStringLiteral("Das Verzeichnis kann nicht erstellt werden");

} // namespace

// Answers why a picture cannot serve as logo; an empty text means it is accepted. A file whose
// size cannot be determined is refused with the reader's own reason, or a general sentence when
// the reader gives none. Both limits are inclusive: a height of 30 passes, 31 is refused.
QString LogoRefusal(const QString& file)
{
    QImageReader reader(file);
    const QSize size = reader.size();
    if (!size.isValid()) {
        const QString reason = reader.errorString();
        return reason.isEmpty() ? QStringLiteral("%1 ist kein lesbares Bild").arg(file) : reason;
    }
    if (size.width() > MaxLogoWidth || size.height() > 30)
        return QString(Message160).replace(QLatin1String("%d"), QString::number(MaxLogoWidth));
    return QString();
}

// The order matters: the widgets and their object names must exist before TranslateForm, and the
// values for this particular export come after it. The member ShowMessage hides the free function
// of the same name, hence the :: in the initializer.
TExportForm::TExportForm(QWidget* owner, const TServerInfo& info, const QString& title, bool cdExport,
                         const QString& markedText)
    : QDialog(owner), ServerInfo(info), ShowMessage(&::ShowMessage)
{
    setObjectName(QStringLiteral("ExportForm"));
    setWindowTitle(QStringLiteral("Export"));
    // The choosers and the protocol window are held as replaceable functions, so the click
    // handlers never open a window directly. An empty answer from either chooser means that
    // nothing was chosen.
    ChooseFolder = [](const QString& initial, const QString& caption) {
        return SelectDirectory(initial, caption, QString(), QString(), QString());
    };
    ChooseLogoFile = [this] {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        return QFileDialog::getOpenFileName(this, QString(), pictures, QStringLiteral("Bitmaps (*.bmp)"));
    };
    ShowProtocolWindow = [this](const QStringList& lines) { ShowProtocol(this, lines); };

    HilfeLabel = Named(new QLabel(QStringLiteral("Exportieren Sie die markierten Kategorien mit ihren Dokumenten in "
                                                 "einen Ordner, zum Beispiel für eine CD."),
                                  this),
                       "HilfeLabel");
    HilfeLabel->setWordWrap(true);
    HilfeLabel->setAlignment(Qt::AlignCenter);

    ExportDBGB = Named(new QGroupBox(QStringLiteral("Datenbank"), this), "ExportDBGB");
    ExportDBLabel = Named(new QLabel(ExportDBGB), "ExportDBLabel");
    EntryLabel = Named(new QLabel(ExportDBGB), "EntryLabel");
    EntryLabel->setWordWrap(true);
    auto* dbBox = new QVBoxLayout(ExportDBGB);
    dbBox->addWidget(ExportDBLabel);
    dbBox->addWidget(EntryLabel);

    // Holds every input of the export, so that StartButtonClick can lock and unlock all of it with
    // a single call.
    Panel1 = Named(new QWidget(this), "Panel1");
    KartovGB = Named(new QGroupBox(QStringLiteral("Optionen"), Panel1), "KartovGB");
    WelcheDateienRG = Named(new TRadioGroup(KartovGB), "WelcheDateienRG");
    WelcheDateienRG->setTitle(QStringLiteral("Dokumente"));
    DBNameLabel = Named(new QLabel(QStringLiteral("Name des Exports:"), KartovGB), "DBNameLabel");
    DBNameEdit = Named(new QLineEdit(QStringLiteral("Export"), KartovGB), "DBNameEdit");
    DBNameEdit->setMaxLength(40);
    MitKartovCB = Named(new QCheckBox(QStringLiteral("Kartovia mitliefern"), KartovGB), "MitKartovCB");
    LogoLabel = Named(new QLabel(QStringLiteral("Logo:"), KartovGB), "LogoLabel");
    LogoNameLabel = Named(new QLabel(KartovGB), "LogoNameLabel");
    LogoWaehlenButton = Named(new QPushButton(QStringLiteral("Logo wählen..."), KartovGB), "LogoWaehlenButton");
    EMailLabel = Named(new QLabel(QStringLiteral("E-Mail:"), KartovGB), "EMailLabel");
    EMailEdit = Named(new QLineEdit(KartovGB), "EMailEdit");
    EMailEdit->setMaxLength(150);
    auto* options = new QGridLayout(KartovGB);
    options->addWidget(WelcheDateienRG, 0, 0, 1, 3);
    options->addWidget(DBNameLabel, 1, 0);
    options->addWidget(DBNameEdit, 1, 1, 1, 2);
    options->addWidget(MitKartovCB, 2, 0, 1, 3);
    options->addWidget(LogoLabel, 3, 0);
    options->addWidget(LogoNameLabel, 3, 1);
    options->addWidget(LogoWaehlenButton, 3, 2);
    options->addWidget(EMailLabel, 4, 0);
    options->addWidget(EMailEdit, 4, 1, 1, 2);
    options->setColumnStretch(1, 1);

    ZielDirGB = Named(new QGroupBox(QStringLiteral("Zielordner"), Panel1), "ZielDirGB");
    ExportOrdnerEdit = Named(new QLineEdit(ZielDirGB), "ExportOrdnerEdit");
    ExportOrdnerEdit->setMaxLength(kFolderLength);
    ExportOrdnerWaehlenButton = Named(new QPushButton(QStringLiteral("Wählen..."), ZielDirGB), "ExportOrdnerWaehlenButton");
    auto* target = new QHBoxLayout(ZielDirGB);
    target->addWidget(ExportOrdnerEdit, 1);
    target->addWidget(ExportOrdnerWaehlenButton);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(KartovGB);
    panel->addWidget(ZielDirGB);

    StatusLabel = Named(new QLabel(this), "StatusLabel");
    StatusLabel->setWordWrap(true);
    StartButton = Named(new QPushButton(QStringLiteral("Start"), this), "StartButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    ProtokollButton = Named(new QPushButton(QStringLiteral("Protokoll"), this), "ProtokollButton");
    SchliessenButton = Named(new QPushButton(QStringLiteral("Schliessen"), this), "SchliessenButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    for (QPushButton* b : {StartButton, AbbruchButton, ProtokollButton, SchliessenButton, HilfeButton})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HilfeLabel);
    layout->addWidget(ExportDBGB);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);

    connect(MitKartovCB, &QCheckBox::clicked, this, &TExportForm::MitKartovCBClick);
    connect(ExportOrdnerWaehlenButton, &QPushButton::clicked, this, &TExportForm::ExportOrdnerWaehlenButtonClick);
    connect(LogoWaehlenButton, &QPushButton::clicked, this, &TExportForm::LogoWaehlenButtonClick);
    connect(StartButton, &QPushButton::clicked, this, &TExportForm::StartButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &TExportForm::AbbruchButtonClick);
    connect(ProtokollButton, &QPushButton::clicked, this, &TExportForm::ProtokollButtonClick);
    connect(SchliessenButton, &QPushButton::clicked, this, &TExportForm::reject);
    connect(HilfeButton, &QPushButton::clicked, this,
            [this] { emit HelpRequested(QString(), QStringLiteral("ExportForm")); });

    // The steps of the construction.
    TranslateForm(this);
    // Set after TranslateForm so that the caller's title, and the run-time texts below, are not
    // replaced by a translated caption.
    setWindowTitle(title);
    ProtokollButton->setEnabled(false);
    AbbruchButton->setEnabled(false);
    WelcheDateienRG->SetItems({Option1, Option2});
    // The second option is preselected. RunExport passes the choice on as "index is 0", so only
    // the first option yields true there.
    WelcheDateienRG->SetItemIndex(1);
    MitKartovCB->setChecked(cdExport);
    MitKartovCB->setEnabled(!cdExport);
    // setChecked does not emit clicked, so the dependent fields have to be brought in line by
    // hand.
    MitKartovCBClick();
    ExportDBLabel->setText(info.Description + QStringLiteral(" [") + info.Computer + u']');
    // Needs the checkbox already set, because the suggested name depends on it. The suggestion is
    // made once; ticking the box later leaves the folder field alone.
    ExportOrdnerEdit->setText(DefaultExportFolder());
    EntryLabel->setText(markedText.isEmpty() ? Message105 : markedText);
    resize(qMax(560, sizeHint().width()), sizeHint().height());
}

// With the box ticked, the pattern M/d/yy and 15 March 2004, the first suggestion is
// CD_3_15_2004_1 below the export path; without the tick it is 3_15_2004_1. The number rises until
// a folder of that name does not exist.
QString TExportForm::DefaultExportFolder() const
{
    return DatedFolderName(Optionen.ExportPath, MitKartovCB->isChecked() ? QStringLiteral("CD_") : QString());
}

void TExportForm::MitKartovCBClick()
{
    const bool with = MitKartovCB->isChecked();
    // The casts give the braced list one common element type; with the mixed widget classes it
    // could not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(LogoLabel), static_cast<QWidget*>(LogoWaehlenButton),
                       static_cast<QWidget*>(LogoNameLabel), static_cast<QWidget*>(EMailLabel),
                       static_cast<QWidget*>(EMailEdit)})
        w->setEnabled(with);
    // Each call overwrites the field: ticking brings back the address from the settings, not one
    // typed before, and unticking empties it, so that the export then receives no address.
    EMailEdit->setText(with ? Optionen.EMail : QString());
}

void TExportForm::ExportOrdnerWaehlenButtonClick()
{
    const QString folder = ChooseFolder(ExportOrdnerEdit->text().trimmed(), Message94);
    if (!folder.isEmpty())
        ExportOrdnerEdit->setText(folder);
}

void TExportForm::LogoWaehlenButtonClick()
{
    const QString file = ChooseLogoFile();
    if (file.isEmpty())
        return;
    const QString refusal = LogoRefusal(file);
    if (!refusal.isEmpty()) {
        ShowMessage(this, refusal); // the previous choice stays
        return;
    }
    // The label is also the storage of the choice: StartButtonClick and RunExport read the logo
    // file from its text, so it must hold the full path and nothing decorative.
    LogoNameLabel->setText(QFileInfo(file).absoluteFilePath());
}

void TExportForm::SetStatus(const QString& text)
{
    StatusLabel->setText(text);
    GrowToFitText(this);
    emit StatusChanged(text);
}

void TExportForm::StartButtonClick()
{
    const QString logoFile = LogoNameLabel->text();
    const QString folderText = ExportOrdnerEdit->text();
    // File names are appended to this text directly, so it has to end with a separator. An empty
    // field stays empty, which RunExport refuses.
    const QString folder = folderText.isEmpty() ? QString() : PathJoin(folderText, QString());

    // A target that already holds files is refused; one that does not exist yet passes and is
    // created by RunExport. This and the next check come before the controls are locked, so
    // returning leaves the dialog usable.
    if (QFileInfo(folder).isDir() && FileCount(folder + QStringLiteral("*.*")) > 0) {
        ShowMessage(this, Message10);
        return;
    }
    // The database may have been closed since the dialog opened: there is nothing to export.
    if (!DatabaseManager.GetDatabase(ServerInfo.ServerID)) {
        ShowMessage(this, FormatMessage(Message36, ServerInfo.DBFile));
        return;
    }

    StartButton->setEnabled(false);
    Panel1->setEnabled(false);
    ProtokollButton->setEnabled(false);
    SchliessenButton->setEnabled(false);
    AbbruchButton->setEnabled(true);
    PushCursor(Qt::BusyCursor);
    ProtocolLines.clear();
    // From here on reject and closeEvent refuse to close the window.
    m_running = true;

    // Declared outside the try block: the export adds to the list while it works, and the clean-up
    // needs what was recorded up to the exception.
    QStringList created;
    bool hadErrors = false;
    QString failure;
    try {
        RunExport(folder, created, hadErrors);
        // Errors the export reports through hadErrors still count as a finished run: only the
        // message differs, and the files stay.
        SetStatus(hadErrors ? Message19 : Message18);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        // An empty failure means success below, so an exception without text needs a placeholder.
        if (failure.isEmpty())
            failure = QStringLiteral("?");
    }

    m_running = false;
    PopCursor();
    AbbruchButton->setEnabled(false);
    Panel1->setEnabled(true);
    ProtokollButton->setEnabled(true);
    SchliessenButton->setEnabled(true);
    // Runs after success and failure alike; the folder test covers a target that could not be
    // created.
    if (ShowExportFolder && QFileInfo(folder).isDir())
        ShowExportFolder(folder);

    if (!failure.isEmpty()) {
        ProtocolLines << failure;
        DeleteCreatedFiles(created);
        SetStatus(failure);
        // Start is released again only after a failure. After a finished export it stays disabled.
        StartButton->setEnabled(true);
    }
}

// Throws when the folder is unusable and lets exceptions from the export pass to StartButtonClick.
// created and hadErrors are filled for the caller.
void TExportForm::RunExport(const QString& folder, QStringList& created, bool& hadErrors)
{
    // Never a folder relative to wherever the program was started.
    if (folder.isEmpty() || QDir::isRelativePath(folder) || !QDir().mkpath(folder))
        throw EFehler(kFolderNotCreated);
    // Both stay empty when no collector is set.
    TExportEntries tree;
    TExportDocuments list;
    if (CollectExportData)
        CollectExportData(tree, list);
    // Must be cleared before the export starts, or a cancel from an earlier run would still be in
    // force.
    AbortFlag = false;
    TFlagProgress progress(AbortFlag);
    DatabaseManager.ExportData(ServerInfo.ServerID, folder + QStringLiteral("KartovP.krt"), tree, list,
                               WelcheDateienRG->ItemIndex() == 0, [this](const QString& text) { SetStatus(text); },
                               MitKartovCB->isChecked(), DBNameEdit->text().trimmed(), EMailEdit->text(),
                               LogoNameLabel->text(), progress, ProtocolLines, hadErrors, &created);
}

void TExportForm::DeleteCreatedFiles(const QStringList& created)
{
    // Only what this run made, and only while it is still a plain file.
    bool deleted = false;
    for (const QString& path : created) {
        // lstat does not follow links, so a symbolic link now standing at the path is skipped, as
        // are folders and paths that no longer exist.
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A file that cannot be deleted gets its own protocol line with the system's reason, and
        // the loop goes on with the rest.
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            deleted = true;
        else
            ProtocolLines << Message112 + QStringLiteral(" - (") + path + QStringLiteral(": ")
                                 + QString::fromLocal8Bit(std::strerror(errno)) + u')';
    }
    // One line for the whole clean-up, however many files went. The target folder itself is not
    // removed.
    if (deleted)
        ProtocolLines << Message16;
}

// Only raises the flag; the window is unlocked when the export has returned or thrown.
void TExportForm::AbbruchButtonClick() { AbortFlag = true; }

void TExportForm::ProtokollButtonClick()
{
    if (ShowProtocolWindow)
        ShowProtocolWindow(ProtocolLines);
}

// Reached from the close button and, as in any QDialog, from the Escape key.
void TExportForm::reject()
{
    // A running export cannot be left behind: the window stays until it has ended.
    if (m_running)
        return;
    QDialog::reject();
}

// Ignoring the event is what keeps the window open when it is closed through its frame during a
// run.
void TExportForm::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
