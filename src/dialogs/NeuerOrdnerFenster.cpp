/*
 * Asks for the name of a new folder and accepts only one that could be created below ParentDir.
 * NameEditChange keeps OK disabled while the name is blank; OKButtonClick trims it and lets
 * NewFolderNameRefusal decide. A refusal is shown and the dialog stays open.
 */
#include "dialogs/NeuerOrdnerFenster.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "dialogs/DialogParts.h"
#include "dialogs/ShowMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// Any entry counts, a dangling link included: the new folder could not take its name.
bool EntryExists(const QString& path)
{
    // lstat looks at a link itself instead of following it. Any failure counts as no entry, so a
    // parent that cannot be searched gives false too.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The name must stay one entry of the parent folder.
bool IsSingleComponent(const QString& name)
{
    // A null character would end the C string handed to the system early. "a/b" and ".." are
    // refused, "a.b" passes.
    return name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(QChar(0));
}

} // namespace

// Expects a trimmed name, since blanks alone would pass the first test. The component test has to
// precede the lookup, or "../x" would be searched for outside parentDir.
QString NewFolderNameRefusal(const QString& parentDir, const QString& trimmedName)
{
    if (trimmedName.isEmpty())
        return Message139;
    if (!IsSingleComponent(trimmedName))
        return Message168;
    if (EntryExists(PathJoin(parentDir, trimmedName)))
        return FormatMessage(Message138, trimmedName);
    return QString();
}

TNeuerOrdnerForm::TNeuerOrdnerForm(QWidget* owner, const QString& parentDir)
    : QDialog(owner), ParentDir(parentDir), ShowMessage(&::ShowMessage)
{
    setObjectName(QStringLiteral("NeuerOrdnerForm"));
    setWindowTitle(QStringLiteral("Neuer Ordner"));

    AktuellerOrdnerBezLabel = Named(new QLabel(QStringLiteral("Aktueller Ordner"), this), "AktuellerOrdnerBezLabel");
    AktuellerOrdnerLabel = Named(new QLabel(parentDir, this), "AktuellerOrdnerLabel");
    NameLabel = Named(new QLabel(QStringLiteral("Name des neuen Ordners"), this), "NameLabel");
    NameEdit = Named(new QLineEdit(this), "NameEdit");
    NameEdit->setMaxLength(100);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    OKButton->setDefault(true);
    AktuellerOrdnerLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout;
    grid->addWidget(AktuellerOrdnerBezLabel, 0, 0);
    grid->addWidget(AktuellerOrdnerLabel, 0, 1);
    grid->addWidget(NameLabel, 1, 0);
    grid->addWidget(NameEdit, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = ButtonRow({OKButton, AbbruchButton});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    connect(NameEdit, &QLineEdit::textChanged, this, &TNeuerOrdnerForm::NameEditChange);
    connect(OKButton, &QPushButton::clicked, this, &TNeuerOrdnerForm::OKButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    // No textChanged has been sent yet, so the first state of OK is set by hand.
    NameEditChange();
}

void TNeuerOrdnerForm::NameEditChange() { OKButton->setEnabled(!NameEdit->text().trimmed().isEmpty()); }

void TNeuerOrdnerForm::OKButtonClick()
{
    // Written back because callers read the name from NameEdit after OK, so the text that was
    // checked is the text they get.
    NameEdit->setText(NameEdit->text().trimmed());
    const QString refusal = NewFolderNameRefusal(ParentDir, NameEdit->text());
    if (!refusal.isEmpty()) {
        ShowMessage(this, refusal);
        return;
    }
    accept();
}
