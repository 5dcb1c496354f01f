/*
 * Puts the built-in help archives into a folder and picks the archive for a language.
 * PrepareHelpFolder tries the program folder first unless in CD mode and otherwise falls back to
 * the temporary folder. Its answer is the kind of folder HelpArchiveFile expects.
 */
#include "support/HelpFiles.h"

#include "common/ResourceFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kBuiltInLanguages[] = {"DEU", "ENG"};

QString ArchiveName(const QString& language) { return QStringLiteral("Help_%1.zip").arg(language); }

// True when both built-in archives are in folder afterwards.
bool WriteMissingArchives(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    bool all = true;
    for (const char* lang : kBuiltInLanguages) {
        const QString code = QString::fromLatin1(lang);
        const QString file = QDir(folder).filePath(ArchiveName(code));
        // An archive that is already there is kept, whatever its content.
        if (!QFileInfo(file).isFile())
            ExtractResource(QStringLiteral(":/ZIP/Help_") + code, file); // a failure shows below
        all = all && QFileInfo(file).isFile();
    }
    return all;
}

} // namespace

QString PrepareHelpFolder(const QString& appDir, const QString& tempDir, bool cdMode)
{
    // In CD mode the condition stops at its first half, so nothing is written to appDir.
    if (!cdMode && WriteMissingArchives(appDir))
        return appDir;
    WriteMissingArchives(tempDir);
    return tempDir;
}

QString HelpArchiveFile(const QString& folder, const QString& language)
{
    const QString own = QDir(folder).filePath(ArchiveName(language));
    // The English fallback is answered without checking that it exists, so the caller must cope
    // with a missing file.
    if (!language.isEmpty() && QFileInfo(own).isFile())
        return own;
    return QDir(folder).filePath(ArchiveName(QStringLiteral("ENG")));
}
