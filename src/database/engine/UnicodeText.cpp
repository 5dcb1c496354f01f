#include "database/engine/UnicodeText.h"

#include "database/engine/SqliteError.h"

#include <QChar>
#include <QList>

#include <sqlcipher/sqlite3.h>

namespace kv::db {

namespace {

// Folded code points; one code point in gives one out, so '_' still means one character.
QList<char32_t> Folded(const QString& s)
{
    const QList<uint> ucs4 = s.toUcs4();
    QList<char32_t> out;
    out.reserve(ucs4.size());
    for (const uint c : ucs4)
        out.append(QChar::toCaseFolded(char32_t(c)));
    return out;
}

int CompareFolded(const char16_t* a, qsizetype na, const char16_t* b, qsizetype nb)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < na && j < nb) {
        char32_t ca = a[i++];
        if (QChar::isHighSurrogate(ca) && i < na && QChar::isLowSurrogate(a[i]))
            ca = QChar::surrogateToUcs4(static_cast<char16_t>(ca), a[i++]);
        char32_t cb = b[j++];
        if (QChar::isHighSurrogate(cb) && j < nb && QChar::isLowSurrogate(b[j]))
            cb = QChar::surrogateToUcs4(static_cast<char16_t>(cb), b[j++]);
        ca = QChar::toCaseFolded(ca);
        cb = QChar::toCaseFolded(cb);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

enum class TokenKind { Literal, One, Any };
struct Token {
    TokenKind kind;
    char32_t ch;
};

// False when the pattern ends in a lone escape character, which matches nothing (as in SQLite).
bool Tokenize(const QString& pattern, QChar escape, QList<Token>& tokens)
{
    const QList<char32_t> folded = Folded(pattern);
    const char32_t esc = escape.isNull() ? char32_t(0) : QChar::toCaseFolded(char32_t(escape.unicode()));
    tokens.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const char32_t c = folded[i];
        if (esc != 0 && c == esc) {
            if (i + 1 == folded.size())
                return false;
            tokens.append({TokenKind::Literal, folded[++i]});
        } else if (c == U'%')
            tokens.append({TokenKind::Any, 0});
        else if (c == U'_')
            tokens.append({TokenKind::One, 0});
        else
            tokens.append({TokenKind::Literal, c});
    }
    return true;
}

// Wildcard matching with one back-track point: linear in the text for each '%', never
// exponential, whatever the pattern.
bool MatchTokens(const QList<Token>& p, const QList<char32_t>& t)
{
    qsizetype pi = 0;
    qsizetype ti = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi].kind == TokenKind::Any) {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && (p[pi].kind == TokenKind::One || p[pi].ch == t[ti])) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == TokenKind::Any)
        ++pi;
    return pi == p.size();
}

QString TextArg(sqlite3_value* v)
{
    const auto* data = static_cast<const QChar*>(sqlite3_value_text16(v));
    const int bytes = sqlite3_value_bytes16(v);
    return QString(data, bytes / 2);
}

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, text [, escape]); SQL "text LIKE pattern" calls it in that order.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const int maxPattern = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (sqlite3_value_bytes(argv[0]) > maxPattern) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QString e = TextArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, LikeMatch(TextArg(argv[0]), TextArg(argv[1]), escape) ? 1 : 0);
}

int CollateNoCase(void*, int na, const void* a, int nb, const void* b)
{
    return CompareFolded(static_cast<const char16_t*>(a), na / 2, static_cast<const char16_t*>(b), nb / 2);
}

} // namespace

int CompareNoCase(const QString& a, const QString& b)
{
    return CompareFolded(reinterpret_cast<const char16_t*>(a.constData()), a.size(),
                         reinterpret_cast<const char16_t*>(b.constData()), b.size());
}

bool LikeMatch(const QString& pattern, const QString& text, QChar escape)
{
    QList<Token> tokens;
    return Tokenize(pattern, escape, tokens) && MatchTokens(tokens, Folded(text));
}

QString EscapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == QChar(LikeEscapeChar))
            out.append(QChar(LikeEscapeChar));
        out.append(c);
    }
    return out;
}

void RegisterUnicodeText(sqlite3* db)
{
    int rc = sqlite3_create_collation_v2(db, UnicodeNoCaseCollation, SQLITE_UTF16_ALIGNED, nullptr,
                                         &CollateNoCase, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqliteError(db, rc, QStringLiteral("Registering the collation %1").arg(QLatin1String(UnicodeNoCaseCollation)));
    for (int args : {2, 3}) {
        rc = sqlite3_create_function_v2(db, "like", args, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                                        &LikeFunction, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            ThrowSqliteError(db, rc, QStringLiteral("Registering like()"));
    }
}

} // namespace kv::db
