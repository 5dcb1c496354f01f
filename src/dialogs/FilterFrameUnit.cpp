/*
 * Joins the two sources of an extension filter, a typed list and the ticked saved filters, into
 * one extension list on request. The list widget mirrors Filters row by row: InitFrame fills it in
 * that order, and saving and deleting change both at the same position. The constructor loads no
 * saved lines, so they appear only once InitFrame has been called. Ticks live in the widget alone
 * and start unset after each InitFrame.
 */
#include "dialogs/FilterFrameUnit.h"

#include "common/MultiLanguage.h"
#include "common/Settings.h"
#include "dialogs/FilterNameFenster.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int kMaxEditLength = 200;
constexpr int kShownFilterRows = 5;

} // namespace

TFilterFrame::TFilterFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FilterFrame"));
    auto* grid = new QGridLayout(this);
    FilterLabel = new QLabel(QStringLiteral("Dateierweiterungen (z. B. jpg;png)"), this);
    FilterLabel->setObjectName(QStringLiteral("FilterLabel"));
    FilterEdit = new QLineEdit(this);
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    FilterEdit->setMaxLength(kMaxEditLength);
    FilterLabel->setBuddy(FilterEdit);
    FilterSpeichernButton = new QToolButton(this);
    FilterSpeichernButton->setObjectName(QStringLiteral("FilterSpeichernButton"));
    FilterSpeichernButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton, nullptr, FilterSpeichernButton));
    FilterSpeichernButton->setToolTip(QStringLiteral("Filter speichern"));
    Label6 = new QLabel(QStringLiteral("Vordefinierte Filter"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    FilterCLB = new QListWidget(this);
    FilterCLB->setObjectName(QStringLiteral("FilterCLB"));
    Label6->setBuddy(FilterCLB);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FilterLoeschenItem = new QAction(QStringLiteral("Filter löschen"), PopupMenu1);
    FilterLoeschenItem->setObjectName(QStringLiteral("FilterLoeschenItem"));
    PopupMenu1->addAction(FilterLoeschenItem);
    // With this policy a right click emits customContextMenuRequested, on which the popup handler
    // below depends.
    FilterCLB->setContextMenuPolicy(Qt::CustomContextMenu);

    grid->addWidget(FilterLabel, 0, 0, 1, 2);
    grid->addWidget(FilterEdit, 1, 0);
    grid->addWidget(FilterSpeichernButton, 1, 1);
    grid->addWidget(Label6, 2, 0, 1, 2);
    grid->addWidget(FilterCLB, 3, 0, 1, 2);

    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { FilterEditChange(); });
    connect(FilterSpeichernButton, &QToolButton::clicked, this, [this] { FilterSpeichernButtonClick(); });
    connect(FilterLoeschenItem, &QAction::triggered, this, [this] { FilterLoeschenItemClick(); });
    // The delete action gets its state before the menu opens. The position is relative to the
    // viewport, so it is mapped from there and not from the frame.
    connect(FilterCLB, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(FilterCLB->viewport()->mapToGlobal(pos));
    });

    // A caller can replace this question after construction. name is written only on acceptance,
    // so a cancelled dialog leaves it as it was.
    AskName = [](QWidget* owner, QString& name) {
        TFilterNameForm dialog(owner);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.NameEdit->text();
        return true;
    };
    // The edit is still empty here, so the save button starts disabled.
    FilterEditChange();
}

void TFilterFrame::InitFrame()
{
    FilterCLB->clear();
    for (const QString& line : Filters) {
        // Giving the list as parent appends the item at once, which keeps the rows in the order of
        // Filters.
        auto* item = new QListWidgetItem(line, FilterCLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Whole rows, room for the default filters and a few saved ones.
    const int row = FilterCLB->count() > 0 ? FilterCLB->sizeHintForRow(0) : FilterCLB->fontMetrics().height() + 4;
    // With rows of 20 pixels and a frame width of 1 this gives 5 * 20 + 2 * 1 = 102 pixels.
    FilterCLB->setMinimumHeight(kShownFilterRows * row + 2 * FilterCLB->frameWidth());
    FilterEditChange();
}

std::optional<QStringList> TFilterFrame::GetFilterExtensions()
{
    // The normalised text goes back into the edit, so the user sees the text that is really used
    // for the filter.
    const QString text = NormaliseFilterText(FilterEdit->text());
    FilterEdit->setText(text);
    QStringList checked;
    for (int i = 0; i < FilterCLB->count(); ++i) {
        if (FilterCLB->item(i)->checkState() == Qt::Checked)
            checked << FilterCLB->item(i)->text();
    }
    return ExtensionList(text, checked);
}

void TFilterFrame::FilterEditChange()
{
    // At least three characters must remain after trimming: "jpg" enables the button, "gz" does
    // not.
    FilterSpeichernButton->setEnabled(TrimControls(FilterEdit->text()).size() > 2);
}

void TFilterFrame::FilterSpeichernButtonClick()
{
    QString name;
    // Nothing has been changed yet, so a missing question, a cancel or a refused name leaves both
    // the edit and the lists alone.
    if (!AskName || !AskName(this, name) || !IsValidFilterName(name))
        return;
    const QString text = NormaliseFilterText(FilterEdit->text());
    FilterEdit->setText(text);
    const QString line = FormatFilterLine(name, text);
    // The line goes to the end of Filters and of the widget alike; adding it to one only would
    // make later deletions hit the wrong filter.
    Filters.append(line);
    auto* item = new QListWidgetItem(line, FilterCLB);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    FilterCLB->scrollToItem(item); // the new filter is seen at once
}

void TFilterFrame::FilterLoeschenItemClick()
{
    const int row = FilterCLB->currentRow();
    // An item can be current without being selected, so both are tested before anything is
    // deleted.
    if (row < 0 || !FilterCLB->currentItem() || !FilterCLB->currentItem()->isSelected())
        return;
    // The list and the saved lines have the same order.
    if (row < Filters.size())
        Filters.removeAt(row);
    // takeItem only detaches the item and hands over its ownership, hence the delete.
    delete FilterCLB->takeItem(row);
}

void TFilterFrame::PopupMenu1Popup()
{
    FilterLoeschenItem->setEnabled(FilterCLB->currentItem() && FilterCLB->currentItem()->isSelected());
}
