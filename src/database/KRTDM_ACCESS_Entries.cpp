// The category store: paths, lists and subtrees of categories, adding, renaming, moving,
// deleting, merging and copying them, and the date categories found or made from a date code.
#include "database/KRTDM_ACCESS.h"

#include "common/DateCodes.h"
#include "database/EntryMerge.h"
#include "database/EntryQueries.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

#include <map>
#include <vector>

namespace {

const QString kDescriptionField = QStringLiteral("Ent_Description");
const QString kDateCodeField = QStringLiteral("Ent_DateCode");

// A description is stored as typed; an empty one is an empty text, not NULL.
QVariant DescriptionValue(const QString& description)
{
    return description.isNull() ? QVariant(QStringLiteral("")) : QVariant(description);
}

// A parent of 0 is the top level, stored as NULL.
QVariant ParentValue(int32_t parentID)
{
    return parentID != 0 ? QVariant(parentID) : QVariant();
}

} // namespace

bool TKRTDaten_Access::LocateEntry(int32_t entID, TEntryInfo& entry)
{
    auto st = Prepare(QString::fromLatin1(kv::entrysql::ById), {entID});
    if (!st->step())
        return false;
    entry = ReadEntryInfo(TStatementRow(*st));
    st->reset();
    return true;
}

// True when entID is rootID or lies below it. Walks up the parents and stops at a category it
// has seen already, so a damaged tree with a loop cannot hold it.
bool TKRTDaten_Access::IsInSubtreeOf(int32_t entID, int32_t rootID)
{
    auto st = Prepare(QString::fromLatin1(kv::entrysql::ParentOf));
    QSet<int32_t> visited;
    int32_t id = entID;
    while (id != 0 && !visited.contains(id)) {
        if (id == rootID)
            return true;
        visited.insert(id);
        st->bindInt(1, id);
        if (!st->step())
            return false;
        id = st->intValue(0);
        st->reset();
    }
    return false;
}

TEntryInfos TKRTDaten_Access::GetChildEntries(int32_t parentID)
{
    auto st = parentID == 0 ? Prepare(QString::fromLatin1(kv::entrysql::TopLevel))
                            : Prepare(QString::fromLatin1(kv::entrysql::Children), {parentID});
    TEntryInfos entries;
    while (st->step())
        entries.append(ReadEntryInfo(TStatementRow(*st)));
    return entries;
}

TEntryInfos TKRTDaten_Access::GetAllEntries()
{
    auto st = Prepare(QString::fromLatin1(kv::entrysql::All));
    TEntryInfos entries;
    while (st->step())
        entries.append(ReadEntryInfo(TStatementRow(*st)));
    return entries;
}

QString TKRTDaten_Access::GetEntryPath(int32_t entID)
{
    TEntryInfo row;
    if (!LocateEntry(entID, row))
        return {};
    QString path = EntryCaption(row);
    QSet<int32_t> visited{entID};
    int32_t parent = row.ParentID;
    while (parent != 0 && !visited.contains(parent) && LocateEntry(parent, row)) {
        visited.insert(parent);
        path = EntryCaption(row) + QLatin1Char('\\') + path;
        parent = row.ParentID;
    }
    return path;
}

TEntryInfos TKRTDaten_Access::GetEntrySubtree(int32_t entID)
{
    TEntryInfos entries;
    TEntryInfo root;
    if (!LocateEntry(entID, root))
        return entries;
    entries.append(root);

    auto children = Prepare(QString::fromLatin1(kv::entrysql::Children));
    QSet<int32_t> visited{entID};
    auto appendChildren = [&](int32_t parentID) {
        children->bindInt(1, parentID);
        while (children->step()) {
            TEntryInfo child = ReadEntryInfo(TStatementRow(*children));
            if (visited.contains(child.EntID))
                continue;
            visited.insert(child.EntID);
            entries.append(std::move(child));
        }
    };

    // All children of a category, then the descendants of each child in turn: a stack of the
    // ranges of children still to expand stands in for the recursion, so depth costs no stack.
    struct TRange {
        qsizetype next;
        qsizetype end;
    };
    std::vector<TRange> pending;
    appendChildren(entID);
    pending.push_back({1, entries.size()});
    while (!pending.empty()) {
        TRange& range = pending.back();
        if (range.next == range.end) {
            pending.pop_back();
            continue;
        }
        const int32_t id = entries.at(range.next++).EntID;
        const qsizetype begin = entries.size();
        appendChildren(id);
        if (entries.size() > begin)
            pending.push_back({begin, entries.size()});
    }
    return entries;
}

