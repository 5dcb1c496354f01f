/*
 * Recognises feeder sources by parts of their names and builds the list of resolutions to offer.
 */
#include "mainwindow/scan/ScanChoices.h"

#include <algorithm>

bool IsFeederSource(const QString& source)
{
    return source.contains(QLatin1String("adf"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("feeder"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("duplex"), Qt::CaseInsensitive);
}

QList<double> OfferedResolutions(const TScanOption& option)
{
    QList<double> values;
    if (!option.Numbers.isEmpty()) {
        values = option.Numbers;
    } else if (option.HasRange) {
        values << option.Min;
        // The ends are added separately, so the comparisons are strict: 50 to 600 gives 50, 75,
        // 100, 150, 200, 300, 400, 600.
        for (double v : {75.0, 100.0, 150.0, 200.0, 300.0, 400.0, 600.0, 1200.0})
            if (v > option.Min && v < option.Max)
                values << v;
        values << option.Max;
    }
    if (option.Value.canConvert<double>() && !values.contains(option.Value.toDouble()))
        values << option.Value.toDouble();
    // Sorting must come first, as unique removes only neighbouring duplicates, such as equal range
    // ends.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}
