/*
 * Shows a modeless notice that a scan is running. Both ways for the user to close it, reject and
 * closeEvent, do nothing, so its lifetime lies with the code that created it.
 */
#include "dialogs/ScanStatusFenster.h"

#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

// CustomizeWindowHint drops the default window decorations and WindowTitleHint brings back the
// title alone, which leaves no close box.
TScanStatusForm::TScanStatusForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ScanStatusForm"));
    setWindowTitle(QStringLiteral("Scannen"));
    setModal(false);

    Label1 = Named(new QLabel(QStringLiteral("Scanvorgang läuft!"), this), "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    // Scaled from the current font, so a 10 point font becomes 14 and follows the desktop setting.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = Named(new QLabel(QStringLiteral("Um mit dem Programm weiter zu arbeiten beenden Sie bitte zunächst den "
                                             "Scan-Vorgang!"),
                              this),
                   "Label2");
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    resize(380, sizeHint().height());

    TranslateForm(this);
}

void TScanStatusForm::closeEvent(QCloseEvent* event)
{
    // Only the program ends it, by freeing it when the scan returns.
    event->ignore();
}
