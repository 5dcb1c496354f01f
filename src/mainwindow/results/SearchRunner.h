#pragma once
// What a search needs of the result list, and the small rules between a search's end and what
// the window shows: the extension filter's test and the caption of the result header.

#include "common/ExtensionFilter.h"
#include "common/Typen.h"

#include <QString>
#include <QStringList>

// The result list as the search sees it. The window's result list implements it.
class IResultSink {
public:
    virtual ~IResultSink() = default;
    // One row per document, in the given order; the rows before are dropped. A list handed
    // over with std::move is taken without copying its records.
    virtual void SetDocuments(TFileInfos documents) = 0;
    virtual void Clear() = 0;
    // Every row's record, hidden rows included, in list order.
    virtual TFileInfos Documents() const = 0;
    // Shows exactly the rows whose file extension is in exts (see MatchesExtensionFilter, common/ExtensionFilter.h).
    virtual void ApplyExtensionFilter(const QStringList& exts) = 0;
    // Shows every row.
    virtual void ClearFilter() = 0;
    // The number of visible rows in the list's status line.
    virtual void ShowResultCount() = 0;
};

// The result header after a search: "caption [title]", or for a cancelled search
// "caption [the cancel message]".
QString ResultHeaderText(const QString& resultCaption, const QString& title, bool cancelled);
