/*
 * Keeps the play list as a flat Qt list model, labels its entries from their tags and works out
 * which row plays next. The current entry is held as a persistent index, so it follows its entry
 * through inserts, moves and removals as long as each of them stands between Qt's begin and end
 * calls. NextRow and PreviousRow only report a row; SetCurrentRow makes it current.
 */
#include "PlayListModel.h"

#include "media/MP3InterfaceQt.h"

#include <QColor>
#include <QFileInfo>
#include <QFont>

#include <algorithm>

TPLItemData ReadItemTags(const TFileInfo& file)
{
    TPLItemData item;
    item.File = file;
    // Other file types are not searched for tags. Their Info stays empty, as it does for an mp3
    // without any, and the label then comes from the description or the file name.
    if (QFileInfo(file.FullPath).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0) {
        QString title, artist, album, year, genre, comment;
        if (GetMP3Info(file.FullPath, title, artist, album, year, genre, comment))
            item.Info = {title, artist, album};
    }
    return item;
}

QString PlayListItemText(const TPLItemData& item)
{
    const TMP3Info& i = item.Info;
    // Title and artist must both be there; a lone title falls through to the description.
    if (!i.Title.isEmpty() && !i.Artist.isEmpty()) {
        if (!i.Album.isEmpty())
            return QStringLiteral("%1 - %2 - %3").arg(i.Artist, i.Album, i.Title);
        return QStringLiteral("%1 - %2").arg(i.Artist, i.Title);
    }
    if (!item.File.Description.trimmed().isEmpty())
        return item.File.Description;
    return QFileInfo(item.File.FullPath).fileName();
}

TPlayListModel::TPlayListModel(QObject* parent) : QAbstractListModel(parent) {}

int TPlayListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Items.size());
}

QVariant TPlayListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Items.size())
        return {};
    const bool current = index.row() == CurrentRow();
    switch (role) {
    case Qt::DisplayRole:
        return PlayListItemText(Items.at(index.row()));
    case Qt::ForegroundRole:
        return current ? QColor(Qt::white) : QColor(192, 192, 192);
    case Qt::FontRole: {
        QFont font;
        font.setBold(current);
        return font;
    }
    default:
        return {};
    }
}

Qt::ItemFlags TPlayListModel::flags(const QModelIndex& index) const
{
    // Only the space outside the entries takes drops in Qt's own handling, so nothing is dropped
    // onto an entry.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TPlayListModel::Append(const TPLItemData& item)
{
    // In an empty list the row is -1, which InsertAt turns into the front.
    InsertAt(item, static_cast<int>(Items.size()) - 1, true);
}

void TPlayListModel::InsertAt(const TPLItemData& item, int row, bool after)
{
    // A negative row means the front, whatever after says. Row 2 with after in a list of three
    // gives 3, the end.
    int at = row < 0 ? 0 : std::min<int>(row + (after ? 1 : 0), static_cast<int>(Items.size()));
    if (Items.isEmpty())
        at = 0;
    beginInsertRows({}, at, at);
    Items.insert(at, item);
    endInsertRows();
}

// Moves the entry at from so that it ends up at index to of the list without it.
void TPlayListModel::MoveOne(int from, int to)
{
    if (from == to)
        return;
    // Qt counts the destination in the list before the move.
    const int destination = to > from ? to + 1 : to;
    // To bring row 1 to row 3, Qt is told 4, the old row it will stand before, while QList::move
    // takes the final 3.
    beginMoveRows({}, from, from, {}, destination);
    Items.move(from, to);
    endMoveRows();
}

void TPlayListModel::MoveRows(const QList<int>& rows, int target, bool after)
{
    if (target < 0 || target >= Items.size())
        return;
    // Follow the entries, not their rows, since every move shifts the rows.
    QList<QPersistentModelIndex> moving;
    for (int r : rows)
        if (r >= 0 && r < Items.size())
            moving << QPersistentModelIndex(index(r));
    const QPersistentModelIndex targetIndex(index(target));
    for (const QPersistentModelIndex& m : moving) {
        // The target stays put when it is itself among the moved rows.
        if (m == targetIndex || !m.isValid())
            continue;
        const int from = m.row();
        // Moving row 0 of A B C D after row 2 gives 3, then 2 once A is taken out: B C A D.
        int to = targetIndex.row() + (after ? 1 : 0);
        if (from < to)
            --to; // the target's row once the entry is out of the list
        MoveOne(from, to);
    }
}

void TPlayListModel::RemoveRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Going from the highest row down keeps the rows still to come valid. Duplicates had to go
    // first, since a repeated row would remove the entry that moved up into its place.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < 0 || *it >= Items.size())
            continue;
        beginRemoveRows({}, *it, *it);
        Items.removeAt(*it);
        endRemoveRows();
    }
}

void TPlayListModel::SetCurrentRow(int row)
{
    // The old row is read before the change so that both rows are repainted, one losing the
    // highlight and one gaining it. A row out of range leaves no current entry.
    const int old = CurrentRow();
    Current = row >= 0 && row < Items.size() ? QPersistentModelIndex(index(row)) : QPersistentModelIndex();
    for (int r : {old, row})
        if (r >= 0 && r < Items.size())
            emit dataChanged(index(r), index(r));
}

int TPlayListModel::NextRow() const
{
    if (Items.isEmpty())
        return -1;
    const int current = CurrentRow();
    // After the last entry, or with none current, play goes on at row 0.
    return current >= 0 && current + 1 < Items.size() ? current + 1 : 0;
}

int TPlayListModel::PreviousRow() const
{
    const int current = CurrentRow();
    // Unlike NextRow this does not wrap: the first row and no current row both give -1.
    return current > 0 ? current - 1 : -1;
}

bool TPlayListModel::AdvanceByItself(bool lastStartFailed)
{
    if (!lastStartFailed) {
        FailedInARow = 0;
        return true;
    }
    ++FailedInARow;
    // Ends the run once as many starts in a row have failed as there are entries; otherwise a list
    // of unplayable files would wrap round forever. With three entries the first two failures go
    // on and the third stops. An empty list stops at once after a failure.
    return FailedInARow < Items.size();
}
