/*
 * Hands each call to the manager with its arguments unchanged and returns what comes back, with no
 * check, cache or conversion of its own, so whatever the manager returns or throws reaches the
 * tree as it is.
 */
#include "mainwindow/tree/CategoryTreeManagerStore.h"

#include "database/DBManager.h"

// Only the reference is kept, so the manager must outlive this store.
TManagerCategoryStore::TManagerCategoryStore(TDBManager& manager) : m_manager(manager) {}

TEntryInfos TManagerCategoryStore::GetAllEntries(int32_t serverID)
{
    return m_manager.GetAllEntries(serverID);
}

TEntryInfos TManagerCategoryStore::GetEntrySubtree(int32_t serverID, int32_t entID)
{
    return m_manager.GetEntrySubtree(serverID, entID);
}

TEntryInfo TManagerCategoryStore::AddEntry(int32_t serverID, int32_t parentID, const QString& description)
{
    return m_manager.AddEntry(serverID, parentID, description);
}

void TManagerCategoryStore::AccessEntry(int32_t serverID, TEntryInfo& entry, bool write)
{
    m_manager.AccessEntry(serverID, entry, write);
}

void TManagerCategoryStore::DeleteEntry(int32_t serverID, int32_t entID)
{
    m_manager.DeleteEntry(serverID, entID);
}

TServerInfo TManagerCategoryStore::GetServerInfo(int32_t serverID)
{
    return m_manager.GetServerInfo(serverID);
}
