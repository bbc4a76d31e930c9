// Timing helpers shared by the benchmarks: medians and percentiles of
// repeated runs.
#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>

// The value below which `share` of the values lie (0.5: the median).
inline double percentile(QList<double> values, double share)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, qsizetype(share * double(values.size()))));
}

inline double median(const QList<double> &values) { return percentile(values, 0.5); }

template <typename Run> double elapsedMilliseconds(Run run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

template <typename Run> double medianMilliseconds(int repetitions, Run run)
{
    QList<double> times;
    for (int i = 0; i < repetitions; ++i)
        times.append(elapsedMilliseconds(run));
    return median(times);
}
