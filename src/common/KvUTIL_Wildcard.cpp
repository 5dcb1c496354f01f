/*
 * Splits a file mask into folder and name pattern, and tests names against such a pattern. The
 * matcher goes back only to the last "*", so it needs no recursion.
 */
#include "common/KvUTIL_Wildcard.h"

namespace {

bool globMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0;
    qsizetype starP = -1, starN = 0; // last "*" seen and where its run started in the name
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            // "*.txt" on "a.b.txt": "b" fails against "t" at n = 2, so matching resumes there with
            // the "*" covering "a.".
            p = starP + 1; // let the last "*" take one more character
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

TFileMask SplitFileMask(const QString& mask)
{
    QString m = mask;
    if (m.endsWith('/'))
        m.chop(1);
    const qsizetype slash = m.lastIndexOf('/');
    if (slash < 0)
        return {QStringLiteral("."), m};
    return {slash == 0 ? QStringLiteral("/") : m.left(slash), m.mid(slash + 1)};
}

bool HasWildcards(const QString& pattern)
{
    return pattern.contains('*') || pattern.contains('?');
}

bool MatchesFilePattern(const QString& name, const QString& pattern)
{
    if (globMatch(name, pattern))
        return true;
    // For "*.*" and "README" the ".*" is cut off and the remaining "*" matches.
    return pattern.endsWith(QLatin1String(".*")) && !name.contains('.') &&
           globMatch(name, QStringView(pattern).chopped(2));
}
