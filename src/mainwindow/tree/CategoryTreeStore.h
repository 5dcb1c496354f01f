#pragma once
// What the category tree needs of the database manager: the categories of one open database,
// the three category commands and the database's description record. The program's adapter
// forwards to the manager; tests use an in-memory store.

#include "common/Typen.h"

#include <QString>

#include <cstdint>

class ICategoryStore {
public:
    virtual ~ICategoryStore() = default;

    // Every category of the database, ascending by id.
    virtual TEntryInfos GetAllEntries(int32_t serverID) = 0;
    // The category first, then all its descendants in pre-order.
    virtual TEntryInfos GetEntrySubtree(int32_t serverID, int32_t entID) = 0;
    // Stores a new category and returns it as read back; Kind 0 and EntID -1 when the database
    // is not open.
    virtual TEntryInfo AddEntry(int32_t serverID, int32_t parentID, const QString& description) = 0;
    // Reads (write false) or stores (write true) the category of entry.EntID.
    virtual void AccessEntry(int32_t serverID, TEntryInfo& entry, bool write) = 0;
    // Deletes the category with its whole subtree.
    virtual void DeleteEntry(int32_t serverID, int32_t entID) = 0;
    // The database's record; an all-zero record when the number is not open.
    virtual TServerInfo GetServerInfo(int32_t serverID) = 0;
};
