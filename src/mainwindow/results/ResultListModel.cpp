/*
 * Keeps the result list's rows as an ordered vector of pointers into one block of records, and
 * answers the view's questions about cells, headers, flags and drags from it. A fill replaces the
 * block, while sorting and moving only build a new order of row numbers and hand it to one common
 * step that permutes the pointers and carries persistent indexes along. Anything that changes
 * which row stands where must also invalidate the lazy node-to-row index. Hidden marks and their
 * running count are updated together by fills, removals and filter changes, so the visible count
 * needs no scan.
 */
#include "mainwindow/results/ResultListModel.h"

#include "common/SideBySide.h"
#include "common/SysIcons.h"
#include "mainwindow/results/CaseFoldedText.h"
#include "mainwindow/results/TextSortOrder.h"

#include <QColor>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <string_view>
#include <system_error>

namespace {
constexpr size_t kRowsPerFoldShare = 4096; // below this one thread folds the sort keys
constexpr size_t kFoldAhead = 8;           // rows read ahead while folding
} // namespace

TResultListModel::TResultListModel(QObject* parent)
    : QAbstractTableModel(parent), m_icon(&SysIcon)
{
    for (int i = 0; i < ResultColumnCount; ++i)
        m_titles[size_t(i)] = QString::fromUtf8(ResultColumns()[size_t(i)].DesignTitle);
}

// Members are destroyed in reverse order of declaration, so m_disposal goes before m_rows and
// m_block, and a jthread joins in its destructor.
TResultListModel::~TResultListModel() = default; // the disposal ends before the rows go

// Only column 0 is announced as changed, so the other cells are not redrawn.
void TResultListModel::SetDescriptionProvider(TDescriptionProvider provider)
{
    m_description = std::move(provider);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::DisplayRole});
}

// Both icon caches hold results of the old provider and have to be emptied with it, or extensions
// already seen would keep their old icons. The reset makes attached views read everything anew.
void TResultListModel::SetIconProvider(TIconProvider provider)
{
    beginResetModel();
    m_icon = std::move(provider);
    m_icons.clear();
    m_ghosted.clear();
    endResetModel();
}

void TResultListModel::SetLocale(const QLocale& locale)
{
    m_locale = locale;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, ResultColumnCount - 1), {Qt::DisplayRole});
}

// Between the begin and the end of the reset the row pointers are briefly stale, so nothing in
// between may read m_rows before it is cleared. One old block at a time is being freed: a fill
// that comes while the previous disposal still runs waits for it.
void TResultListModel::SetDocuments(TFileInfos docs)
{
    beginResetModel();
    // The old rows' strings are freed on a thread of their own: a large list takes a while.
    if (m_disposal.joinable())
        m_disposal.join();
    if (m_block) {
        try {
            m_disposal = std::jthread([old = std::move(m_block)]() mutable { old.reset(); });
        } catch (const std::system_error&) {
            // No thread to be had: the block went with the task that did not start.
        }
    }
    m_rows.clear();
    m_rows.reserve(size_t(docs.size()));
    m_hiddenCount = 0;
    m_block = docs.isEmpty() ? nullptr : std::make_unique<TRow[]>(size_t(docs.size()));
    TRow* row = m_block.get();
    // Looping over the non-const list detaches it if it is shared, so the moves below empty this
    // function's own copy and never the records of another holder.
    for (TFileInfo& d : docs) {
        row->Info = std::move(d);
        row->Info.Node = nullptr; // the node is filled in when a record is read
        row->Hidden = m_filter && !m_filter(row->Info);
        m_hiddenCount += row->Hidden;
        m_rows.push_back(row++);
    }
    RowIndexChanged();
    endResetModel();
}

