#include "database/engine/UnicodeText.h"

#include "database/engine/AsciiBytes.h"
#include "database/engine/AsciiFoldedSearch.h"
#include "database/engine/SqliteError.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sqlcipher/sqlite3.h>

namespace kv::db {

namespace {

// Case folding of one code point; ASCII without a table look-up.
inline char32_t FoldChar(char32_t c)
{
    if (c < 128)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Folds UTF-16 text into out (reused between calls, so rows cost no allocation).
void FoldInto(const char16_t* s, qsizetype n, std::vector<char32_t>& out)
{
    out.clear();
    out.reserve(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), s[++i]);
        out.push_back(FoldChar(c));
    }
}

// Folded code points; one code point in gives one out, so '_' still means one character.
QList<char32_t> Folded(const QString& s)
{
    const QList<uint> ucs4 = s.toUcs4();
    QList<char32_t> out;
    out.reserve(ucs4.size());
    for (const uint c : ucs4)
        out.append(FoldChar(char32_t(c)));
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
        ca = FoldChar(ca);
        cb = FoldChar(cb);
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
template <typename Text>
bool MatchTokens(const QList<Token>& p, const Text& t)
{
    qsizetype pi = 0;
    qsizetype ti = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    const qsizetype tn = static_cast<qsizetype>(t.size());
    while (ti < tn) {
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

// A pattern prepared once per statement, in the form that answers a row fastest.
struct CompiledPattern {
    enum class Form {
        Nothing,     // ends in a lone escape character
        Everything,  // only '%': every text
        Contains,    // '%' literal '%': a plain substring search for the folded literal
        General,     // the token matcher
    };
    QChar escape;
    Form form = Form::General;
    QList<Token> tokens;
    std::u32string needle;
    // The needle when every folded character of it is ASCII. An ASCII byte of the stored UTF-8
    // is always a character of its own and no other bytes read as an ASCII character, so a hit
    // in the bytes is a hit in the text. A miss is one when the text is ASCII, or when no
    // non-ASCII character folds to a character of the needle (bytesSettle).
    std::optional<AsciiFoldedNeedle> asciiNeedle;
    bool bytesSettle = false;
};

// The ASCII characters some non-ASCII code point folds to (the long s and the Kelvin sign),
// read from the folding tables in use once.
const std::bitset<128>& AsciiFoldTargets()
{
    static const std::bitset<128> targets = [] {
        std::bitset<128> set;
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            const char32_t f = FoldChar(c);
            if (f < 128)
                set.set(f);
        }
        return set;
    }();
    return targets;
}

std::unique_ptr<CompiledPattern> Compile(const QString& pattern, QChar escape)
{
    auto cp = std::make_unique<CompiledPattern>();
    cp->escape = escape;
    if (!Tokenize(pattern, escape, cp->tokens)) {
        cp->form = CompiledPattern::Form::Nothing;
        return cp;
    }
    const QList<Token>& t = cp->tokens;
    auto isAny = [](const Token& k) { return k.kind == TokenKind::Any; };
    // A run of '%' matches what one does.
    const auto head = std::find_if_not(t.begin(), t.end(), isAny);
    if (!t.isEmpty() && head == t.end()) {
        cp->form = CompiledPattern::Form::Everything;
        return cp;
    }
    const auto tail = std::find_if_not(t.rbegin(), t.rend(), isAny).base();
    if (head == t.begin() || tail == t.end())
        return cp;
    for (auto k = head; k != tail; ++k) {
        if (k->kind != TokenKind::Literal)
            return cp;
        cp->needle.push_back(k->ch);
    }
    cp->form = CompiledPattern::Form::Contains;
    if (std::all_of(cp->needle.begin(), cp->needle.end(), [](char32_t c) { return c < 128; })) {
        cp->asciiNeedle.emplace(std::string(cp->needle.begin(), cp->needle.end()));
        cp->bytesSettle = std::none_of(cp->needle.begin(), cp->needle.end(),
                                       [](char32_t c) { return AsciiFoldTargets().test(c); });
    }
    return cp;
}

bool MatchCompiled(const CompiledPattern& cp, const std::vector<char32_t>& text)
{
    switch (cp.form) {
    case CompiledPattern::Form::Nothing:
        return false;
    case CompiledPattern::Form::Everything:
        return true;
    case CompiledPattern::Form::Contains:
        return std::search(text.begin(), text.end(), cp.needle.begin(), cp.needle.end()) != text.end();
    case CompiledPattern::Form::General:
        break;
    }
    return MatchTokens(cp.tokens, text);
}

// The answer read from the stored UTF-8 bytes alone, when they settle it: most texts are
// ASCII, and their folding is ASCII lower case.
std::optional<bool> MatchBytes(const CompiledPattern& cp, const unsigned char* bytes, size_t n)
{
    if (cp.form != CompiledPattern::Form::Contains)
        return std::nullopt;
    if (cp.asciiNeedle) {
        if (cp.asciiNeedle->FoundIn(bytes, n))
            return true;
        if (cp.bytesSettle)
            return false;
    }
    // An ASCII text folds to ASCII alone: it cannot hold a needle that is not.
    if (IsAsciiBytes(bytes, n))
        return false;
    return std::nullopt;
}

void DeleteCompiled(void* p) { delete static_cast<CompiledPattern*>(p); }

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, text [, escape]); SQL "text LIKE pattern" calls it in that order.
    // A bound or literal pattern stays the same for every row of a statement: SQLite keeps
    // the compiled form beside it (and drops it when the pattern can change), so the pattern
    // is read, checked and folded once, not once per row. A compiled pattern was not NULL.
    auto* cached = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
    int textType = SQLITE_NULL;
    for (int i = cached ? 1 : 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        if (i == 1)
            textType = type;
    }
    if (!cached) {
        const int maxPattern = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
        if (sqlite3_value_bytes(argv[0]) > maxPattern) {
            sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
            return;
        }
    }
    QChar escape;
    const unsigned char* escapeBytes = argc == 3 ? sqlite3_value_text(argv[2]) : nullptr;
    if (escapeBytes && sqlite3_value_bytes(argv[2]) == 1 && escapeBytes[0] < 0x80) {
        // The usual one-byte escape, read without a conversion per row.
        escape = QChar(char16_t(escapeBytes[0]));
    } else if (argc == 3) {
        const QString e = TextArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    std::unique_ptr<CompiledPattern> fresh;
    if (!cached || cached->escape != escape) {
        fresh = Compile(TextArg(argv[0]), escape);
        cached = fresh.get();
    }
    std::optional<bool> found;
    if (cached->form == CompiledPattern::Form::Nothing || cached->form == CompiledPattern::Form::Everything) {
        found = cached->form == CompiledPattern::Form::Everything;
    } else if (textType == SQLITE_TEXT) {
        const auto* bytes = sqlite3_value_text(argv[1]);
        found = MatchBytes(*cached, bytes, static_cast<size_t>(sqlite3_value_bytes(argv[1])));
    }
    if (!found) {
        thread_local std::vector<char32_t> text;
        const auto* data = static_cast<const char16_t*>(sqlite3_value_text16(argv[1]));
        FoldInto(data, sqlite3_value_bytes16(argv[1]) / 2, text);
        found = MatchCompiled(*cached, text);
    }
    sqlite3_result_int(ctx, *found ? 1 : 0);
    if (fresh)
        sqlite3_set_auxdata(ctx, 0, fresh.release(), &DeleteCompiled);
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

QString FoldCase(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    const QChar* s = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        const char32_t f = FoldChar(c);
        if (QChar::requiresSurrogates(f)) {
            out.append(QChar(QChar::highSurrogate(f)));
            out.append(QChar(QChar::lowSurrogate(f)));
        } else {
            out.append(QChar(static_cast<char16_t>(f)));
        }
    }
    return out;
}

QString LowerFolded(const QString& text)
{
    return FoldCase(text.toLower());
}

QString UnfoldedTextGlob()
{
    // Runs of consecutive code points that LowerFolded changes, as "[a-bc...]" ranges.
    static const QString pattern = [] {
        QString cls;
        auto append = [&cls](char32_t c) {
            if (QChar::requiresSurrogates(c)) {
                cls.append(QChar(QChar::highSurrogate(c)));
                cls.append(QChar(QChar::lowSurrogate(c)));
            } else {
                cls.append(QChar(static_cast<char16_t>(c)));
            }
        };
        auto changes = [](char32_t c) {
            const QString one = QString::fromUcs4(&c, 1);
            return LowerFolded(one) != one;
        };
        char32_t c = 1;
        while (c <= 0x10FFFF) {
            if ((c >= 0xD800 && c <= 0xDFFF) || !changes(c)) {
                ++c;
                continue;
            }
            const char32_t first = c;
            while (c + 1 <= 0x10FFFF && !(c + 1 >= 0xD800 && c + 1 <= 0xDFFF) && changes(c + 1))
                ++c;
            append(first);
            if (c > first) {
                if (c > first + 1)
                    cls.append(QLatin1Char('-'));
                append(c);
            }
            ++c;
        }
        return QStringLiteral("*[") + cls + QStringLiteral("]*");
    }();
    return pattern;
}

void RegisterUnicodeText(sqlite3* db)
{
    int rc = sqlite3_create_collation_v2(db, UnicodeNoCaseCollation, SQLITE_UTF16_ALIGNED, nullptr,
                                         &CollateNoCase, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqliteError(db, rc, QStringLiteral("Registering the collation %1").arg(QLatin1String(UnicodeNoCaseCollation)));
    for (int args : {2, 3}) {
        rc = sqlite3_create_function_v2(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        &LikeFunction, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            ThrowSqliteError(db, rc, QStringLiteral("Registering like()"));
    }
}

} // namespace kv::db
