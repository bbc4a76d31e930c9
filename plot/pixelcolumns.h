// Reduces a series to what one pixel column can show: the lowest and highest
// value that fall into it, drawn as a band, and their median, drawn as the
// line on top. The level reads at once, a spike still shows in the band, and
// the cost no longer depends on the number of reads.
#pragma once

#include "median.h"

#include <QtGlobal>

#include <vector>

struct TimeSpan {
    qint64 fromMs = 0;
    qint64 toMs = 0;
};

struct PixelColumn {
    bool hasValues = false;
    // False when a failed read lies between this column's first value and the
    // value drawn before it: the line must not bridge that gap.
    bool joinsPrevious = false;
    double min = 0;
    double max = 0;
    double median = 0;
};

// The pixel column (0 .. columns-1) a time falls into; -1 outside the span.
int pixelColumnOf(qint64 ms, TimeSpan span, int columns);

// values[i] belongs to timesMs[i]; NaN marks a value not read. `even` picks
// the median of an even count (EvenMiddle::Lower for whole-number registers).
std::vector<PixelColumn> pixelColumns(const std::vector<qint64> &timesMs,
                                      const std::vector<double> &values, TimeSpan span, int columns,
                                      EvenMiddle even);

// Which pixel columns hold at least one failed read.
std::vector<bool> failedColumns(const std::vector<qint64> &timesMs, const std::vector<bool> &failed,
                                TimeSpan span, int columns);
