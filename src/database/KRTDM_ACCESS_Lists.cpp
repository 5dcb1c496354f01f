// Document lists: the rows of a document query as records, the documents without any
// category and the documents whose file is gone. Each appends to the caller's list; a stop
// through AbortRequested empties it.
#include "database/KRTDM_ACCESS.h"

#include "common/FileStampQueue.h"
#include "common/FileStamps.h"
#include "common/Settings.h"

#include <QFileInfo>

namespace {

const QString kDocuments = QStringLiteral("SELECT * FROM File INNER JOIN Dir ON File.File_Dir_ID = Dir.Dir_ID");

constexpr qsizetype kPumpEvery = 100;

} // namespace

void TKRTDaten_Access::PumpPoint() { PumpEvents(); }

void TKRTDaten_Access::ReadFileList(TFileInfos& results)
{
    // The list takes the shared query over: events run at the pump points, and whatever they
    // open on the shared query then cannot pull the rows away under this loop.
    std::unique_ptr<kv::db::Statement> query = std::move(m_infoQuery);
    if (!query)
        throw EFehler(QStringLiteral("Es ist keine Abfrage geöffnet."));
    const TStatementRow row(*query);
    // Sizes and dates are read on helper threads while the next rows are read.
    const bool withSize = Optionen.MitGroesseUndZeit;
    const qsizetype first = results.size();
    TFileStampQueue stamps;
    {
        const TDeferFileStamps later(withSize);
        while (query->step()) {
            results.append(ReadFileInfo(row));
            if (withSize)
                stamps.Add(results.constLast().FullPath);
            if (results.size() % kPumpEvery == 0) {
                const TDeferFileStamps direct(false); // what the events fill is read at once
                PumpPoint();
            }
            if (AbortRequested) {
                results.clear();
                return;
            }
        }
    }
    if (withSize)
        stamps.WriteInto(results, first);
}

void TKRTDaten_Access::ListUnassignedFiles(TFileInfos& results)
{
    OpenInfoQuery(kDocuments + QStringLiteral(" WHERE NOT EXISTS "
                                              "(SELECT 1 FROM Ent_File_Cross WHERE EFC_File_ID = File.File_ID)"));
    ReadFileList(results);
    CloseInfoQuery();
}

void TKRTDaten_Access::ListMissingFiles(TFileInfos& results)
{
    auto query = Prepare(kDocuments);
    const TStatementRow row(*query);
    const bool withSize = Optionen.MitGroesseUndZeit;
    qsizetype read = 0;
    while (query->step()) {
        TFileInfo info = ReadFileInfo(row);
        // With sizes on, the record already knows whether its file was found.
        const bool missing = withSize ? info.SizeKB < 0 : !QFileInfo::exists(info.FullPath);
        if (missing)
            results.append(std::move(info));
        if (++read % kPumpEvery == 0)
            PumpPoint();
        if (AbortRequested) {
            results.clear();
            return;
        }
    }
}
