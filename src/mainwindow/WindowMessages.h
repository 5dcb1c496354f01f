#pragma once
// The program's own window messages, as Qt event types posted or sent to windows.

#include <QEvent>

// Deferred start-up, posted by the main window's constructor to itself.
inline const QEvent::Type WM_STARTUP = static_cast<QEvent::Type>(QEvent::User + 1025);
// Bring the running instance to the front (a second start asked for it).
inline const QEvent::Type WM_ACTIVATEINSTANCE = static_cast<QEvent::Type>(QEvent::User + 1026);
// Sent to every top-level window after the interface language changed.
inline const QEvent::Type WM_LANGUAGECHANGED = static_cast<QEvent::Type>(QEvent::User + 1027);