// Works on pointers only: the remaining rows keep their addresses, and so their nodes, while their
// row numbers close up. Nodes that match no row have no effect, but the model is still reset.
void TResultListModel::RemoveNodes(const QList<void*>& nodes)
{
    if (nodes.isEmpty())
        return;
    const QSet<const void*> gone(nodes.cbegin(), nodes.cend());
    beginResetModel();
    std::erase_if(m_rows, [&](TRow* r) {
        const bool erased = gone.contains(r);
        if (erased) {
            // The count has to drop before the row is overwritten, because a fresh TRow is not
            // hidden.
            m_hiddenCount -= r->Hidden;
            *r = TRow{}; // its place in the block stays till the next fill
        }
        return erased;
    });
    RowIndexChanged();
    endResetModel();
}

void TResultListModel::Clear()
{
    SetDocuments({});
}

// The stored records carry a null Node; the row's address is put into the copies handed out here.
TFileInfos TResultListModel::Documents() const
{
    TFileInfos out;
    out.reserve(qsizetype(m_rows.size()));
    for (const auto& r : m_rows) {
        out.append(r->Info);
        out.back().Node = r;
    }
    return out;
}

void* TResultListModel::NodeAt(int row) const
{
    return row >= 0 && row < Count() ? m_rows[size_t(row)] : nullptr;
}

// The first lookup after a change of the rows builds the whole index, later ones are a single hash
// access. The node serves only as a key and is never dereferenced, so an address without a row
// gives -1.
int TResultListModel::RowOf(const void* node) const
{
    if (!node)
        return -1;
    if (!m_rowOfValid) {
        m_rowOf.clear();
        m_rowOf.reserve(qsizetype(m_rows.size()));
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rowOf.insert(m_rows[i], int(i));
        m_rowOfValid = true;
    }
    return m_rowOf.value(node, -1);
}

void TResultListModel::SetRecord(int row, const TFileInfo& rec)
{
    if (row < 0 || row >= Count())
        return;
    TRow& r = *m_rows[size_t(row)];
    r.Info = rec;
    r.Info.Node = nullptr;
    // The folded text belongs to the old record; with -1 the next text sort folds it again. The
    // hidden mark is left as it was, since the filter is not run here.
    r.SortKeyColumn = -1;
    emit dataChanged(index(row, 0), index(row, ResultColumnCount - 1));
}

// Scans in list order, so with duplicate numbers the topmost row wins, and that may be a hidden
// one.
int TResultListModel::FindRow(int32_t serverID, int32_t fileID) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TFileInfo& f = m_rows[i]->Info;
        if (f.ServerID == serverID && f.FileID == fileID)
            return int(i);
    }
    return -1;
}

int TResultListModel::FindIncremental(int start, const QString& typed) const
{
    const int n = Count();
    if (n == 0 || typed.isEmpty())
        return -1;
    start = std::clamp(start, 0, n - 1);
    // Each row is tried once, wrapping at the end: with 5 rows and start 3 the order is 3, 4, 0,
    // 1, 2. The start row itself is tried first.
    for (int k = 0; k < n; ++k) {
        const int row = (start + k) % n;
        // A hidden row cannot take the focus: the user would act on a document not shown.
        if (!m_rows[size_t(row)]->Hidden && IncrementalSearchCompare(typed, m_rows[size_t(row)]->Info.Description) == 0)
            return row;
    }
    return -1;
}

void TResultListModel::SetMainColumn(int column)
{
    if (column == m_mainColumn || column < 0 || column >= ResultColumnCount)
        return;
    const int old = m_mainColumn;
    m_mainColumn = column;
    // The icon is drawn in the main column only, so the old column must lose it and the new one
    // gain it.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, old), index(Count() - 1, old), {Qt::DecorationRole});
        emit dataChanged(index(0, column), index(Count() - 1, column), {Qt::DecorationRole});
    }
}

void TResultListModel::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= ResultColumnCount)
        return;
    m_titles[size_t(column)] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// order[i] is the old number of the row that ends up at i. It must name every old row exactly
