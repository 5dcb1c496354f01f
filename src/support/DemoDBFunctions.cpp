/*
 * Writes the built-in demo files into a folder, one resource after the other; a failed file does
 * not stop the rest.
 */
#include "support/DemoDBFunctions.h"

#include "common/KvUTIL.h"
#include "common/ResourceFiles.h"

#include <QDir>

bool ExtractResourceToFile(const QString& resType, const QString& resName, const QString& fileName)
{
    if (resType.isEmpty() || resName.isEmpty())
        return false;
    // An exception becomes false here, so the loop over the demo files goes on.
    try {
        return ExtractResource(QStringLiteral(":/%1/%2").arg(resType, resName), fileName);
    } catch (...) {
        return false;
    }
}

void CreateDemoDB(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // The result of mkpath is not needed, as the folder's existence is asked again below.
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    if (!dir.exists())
        return;
    for (std::size_t i = 0; i < DemoFileNames.size(); ++i) {
        // A missing or unwritable demo file is skipped without a message.
        ExtractResourceToFile(QStringLiteral("DEMODB"), QStringLiteral("File%1").arg(i + 1),
                              PathJoin(folder, QString::fromUtf8(DemoFileNames[i])));
    }
}
