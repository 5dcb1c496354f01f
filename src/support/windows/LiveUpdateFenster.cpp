/*
 * Runs the live update dialog: it checks that the server answers, fetches the version file, asks
 * the user and downloads what is newer. StartButtonClick drives the whole run, and the lines
 * fetched by FetchVersionFile serve both the decision and the entry lookup in DownloadFile.
 * Failures and refusals travel as exceptions to RunFailed, which undoes a finished program
 * download and shows the reason. Running tells reject whether closing means cancelling.
 * RestartNeeded records that a new program is waiting in the program folder.
 */
#include "support/windows/LiveUpdateFenster.h"
#include "dialogs/DialogParts.h"

#include "common/Messages.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "common/TranslateForm.h"
#include "common/Typen.h"
#include "support/HelpArchive.h"
#include "support/LiveUpdateVersions.h"
#include "support/UpdateScript.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Re-enables the buttons however the run ends.
struct TRunButtons {
    TLiveUpdateForm* Form;
    // Runs while an exception unwinds, thus before the handler calls RunFailed, which enables
    // StartButton itself.
    ~TRunButtons()
    {
        Form->Running = false;
        Form->AbbruchButton->setEnabled(false);
        Form->SchliessenButton->setEnabled(true);
    }
};

} // namespace

TLiveUpdateForm::TLiveUpdateForm(QWidget* owner, TUpdateServer server) : QDialog(owner)
{
    setObjectName(QStringLiteral("LiveUpdateForm"));
    setWindowTitle(QStringLiteral("Live - Update"));

    HilfeLabel = Named(new QLabel(QStringLiteral("Mit dem Live-Update prüfen Sie, ob eine neuere Programmversion oder "
                                                 "Hilfe vorliegt, und laden sie herunter."),
                                  this),
                       "HilfeLabel");
    HilfeLabel->setWordWrap(true);
    StatusLabel = Named(new QLabel(this), "StatusLabel");
    StatusLabel->setMinimumWidth(360);
    StartButton = Named(new QPushButton(QStringLiteral("Start"), this), "StartButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbruch"), this), "AbbruchButton");
    SchliessenButton = Named(new QPushButton(QStringLiteral("Schließen"), this), "SchliessenButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    Button1 = Named(new QPushButton(QStringLiteral("Ping"), this), "Button1");
    Button1->hide();
    StartButton->setDefault(true);

    HttpCli1 = new TUpdateClient(std::move(server), this);
    HttpCli1->setObjectName(QStringLiteral("HttpCli1"));
    // server has been moved into the client, so its address is read back from there.
    Ping.Host = HttpCli1->Server().VersionFile.host();
    // 443 applies when the address names no port.
    Ping.Port = quint16(HttpCli1->Server().VersionFile.port(443));
    DecimalSeparator = QLocale::system().decimalPoint().front();
    ProgramFolder = AppDir;

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StartButton);
    buttons->addWidget(AbbruchButton);
    buttons->addWidget(SchliessenButton);
    buttons->addWidget(HilfeButton);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HilfeLabel);
    layout->addSpacing(8);
    layout->addWidget(StatusLabel);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Ask and Inform are replaceable members, and the run talks to the user only through them and
    // StatusLabel. Inform reads the window title at each call, so it follows a title set later.
    Ask = [this](const QString& caption, const QString& text) {
        return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    Inform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };

    connect(StartButton, &QPushButton::clicked, this, &TLiveUpdateForm::StartButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &TLiveUpdateForm::AbbruchButtonClick);
    // The signal reaches the override of reject below, so this button, Escape and the close box
    // share one path.
    connect(SchliessenButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, [this] { emit HelpRequested(QString(), objectName()); });
    connect(Button1, &QPushButton::clicked, this, &TLiveUpdateForm::Button1Click);
    connect(HttpCli1, &TUpdateClient::DocData, this, &TLiveUpdateForm::HttpCli1DocData);
    // Comes last because it works on the widgets created above.
    FormCreate();
}

void TLiveUpdateForm::FormCreate()
{
    TranslateForm(this);
    Lines.clear();
    AbbruchButton->setEnabled(false);
    RestartNeeded = false;
}

bool TLiveUpdateForm::Online() const { return PingReplies(Ping.Host, Ping.Port, Ping.TimeoutMs) == 1; }

void TLiveUpdateForm::Button1Click() { Inform(QString::number(PingReplies(Ping.Host, Ping.Port, Ping.TimeoutMs))); }

void TLiveUpdateForm::FetchVersionFile()
{
    // Emptied first, so that a fetch that throws leaves no lines of an earlier run behind.
    Lines.clear();
    StatusLabel->setText(Message116);
    // Its signature is checked before any value of it is read.
    Lines = VersionFileLines(HttpCli1->GetSigned(HttpCli1->Server().VersionFile, HttpCli1->Server().VersionFileCap));
    StatusLabel->clear();
}

