#pragma once
// Media notifications that arrive while the window cannot act on them (an operation or a
// search runs, a dialog is open): kept in order and run later. A medium inserted and removed
// again in the meantime leaves nothing to do.

#include "platform/ShellNotification.h"

#include <QList>

#include <optional>

class TMediaQueue {
public:
    void Push(const TShellNotification& notification);
    bool IsEmpty() const { return m_pending.isEmpty(); }
    int Size() const { return int(m_pending.size()); }
    std::optional<TShellNotification> TakeFirst();

private:
    QList<TShellNotification> m_pending;
};