TEntryInfo TKRTDaten_Access::AddEntry(int32_t parentID, const QString& description, const QString& dateCode)
{
    CheckTextLength(description, MaxTextLength, kDescriptionField);
    CheckTextLength(dateCode, MaxDateCodeLength, kDateCodeField);
    ExecSQL(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, Ent_DateCode) VALUES (?, ?, ?)"),
            {DescriptionValue(description), ParentValue(parentID),
             dateCode.isEmpty() ? QVariant() : QVariant(dateCode)});
    const auto newID = static_cast<int32_t>(Db().lastInsertRowId());
    TEntryInfo entry;
    if (!LocateEntry(newID, entry))
        throw EFehler(QStringLiteral("Die neue Kategorie %1 ist nach dem Speichern nicht lesbar.").arg(newID));
    return entry;
}

int32_t TKRTDaten_Access::FindOrCreateDateEntry(const QString& dateCode)
{
    // Without a code every call would add another nameless category at the top.
    if (dateCode.isEmpty())
        throw EFehler(QStringLiteral("Ohne Datumscode kann keine Datumskategorie gefunden oder angelegt werden."));
    {
        auto st = Prepare(QString::fromLatin1(kv::entrysql::ByDateCode), {dateCode});
        if (st->step()) {
            const int32_t id = st->intValue(QStringLiteral("Ent_ID"));
            st->reset();
            return id;
        }
    }
    int32_t parentID = 0;
    switch (DateCodeKind(dateCode)) {
    case 2:
        parentID = FindOrCreateDateEntry(QStringLiteral("datep"));
        break;
    case 3:
        parentID = FindOrCreateDateEntry(dateCode.left(4));
        break;
    case 4:
        parentID = FindOrCreateDateEntry(dateCode.left(6));
        break;
    default: // the root and texts that are no date code stand at the top level
        break;
    }
    return AddEntry(parentID, dateCode, dateCode).EntID;
}

void TKRTDaten_Access::CreateYearEntries(int32_t year)
{
    if (year < 1 || year > 9999)
        throw EFehler(QStringLiteral("Das Jahr %1 liegt nicht zwischen 1 und 9999.").arg(year));
    TTransScope scope(*this);
    for (QDate day(year, 1, 1); day.isValid() && day.year() == year; day = day.addDays(1)) {
        // Noon: the day stays the same on the days the clocks change.
        FindOrCreateDateEntry(DateToDateCode(DateTimeFromQt(QDateTime(day, QTime(12, 0)))));
    }
    scope.Commit();
}

void TKRTDaten_Access::RenameEntry(int32_t entID, const QString& description)
{
    CheckTextLength(description, MaxTextLength, kDescriptionField);
    ExecSQL(QStringLiteral("UPDATE Entries SET Ent_Description = ? WHERE Ent_ID = ?"),
            {DescriptionValue(description), entID});
}

void TKRTDaten_Access::DeleteEntry(int32_t entID)
{
    TTransScope scope(*this);
    ExecSQL(QStringLiteral("DELETE FROM Ent_File_Cross WHERE EFC_Ent_ID = ?"), {entID});
    // The rows go from the leaves up, each with its assignments by the cascading relation: a
    // single delete of the top row would cascade level by level and stop at the engine's
    // limit of nested cascades (1000 levels).
    const TEntryInfos subtree = GetEntrySubtree(entID);
    auto remove = Prepare(QStringLiteral("DELETE FROM Entries WHERE Ent_ID = ?"));
    for (auto it = subtree.crbegin(); it != subtree.crend(); ++it) {
        remove->bindInt(1, it->EntID);
        remove->execute();
    }
    scope.Commit();
}