void TLiveUpdateForm::DownloadFile(const QString& name, const QString& file, qint64 cap, const QString& status,
                                   const std::function<QString(const QString&)>& check)
{
    // The same name selects the entry and the download address. Without a valid entry the method
    // throws before anything is requested.
    const std::optional<TFileEntry> entry = FileEntry(Lines, name);
    if (!entry)
        throw EFehler(QStringLiteral("The version file names no size and SHA-256 for %1").arg(name));
    StatusLabel->setText(status);
    HttpCli1->Download(HttpCli1->DownloadUrl(name), file, *entry, cap, check);
    // Reached only on success; after an exception RunFailed replaces the status text.
    StatusLabel->clear();
}

void TLiveUpdateForm::StartButtonClick()
{
    // Tested before any button changes, so this early return has nothing to restore.
    if (!Online()) {
        Inform(Message176);
        return;
    }
    StartButton->setEnabled(false);
    SchliessenButton->setEnabled(false);
    AbbruchButton->setEnabled(true);
    // AbbruchButtonClick leaves an abort on the client; it is cleared before a new run begins.
    HttpCli1->ClearAbort();
    try {
        // Declared inside the try block so that every way out, including the plain return below,
        // resets Running and the buttons.
        TRunButtons restore{this};
        Running = true;
        FetchVersionFile();
        const QString language = Optionen.Language;
        const QString helpKey = QStringLiteral("Help_") + language;
        // "0" is a whole number, so LocalHelpVersion answers 0 and not its fallback 1; a remote
        // help version of 1 then already counts as newer.
        QString localHelp = QStringLiteral("0");
        LiveUpdateValue(helpKey, localHelp, false);
        const TUpdateOffer offer = DecideUpdate(Lines, language, localHelp, DecimalSeparator);
        if (!offer.ProgramNewer && !offer.HelpNewer) {
            Inform(Message115);
            return;
        }
        // No and Cancel leave by an exception too, so the reason ends up in StatusLabel.
        if (Ask(MsgDlgConfirm, Message126) != QMessageBox::Yes)
            throw EAbbruch(Message15);
        const QString folder = QDir(ProgramFolder).absolutePath() + u'/';
        if (offer.ProgramNewer) {
            // Looked up under ExeFileName but stored under the name the update script expects
            // beside the program, which leaves the running program's file alone.
            const QString program = folder + QLatin1String(DownloadedProgramName);
            DownloadFile(QString::fromLatin1(ExeFileName), program, HttpCli1->Server().ProgramCap, Message117);
            // Sets rwxr-xr-x: the update script starts this file directly, which needs the execute
            // right.
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            // Set only after the download has succeeded. If the help download then fails,
            // RunFailed knows that there is a program to remove.
            RestartNeeded = true;
        }
        if (offer.HelpNewer) {
            const QString name = helpKey + QStringLiteral(".zip");
            // A help archive must open and hold its index page before it replaces the old one.
            DownloadFile(name, folder + name, HttpCli1->Server().HelpCap, Message127, [name](const QString& part) {
                // Works on the file handed in as part. An empty string means it is accepted; any
                // other text is the reason for refusing it.
                THelpArchive archive;
                QByteArray page;
                return archive.Read(part, QStringLiteral("index.htm"), page) == THelpRead::Ok
                           ? QString()
                           : QStringLiteral("%1 holds no help pages").arg(name);
            });
        }
        // Recorded after the downloads, so a failed run leaves the old number in place and the
        // help is offered again next time.
        QString written = QString::number(offer.RemoteHelp);
        LiveUpdateValue(helpKey, written, true);
        Inform(RestartNeeded ? Message146 : Message177);
        // Running is still true here, so reject would only abort; done closes the window directly.
        done(QDialog::Accepted);
    } catch (const EKartovia& e) {
        RunFailed(e.message());
    } catch (const std::exception& e) {
        RunFailed(QString::fromUtf8(e.what()));
    }
}

void TLiveUpdateForm::RunFailed(const QString& reason)
{
    // A program that came before the run failed or was cancelled is not left for a restart.
    if (RestartNeeded) {
        // Covers a help download that failed after the program had arrived: both are fetched again
        // in the next run.
        QFile::remove(QDir(ProgramFolder).absolutePath() + u'/' + QLatin1String(DownloadedProgramName));
        RestartNeeded = false;
    }
    StartButton->setEnabled(true);
    StatusLabel->setText(reason);
}

void TLiveUpdateForm::AbbruchButtonClick() { HttpCli1->Abort(); }

void TLiveUpdateForm::reject()
{
    // Escape and the close box cancel a running check or download as the cancel button does;
    // the window stays open to show that it was cancelled.
    if (Running) {
        // StartButtonClick is still on the stack while Running is true, so the window must not
        // close underneath it.
        AbbruchButtonClick();
        return;
    }
    QDialog::reject();
}

void TLiveUpdateForm::HttpCli1DocData(qint64 received, qint64 contentLength, qint64 blockSize)
{
    // Without an announced length this shows the size of the latest block followed by Message128,
    // not a running total.
    StatusLabel->setText(ProgressText(received, contentLength, blockSize, Message128));
}
