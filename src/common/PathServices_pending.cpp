// replaced by the document services
#include "common/PathServices.h"

#include "common/KvUTIL.h"
#include "common/Settings.h"
#include "common/Typen.h"

#include <QDir>

// Hands DriveType the path itself, not its folder. On a fixed disk only lexical cleaning precedes
// the comparison: "/k//Kartov.krt" matches an InstallDir of "/k" and gives 0.
uint8_t DriveKind(const QString& path)
{
    switch (DriveType(path)) {
    case DRIVE_REMOTE:
        return 1;
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
        return 4;
    case DRIVE_FIXED:
        if (!Optionen.InstallDir.isEmpty() &&
            QDir::cleanPath(path) == QDir::cleanPath(PathJoin(Optionen.InstallDir, QStringLiteral("Kartov.krt"))))
            return 0;
        return 3;
    default:
        throw EFehler(QStringLiteral("DriveType ohne Ergebnis"));
    }
}

QString ServerNameOfPath(const QString&)
{
    return QString();
}
