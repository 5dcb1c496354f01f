#pragma once
// A change the desktop reports about the file system: an item or a folder that was renamed or
// moved (its old path Path1, its new path Path2), or a medium inserted or removed at the folder
// Path1 (ending in "/").

#include <QMetaType>
#include <QString>

#include <cstdint>

struct TShellNotification {
    enum class TKind : uint8_t { Other, ItemRenamed, FolderRenamed, MediaInserted, MediaRemoved };
    TKind Kind = TKind::Other;
    QString Path1;
    QString Path2;
};

Q_DECLARE_METATYPE(TShellNotification)