// once, or rows would be lost or doubled.
void TResultListModel::Reorder(const std::vector<size_t>& order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal, since a view may create persistent indexes in answer to it.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    if (!from.isEmpty()) {
        // The inverse of order, from old row to new: order {2, 0, 1} gives newRow {1, 2, 0}, so an
        // index on old row 2 moves to row 0.
        std::vector<int> newRow(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            newRow[order[i]] = int(i);
        to.reserve(from.size());
        for (const QModelIndex& i : from)
            to.append(index(newRow[size_t(i.row())], i.column()));
    }
    m_rows = TakeInOrder(order);
    RowIndexChanged();
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<TResultListModel::TRow*> TResultListModel::TakeInOrder(const std::vector<size_t>& order) const
{
    std::vector<TRow*> out;
    out.reserve(order.size());
    for (size_t i : order)
        out.push_back(m_rows[i]);
    return out;
}

// Both branches produce row numbers for Reorder and leave the rows themselves in place. Equal rows
// keep their present order in either direction, so sorting by one column and then by another
// leaves the first order inside groups of equals.
void TResultListModel::SortRows(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ResultColumnCount || m_rows.size() < 2)
        return;
    std::vector<size_t> keys;
    const bool ascending = order == Qt::AscendingOrder;
    if (column == 2 || column == 3) {
        // Text columns: the rows' case-folded texts (folded once per record) in the order
        // QString::compare gives them. Many rows are folded side by side, each thread on
        // rows of its own.
        std::vector<std::u16string_view> texts(m_rows.size());
        SideBySide(m_rows.size(), kRowsPerFoldShare, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                // The rows and their texts lie far apart: both are fetched ahead.
                if (i + 2 * kFoldAhead < end)
                    __builtin_prefetch(&SortSource(*m_rows[i + 2 * kFoldAhead], column));
                // The prefetch runs in two stages: the row is requested 16 places ahead, its text
                // 8 ahead. The text's address is stored in the row, so the row should have arrived
                // by then.
                if (i + kFoldAhead < end)
                    __builtin_prefetch(SortSource(*m_rows[i + kFoldAhead], column).constData());
                // SortKeyOf writes into the row, which is why no two threads may share one. The
                // view points into the key stored there, so the keys must stay unchanged until the
                // order is computed.
                const QString& key = SortKeyOf(*m_rows[i], column);
                texts[i] = std::u16string_view(reinterpret_cast<const char16_t*>(key.utf16()), size_t(key.size()));
            }
        });
        keys = StableTextOrder(texts, ascending);
    } else {
        keys.resize(m_rows.size());
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = i;
        // Descending asks for c > 0 instead of reversing the result, which would also turn round
        // the order of equal rows.
        std::stable_sort(keys.begin(), keys.end(), [this, column, ascending](size_t a, size_t b) {
            const int c = CompareFileInfos(m_rows[a]->Info, m_rows[b]->Info, column);
            return ascending ? c < 0 : c > 0;
        });
    }
    Reorder(keys);
}

void TResultListModel::MoveRows(const std::vector<int>& rows, int target, bool after)
{
    if (target < 0 || target >= Count() || rows.empty())
        return;
    // Moving the rows one by one, each directly beside the target, gathers them there: in
    // their given order before it, in reverse order after it. The target itself stays.
    std::vector<char> moving(m_rows.size(), 0);
    std::vector<size_t> block;
    for (int row : rows) {
        // Skipping bad numbers, the target and repeats keeps each row in the new order once, as
        // Reorder requires.
        if (row < 0 || row >= Count() || row == target || moving[size_t(row)])
            continue;
        moving[size_t(row)] = 1;
        block.push_back(size_t(row));
    }
    if (block.empty())
        return;
    if (after)
        std::reverse(block.begin(), block.end());
    // With rows A B C D E, moving {0, 2} to target 3 gives B A C D E before it and B D C A E after
    // it.
    std::vector<size_t> order;
    order.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (moving[i])
            continue;
        if (i == size_t(target) && !after)
            order.insert(order.end(), block.begin(), block.end());
        order.push_back(i);
        if (i == size_t(target) && after)
            order.insert(order.end(), block.begin(), block.end());
    }
    Reorder(order);
}

void TResultListModel::SetFilter(TFilter filter)
{
    m_filter = std::move(filter);
    ApplyFilterToRows();
}

