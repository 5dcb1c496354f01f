#pragma once
// The catalogued marks of an explorer view: a proxy over the file-system model that keeps,
// per absolute path, the document's id in the default database (InDatabaseId: 0 not looked
// up yet, above 0 the id, -1 not filed there). The id is looked up when a row is first drawn
// and kept until the next Reset, so each file costs one look-up. Coloured views show filed
// documents in blue; the others only keep the cache.

#include <QHash>
#include <QIdentityProxyModel>
#include <QStringList>

#include <cstdint>
#include <functional>

class TCatalogueMarkModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    // The id of a path in the default database, -1 when it is not filed or there is no
    // default database. It may throw; the path then counts as not filed until the next Reset.
    using TLookup = std::function<int32_t(const QString& path)>;

    explicit TCatalogueMarkModel(QObject* parent = nullptr);

    // The default asks the database manager's default database.
    void SetLookup(TLookup lookup) { m_lookup = std::move(lookup); }
    // While this answers true (a search or an assignment is running and pumps events), rows
    // are drawn without looking up, so no statement of the running work is disturbed.
    void SetLookupsPaused(std::function<bool()> paused) { m_paused = std::move(paused); }
    // Told once per Reset, after the failing draw, when a look-up threw.
    void SetLookupFailed(std::function<void(const QString& message)> failed) { m_failed = std::move(failed); }
    void SetColoured(bool coloured) { m_coloured = coloured; }
    bool Coloured() const { return m_coloured; }
    // The column titles (name, size, type, changed); empty ones keep the source's.
    void SetColumnTitles(const QStringList& titles);

    // The item's InDatabaseId, looked up now when it is still 0 (while paused only when
    // evenWhilePaused: a caller outside any running work). Folders are -1.
    int32_t InDatabaseId(const QModelIndex& index, bool evenWhilePaused = false) const;
    // The cached value without a look-up (0 when none is kept).
    int32_t CachedId(const QString& path) const { return m_ids.value(path, 0); }
    qsizetype CacheSize() const { return m_ids.size(); }
    // Every kept id is forgotten; the views redraw and look up again.
    void Reset();

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void MarksReset();

private:
    QString PathOf(const QModelIndex& index) const;
    bool IsFolder(const QModelIndex& index) const;
    void NoteFailure(const QString& message) const;

    TLookup m_lookup;
    std::function<bool()> m_paused;
    std::function<void(const QString&)> m_failed;
    bool m_coloured = true;
    QStringList m_titles;
    mutable QHash<QString, int32_t> m_ids;
    mutable bool m_failureReported = false;
};
