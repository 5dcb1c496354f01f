#include "support/RefFile.h"

#include "common/KvUTIL.h"
#include "support/LiveUpdateVersions.h"

#include <QFile>

std::optional<QString> RefEMailOf(const QString& folder)
{
    QFile in(PathJoin(folder, QLatin1String(RefFileName)));
    // A reference file is a few lines; anything larger is no reference file.
    if (!in.open(QIODevice::ReadOnly) || in.size() > 64 * 1024)
        return std::nullopt;
    return VersionValue(VersionFileLines(in.readAll()), QStringLiteral("RefEMail")).trimmed();
}