void TResultListModel::ApplyExtensionFilter(const QStringList& extensions)
{
    SetFilter(ExtensionFilter(extensions));
}

// Any column but 2 yields the description; SortRows comes here only for 2 and 3.
const QString& TResultListModel::SortSource(const TRow& row, int column)
{
    return column == 2 ? row.Info.FullPath : row.Info.Description;
}

// A row holds one key at a time, so changing between the two text columns folds again, while
// repeating a sort or reversing its direction reuses the key.
const QString& TResultListModel::SortKeyOf(TRow& row, int column)
{
    if (row.SortKeyColumn != column) {
        row.SortKey = CaseFoldedText(SortSource(row, column));
        row.SortKeyColumn = column;
    }
    return row.SortKey;
}

// Runs the filter over every row and recounts from zero; without a filter each mark becomes false.
// The signal goes out even if no mark changed. A fill sets the marks itself and announces them by
// its model reset instead, so a listener has to heed both.
void TResultListModel::ApplyFilterToRows()
{
    m_hiddenCount = 0;
    for (TRow* r : m_rows) {
        r->Hidden = m_filter && !m_filter(r->Info);
        m_hiddenCount += r->Hidden;
    }
    emit hiddenRowsChanged();
}

int TResultListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TResultListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ResultColumnCount;
}

// Icons are cached per lower-case extension, so ".PDF" and ".pdf" share one and the provider is
// asked once for each. A null icon is returned as it is, as there is nothing to fade.
QIcon TResultListModel::IconFor(const TFileInfo& rec) const
{
    if (!m_icon)
        return {};
    const QString ext = FileExtensionOf(rec.FullPath).toLower();
    auto it = m_icons.constFind(ext);
    if (it == m_icons.constEnd())
        it = m_icons.insert(ext, m_icon(ext));
    if (!IsMissingDocument(rec) || it->isNull())
        return *it;
    // A missing file's icon is drawn ghosted.
    auto g = m_ghosted.constFind(ext);
    if (g == m_ghosted.constEnd()) {
        QIcon ghost;
        const int size = SysIconSize(false);
        const QPixmap faded = it->pixmap(QSize(size, size), QIcon::Disabled);
        ghost.addPixmap(faded, QIcon::Normal);
        // Without a pixmap of its own for the selected state, the icon would be tinted from the
        // normal one when the row is selected.
        ghost.addPixmap(faded, QIcon::Selected);
        g = m_ghosted.insert(ext, ghost);
    }
    return *g;
}

QVariant TResultListModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the current count because it indexes the vector directly.
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TFileInfo& rec = m_rows[size_t(index.row())]->Info;
    switch (role) {
    case Qt::DisplayRole:
        return ResultCellText(rec, index.column(), m_description, m_locale);
    case Qt::DecorationRole:
        if (index.column() == m_mainColumn)
            return IconFor(rec);
        return {};
    case Qt::ForegroundRole:
        if (IsMissingDocument(rec))
            return QColor(Qt::red);
        return {};
    case Qt::TextAlignmentRole:
        if (ResultColumns()[size_t(index.column())].RightAligned)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ResultColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_titles[size_t(section)];
    if (role == Qt::TextAlignmentRole && ResultColumns()[size_t(section)].RightAligned)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TResultListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled; // the list takes its own rows back
    // Rows are no drop targets of their own: a drop goes above or below them.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TResultListModel::mimeTypes() const
{
    return {QString::fromLatin1(ResultRowsMimeType)};
}

// A selection brings one index per cell, so the same row can come several times. Sorting and
// removing repeats leaves each row once in list order: 4, 1, 1, 4 becomes "1\n4\n". The caller
// takes ownership of the returned object.
QMimeData* TResultListModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<int> rows;
    for (const QModelIndex& i : indexes)
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QByteArray bytes;
    for (int r : rows)
        bytes += QByteArray::number(r) + '\n';
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ResultRowsMimeType), bytes);
    return data;
}
