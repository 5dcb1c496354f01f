/*
 * Turns what a scanner reports about its source and resolution into choices for the user and a
 * starting value. The first function goes by the source's text alone. The other two read the same
 * option record and take its listed numbers before its range. None of them keeps state or changes
 * the option.
 */
#include "mainwindow/scan/ScanChoices.h"

#include <algorithm>
#include <cmath>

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
        for (double v : {75.0, 100.0, 150.0, 200.0, 300.0, 400.0, 600.0, 1200.0})
            if (v > option.Min && v < option.Max)
                values << v;
        values << option.Max;
    }
    if (option.Value.canConvert<double>() && !values.contains(option.Value.toDouble()))
        values << option.Value.toDouble();
    std::sort(values.begin(), values.end());
    // unique drops equal neighbours, so the sort must come first; a range whose Min equals its Max
    // would otherwise appear twice.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

std::optional<double> UsableResolution(const TScanOption& option)
{
    constexpr double kWanted = 200;
    if (!option.Usable() || !option.Value.canConvert<double>() || option.Value.toDouble() >= 1)
        return std::nullopt;
    if (!option.Numbers.isEmpty()) {
        std::optional<double> best;
        // On a tie the value listed first stays: 150 before 250 gives 150.
        for (double v : option.Numbers)
            if (v >= 1 && (!best || std::abs(v - kWanted) < std::abs(*best - kWanted)))
                best = v;
        return best;
    }
    if (!option.HasRange)
        return kWanted;
    if (option.Max < 1)
        return std::nullopt;
    double v = std::clamp(kWanted, option.Min, option.Max);
    if (option.Step > 0) {
        // Snaps to the steps counted from Min. With 50 to 210 by 100, 200 lies 1.5 steps up, which
        // rounds to 2 and gives 250; the last loop then steps back to 150.
        v = option.Min + std::round((v - option.Min) / option.Step) * option.Step;
        while (v < 1)
            v += option.Step;
        while (v > option.Max)
            v -= option.Step;
    }
    return v >= 1 ? std::optional<double>(v) : std::nullopt;
}
