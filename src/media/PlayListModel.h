#pragma once
// The play list's entries: a flat model for the window's list, the current entry as a
// persistent index (cleared when its row goes), the entry text, the moves of a drop, and the
// rule that ends the automatic advance once every entry in a row failed to start.

#include "common/Typen.h"

#include <QAbstractListModel>
#include <QList>
#include <QPersistentModelIndex>

struct TMP3Info {
    QString Title, Artist, Album;
};

struct TPLItemData {
    TFileInfo File;
    TMP3Info Info;
};

// The file's title, artist and album when it is an ".mp3" (any letter case) with a tag; else empty.
TPLItemData ReadItemTags(const TFileInfo& file);
// "artist - album - title", "artist - title", else the description, else the file's name.
QString PlayListItemText(const TPLItemData& item);

class TPlayListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TPlayListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    const TPLItemData& Item(int row) const { return Items.at(row); }
    QList<TPLItemData> Entries() const { return Items; }
    void Append(const TPLItemData& item);
    // Puts item directly before row (after it when after is set); row -1 puts it first.
    void InsertAt(const TPLItemData& item, int row, bool after);
    // Moves each of rows (in list order) in turn directly before target, or directly after it.
    void MoveRows(const QList<int>& rows, int target, bool after);
    void RemoveRows(QList<int> rows);

    int CurrentRow() const { return Current.isValid() ? Current.row() : -1; }
    void SetCurrentRow(int row);
    // The entry after the current one, or the first when there is none; -1 for an empty list.
    int NextRow() const;
    // The entry before the current one; -1 at the first or without a current entry.
    int PreviousRow() const;

    // The automatic advance after a start: false once every entry in a row failed to start.
    bool AdvanceByItself(bool lastStartFailed);
    // A step of the user's counts anew.
    void UserStepped() { FailedInARow = 0; }

private:
    void MoveOne(int from, int to);

    QList<TPLItemData> Items;
    QPersistentModelIndex Current;
    int FailedInARow = 0;
};
