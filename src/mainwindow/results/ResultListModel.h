#pragma once
// The table model of the result list: one TFileInfo per row, in list order, held in plain C++
// storage. The rows of one fill live in one block and never move in it, so a row's address is
// its node: it stays the same while the list is sorted, reordered or filtered. Rows the filter
// rejects are marked hidden here; the view hides them.

#include "mainwindow/results/ResultListRules.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QLocale>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

// The MIME type of rows dragged inside the list.
inline constexpr char ResultRowsMimeType[] = "application/x-kartovia-result-rows";

class TResultListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using TDescriptionProvider = std::function<QString(int32_t serverID)>;
    using TIconProvider = std::function<QIcon(const QString& ext)>;
    using TFilter = std::function<bool(const TFileInfo&)>;

    explicit TResultListModel(QObject* parent = nullptr);
    ~TResultListModel() override;

    // Where cell texts, icons and number formats come from. The defaults: no database names,
    // the desktop's icons per extension, the user's locale.
    void SetDescriptionProvider(TDescriptionProvider provider);
    void SetIconProvider(TIconProvider provider);
    void SetLocale(const QLocale& locale);

    // The content.
    // Replaces every row; the active filter applies. The records are moved in when the list
    // is not shared (pass it with std::move), else copied once.
    void SetDocuments(TFileInfos docs);
    void Clear();
    TFileInfos Documents() const;              // every row in list order, hidden ones too
    int Count() const { return int(m_rows.size()); }
    int VisibleCount() const { return Count() - m_hiddenCount; }
    int HiddenCount() const { return m_hiddenCount; }

    // Rows and their nodes. A node is null for a row outside the list.
    const TFileInfo& Record(int row) const { return m_rows[size_t(row)]->Info; }
    void* NodeAt(int row) const;
    int RowOf(const void* node) const; // -1 for a node not (or no longer) in the list
    void SetRecord(int row, const TFileInfo& rec);
    // Takes the rows of these nodes out in one model change; unknown nodes are ignored.
    void RemoveNodes(const QList<void*>& nodes);
    int FindRow(int32_t serverID, int32_t fileID) const;
    // The first visible row from start on (wrapping) whose description begins with typed.
    int FindIncremental(int start, const QString& typed) const;

    // The icons and the titles.
    int MainColumn() const { return m_mainColumn; }
    void SetMainColumn(int column);
    void SetColumnTitle(int column, const QString& title);
    QString ColumnTitle(int column) const { return m_titles[size_t(column)]; }

    // Sorting (stable) and reordering; both keep the hidden marks with their rows.
    void SortRows(int column, Qt::SortOrder order);
    // Moves rows (each taken in the given order) directly before target, or directly after it.
    void MoveRows(const std::vector<int>& rows, int target, bool after);

    // The filter: rows it rejects are hidden. An empty filter shows every row.
    void SetFilter(TFilter filter);
    void ApplyExtensionFilter(const QStringList& extensions);
    void ClearFilter() { SetFilter({}); }
    bool HasFilter() const { return bool(m_filter); }
    bool IsRowHidden(int row) const { return m_rows[size_t(row)]->Hidden; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override { SortRows(column, order); }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

signals:
    // The hidden marks changed (a filter was set or removed).
    void hiddenRowsChanged();

private:
    struct TRow {
        TFileInfo Info;
        bool Hidden = false;
        // The case-folded text of SortKeyColumn, made at the first sort by that column and
        // kept until the record changes: sorting again folds nothing.
        int SortKeyColumn = -1;
        QString SortKey;
    };

    QIcon IconFor(const TFileInfo& rec) const;
    // Puts the rows into the given order of their old row numbers; persistent indexes follow.
    void Reorder(const std::vector<size_t>& order);
    std::vector<TRow*> TakeInOrder(const std::vector<size_t>& order) const;
    void RowIndexChanged() { m_rowOfValid = false; }
    void ApplyFilterToRows();
    static const QString& SortSource(const TRow& row, int column); // the text a key is folded from
    const QString& SortKeyOf(TRow& row, int column);

    std::unique_ptr<TRow[]> m_block; // the rows of the last fill; removed ones stay, emptied
    std::vector<TRow*> m_rows;       // the rows in list order
    // Drops the blocks of earlier fills away from the window's thread.
    std::jthread m_disposal;
    // Built when a node is first looked up after a change of the rows.
    mutable QHash<const void*, int> m_rowOf;
    mutable bool m_rowOfValid = false;
    int m_hiddenCount = 0;
    TFilter m_filter;
    TDescriptionProvider m_description;
    TIconProvider m_icon;
    QLocale m_locale;
    int m_mainColumn = 3;
    std::array<QString, ResultColumnCount> m_titles;
    mutable QHash<QString, QIcon> m_icons;
    mutable QHash<QString, QIcon> m_ghosted;
};
