/*
 * Keeps one radio button per caption in m_buttons, where the position in the list is the item
 * index. Changes to the captions or the column count end in Relayout, which places the buttons
 * anew.
 */
#include "dialogs/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

// Relayout casts layout() to a grid without a test, so this grid must stay the group's layout.
TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) { new QGridLayout(this); }

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (const QRadioButton* button : m_buttons)
        items << button->text();
    return items;
}

void TRadioGroup::SetItems(const QStringList& items)
{
    // Read before buttons are deleted. If item 3 was chosen and two captions remain, nothing is
    // chosen afterwards.
    const int chosen = ItemIndex();
    while (m_buttons.size() > items.size())
        delete m_buttons.takeLast();
    for (int i = 0; i < items.size(); ++i) {
        if (i == m_buttons.size()) {
            auto* button = new QRadioButton(this);
            // Uses the group's name of this moment, so the group should be named before its items
            // are set.
            button->setObjectName(objectName() + QStringLiteral("_%1").arg(i));
            m_buttons << button;
        }
        m_buttons[i]->setText(items[i]);
    }
    Relayout();
    SetItemIndex(chosen);
}

int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked())
            return i;
    }
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Exclusive buttons cannot all be unchecked one by one.
        m_buttons[i]->setAutoExclusive(false);
        m_buttons[i]->setChecked(i == index);
        m_buttons[i]->setAutoExclusive(true);
    }
}

void TRadioGroup::SetColumns(int columns)
{
    // At least 1, because Relayout divides by it.
    m_columns = qMax(1, columns);
    Relayout();
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void TRadioGroup::Relayout()
{
    // Filled column by column, as many rows as the longest column needs.
    auto* grid = static_cast<QGridLayout*>(layout());
    // Rounds up: 7 buttons in 3 columns give (7 + 2) / 3 = 3 rows, and button 4 lands in row 1,
    // column 1.
    const int rows = (int(m_buttons.size()) + m_columns - 1) / m_columns;
    for (QRadioButton* button : m_buttons)
        grid->removeWidget(button);
    for (int i = 0; i < m_buttons.size(); ++i)
        grid->addWidget(m_buttons[i], rows ? i % rows : 0, rows ? i / rows : 0);
}
