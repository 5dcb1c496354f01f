#pragma once
// A result list without a view, for the search tests: rows with their visibility, sorted by
// description as the list shows a new result, and a log of what the search asked of it.

#include "mainwindow/SearchRunner.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

class FakeResultSink : public IResultSink {
public:
    struct Row {
        TFileInfo Info;
        bool Visible = true;
    };
    QList<Row> Rows;
    int ShownCount = -1; // the count last shown in the status line
    QStringList Log;

    void SetDocuments(const TFileInfos& documents) override
    {
        Log << QStringLiteral("SetDocuments %1").arg(documents.size());
        Rows.clear();
        for (const TFileInfo& d : documents)
            Rows.append(Row{d, true});
        std::stable_sort(Rows.begin(), Rows.end(), [](const Row& a, const Row& b) {
            return QString::compare(a.Info.Description, b.Info.Description, Qt::CaseInsensitive) < 0;
        });
    }
    void Clear() override
    {
        Log << QStringLiteral("Clear");
        Rows.clear();
    }
    TFileInfos Documents() const override
    {
        TFileInfos out;
        for (const Row& r : Rows)
            out.append(r.Info);
        return out;
    }
    void ApplyExtensionFilter(const QStringList& exts) override
    {
        Log << QStringLiteral("ApplyExtensionFilter %1").arg(exts.join(u';'));
        for (Row& r : Rows)
            r.Visible = MatchesExtensionFilter(r.Info.FullPath, exts);
    }
    void ClearFilter() override
    {
        for (Row& r : Rows)
            r.Visible = true;
    }
    void ShowResultCount() override
    {
        ShownCount = int(std::count_if(Rows.begin(), Rows.end(), [](const Row& r) { return r.Visible; }));
    }

    // The file names of the visible rows, sorted.
    QStringList VisibleNames() const
    {
        QStringList out;
        for (const Row& r : Rows)
            if (r.Visible)
                out << QFileInfo(r.Info.FullPath).fileName();
        out.sort();
        return out;
    }
};
