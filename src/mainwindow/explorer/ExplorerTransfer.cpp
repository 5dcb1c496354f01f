/*
 * Carries out the plan of PlanTransfer one item at a time. Each planned source ends either as a
 * new path in Done or as its old path in Skipped, where the conflicts already stand.
 */
#include "mainwindow/explorer/ExplorerTransfer.h"

#include "common/FileOperations.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The file operations read "*" and "?" in the last name as a wildcard.
bool HasWildcardName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.contains(u'*') || name.contains(u'?');
}

int TransferOne(const QString& from, const QString& to, TTransferMode mode)
{
    // A literal "*" or "?" would be read as a pattern and could touch other files. A move can go
    // by a plain rename; a copy is refused and ends in Skipped.
    if (HasWildcardName(from))
        return mode == TTransferMode::Move ? RenameNoReplace(from, to) : EINVAL;
    if (mode == TTransferMode::Move)
        return ShellMoveFiles({from}, to, TExistingTarget::Refuse);
    bool aborted = false;
    return ShellCopyFiles(aborted, {from}, {to}, true, false, QString());
}

} // namespace

TTransferResult TransferFiles(const QStringList& sources, const QString& targetFolder, TTransferMode mode)
{
    const TTransferPlan plan = PlanTransfer(sources, targetFolder);
    TTransferResult result;
    result.Skipped = plan.Conflicts;
    const QDir target(targetFolder);
    for (const QString& from : plan.Sources) {
        const QString to = target.filePath(QFileInfo(from).fileName());
        if (TransferOne(from, to, mode) == 0)
            result.Done << to;
        else
            result.Skipped << from;
    }
    return result;
}
