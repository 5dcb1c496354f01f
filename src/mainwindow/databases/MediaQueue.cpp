#include "mainwindow/databases/MediaQueue.h"

void TMediaQueue::Push(const TShellNotification& notification)
{
    if (notification.Kind == TShellNotification::TKind::MediaRemoved) {
        // The removal of a medium whose insertion still waits: neither needs to run. A removal
        // before an insertion stays: it may close a database of the medium that went.
        for (qsizetype i = m_pending.size() - 1; i >= 0; --i) {
            const TShellNotification& p = m_pending[i];
            if (p.Path1 != notification.Path1)
                continue;
            if (p.Kind == TShellNotification::TKind::MediaInserted) {
                m_pending.removeAt(i);
                return;
            }
            break;
        }
    }
    m_pending.append(notification);
}

std::optional<TShellNotification> TMediaQueue::TakeFirst()
{
    if (m_pending.isEmpty())
        return std::nullopt;
    return m_pending.takeFirst();
}
