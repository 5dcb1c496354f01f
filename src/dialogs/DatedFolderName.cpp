/*
 * Builds a folder name from a prefix, a date in the user's field order and a running number.
 * FolderDateText turns the locale's pattern into one fit for a name, and the two DatedFolderName
 * overloads count up until the given check reports a free path.
 */
#include "dialogs/DatedFolderName.h"

#include "common/KvUTIL.h"

#include <QFileInfo>
#include <QLocale>

QString FolderDateText(const QDate& date, const QString& shortPattern)
{
    // The pattern's fields in their order; quoted text and separators between them become "_".
    QString format;
    bool separatorPending = false;
    for (qsizetype i = 0; i < shortPattern.size();) {
        const QChar c = shortPattern.at(i);
        if (c == u'\'') {
            const qsizetype end = shortPattern.indexOf(u'\'', i + 1);
            // A quote that is never closed swallows the rest of the pattern.
            i = end < 0 ? shortPattern.size() : end + 1;
            separatorPending = true;
            continue;
        }
        qsizetype run = 1;
        while (i + run < shortPattern.size() && shortPattern.at(i + run) == c)
            ++run;
        QString field;
        if (c == u'y')
            field = QStringLiteral("yyyy");
        else if (c == u'M')
            field = run >= 2 ? QStringLiteral("MM") : QStringLiteral("M");
        else if (c == u'd')
            field = run >= 2 ? QStringLiteral("dd") : QStringLiteral("d");
        if (field.isEmpty()) {
            separatorPending = true; // a separator, or a field no folder name needs (weekday)
        } else {
            // The underscore is written only ahead of a following field, so leading and trailing
            // separators vanish: "d. M. yyyy." becomes d_M_yyyy. Fields with nothing between them
            // stay joined.
            if (separatorPending && !format.isEmpty())
                format += u'_';
            separatorPending = false;
            format += field;
        }
        i += run;
    }
    if (format.isEmpty())
        format = QStringLiteral("yyyy_MM_dd");
    // The underscores are literal in the format: quote them.
    QString quoted = format;
    quoted.replace(u'_', QStringLiteral("'_'"));
    return date.toString(quoted);
}

QString DatedFolderName(const QString& base, const QString& prefix, const QDate& date, const QString& shortPattern,
                        const std::function<bool(const QString& path)>& exists)
{
    const QString stem = prefix + FolderDateText(date, shortPattern) + u'_';
    // There is no upper limit; the loop ends only when exists answers false. With _1 and _2 taken,
    // the result ends in _3.
    for (int n = 1;; ++n) {
        const QString folder = base.isEmpty() ? stem + QString::number(n) : PathJoin(base, stem + QString::number(n));
        if (!exists(folder))
            return folder;
    }
}

QString DatedFolderName(const QString& base, const QString& prefix)
{
    // QFileInfo::exists follows links and reports false for one whose target is gone, so the link
    // itself is tested too and its name counts as taken.
    return DatedFolderName(base, prefix, QDate::currentDate(), QLocale().dateFormat(QLocale::ShortFormat),
                           [](const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); });
}
