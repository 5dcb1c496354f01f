/*
 * Plans the whole batch first, then copies or moves the planned items one at a time and sorts the
 * outcomes into done, skipped and failed.
 */
#include "mainwindow/explorer/ExplorerTransfer.h"

#include "common/FileOperations.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// The file operations read "*" and "?" in the last name as a wildcard.
bool HasWildcardName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.contains(u'*') || name.contains(u'?');
}

int TransferOne(const QString& from, const QString& to, TTransferMode mode)
{
    // Handed on as a pattern, a file really named "a*.txt" could take its neighbours along. A move
    // of it therefore goes through a plain rename, and a copy is refused with EINVAL, which
    // TransferFiles lists under Failed.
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
        // A failed copy has removed what it made; the reason is the system's.
        if (const int rc = TransferOne(from, to, mode))
            result.Failed << from + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(rc));
        else
            result.Done << to;
    }
    return result;
}