void TKRTDaten_Access::AccessEntry(TEntryInfo& entry, bool write)
{
    entry.Kind = 2;
    if (!write) {
        TEntryInfo row;
        if (!LocateEntry(entry.EntID, row))
            return;
        entry.ServerID = ServerInfo.ServerID;
        entry.Description = row.Description;
        entry.DateCode = row.DateCode;
        entry.ParentID = row.ParentID;
        return;
    }
    // The look-up, the loop test and the write see the same tree.
    TTransScope scope(*this);
    TEntryInfo row;
    if (!LocateEntry(entry.EntID, row))
        return;
    CheckTextLength(entry.Description, MaxTextLength, kDescriptionField);
    if (entry.ParentID != 0 && IsInSubtreeOf(entry.ParentID, entry.EntID))
        throw EFehler(QStringLiteral("Die Kategorie \"%1\" kann nicht unter sich selbst oder eine ihrer "
                                     "Unterkategorien verschoben werden.")
                          .arg(row.Description));
    ExecSQL(QStringLiteral("UPDATE Entries SET Ent_Description = ?, Ent_ParentID = ? WHERE Ent_ID = ?"),
            {DescriptionValue(entry.Description), ParentValue(entry.ParentID), entry.EntID});
    scope.Commit();
}

// One category into another: its children move under keptID, its assignments move where keptID
// lacks the document, and its row goes together with the assignments keptID already had.
void TKRTDaten_Access::MergeOneEntry(int32_t keptID, int32_t otherID)
{
    ExecSQL(QStringLiteral("UPDATE Entries SET Ent_ParentID = ? WHERE Ent_ParentID = ?"), {keptID, otherID});
    ExecSQL(QStringLiteral("UPDATE Ent_File_Cross SET EFC_Ent_ID = ? WHERE (EFC_Ent_ID = ?) AND EFC_File_ID NOT IN "
                           "(SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID = ?)"),
            {keptID, otherID, keptID});
    ExecSQL(QStringLiteral("DELETE FROM Entries WHERE Ent_ID = ?"), {otherID});
}

void TKRTDaten_Access::MergeEntry(int32_t /*serverID*/, int32_t sourceID, int32_t targetID)
{
    if (sourceID == targetID)
        throw EFehler(QStringLiteral("Eine Kategorie kann nicht mit sich selbst zusammengeführt werden."));
    TTransScope scope(*this);
    TEntryInfo target;
    // Merging into nothing would delete the source and keep nothing of it.
    if (!LocateEntry(targetID, target))
        throw EFehler(QStringLiteral("Die Kategorie, mit der zusammengeführt werden soll, gibt es nicht mehr."));
    if (IsInSubtreeOf(targetID, sourceID))
        throw EFehler(QStringLiteral("Die Kategorie kann nicht mit einer ihrer eigenen Unterkategorien "
                                     "(\"%1\") zusammengeführt werden.")
                          .arg(target.Description));
    MergeOneEntry(targetID, sourceID);
    // Children move before their old parent goes, so duplicates further down meet again
    // under the category that stays and are merged by their own group.
    for (const TEntryMixHelp& group : GroupEntriesByPath(GetEntrySubtree(targetID))) {
        for (const int32_t otherID : group.OtherIDs)
            MergeOneEntry(group.EntID, otherID);
    }
    scope.Commit();
}

int32_t TKRTDaten_Access::CopyEntries(int32_t sourceID, int32_t targetParentID)
{
    TTransScope scope(*this);
    // Read in full before the first row is added: a copy into its own subtree copies it once.
    const TEntryInfos subtree = GetEntrySubtree(sourceID);
    if (subtree.isEmpty())
        return 0;
    std::map<int32_t, int32_t> newIDs;
    for (const TEntryInfo& entry : subtree) {
        const auto mapped = newIDs.find(entry.ParentID);
        const int32_t parentID = mapped != newIDs.end() ? mapped->second : targetParentID;
        CheckTextLength(entry.Description, MaxTextLength, kDescriptionField);
        // The date code stays behind: a copied date category is an ordinary one.
        ExecSQL(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, Ent_DateCode) VALUES (?, ?, NULL)"),
                {DescriptionValue(entry.Description), ParentValue(parentID)});
        newIDs[entry.EntID] = static_cast<int32_t>(Db().lastInsertRowId());
    }
    for (const auto& [oldID, newID] : newIDs)
        ExecSQL(QStringLiteral("INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) "
                               "SELECT EFC_File_ID, ? FROM Ent_File_Cross WHERE EFC_Ent_ID = ?"),
                {newID, oldID});
    scope.Commit();
    return newIDs.at(sourceID);
}

int32_t TKRTDaten_Access::FindOrCreateDateEntry(TDateTime date)
{
    const QDate day = QtFromDateTime(date).date();
    if (!day.isValid())
        return 0;
    return FindOrCreateDateEntry(DateToDateCode(date));
}
