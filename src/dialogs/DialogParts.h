#pragma once
// Pieces the windows built in code share: component names, the explanation panel at the top,
// growing with a text, and columns that use the room they have.

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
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

// A column cuts its texts only while the view has no room left: each shown column widens to
// what its title and shown rows need, as far as the free room goes; none narrows here.
inline void WidenColumnsIntoFreeRoom(QTreeView& view)
{
    QHeaderView* h = view.header();
    const QAbstractItemView& rows = view; // the row measure is public there
    int room = view.viewport()->width() - h->length();
    for (int visual = 0; visual < h->count() && room > 0; ++visual) {
        const int c = h->logicalIndex(visual);
        if (h->isSectionHidden(c))
            continue;
        const int needed = std::max(h->sectionSizeHint(c), rows.sizeHintForColumn(c));
        const int grow = std::min(room, needed - h->sectionSize(c));
        if (grow > 0) {
            h->resizeSection(c, h->sectionSize(c) + grow);
            room -= grow;
        }
    }
}
