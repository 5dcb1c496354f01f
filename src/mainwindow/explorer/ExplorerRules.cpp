#include "mainwindow/explorer/ExplorerRules.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

int WinExplorerListeIncrementalSearch(const QString& searchText, const QString& name)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (name.size() < searchText.size()) {
        // The shorter name sorts by its whole text, never as a match.
        const int order = collator.compare(searchText, name);
        return order < 0 ? -1 : 1;
    }
    const int order = collator.compare(searchText, name.left(searchText.size()));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString PopupTargetFolder(const QString& itemPath, bool isViewRoot, const QString& desktopDir)
{
    const QString path = isViewRoot ? desktopDir : itemPath;
    if (path.isEmpty())
        return {};
    const QFileInfo fi(path);
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    return QFileInfo(folder).isDir() && (fi.exists() || fi.isSymLink()) ? QDir::cleanPath(folder) : QString();
}

TTransferMode DropTransferMode(bool ctrl, bool shift, bool sameFileSystem)
{
    if (ctrl && !shift)
        return TTransferMode::Copy;
    if (shift && !ctrl)
        return TTransferMode::Move;
    return sameFileSystem ? TTransferMode::Move : TTransferMode::Copy;
}

namespace {

// The device of a path, or of its nearest existing folder; 0 when none can be read.
dev_t DeviceOf(QString path)
{
    struct stat st{};
    while (!path.isEmpty()) {
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            return st.st_dev;
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return 0;
}

} // namespace

bool OnSameFileSystem(const QString& a, const QString& b)
{
    const dev_t da = DeviceOf(a);
    return da != 0 && da == DeviceOf(b);
}

TTransferPlan PlanTransfer(const QStringList& sources, const QString& targetFolder)
{
    TTransferPlan plan;
    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    for (const QString& source : sources) {
        const QString from = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
        const QFileInfo fi(from);
        const QString to = QDir(target).filePath(fi.fileName());
        // A folder never goes into itself or below itself; nothing replaces what is there.
        const bool intoItself = fi.isDir() && !fi.isSymLink() && (target == from || target.startsWith(from + u'/'));
        const bool taken = QFileInfo::exists(to) || QFileInfo(to).isSymLink();
        // An item dropped back into its own folder stays where it is.
        if (QDir::cleanPath(fi.absolutePath()) == target)
            continue;
        const bool gone = !fi.exists() && !fi.isSymLink();
        if (gone || intoItself || taken)
            plan.Conflicts << from;
        else
            plan.Sources << from;
    }
    return plan;
}
