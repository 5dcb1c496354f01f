/*
 * Lets only directories through from a file-system model; under any other source model no row
 * passes.
 */
#include "mainwindow/explorer/FolderTreeModel.h"

#include <QFileSystemModel>

bool TFolderTreeModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* fs = qobject_cast<const QFileSystemModel*>(sourceModel());
    return fs && fs->isDir(fs->index(sourceRow, 0, sourceParent));
}
