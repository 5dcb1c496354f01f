/*
 * Passes a file system model through and paints the files blue that the default database knows.
 * data() asks InDatabaseId(), which answers from the m_ids cache or, unless paused, runs m_lookup
 * and stores the result. Answers stay cached until Reset(), so changes in the database show only
 * after it is called. A failing lookup doesn't interrupt drawing and is reported later through the
 * event loop.
 */
#include "mainwindow/explorer/CatalogueMarkModel.h"

#include "database/DBManager.h"

#include <QBrush>
#include <QColor>
#include <QFileSystemModel>
#include <QMetaObject>

#include <algorithm>
#include <exception>

TCatalogueMarkModel::TCatalogueMarkModel(QObject* parent)
    : QIdentityProxyModel(parent),
      m_lookup([](const QString& path) { return DatabaseManager.FindFileIDInDefault(path); })
{
}

void TCatalogueMarkModel::SetColumnTitles(const QStringList& titles)
{
    m_titles = titles;
    if (sourceModel())
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

QString TCatalogueMarkModel::PathOf(const QModelIndex& index) const
{
    return index.sibling(index.row(), 0).data(QFileSystemModel::FilePathRole).toString();
}

bool TCatalogueMarkModel::IsFolder(const QModelIndex& index) const
{
    const auto* fs = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (fs)
        return fs->isDir(mapToSource(index.sibling(index.row(), 0)));
    return false;
}

// Above 0 is the file's ID; -1 means settled without one (folders and failed lookups too); 0 means
// undecided, with nothing cached.
int32_t TCatalogueMarkModel::InDatabaseId(const QModelIndex& index, bool evenWhilePaused) const
{
    if (!index.isValid())
        return 0;
    const QString path = PathOf(index);
    if (path.isEmpty())
        return 0;
    // Checked before the pause, so known files keep their colour while lookups are held back.
    const auto it = m_ids.constFind(path);
    if (it != m_ids.constEnd())
        return *it;
    if (!evenWhilePaused && m_paused && m_paused())
        return 0;
    int32_t id = -1;
    if (!IsFolder(index) && m_lookup) {
        try {
            id = m_lookup(path);
        } catch (const std::exception& e) {
            NoteFailure(QString::fromUtf8(e.what()));
            id = -1;
        } catch (...) {
            NoteFailure(QString());
            id = -1;
        }
        if (id <= 0)
            id = -1;
    }
    // Failures are stored as -1 too, which keeps a broken database from being asked again for the
    // same path at each repaint.
    m_ids.insert(path, id);
    return id;
}

void TCatalogueMarkModel::NoteFailure(const QString& message) const
{
    // Drawing goes on; the user hears of it once per reset, after this paint.
    if (m_failureReported)
        return;
    m_failureReported = true;
    auto* self = const_cast<TCatalogueMarkModel*>(this);
    // With self as the context, Qt drops the call if the model is destroyed before it runs.
    QMetaObject::invokeMethod(
        self, [self, message] {
            if (self->m_failed)
                self->m_failed(message);
        },
        Qt::QueuedConnection);
}

void TCatalogueMarkModel::Reset()
{
    m_ids.clear();
    m_failureReported = false;
    emit MarksReset();
}

QVariant TCatalogueMarkModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole && m_coloured && index.isValid()) {
        if (InDatabaseId(index) > 0)
            return QBrush(QColor(0, 0, 255)); // $FF0000 as a BGR colour
        return QIdentityProxyModel::data(index, role);
    }
    if (role == Qt::ForegroundRole && !m_coloured)
        (void)InDatabaseId(index); // the double view keeps the cache for its documents
    return QIdentityProxyModel::data(index, role);
}

QVariant TCatalogueMarkModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // An empty title falls through to the source model's header.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size() &&
        !m_titles.at(section).isEmpty())
        return m_titles.at(section);
    return QIdentityProxyModel::headerData(section, orientation, role);
}
