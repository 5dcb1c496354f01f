/*
 * Runs a search in one database and turns its rows into records. ExecuteSearch chooses the way by
 * SearchKind; for kinds 0 and 1, SearchByCriteria builds a statement, opens the query, reads the
 * rows into results and closes the query again. The row readers stamp each record with the
 * module's ServerID, so a record still tells its database once it stands in a shared list.
 */
#include "database/KRTDM.h"

TEntryInfo TKRTDaten::ReadEntryInfo(const TDataRow& dataSet)
{
    TEntryInfo entry;
    entry.Kind = 2;
    entry.ServerID = ServerInfo.ServerID;
    entry.EntID = dataSet.AsInteger(QStringLiteral("Ent_ID"));
    entry.Description = dataSet.AsString(QStringLiteral("Ent_Description"));
    entry.ParentID = dataSet.AsInteger(QStringLiteral("Ent_ParentID"));
    entry.DateCode = dataSet.AsString(QStringLiteral("Ent_DateCode"));
    return entry;
}

void TKRTDaten::SearchByCriteria(const TDBSuchAuftrag& request, TFileInfos& results)
{
    CheckSearchSize(request);
    const TSqlStatement statement = BuildSearchStatement(request, ServerInfo.ServerID);
    // Without a statement no query is opened, so there is nothing to close.
    if (statement.IsEmpty())
        return;
    try {
        OpenInfoQuery(statement.Sql, statement.Values);
        ReadFileList(results);
    } catch (...) {
        // The query is closed before the error passes up; a failing close must not hide it.
        try {
            CloseInfoQuery();
        } catch (...) {
        }
        // The inner handler has ended by now, so this passes on the error of the query, not that
        // of the close.
        throw;
    }
    // Stands outside the try, so a failing close passes up and is not tried a second time.
    CloseInfoQuery();
}

TFileInfo TKRTDaten::ReadFileInfo(const TDataRow& dataSet)
{
    TFileInfo info;
    FillFileInfo(ServerInfo.ServerID, dataSet.AsInteger(QStringLiteral("File_Dir_ID")),
                 dataSet.AsInteger(QStringLiteral("File_ID")),
                 dataSet.AsJoinedString(QStringLiteral("Dir_Name"), QStringLiteral("File_Name")),
                 dataSet.AsString(QStringLiteral("File_Description")), nullptr, info);
    return info;
}

int32_t TKRTDaten::ExecuteSearch(const TDBSuchAuftrag& request, TFileInfos& results)
{
    // A cancel meant for an earlier search must not carry over into this one.
    AbortRequested = 0;
    switch (request.SearchKind) {
    case 0:
    case 1:
        SearchByCriteria(request, results);
        break;
    case 2:
        ListUnassignedFiles(results);
        break;
    case 3:
        // Only the database of the root the search was started on lists its missing documents.
        if (!request.EntryGroups.isEmpty() && !request.EntryGroups.first().isEmpty() &&
            request.EntryGroups.first().first().ServerID == ServerInfo.ServerID)
            ListMissingFiles(results);
        break;
    default:
        break;
    }
    // The size of the whole list, including entries it held before the call.
    return static_cast<int32_t>(results.size());
}

void TKRTDaten::AccessDokEigenschaften(TDokEigenschaften& props, bool write)
{
    // A read answers a cleared record; a write leaves props as it came.
    if (!write)
        props = TDokEigenschaften{};
}

void TKRTDaten::DownloadRemoteFile(const QString&, const QString&, TProgress&)
{
    throw EAbstractError(QStringLiteral("Abstract call: DownloadRemoteFile"));
}

void TKRTDaten::ShellRenameNotify(const TShellNotification&) {}
