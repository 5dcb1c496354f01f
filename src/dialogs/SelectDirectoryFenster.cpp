/*
 * Lets the user pick a folder from a tree and create new ones there. SelectDirectory opens the
 * form at a start folder and returns the path that OKButtonClick accepted. The tree's focus drives
 * both buttons, and the selected path is read from the tree whenever it is needed, so no second
 * copy can go stale.
 */
#include "dialogs/SelectDirectoryFenster.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"
#include "dialogs/FolderTree.h"
#include "dialogs/NeuerOrdnerFenster.h"
#include "dialogs/ShowMessage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// The text is read while the form still exists; its OK handler has already trimmed and checked it.
QString AskNewFolderNameWithDialog(QWidget* parent, const QString& parentDir)
{
    TNeuerOrdnerForm form(parent, parentDir);
    return form.exec() == QDialog::Accepted ? form.NameEdit->text() : QString();
}

TSelDirForm::TSelDirForm(QWidget* owner, const QString& existsMessage, const QString& mustNotExistName,
                         const QString& requiredServer)
    : QDialog(owner), ExistsMessage(existsMessage), MustNotExistName(mustNotExistName),
      RequiredServer(requiredServer), ShowMessage(&::ShowMessage), AskNewFolderName(&AskNewFolderNameWithDialog)
{
    setObjectName(QStringLiteral("SelDirForm"));
    setWindowTitle(QStringLiteral("Ordner auswählen"));

    Toolbar = Named(new QFrame(this), "Toolbar");
    NewFolderButton = Named(new QToolButton(Toolbar), "NewFolderButton");
    NewFolderButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    NewFolderButton->setToolTip(QStringLiteral("Neuen Ordner erstellen"));
    NewFolderButton->setAutoRaise(true);
    auto* toolbarLayout = new QHBoxLayout(Toolbar);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    toolbarLayout->addWidget(NewFolderButton);
    toolbarLayout->addStretch(1);

    DirBaum = new TFolderTree(this);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    AbbrechenButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbrechenButton");
    OKButton->setDefault(true);

    auto* buttons = ButtonRow({OKButton, AbbrechenButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar);
    layout->addWidget(DirBaum, 1);
    layout->addLayout(buttons);

    connect(DirBaum, &TFolderTree::FocusChanged, this, &TSelDirForm::DirBaumFocusChanged);
    connect(OKButton, &QPushButton::clicked, this, &TSelDirForm::OKButtonClick);
    connect(AbbrechenButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(NewFolderButton, &QToolButton::clicked, this, &TSelDirForm::NewFolderButtonClick);

    TranslateForm(this);
    // Uses the owner's screen, or the primary one without an owner. A height of 1080 gives 756;
    // with no screen at all it is 600.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const int height = screen ? qRound(screen->geometry().height() * 0.7) : 600;
    resize(qMax(360, sizeHint().width()), height);
    DirBaum->setFocus();
    // Sets the buttons for the initial state, without waiting for the tree to report a change.
    DirBaumFocusChanged();
}

QString TSelDirForm::SelectedPath() const { return DirBaum->SelectedPath(); }

void TSelDirForm::DirBaumFocusChanged()
{
    const bool chosen = !SelectedPath().isEmpty();
    OKButton->setEnabled(chosen);
    NewFolderButton->setEnabled(chosen);
}

// Each failed check returns before accept, so the form stays open for another choice.
void TSelDirForm::OKButtonClick()
{
    const QString folder = SelectedPath();
    // OK is disabled without a selection, but this method is public and can be called directly.
    if (folder.isEmpty())
        return;
    if (!MustNotExistName.isEmpty() && QFileInfo::exists(PathJoin(folder, MustNotExistName))) {
        ShowMessage(this, ExistsMessage);
        return;
    }
    // Computer names are compared without regard to case: SERVER01 matches server01.
    if (!RequiredServer.isEmpty()
        && ServerNameOfPath(folder).compare(RequiredServer, Qt::CaseInsensitive) != 0) {
        ShowMessage(this, FormatMessage(Message56, RequiredServer));
        return;
    }
    accept();
}

void TSelDirForm::NewFolderButtonClick()
{
    const QString parentDir = SelectedPath();
    if (parentDir.isEmpty())
        return;
    const QString name = AskNewFolderName(this, parentDir);
    if (name.isEmpty())
        return;
    const QString folder = PathJoin(parentDir, name);
    // Creates one level only and fails if the name has been taken since the dialog checked it. The
    // process umask reduces the 0777.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
        // The user asked for the folder: say why there is none.
        ShowMessage(this, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // The parent is read again first, so that the tree can contain the new folder when BrowseTo
    // looks for it.
    DirBaum->Refresh(parentDir);
    DirBaum->BrowseTo(folder);
}

QString SelectDirectory(const QString& InitialDir, const QString& Caption, const QString& ExistsMessage,
                        const QString& MustNotExistName, const QString& RequiredServer)
{
    // activeWindow may be null, in which case the form has no owner and is sized by the primary
    // screen.
    TSelDirForm form(QApplication::activeWindow(), ExistsMessage, MustNotExistName, RequiredServer);
    if (!Caption.isEmpty())
        form.setWindowTitle(Caption);
    form.DirBaum->BrowseTo(InitialDir.isEmpty() ? QDir::homePath() : InitialDir);
    if (form.exec() != QDialog::Accepted)
        return QString();
    // The path comes from the tree, so it has to be fetched before the form is destroyed on
    // return.
    return form.SelectedPath();
}
