/*
 * Extracts file extensions, matches them against a list and builds that list from typed text and
 * saved filter lines. Typed text is first normalised to ";" as the one separator; ExtensionList
 * then merges it with the extension parts of the checked lines.
 */
#include "common/ExtensionFilter.h"

#include "common/MultiLanguage.h"

#include <algorithm>

namespace {

constexpr qsizetype kMaxLineExtensions = 1000;

bool LessNoCase(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

} // namespace

QString FileExtensionOf(const QString& fullPath)
{
    // Cutting at the last slash first keeps a dot in a folder name from counting: "/a.b/c" has no
    // extension, "/x/a.tar.gz" has "gz".
    const QString name = fullPath.mid(fullPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool MatchesExtensionFilter(const QString& fullPath, const QStringList& exts)
{
    const QString ext = FileExtensionOf(fullPath);
    return !ext.isEmpty() && exts.contains(ext, Qt::CaseInsensitive);
}

QString FormatFilterLine(const QString& name, const QString& extensions)
{
    return QStringLiteral("%1 -> %2").arg(TrimControls(name), extensions);
}

QString FilterLineExtensions(const QString& line)
{
    const qsizetype arrow = line.indexOf(QLatin1String("->"));
    // Skips the two characters of the arrow; the blank after it is trimmed later with the tokens.
    return arrow < 0 ? line : line.mid(arrow + 2, kMaxLineExtensions);
}

QString NormaliseFilterText(const QString& text)
{
    QString out = TrimControls(text);
    for (QChar& c : out) {
        // "jpg, png" becomes "jpg;;png"; the empty token between is skipped when the list is
        // built.
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('\\'))
            c = QLatin1Char(';');
    }
    return out;
}

void AddExtensionTokens(const QString& text, QStringList& list)
{
    for (const QString& token : text.split(QLatin1Char(';'))) {
        const QString ext = TrimControls(token);
        if (ext.isEmpty())
            continue;
        // The search needs a list already sorted without regard to case. The spelling added first
        // stays: "jpg" after "JPG" changes nothing.
        const auto at = std::lower_bound(list.begin(), list.end(), ext, LessNoCase);
        if (at != list.end() && QString::compare(*at, ext, Qt::CaseInsensitive) == 0)
            continue;
        list.insert(at, ext);
    }
}

std::optional<QStringList> ExtensionList(const QString& normalisedText, const QStringList& checkedLines)
{
    QStringList list;
    AddExtensionTokens(normalisedText, list);
    for (const QString& line : checkedLines)
        AddExtensionTokens(FilterLineExtensions(line), list);
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

bool IsValidFilterName(const QString& name)
{
    const QString trimmed = TrimControls(name);
    return !trimmed.isEmpty() && !trimmed.contains(QLatin1String("->"));
}
