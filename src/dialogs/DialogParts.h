#pragma once
// Pieces the dialogs built in code share: component names and the explanation panel at the top.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QVBoxLayout>

#include <initializer_list>

// The widget, carrying its component name (the language script finds it by that name).
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A panel in the colour of an input field holding one word-wrapped explanation label.
inline QFrame* HelpPanel(QWidget* parent, QLabel* label, const char* panelName = "Panel1")
{
    auto* panel = Named(new QFrame(parent), panelName);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    panel->setPalette(pal);
    label->setParent(panel);
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(label);
    return panel;
}

// The dialog's buttons in one row at the right.
inline QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

// A dialog whose text grew (a status line wrapping after a run) grows with it, so that no
// other row is squeezed below its own height; it never shrinks here.
inline void GrowToFitText(QWidget* dialog)
{
    QLayout* layout = dialog->layout();
    if (!layout)
        return;
    layout->activate();
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog->width()) : layout->totalSizeHint().height();
    if (needed > dialog->height())
        dialog->resize(dialog->width(), needed);
}
