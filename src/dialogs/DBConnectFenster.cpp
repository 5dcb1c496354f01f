/*
 * Lets the user browse to a folder and enables OK only while a database has been found in it. Each
 * focus change in the tree expands the path, tries the possible file names through Probe and hands
 * the outcome to ShowFound, which sets status, description and button together. DBFileName carries
 * the matching file from the probe to OKButtonClick, which reads it a second time and leaves the
 * result in ServerInfo before the dialog closes.
 */
#include "dialogs/DBConnectFenster.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "common/StartupGlobals.h"
#include "common/TranslateForm.h"
#include "database/ServerInfo.h"
#include "dialogs/DialogParts.h"
#include "dialogs/FolderTree.h"
#include "dialogs/ShowMessage.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDBConnectForm::TDBConnectForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DBConnectForm"));
    setWindowTitle(QStringLiteral("Datenbank öffnen"));
    ShowError = [this](const QString& text) { ::ShowMessage(this, text); };

    HilfeLabel = Named(new QLabel(QStringLiteral("Wählen Sie den Ordner, in dem die Datenbank liegt. Wird dort eine "
                                                 "Datenbank gefunden, können Sie sie öffnen.")),
                       "HilfeLabel");
    QFrame* panel = HelpPanel(this, HilfeLabel);
    DirBaum = Named(new TFolderTree(this), "DirBaum");
    OrdnerLabel = Named(new QLabel(QStringLiteral("Ordner:"), this), "OrdnerLabel");
    OrdnerNameLabel = Named(new QLabel(this), "OrdnerNameLabel");
    StatusLabel = Named(new QLabel(QStringLiteral("Status:"), this), "StatusLabel");
    StatusNameLabel = Named(new QLabel(this), "StatusNameLabel");
    DBLabel = Named(new QLabel(QStringLiteral("Datenbank:"), this), "DBLabel");
    DBNameLabel = Named(new QLabel(QStringLiteral("???"), this), "DBNameLabel");
    OrdnerNameLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OKButton = Named(new QPushButton(QStringLiteral("Öffnen"), this), "OKButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    OKButton->setDefault(true);
    OKButton->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(OrdnerLabel, 0, 0);
    grid->addWidget(OrdnerNameLabel, 0, 1);
    grid->addWidget(StatusLabel, 1, 0);
    grid->addWidget(StatusNameLabel, 1, 1);
    grid->addWidget(DBLabel, 2, 0);
    grid->addWidget(DBNameLabel, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = ButtonRow({OKButton, AbbruchButton, HilfeButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(DirBaum, 1);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(520, 560);

    connect(DirBaum, &TFolderTree::FocusChanged, this, &TDBConnectForm::DirBaumFocusChanged);
    connect(OKButton, &QPushButton::clicked, this, &TDBConnectForm::OKButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, [this] { emit HelpRequested(QString(), objectName()); });

    TranslateForm(this);
    // Gives the dialog a defined state, with OK disabled, before browsing starts; a focus change
    // raised by BrowseTo then replaces it with the outcome for the start folder. The signal is
    // already connected at this point.
    ShowFound(false, QString());
    DirBaum->BrowseTo(DesktopDir.isEmpty() ? QDir::homePath() : DesktopDir);
}

// The callback captures this and looks at ShowError when it is called, so a handler assigned later
// is still used and an empty one just drops the message. It must not outlive the dialog.
TErrorPrompt TDBConnectForm::Prompt() const
{
    return [this](const QString& text) {
        if (ShowError)
            ShowError(text);
    };
}

bool TDBConnectForm::Probe(TServerInfo& info)
{
    if (FolderPath.isEmpty())
        return false;
    const TErrorPrompt prompt = Prompt();
    // The order decides: in a folder with both files Kartov.krt wins and KartovP.krt is not tried.
    // DBFileName is set before each attempt, so on success it names the file that info describes.
    for (const char* name : {"Kartov.krt", "KartovP.krt"}) {
        DBFileName = PathJoin(FolderPath, QString::fromLatin1(name));
        if (BuildServerInfo(DBFileName, info, prompt))
            return true;
    }
    return false;
}

void TDBConnectForm::ShowFound(bool found, const QString& description)
{
    StatusNameLabel->setText(found ? Message53 : Message52);
    QPalette pal = StatusNameLabel->palette();
    pal.setColor(QPalette::WindowText, found ? QColor(0, 128, 0) : QColor(255, 0, 0));
    StatusNameLabel->setPalette(pal);
    DBNameLabel->setText(found ? description : QStringLiteral("???"));
    OKButton->setEnabled(found);
}

void TDBConnectForm::DirBaumFocusChanged()
{
    FolderPath = ExpandPath(DirBaum->SelectedPath());
    OrdnerNameLabel->setText(FolderPath);
    // Cleared before the probe, because Probe returns early on an empty folder and the previous
    // folder's file would otherwise still be there for OKButtonClick.
    DBFileName.clear();
    TServerInfo info;
    const bool found = Probe(info);
    ShowFound(found, info.Description);
}

void TDBConnectForm::OKButtonClick()
{
    // The file may have gone or changed since it was found: OK only for a database read now.
    TServerInfo info;
    const bool found = !DBFileName.isEmpty() && BuildServerInfo(DBFileName, info, Prompt());
    if (!found) {
        // The dialog stays open with OK disabled until another focus change finds a database.
        ShowFound(false, QString());
        return;
    }
    // Written only on success, so a cancelled dialog leaves ServerInfo at its initial value.
    ServerInfo = info;
    accept();
}
