/*
 * Shows the folders of the disk in a tree and moves the focus by path or by typed letters. A
 * QFileSystemModel reads the folders in the background, a filter on top hides dot-folders, and the
 * view works on the filter's indexes, so paths are mapped between the two. BrowseTo notes its
 * target and tries at once; each folder that arrives later triggers another try until the target's
 * parent has been read.
 */
#include "dialogs/FolderTree.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QSortFilterProxyModel>

// Hides dot-folders that are not on the path the tree was opened at.
class THiddenFolderFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The path is cleaned so that it has no trailing slash, and the rows are filtered anew because
    // other dot-folders may now show.
    void SetShownPath(const QString& path)
    {
        m_shownPath = QDir::cleanPath(path);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = model->index(row, 0, parent);
        const QString name = model->fileName(index);
        if (!name.startsWith(u'.'))
            return true;
        const QString path = model->filePath(index);
        // With "/home/anna/.config/app" shown, ".config" passes and ".cache" stays hidden. The
        // added slash keeps a folder ".conf" from matching as a mere beginning of ".config".
        return m_shownPath == path || m_shownPath.startsWith(path + u'/');
    }

private:
    QString m_shownPath;
};

int FirstNameStartingWith(const QStringList& names, const QString& typed, int start)
{
    if (typed.isEmpty() || names.isEmpty())
        return -1;
    const QLocale locale;
    const QString wanted = locale.toLower(typed);
    start = qBound(0, start, int(names.size()) - 1);
    for (int n = 0; n < names.size(); ++n) {
        // Wraps round so that each name is tried once: with four names and start 2 the order is 2,
        // 3, 0, 1.
        const int i = (start + n) % int(names.size());
        if (locale.toLower(names[i]).startsWith(wanted))
            return i;
    }
    return -1;
}

TFolderTree::TFolderTree(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("DirBaum"));
    m_model = new QFileSystemModel(this);
    // Hidden folders must get through the model, or the filter above it could not show those on
    // the opened path.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    m_model->setReadOnly(true);
    m_model->setRootPath(QStringLiteral("/"));
    m_filter = new THiddenFolderFilter(this);
    m_filter->setSourceModel(m_model);
    m_filter->setSortCaseSensitivity(Qt::CaseInsensitive);
    setModel(m_filter);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    setRootIsDecorated(true);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::SingleSelection);

    // Folders are read on the model's own thread: the way to a browsed folder is shown again
    // as each folder on it arrives.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // Ignores folders off the way to the target. The slashes make whole names match, so
        // "/home/an" is not taken for a part of "/home/anna".
        if (m_browsing.isEmpty() || !(m_browsing + u'/').startsWith(QDir::cleanPath(loaded) + u'/'))
            return;
        const QString target = m_browsing;
        // Once the parent or the target itself has been read, the waiting ends; otherwise later
        // reports would pull the focus back after the user has moved on.
        if (QFileInfo(target).dir().absolutePath() == QDir::cleanPath(loaded) || target == QDir::cleanPath(loaded))
            m_browsing.clear();
        ShowPath(target);
    });
    // The selection model belongs to the model set above, so this connection has to come after
    // setModel.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit FocusChanged(SelectedPath()); });
}

QString TFolderTree::SelectedPath() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QString();
    const QString path = m_model->filePath(m_filter->mapToSource(current));
    // A folder removed meanwhile, or an entry that is no folder, gives nothing to choose.
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

QModelIndex TFolderTree::IndexOf(const QString& path) const
{
    // A path that the filter hides maps to an invalid index, just like one the model does not
    // know.
    return m_filter->mapFromSource(m_model->index(path));
}

// The filter is opened and the target noted before the first try, so hidden folders on the way can
// be found and late ones are waited for.
void TFolderTree::BrowseTo(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    m_filter->SetShownPath(clean);
    m_browsing = clean;
    ShowPath(clean);
}

void TFolderTree::ShowPath(const QString& clean)
{
    const QModelIndex index = IndexOf(clean);
    // Not an error while folders are still being read: the directoryLoaded handler calls again.
    if (!index.isValid())
        return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TFolderTree::Refresh(const QString& path)
{
    // Asking for the new path makes the model read it at once instead of on the watcher's
    // next report.
    m_model->index(path);
    // Filters and sorts again, so that the new folder appears in its place.
    m_filter->invalidate();
}

void TFolderTree::DirBaumIncrementalSearch(const QString& typed)
{
    QStringList names;
    QList<QModelIndex> rows;
    int start = 0;
    // Walks the rows as displayed, so folders inside collapsed ones are not searched.
    for (QModelIndex row = model()->index(0, 0, rootIndex()); row.isValid(); row = indexBelow(row)) {
        // The search starts at the focused row itself, so a further letter keeps the focus while
        // that name still matches.
        if (row == currentIndex())
            start = int(rows.size());
        names << row.data(Qt::DisplayRole).toString();
        rows << row;
    }
    const int found = FirstNameStartingWith(names, typed, start);
    if (found < 0)
        return;
    setCurrentIndex(rows[found]);
    scrollTo(rows[found]);
}

void TFolderTree::keyboardSearch(const QString& search)
{
    // Keys typed within the desktop's input interval continue one search.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // "d" and "o" typed quickly search for "do"; after a longer pause the "o" starts a new search.
    if (now - m_lastKeyMs > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_lastKeyMs = now;
    m_typed += search;
    DirBaumIncrementalSearch(m_typed);
}
