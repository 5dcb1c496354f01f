// Token, character and small value routines of the general utilities.
#include "common/KvUTIL.h"

#include <QDate>
#include <QUuid>

#include <cmath>

QString RemoveChars(const QString& s, const QSet<QChar>& chars)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (!chars.contains(c))
            out.append(c);
    }
    return out;
}

QString ReplaceChars(const QString& s, const QSet<QChar>& chars, QChar ch)
{
    QString out = s;
    for (QChar& c : out) {
        if (chars.contains(c))
            c = ch;
    }
    return out;
}

int TokenCount(const QString& s, QChar sep)
{
    return s.isEmpty() ? 0 : static_cast<int>(s.count(sep)) + 1;
}

int PosNth(const QString& s, QChar ch, int n)
{
    if (n <= 0)
        return -1;
    int seen = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == ch && ++seen == n)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

QString GetToken(const QString& s, uint8_t n, QChar sep)
{
    if (s.isEmpty() || n == 0)
        return QString();
    int start = 1; // 1-based position where the token begins
    if (n > 1) {
        const int before = PosNth(s, sep, n - 1);
        if (before < 0)
            return QString();
        start = before + 1;
    }
    const int end = PosNth(s, sep, n); // the separator that ends it, if any
    const qsizetype length = end < 0 ? s.size() - (start - 1) : end - start;
    return s.mid(start - 1, length);
}

QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

int CompareInt(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareFloat(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

void NewGUIDText(QString& text)
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return;
    text = id.toString(QUuid::WithoutBraces).toUpper();
}

int YearOf(double date)
{
    // Beyond a few million years the day count no longer fits a date; there is no year then.
    if (!std::isfinite(date) || std::fabs(date) > 1.0e9)
        return 0;
    const QDate dayZero(1899, 12, 30);
    return dayZero.addDays(static_cast<qint64>(std::floor(date))).year();
}
