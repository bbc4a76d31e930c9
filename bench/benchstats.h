// Timing helpers shared by the benchmarks: medians of repeated runs.
#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>

template <typename Run>
double medianMilliseconds(int repetitions, Run run)
{
    QList<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
