// replaced by the store units
// Stand-ins for the store operations so that the export and import branch links; every
// call raises. The lead deletes this file when the stores land.
#include "database/KRTDM_ACCESS.h"

namespace {
// Raises EAbstractError for each store operation below, all through this one helper. No argument
// is read or written first, so the database and the caller's lists and records stay as they were.
// Being marked noreturn, the helper lets methods with a result end without a return statement.
[[noreturn]] void Pending() { throw EAbstractError(QStringLiteral("pending")); }
} // namespace

// The caller gets the exception, not an empty list that would read as a category without children.
TEntryInfos TKRTDaten_Access::GetChildEntries(int32_t) { Pending(); }
TEntryInfos TKRTDaten_Access::GetAllEntries() { Pending(); }
QString TKRTDaten_Access::GetEntryPath(int32_t) { Pending(); }
TEntryInfos TKRTDaten_Access::GetEntrySubtree(int32_t) { Pending(); }
TEntryInfo TKRTDaten_Access::AddEntry(int32_t, const QString&, const QString&) { Pending(); }
void TKRTDaten_Access::CreateYearEntries(int32_t) { Pending(); }
void TKRTDaten_Access::RenameEntry(int32_t, const QString&) { Pending(); }
void TKRTDaten_Access::DeleteEntry(int32_t) { Pending(); }
void TKRTDaten_Access::AccessEntry(TEntryInfo&, bool) { Pending(); }
void TKRTDaten_Access::MergeEntry(int32_t, int32_t, int32_t) { Pending(); }
int32_t TKRTDaten_Access::CopyEntries(int32_t, int32_t) { Pending(); }

int32_t TKRTDaten_Access::StoreFile(const TFileInfo&, bool) { Pending(); }
int32_t TKRTDaten_Access::FindFileID(int32_t, const QString&) { Pending(); }
int32_t TKRTDaten_Access::GetFileIDForPath(const QString&) { Pending(); }
bool TKRTDaten_Access::EnsureFile(const TFileInfo&) { Pending(); }
void TKRTDaten_Access::MoveFileRecord(const QString&, const QString&) { Pending(); }
void TKRTDaten_Access::DeleteFiles(TFileInfos&, bool) { Pending(); }
TFileInfo TKRTDaten_Access::GetFileInfoByPath(const QString&) { Pending(); }
TFileInfo TKRTDaten_Access::GetFileInfoByID(int32_t) { Pending(); }
// An uncatalogued path raises as well, so the exception does not tell whether the document is
// known.
int32_t TKRTDaten_Access::FindFileIDByPath(const QString&) { Pending(); }

int32_t TKRTDaten_Access::AssignFile(const TFileInfo&, int32_t) { Pending(); }
// Raises before the first document, so no part of the batch is assigned.
void TKRTDaten_Access::AssignFilesToEntries(const TFileInfos&, const TEntryInfos&, TProgress&) { Pending(); }
void TKRTDaten_Access::AssignFilesToEntry(const TFileInfo&, const TEntryInfo&) { Pending(); }
void TKRTDaten_Access::RemoveAssignments(const TFileInfos&, const TEntryInfos&) { Pending(); }
void TKRTDaten_Access::RemoveAllAssignments(int32_t) { Pending(); }

int32_t TKRTDaten_Access::AddSearchPhrase(const QString&) { Pending(); }
int32_t TKRTDaten_Access::FindSearchPhrase(const QString&) { Pending(); }
// Reading and writing raise alike; a read does not clear the description, phrases and assignments
// in the record first.
void TKRTDaten_Access::AccessDokEigenschaften(TDokEigenschaften&, bool) { Pending(); }

// Nothing is appended, and entries already in the list remain.
void TKRTDaten_Access::ReadFileList(TFileInfos&) { Pending(); }
void TKRTDaten_Access::ListUnassignedFiles(TFileInfos&) { Pending(); }
void TKRTDaten_Access::ListMissingFiles(TFileInfos&) { Pending(); }
