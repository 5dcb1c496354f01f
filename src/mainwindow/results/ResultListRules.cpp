/*
 * Turns settings and records into what the result list shows, and orders its rows. Column numbers
 * are indexes into one fixed table, and the visibility array and the switches for comparing and
 * for cell texts use the same numbers, so a column moved in the table has to move in all of them.
 * ApplyFileColumnsRule reads a setting text into a column state and FileColumnsTextOf writes one
 * back. The functions keep no changing state between calls.
 */
#include "mainwindow/results/ResultListRules.h"

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace {

// The locale's long time format without its time-zone part: the date column shows local
// times, and a zone name would only widen the cell.
QString LongTimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // Text in quotes is literal and stays whole, even with a 't' in it. Outside quotes
        // "HH:mm:ss t" becomes "HH:mm:ss ", and the final trim takes the blank left behind.
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed();
}

// An item of FileColumns as a number: leading blanks allowed, then an optional sign and
// digits only.
std::optional<int> ParseColumnItem(const QString& item)
{
    qsizetype at = 0;
    while (at < item.size() && item.at(at) == QLatin1Char(' '))
        ++at;
    const QStringView rest = QStringView(item).mid(at);
    const qsizetype digits = rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+')) ? 1 : 0;
    // An empty item, one of blanks only and a lone sign end here, as no digit follows.
    if (digits >= rest.size())
        return std::nullopt;
    for (qsizetype i = digits; i < rest.size(); ++i) {
        // isDigit also accepts digits of other scripts, hence the ASCII limit. A trailing blank
        // fails too: " 3" is 3, "3 " is no number.
        if (!rest.at(i).isDigit() || rest.at(i).unicode() > 127)
            return std::nullopt;
    }
    bool ok = false;
    const int n = rest.toInt(&ok);
    // Digits too large for an int make toInt fail, and the item then counts as no number.
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Comparing by sign keeps small differences: 0.4 cast to int would be 0 and make two unequal sizes
// look equal.
int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

} // namespace

const std::array<TResultColumn, ResultColumnCount>& ResultColumns()
{
    // The index, Tag and Position are three separate numberings: the size column has index 4, tag
    // 1 and place 5. Settings and the switches below go by the index, the tag tests by Tag.
    static const std::array<TResultColumn, ResultColumnCount> columns = {{
        {3, "Datenbank", 0, 0, false, true},
        {4, "FileID", 2, 0, false, false},
        {5, "Filename", 4, 200, false, true},
        {6, "Description", 3, 200, false, true},
        {1, "Größe", 5, 100, true, true},
        {2, "Geändert", 6, 100, false, true},
        {7, "DirID", 1, 0, false, false},
    }};
    return columns;
}

bool IsSizeOrDateTag(int tag) { return tag == 1 || tag == 2; }
bool IsMenuHiddenTag(int tag) { return tag == 4 || tag == 7; }

TFileColumnsState DesignedFileColumns()
{
    TFileColumnsState s;
    for (int i = 0; i < ResultColumnCount; ++i)
        s.Visible[size_t(i)] = ResultColumns()[size_t(i)].VisibleInForm;
    s.MainColumn = 3;
    return s;
}

TFileColumnsState ApplyFileColumnsRule(const TFileColumnsState& current, const QString& fileColumns,
                                       bool withSizeAndTime)
{
    TFileColumnsState s = current;
    if (!fileColumns.isEmpty()) {
        s.Visible.fill(false);
        for (const QString& item : fileColumns.split(QLatin1Char(';'))) {
            const std::optional<int> n = ParseColumnItem(item);
            if (n && *n >= 0 && *n < ResultColumnCount)
                s.Visible[size_t(*n)] = true;
        }
        // The first visible one of 3, 2 and 1 carries the icons: "2;4" gives 2. With none of them
        // listed, as in "4;5", the earlier main column stays.
        if (s.Visible[3])
            s.MainColumn = 3;
        else if (s.Visible[2])
            s.MainColumn = 2;
        else if (s.Visible[1])
            s.MainColumn = 1;
    }
    // Applies to an empty setting as well. It can't hide a main column chosen above, since tags 1
    // and 2 belong to columns 4 and 5.
    if (!withSizeAndTime) {
        for (int i = 0; i < ResultColumnCount; ++i) {
            if (IsSizeOrDateTag(ResultColumns()[size_t(i)].Tag))
                s.Visible[size_t(i)] = false;
        }
    }
    return s;
}

