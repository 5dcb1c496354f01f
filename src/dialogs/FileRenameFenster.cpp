/*
 * Asks for a new file name and turns it into a full path without touching the disk itself.
 * CheckNewFileName finds the first reason against a name and RenameRefusalText words it.
 * OKButtonClick uses both, and only a name without a refusal sets NewPath and accepts the dialog;
 * otherwise the window stays open for another try.
 */
#include "dialogs/FileRenameFenster.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/MultiLanguage.h"
#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"
#include "dialogs/DialogText.h"
#include "dialogs/ShowMessage.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TRenameRefusal CheckNewFileName(const QString& folder, const QString& name)
{
    // The same trimming as in OKButtonClick, so the path checked here is the one that ends up in
    // NewPath.
    const QString trimmed = TrimControls(name);
    if (trimmed.isEmpty())
        return TRenameRefusal::Empty;
    if (!IsValidFileName(trimmed))
        return TRenameRefusal::InvalidChars;
    // Plain joining, hence the need for the closing slash: "/a/" and "x.pdf" give "/a/x.pdf",
    // while "/a" would give "/ax.pdf".
    const QString path = folder + trimmed;
    if (PathTooLong(path))
        return TRenameRefusal::TooLong;
    // lstat: a link whose target is gone still holds the name.
    const QFileInfo target(path);
    // The unchanged old name is refused here too as long as its file exists. exists() follows
    // links, so a dangling one needs the second test.
    if (target.exists() || target.isSymLink())
        return TRenameRefusal::Exists;
    return TRenameRefusal::None;
}

QString RenameRefusalText(TRenameRefusal refusal)
{
    // There is no default branch, so compilers that check enum switches can point out a reason
    // added later without a text.
    switch (refusal) {
    case TRenameRefusal::None:
        break;
    case TRenameRefusal::Empty:
        return Message167;
    case TRenameRefusal::InvalidChars:
        return Message168;
    case TRenameRefusal::TooLong:
        return Message170;
    case TRenameRefusal::Exists:
        return Message169;
    }
    return {};
}

TFileRenameForm::TFileRenameForm(QWidget* owner, const QString& folder, const QString& oldName)
    : QDialog(owner), Folder(folder)
{
    setObjectName(QStringLiteral("FileRenameForm"));
    setWindowTitle(QStringLiteral("Datei umbenennen"));

    HilfeLabel = Named(new QLabel(QStringLiteral("Bitte geben Sie den neuen Dateinamen ein. Dies ist der Name der Datei "
                                                 "auf dem Datenträger, nicht die Dokumentbeschreibung. Achten Sie auf "
                                                 "den Dateityp.")),
                       "HilfeLabel");
    QFrame* panel = HelpPanel(this, HilfeLabel);

    Label3 = Named(new QLabel(QStringLiteral("Ordner:"), this), "Label3");
    OrdnerLabel = Named(new QLabel(this), "OrdnerLabel");
    OrdnerLabel->setMinimumWidth(300);
    OrdnerLabel->setToolTip(folder);
    Label4 = Named(new QLabel(QStringLiteral("Alter Name:"), this), "Label4");
    DateiAltLabel = Named(new QLabel(oldName, this), "DateiAltLabel");
    Label1 = Named(new QLabel(QStringLiteral("Neuer Name:"), this), "Label1");
    NameEdit = Named(new QLineEdit(oldName, this), "NameEdit");
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    HilfeButton = Named(new QPushButton(QStringLiteral("Hilfe"), this), "HilfeButton");
    OKButton->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(OrdnerLabel, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(DateiAltLabel, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(NameEdit, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = ButtonRow({OKButton, AbbruchButton, HilfeButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The member hides the free function of the same name within the class, so the leading colons
    // are needed.
    ShowMessage = &::ShowMessage;
    connect(OKButton, &QPushButton::clicked, this, &TFileRenameForm::OKButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeButton, &QPushButton::clicked, this, [this] { emit HelpRequested(QString(), objectName()); });

    TranslateForm(this);
    // The label's width is still provisional before the window is laid out; resizeEvent repeats
    // the call with the real one.
    ShowFolder();
    NameEdit->selectAll();
    NameEdit->setFocus();
}

void TFileRenameForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ShowFolder();
}

void TFileRenameForm::ShowFolder()
{
    // Always shortens from Folder, never from the label's text, so a widened window shows more of
    // the path again.
    OrdnerLabel->setText(MinimizeName(Folder, OrdnerLabel->fontMetrics(), OrdnerLabel->width()));
}

void TFileRenameForm::OKButtonClick()
{
    const QString name = TrimControls(NameEdit->text());
    const TRenameRefusal refusal = CheckNewFileName(Folder, name);
    if (refusal != TRenameRefusal::None) {
        // Without a message function the refusal is silent, but the name is still not accepted.
        if (ShowMessage)
            ShowMessage(this, RenameRefusalText(refusal));
        return; // the window stays open
    }
    // Set before accept(), because the caller may read it as soon as the dialog ends.
    NewPath = Folder + name;
    accept();
}
