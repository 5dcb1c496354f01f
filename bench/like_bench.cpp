// Cost of the program's like() per row, beside SQLite's own ASCII-only LIKE on the same rows:
// the names and descriptions of the search benches' 100,000 documents in a table in memory,
// counted with the phrase searches' shape "(name LIKE ? OR description LIKE ?)" per word.
// Cases: ASCII words over ASCII texts (the usual search), a word with a non-ASCII letter,
// and ASCII words over texts that hold a non-ASCII word each. SQLite's own LIKE answers only
// the ASCII cases alike, so it runs for those alone.
#include "SearchBenchShape.h"
#include "database/SearchTranslation.h"
#include "database/engine/UnicodeText.h"

#include <QByteArray>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <memory>

namespace {

using namespace searchbench;

// Collects the documents' names and descriptions of the bench shape.
struct TTextSink {
    QStringList names;
    QStringList descriptions;
    void Folder(const QString&) {}
    int64_t Category(const QString&, int64_t) { return ++categories; }
    void Phrase(const QString&) {}
    void Document(const QString&, const QString& name, int, const QString& description)
    {
        names << name;
        descriptions << description;
    }
    void Assign(int, int64_t) {}
    void Link(int, int) {}
    int64_t categories = 0;
};

enum TLikeCase { kOneWord, kThreeWords, kNonAsciiWord, kNonAsciiTexts };
const char* const kLikeCaseNames[] = {"1 word", "3 words", "non-ASCII word", "ASCII words, non-ASCII texts"};

QStringList Words(TLikeCase what)
{
    if (what == kOneWord)
        return CaseWords(kOnePhrase);
    if (what == kNonAsciiWord)
        return {QString::fromUtf8("größe")};
    return CaseWords(kThreePhrases);
}

struct TCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using TDb = std::unique_ptr<sqlite3, TCloser>;

// A table "d (name, description)" in memory with the shape's rows; with ownLike, the
// connection's LIKE is the program's.
TDb MakeTable(bool nonAsciiTexts, bool ownLike)
{
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    TDb db(raw);
    if (ownLike)
        kv::db::RegisterUnicodeText(raw);
    sqlite3_exec(raw, "CREATE TABLE d (name TEXT, description TEXT)", nullptr, nullptr, nullptr);
    TTextSink sink;
    BuildShape(QStringLiteral("/bench/"), sink);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO d VALUES (?, ?)", -1, &ins, nullptr);
    for (qsizetype i = 0; i < sink.names.size(); ++i) {
        const QByteArray name = sink.names[i].toUtf8();
        const QByteArray description =
            (nonAsciiTexts ? sink.descriptions[i] + QString::fromUtf8(" für Büro") : sink.descriptions[i]).toUtf8();
        sqlite3_bind_text(ins, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, description.constData(), int(description.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

void BM_Like(benchmark::State& state)
{
    const auto what = static_cast<TLikeCase>(state.range(0));
    const bool ownLike = state.range(1) != 0;
    const TDb db = MakeTable(what == kNonAsciiTexts, ownLike);
    const QStringList words = Words(what);
    QStringList names, descriptions;
    QList<QByteArray> patterns;
    for (const QString& w : words) {
        names << QStringLiteral("name LIKE ? ESCAPE '\\'");
        descriptions << QStringLiteral("description LIKE ? ESCAPE '\\'");
        patterns << (u'%' + EscapeLikeText(w) + u'%').toUtf8();
    }
    const QByteArray sql =
        ("SELECT count(*) FROM d WHERE " + names.join(QStringLiteral(" OR ")) + " OR " + descriptions.join(QStringLiteral(" OR ")))
            .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db.get()));
        return;
    }
    int hits = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < patterns.size(); ++i)
                sqlite3_bind_text(st, pass * int(patterns.size()) + i + 1, patterns[i].constData(), int(patterns[i].size()),
                                  SQLITE_STATIC);
        }
        if (sqlite3_step(st) == SQLITE_ROW)
            hits = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    state.counters["hits"] = hits;
    state.counters["ns_per_row"] = benchmark::Counter(double(kDocuments), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
    state.SetLabel(std::string(kLikeCaseNames[what]) + (ownLike ? ", program's like()" : ", SQLite's own LIKE"));
}

BENCHMARK(BM_Like)
    ->Args({kOneWord, 1})
    ->Args({kOneWord, 0})
    ->Args({kThreeWords, 1})
    ->Args({kThreeWords, 0})
    ->Args({kNonAsciiWord, 1})
    ->Args({kNonAsciiTexts, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
