#pragma once
// A group of radio buttons made from a list of captions, laid out in columns; the language
// script sets its captions through Items and the chosen one is ItemIndex (-1 for none).

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const;
    // New captions keep the chosen index where the new list still has it.
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    QRadioButton* Button(int index) const;

private:
    void Relayout();

    QList<QRadioButton*> m_buttons;
    int m_columns = 1;
};
