#pragma once
// One search statement run bare: prepare, bind, step and read each row's columns, best of the
// benchmark's iterations. The limit bench (plain SQLite) and the search bench (SQLCipher) run
// it alike, so their figures compare; the includer brings its own sqlite3.h first.

#include "database/SearchTranslation.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

struct TBareRun {
    int Rows = 0;
    double BestSeconds = 1e9;
};

inline TBareRun RunBareStatement(benchmark::State& state, sqlite3* db, const TSqlStatement& statement)
{
    const QByteArray sql = statement.Sql.toUtf8();
    QList<QByteArray> values;
    for (const QVariant& v : statement.Values)
        values << v.toString().toUtf8();
    TBareRun run;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(st, i + 1, values[i].constData(), static_cast<int>(values[i].size()), SQLITE_STATIC);
        run.Rows = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int col = 0; col < columns; ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(st, col));
            ++run.Rows;
        }
        sqlite3_finalize(st);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        run.BestSeconds = std::min(run.BestSeconds, seconds);
    }
    return run;
}
