#pragma once
// The folder tree's view of the file-system model: folders only (hidden ones included).

#include <QSortFilterProxyModel>

class TFolderTreeModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};
