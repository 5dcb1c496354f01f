/*
 * Keeps category databases in a map and answers the tree's store calls from it, so tests can run
 * without files. Tests fill it with AddDatabase first and AddRow afterwards, because a row needs
 * its database. Each overridden call except GetServerInfo writes a line to Log before it does its
 * work, so failed calls are logged too. Reading and deleting a subtree share one recursive walk
 * over the parent numbers. FailingLoads and FailDeletes turn the matching calls into exceptions of
 * type EFehler.
 */
#pragma once
// An in-memory category store for the tree tests: databases with category rows, the
// manager's answers for unknown numbers, a switch that makes loading fail, and a call log.

#include "mainwindow/tree/CategoryTreeStore.h"

#include <QStringList>

#include <algorithm>
#include <ostream>
#include <map>
#include <set>

class FakeCategoryStore : public ICategoryStore {
public:
    struct Database {
        TServerInfo Info;
        TEntryInfos Rows; // ascending by EntID
    };

    std::map<int32_t, Database> Databases;
    std::set<int32_t> FailingLoads; // databases whose categories cannot be read
    // When set, DeleteEntry throws before it touches a row, so the stored data stays as it was.
    bool FailDeletes = false;
    QStringList Log;

    // Calling this again with a known number replaces the server info but keeps the rows. The
    // returned reference stays valid when further databases are added, since a std::map does not
    // move its elements.
    TServerInfo& AddDatabase(int32_t serverID, const QString& description, uint8_t kind = 0, bool readOnly = false)
    {
        Database& db = Databases[serverID];
        db.Info.ServerID = serverID;
        db.Info.Description = description;
        db.Info.Kind = kind;
        db.Info.ReadOnly = readOnly;
        return db.Info;
    }

    // A stored category row as the database would hold it.
    void AddRow(int32_t serverID, int32_t entID, int32_t parentID, const QString& description,
                const QString& dateCode = QString())
    {
        TEntryInfo e;
        // Kind 2 is the kind the tests pass to FindCategoryNode when they look up a category.
        e.Kind = 2;
        e.ServerID = serverID;
        e.EntID = entID;
        e.ParentID = parentID;
        e.Description = description;
        e.DateCode = dateCode;
        // The database must have been added before; at() throws for an unknown number.
        TEntryInfos& rows = Databases.at(serverID).Rows;
        rows.append(e);
        // Sorting after each insert keeps the order by EntID whatever order a test adds its rows
        // in.
        std::sort(rows.begin(), rows.end(), [](const TEntryInfo& a, const TEntryInfo& b) { return a.EntID < b.EntID; });
    }

    // Gives null for an unknown database or entry. The pointer leads into the stored rows, so
    // fetch it again after rows were added or deleted.
    const TEntryInfo* Row(int32_t serverID, int32_t entID) const
    {
        const auto db = Databases.find(serverID);
        if (db == Databases.end())
            return nullptr;
        for (const TEntryInfo& e : db->second.Rows)
            if (e.EntID == entID)
                return &e;
        return nullptr;
    }

    TEntryInfos GetAllEntries(int32_t serverID) override
    {
        Log << QStringLiteral("GetAllEntries %1").arg(serverID);
        if (FailingLoads.count(serverID))
            throw EFehler(QStringLiteral("database %1 cannot be read").arg(serverID));
        // An unknown number gives an empty list; an exception comes only from FailingLoads.
        const auto db = Databases.find(serverID);
        return db == Databases.end() ? TEntryInfos{} : db->second.Rows;
    }

    TEntryInfos GetEntrySubtree(int32_t serverID, int32_t entID) override
    {
        Log << QStringLiteral("GetEntrySubtree %1 %2").arg(serverID).arg(entID);
        if (FailingLoads.count(serverID))
            throw EFehler(QStringLiteral("database %1 cannot be read").arg(serverID));
        TEntryInfos out;
        // The entry itself comes first, then its descendants, each parent ahead of its children.
        // An unknown entry gives an empty list.
        if (const TEntryInfo* first = Row(serverID, entID)) {
            out.append(*first);
            AppendDescendants(serverID, entID, out);
        }
        return out;
    }

    TEntryInfo AddEntry(int32_t serverID, int32_t parentID, const QString& description) override
    {
        Log << QStringLiteral("AddEntry %1 %2 %3").arg(serverID).arg(parentID).arg(description);
        TEntryInfo e;
        const auto db = Databases.find(serverID);
        if (db == Databases.end()) {
            // An unknown database is answered with -1 in both numbers, not with an exception.
            e.ServerID = -1;
            e.EntID = -1;
            return e;
        }
        // The new number is the highest stored one plus one, or 1 for an empty database: rows 1 to
        // 6 give 7.
        int32_t next = 1;
        for (const TEntryInfo& r : db->second.Rows)
            next = std::max(next, r.EntID + 1);
        AddRow(serverID, next, parentID, description);
        return *Row(serverID, next);
    }

    void AccessEntry(int32_t serverID, TEntryInfo& entry, bool write) override
    {
        Log << QStringLiteral("AccessEntry %1 %2 %3").arg(serverID).arg(entry.EntID).arg(write ? "write" : "read");
        auto& rows = Databases.at(serverID).Rows;
        for (TEntryInfo& r : rows) {
            if (r.EntID != entry.EntID)
                continue;
            // Writing takes over the description and the parent only, so the stored kind and date
            // code survive. Reading replaces the caller's whole entry. If no row has the number,
            // neither side changes.
            if (write) {
                r.Description = entry.Description;
                r.ParentID = entry.ParentID;
            } else {
                entry = r;
            }
        }
    }

    void DeleteEntry(int32_t serverID, int32_t entID) override
    {
        Log << QStringLiteral("DeleteEntry %1 %2").arg(serverID).arg(entID);
        if (FailDeletes)
            throw EFehler(QStringLiteral("delete failed"));
        // The subtree is copied out before anything is erased, because the walk needs the parent
        // rows still in place. For Fotos in the widget tests this collects 3, 4 and 5.
        TEntryInfos doomed;
        doomed.append(*Row(serverID, entID));
        AppendDescendants(serverID, entID, doomed);
        auto& rows = Databases.at(serverID).Rows;
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const TEntryInfo& r) {
                                      return std::any_of(doomed.begin(), doomed.end(),
                                                         [&](const TEntryInfo& d) { return d.EntID == r.EntID; });
                                  }),
                   rows.end());
    }

    TServerInfo GetServerInfo(int32_t serverID) override
    {
        const auto db = Databases.find(serverID);
        // An unknown number gives a default TServerInfo.
        return db == Databases.end() ? TServerInfo{} : db->second.Info;
    }

private:
    void AppendDescendants(int32_t serverID, int32_t entID, TEntryInfos& out) const
    {
        // Goes depth first: a row is appended, then its own children, before the next sibling. The
        // second condition skips a row that names itself as parent, which would otherwise recurse
        // without end.
        for (const TEntryInfo& r : Databases.at(serverID).Rows)
            if (r.ParentID == entID && r.EntID != entID) {
                out.append(r);
                AppendDescendants(serverID, r.EntID, out);
            }
    }
};

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
