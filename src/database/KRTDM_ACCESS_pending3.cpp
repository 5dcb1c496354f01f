// replaced by the store units
// Stand-ins for the category store until its unit is in: the date categories in their
// minimal correct form, and the other category operations raising.
#include "database/KRTDM_ACCESS.h"

#include <QDateTime>

// Turns a day into the id of its category by walking four levels from the root down, looking each
// up by its date code and adding it under the level above when no row has that code. The id found
// or made at one level is the parent for the next, so the last one is the day's; an invalid date
// gives 0. The category operations that follow touch no data and raise at once.
int32_t TKRTDaten_Access::FindOrCreateDateEntry(TDateTime date)
{
    // replaced by the store units
    const QDate day = QtFromDateTime(date).date();
    if (!day.isValid())
        return 0;
    // 5 March 2024 gives datep, 2024, 202403 and 20240305, in this order because a row needs its
    // parent's id.
    const QString codes[] = {QStringLiteral("datep"), day.toString(QStringLiteral("yyyy")),
                             day.toString(QStringLiteral("yyyyMM")), day.toString(QStringLiteral("yyyyMMdd"))};
    int32_t parent = 0;
    for (const QString& code : codes) {
        auto find = Prepare(QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode = ?"), {code});
        if (find->step()) {
            parent = find->intValue(0);
            continue;
        }
        find.reset();
        // The root has no level above it and stores NULL as its parent, not 0.
        ExecSQL(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, Ent_DateCode) VALUES (?, ?, ?)"),
                {code, parent > 0 ? QVariant(parent) : QVariant(), code});
        parent = static_cast<int32_t>(Db().lastInsertRowId());
    }
    return parent;
}

TEntryInfos TKRTDaten_Access::GetChildEntries(int32_t) { throw EAbstractError("pending"); }
TEntryInfos TKRTDaten_Access::GetAllEntries() { throw EAbstractError("pending"); }
// AccessDokEigenschaften calls this for an assigned category, so reading such a document raises
// here.
QString TKRTDaten_Access::GetEntryPath(int32_t) { throw EAbstractError("pending"); }
TEntryInfos TKRTDaten_Access::GetEntrySubtree(int32_t) { throw EAbstractError("pending"); }
TEntryInfo TKRTDaten_Access::AddEntry(int32_t, const QString&, const QString&) { throw EAbstractError("pending"); }
void TKRTDaten_Access::CreateYearEntries(int32_t) { throw EAbstractError("pending"); }
void TKRTDaten_Access::RenameEntry(int32_t, const QString&) { throw EAbstractError("pending"); }
void TKRTDaten_Access::DeleteEntry(int32_t) { throw EAbstractError("pending"); }
void TKRTDaten_Access::AccessEntry(TEntryInfo&, bool) { throw EAbstractError("pending"); }
void TKRTDaten_Access::MergeEntry(int32_t, int32_t, int32_t) { throw EAbstractError("pending"); }
int32_t TKRTDaten_Access::CopyEntries(int32_t, int32_t) { throw EAbstractError("pending"); }
