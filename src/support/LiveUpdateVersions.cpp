/*
 * Turns the bytes of a version file into lines, looks up values in them by key and derives an
 * update offer, download entries and progress text. VersionFileLines comes first; its result goes
 * to DecideUpdate and FileEntry, which both fetch their texts through VersionValue. Nothing is
 * kept between calls. Malformed text raises no error: version numbers fall back to a fixed
 * default, and a file entry is simply absent.
 */
#include "support/LiveUpdateVersions.h"

#include "common/TextDecoding.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

QStringList VersionFileLines(const QByteArray& bytes)
{
    QString text = DecodeText(bytes);
    // The pairs go first: replacing single CRs before them would turn each CR LF into two line
    // ends and add empty lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A closing line end leaves one empty piece: "a=1\n" splits into "a=1" and "". Only that one
    // is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString VersionValue(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Lines without "=" or with nothing before it are skipped. The key is not trimmed, and
        // later "=" stay in the value: "a=b=c" gives "b=c".
        if (eq > 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

namespace {

// A decimal number written with separator as its decimal point; nullopt-like NaN when not.
double ParseDecimal(const QString& text, QChar separator)
{
    QString t = text.trimmed();
    if (separator != u'.') {
        if (t.contains(u'.'))
            return std::numeric_limits<double>::quiet_NaN();
        t.replace(separator, u'.');
    }
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // An exponent too large for a double, as in "1e999", counts as no number.
    return ok && std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

bool ParseWhole(const QString& text, int& value)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    bool ok = false;
    // On overflow toInt stores 0 here, so callers must go by the returned bool.
    value = t.toInt(&ok);
    return ok;
}

} // namespace

double RemoteProgramVersion(const QString& text, QChar decimalSeparator)
{
    QString t = text;
    t.remove(u'\t');
    // ParseDecimal refuses a "." when the separator is a comma, so "4.5" is handed over as "4,5".
    t.replace(u'.', decimalSeparator);
    const double value = ParseDecimal(t, decimalSeparator);
    return std::isnan(value) ? 0.0 : value;
}

int LocalHelpVersion(const QString& text)
{
    int value = 0;
    return ParseWhole(text, value) ? value : 1;
}

int RemoteHelpVersion(const QString& text, QChar decimalSeparator)
{
    QString t = text;
    t.replace(u'.', decimalSeparator);
    int value = 0;
    return ParseWhole(t, value) ? value : 0;
}

TUpdateOffer DecideUpdate(const QStringList& lines, const QString& language, const QString& localHelpText,
                          QChar decimalSeparator)
{
    const QString helpKey = QStringLiteral("Help_") + language;
    TUpdateOffer offer;
    offer.RemoteHelp = RemoteHelpVersion(VersionValue(lines, helpKey), decimalSeparator);
    // A missing or unreadable version reads as 0 and is never newer. With 4 built in, "4" offers
    // nothing and "4.5" does.
    offer.ProgramNewer = ProgramUpdateVersion < RemoteProgramVersion(VersionValue(lines, QStringLiteral("program")),
                                                                     decimalSeparator);
    offer.HelpNewer = LocalHelpVersion(localHelpText) < offer.RemoteHelp;
    return offer;
}

QString EntrySizeKey(const QString& name) { return name + QStringLiteral(".size"); }
QString EntryHashKey(const QString& name) { return name + QStringLiteral(".sha256"); }

std::optional<TFileEntry> FileEntry(const QStringList& lines, const QString& name)
{
    // Eighteen digits always fit into 64 bits, so toLongLong below cannot overflow.
    static const QRegularExpression size(QStringLiteral("^\\d{1,18}$"));
    static const QRegularExpression hash(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString sizeText = VersionValue(lines, EntrySizeKey(name)).trimmed();
    const QString hashText = VersionValue(lines, EntryHashKey(name)).trimmed();
    if (!size.match(sizeText).hasMatch() || !hash.match(hashText).hasMatch())
        return std::nullopt;
    TFileEntry entry;
    entry.Size = sizeText.toLongLong();
    // fromHex skips characters that are not hex digits; the pattern above is what guarantees 32
    // bytes.
    entry.Sha256 = QByteArray::fromHex(hashText.toLatin1());
    return entry;
}

QString ProgressText(qint64 received, qint64 contentLength, qint64 blockSize, const QString& bytesWord)
{
    if (contentLength > 0) {
        // 1500 received of 1000 shows 100 %; 999 of 1000 is rounded down to 99 %.
        const qint64 clamped = qBound<qint64>(0, received, contentLength);
        // Wide enough for received * 100 at any 64-bit size.
        const qint64 percent = qint64(static_cast<__int128>(clamped) * 100 / contentLength);
        return QStringLiteral("%1 %").arg(qMin<qint64>(percent, 100));
    }
    return QStringLiteral("%1 %2").arg(QString::number(blockSize), bytesWord);
}
