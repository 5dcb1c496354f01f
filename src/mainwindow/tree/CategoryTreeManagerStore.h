#pragma once
// The category tree's store on the database manager: each operation forwards to the
// manager's operation of the same name for the given database.

#include "mainwindow/tree/CategoryTreeStore.h"

class TDBManager;

class TManagerCategoryStore : public ICategoryStore {
public:
    explicit TManagerCategoryStore(TDBManager& manager);

    TEntryInfos GetAllEntries(int32_t serverID) override;
    TEntryInfos GetEntrySubtree(int32_t serverID, int32_t entID) override;
    TEntryInfo AddEntry(int32_t serverID, int32_t parentID, const QString& description) override;
    void AccessEntry(int32_t serverID, TEntryInfo& entry, bool write) override;
    void DeleteEntry(int32_t serverID, int32_t entID) override;
    TServerInfo GetServerInfo(int32_t serverID) override;

private:
    TDBManager& m_manager;
};
