// Timing helpers shared by the benchmarks: medians of repeated runs.
#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>

inline double medianMilliseconds(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <typename Run>
double elapsedMilliseconds(Run run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

template <typename Run>
double medianMilliseconds(int repetitions, Run run)
{
    QList<double> times;
    for (int i = 0; i < repetitions; ++i)
        times.append(elapsedMilliseconds(run));
    return medianMilliseconds(times);
}
