/*
 * Keeps the full text apart from the shown one, so each resize elides the original, not an already
 * shortened text.
 */
#include "dialogs/ElidedLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent)
{
    // The ignored width hint keeps a long path from widening the dialog.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::SetFullText(const QString& text)
{
    m_full = text;
    setToolTip(text);
    Elide();
}

QSize TElidedLabel::minimumSizeHint() const { return QSize(40, QLabel::minimumSizeHint().height()); }

void TElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void TElidedLabel::Elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, qMax(0, width()))); }
