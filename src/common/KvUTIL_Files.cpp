// File lists of a folder by mask, and emptying a folder.
#include "common/KvUTIL.h"
#include "common/KvUTIL_Wildcard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Calls take(entry) for every entry of the mask's folder that passes filters and matches the
// mask's pattern, in the order the file system returns them, until take returns false.
template <typename Take>
void forEachMatch(const QString& mask, QDir::Filters filters, Take take)
{
    if (mask.isEmpty())
        return;
    const TFileMask m = SplitFileMask(mask);
    if (m.pattern.isEmpty())
        return;
    if (!HasWildcards(m.pattern)) {
        // A plain name matches only the entry of that name.
        const QFileInfo fi(m.folder + '/' + m.pattern);
        if (!fi.exists() && !fi.isSymLink())
            return;
        const bool isDir = fi.isDir();
        if ((isDir && !(filters & QDir::Dirs)) || (!isDir && !(filters & QDir::Files)))
            return;
        if (isDir && fi.isSymLink() && (filters & QDir::NoSymLinks))
            return;
        take(fi);
        return;
    }
    QDirIterator it(m.folder, filters | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (MatchesFilePattern(it.fileName(), m.pattern) && !take(it.fileInfo()))
            return;
    }
}

} // namespace

void ListFiles(const QString& mask, QStringList* list)
{
    if (!list)
        return;
    list->clear();
    forEachMatch(mask, QDir::Files | QDir::System, [list](const QFileInfo& fi) {
        list->append(fi.fileName());
        return true;
    });
}

QStringList ListSubDirs(const QString& mask)
{
    QStringList names;
    // Linked folders are left out: a walk that followed them could run in a circle.
    forEachMatch(mask, QDir::Dirs | QDir::NoSymLinks, [&names](const QFileInfo& fi) {
        names.append(fi.fileName());
        return true;
    });
    return names;
}

int FileCount(const QString& mask)
{
    QStringList names;
    ListFiles(mask, &names);
    return static_cast<int>(names.size());
}

bool GetSearchRec(const QString& fileName, QFileInfo& rec)
{
    if (fileName.isEmpty())
        return false;
    bool found = false;
    forEachMatch(QFileInfo(fileName).absoluteFilePath(), QDir::AllEntries | QDir::System,
                 [&](const QFileInfo& fi) {
                     rec = fi;
                     found = true;
                     return false;
                 });
    return found;
}

void ClearFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QStringList names;
    ListFiles(PathJoin(folder, QStringLiteral("*.*")), &names);
    for (const QString& name : names)
        QFile::remove(PathJoin(folder, name)); // a file that stays is skipped silently
}
