#pragma once
// A change the desktop reports about the file system: a medium was inserted or removed. Items
// hold the affected folders, each ending in "/".

#include <QMetaType>
#include <QStringList>

struct TShellNotification {
    enum TEvent { MediaInserted, MediaRemoved };
    TEvent Event = MediaInserted;
    QStringList Items;
};

Q_DECLARE_METATYPE(TShellNotification)
