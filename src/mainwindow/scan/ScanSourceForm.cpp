/*
 * Lists the scanners and gives back the name of the one picked. Each row shows the device's label
 * and carries its name as hidden data, which OKButtonClick copies to Device before it accepts.
 * After a cancel Device stays empty.
 */
#include "mainwindow/scan/ScanSourceForm.h"

#include "common/TranslateForm.h"
#include "dialogs/DialogParts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TScanSourceForm::TScanSourceForm(QWidget* owner, const QList<TScanDevice>& devices, const QString& current)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("ScanSourceForm"));
    setWindowTitle(QStringLiteral("Scanner auswählen"));

    Label1 = Named(new QLabel(QStringLiteral("Bitte wählen Sie den Scanner, mit dem Sie scannen möchten:"), this),
                   "Label1");
    Label1->setWordWrap(true);
    GeraeteListe = Named(new QListWidget(this), "GeraeteListe");
    for (const TScanDevice& d : devices) {
        auto* item = new QListWidgetItem(d.Label(), GeraeteListe);
        item->setData(Qt::UserRole, d.Name);
        if (d.Name == current)
            GeraeteListe->setCurrentItem(item);
    }
    // Falls back to the first scanner when current names none in the list, for example one that is
    // no longer connected.
    if (!GeraeteListe->currentItem() && GeraeteListe->count() > 0)
        GeraeteListe->setCurrentRow(0);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    AbbruchButton = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "AbbruchButton");
    OKButton->setDefault(true);
    // Set by hand because currentItemChanged is connected further down, after the first selection.
    // With no devices the button stays off.
    OKButton->setEnabled(GeraeteListe->currentItem() != nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(GeraeteListe, 1);
    layout->addLayout(ButtonRow({OKButton, AbbruchButton}));
    resize(420, 280);

    connect(OKButton, &QPushButton::clicked, this, &TScanSourceForm::OKButtonClick);
    connect(AbbruchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(GeraeteListe, &QListWidget::itemDoubleClicked, this, &TScanSourceForm::OKButtonClick);
    connect(GeraeteListe, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { OKButton->setEnabled(item != nullptr); });

    TranslateForm(this);
}

void TScanSourceForm::OKButtonClick()
{
    const QListWidgetItem* item = GeraeteListe->currentItem();
    if (!item)
        return;
    // Stored before accept, so the name is in place when the caller learns that the dialog has
    // closed.
    Device = item->data(Qt::UserRole).toString();
    accept();
}