QString FileColumnsTextOf(const TColumnVisibility& visible)
{
    QStringList parts;
    for (int i = 0; i < ResultColumnCount; ++i) {
        if (visible[size_t(i)])
            parts << QString::number(i);
    }
    return parts.join(QLatin1Char(';'));
}

int CompareFileInfos(const TFileInfo& a, const TFileInfo& b, int column)
{
    switch (column) {
    case 0:
        // Gives -1, 0 or 1 without the overflow that subtracting the ids could cause: 5 against 3
        // is 1 - 0 = 1.
        return (a.ServerID > b.ServerID) - (a.ServerID < b.ServerID);
    case 1:
        return (a.FileID > b.FileID) - (a.FileID < b.FileID);
    case 2:
        return QString::compare(a.FullPath, b.FullPath, Qt::CaseInsensitive);
    case 3:
        return QString::compare(a.Description, b.Description, Qt::CaseInsensitive);
    case 4:
        return Sign(a.SizeKB - b.SizeKB);
    case 5:
        return Sign(a.FileDate - b.FileDate);
    // Column 6 and unknown numbers make all rows equal.
    default:
        return 0;
    }
}

// Cuts the description to the typed length before comparing: "re" meets "Re" of "Report" and gives
// 0. Empty typed text matches every description.
int IncrementalSearchCompare(const QString& typed, const QString& description)
{
    // A description shorter than the typed text differs from it in length.
    return QStringView(description).left(typed.size()).compare(QStringView(typed), Qt::CaseInsensitive);
}

QString ResultSizeText(double sizeKB, const QLocale& locale)
{
    // Covers the -1 that marks a missing document, so its cell stays empty.
    if (sizeKB < 0)
        return {};
    QLocale l = locale;
    // Grouping is switched on in a copy, whatever the caller's locale says; its other options are
    // kept.
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(sizeKB, 'f', 1) + QStringLiteral(" KB");
}

QString ResultDateText(TDateTime date, const QLocale& locale)
{
    if (date < 0)
        return {};
    const QDateTime dt = QtFromDateTime(date);
    const QString day = locale.toString(dt.date(), QLocale::ShortFormat);
    if (dt.time() == QTime(0, 0))
        return day;
    return day + QLatin1Char(' ') + locale.toString(dt.time(), LongTimeFormatWithoutZone(locale));
}

QString ResultCellText(const TFileInfo& rec, int column, const std::function<QString(int32_t)>& dbDescription,
                       const QLocale& locale)
{
    switch (column) {
    case 0:
        // Calling an empty std::function would throw, so without a lookup the cell is empty.
        return dbDescription ? dbDescription(rec.ServerID) : QString();
    case 2:
        return rec.FullPath;
    case 3:
        return rec.Description;
    case 4:
        return ResultSizeText(rec.SizeKB, locale);
    case 5:
        return ResultDateText(rec.FileDate, locale);
    default:
        return {}; // the id columns show nothing
    }
}

std::function<bool(const TFileInfo&)> ExtensionFilter(const QStringList& extensions)
{
    QStringList exts;
    for (const QString& e : extensions) {
        QString plain = e;
        // Makes ".pdf" and "pdf" the same entry, "pdf".
        while (plain.startsWith(QLatin1Char('.')))
            plain.remove(0, 1);
        exts << plain;
    }
    // The list is captured by value because the filter outlives this call.
    return [exts](const TFileInfo& rec) { return MatchesExtensionFilter(rec.FullPath, exts); };
}
