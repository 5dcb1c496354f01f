#include "database/ExportNames.h"

#include "common/KvUTIL.h"
#include "common/StartupGlobals.h"

#include <QHash>
#include <QSet>

QString PlainFileName(const QString& storedName)
{
    const QString name = storedName.mid(storedName.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QStringList ReservedExportNames()
{
    return {QStringLiteral("KartovP.krt"), QString::fromLatin1(ExeFileName), QStringLiteral("autorun.inf"),
            QStringLiteral("Ref.txt"), QString::fromLatin1(LogoFileName)};
}

QStringList MakeUniqueExportNames(const QStringList& names, const QString& exportFileName)
{
    // The names of the documents still to come, with their counts.
    QHash<QString, int> remaining;
    for (const QString& name : names)
        ++remaining[name.toCaseFolded()];
    QSet<QString> given;
    QStringList reserved = ReservedExportNames();
    if (!exportFileName.isEmpty())
        reserved << exportFileName << exportFileName + QStringLiteral("-journal");
    for (const QString& name : std::as_const(reserved))
        given.insert(name.toCaseFolded());
    // Per clashing name, the last number taken: every smaller number stays taken (a number
    // blocked by a later document is given to it when it comes), so the search goes on from
    // there and many equal names cost linear time, not quadratic.
    QHash<QString, int> lastNumber;

    QStringList out;
    out.reserve(names.size());
    for (const QString& name : names) {
        const QString key = name.toCaseFolded();
        if (--remaining[key] == 0)
            remaining.remove(key);
        if (!given.contains(key)) {
            given.insert(key);
            out << name;
            continue;
        }
        const QString base = RemoveExt(name);
        const QString ext = name.mid(base.size());
        int n = lastNumber.value(key);
        QString candidate;
        QString folded;
        do {
            ++n;
            candidate = base + QLatin1Char('_') + QString::number(n) + ext;
            folded = candidate.toCaseFolded();
        } while (given.contains(folded) || remaining.contains(folded));
        lastNumber.insert(key, n);
        given.insert(folded);
        out << candidate;
    }
    return out;
}
