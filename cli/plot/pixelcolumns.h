// Reduces a series to what one pixel column can show: the first, lowest,
// highest and last value that fall into it. Drawing those four per column
// looks exactly like drawing every point, spikes included, at a cost that
// no longer depends on the number of reads.
#pragma once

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
    double first = 0;
    double min = 0;
    double max = 0;
    double last = 0;
};

// The pixel column (0 .. columns-1) a time falls into; -1 outside the span.
int pixelColumnOf(qint64 ms, TimeSpan span, int columns);

// values[i] belongs to timesMs[i]; NaN marks a failed read.
std::vector<PixelColumn> pixelColumns(const std::vector<qint64> &timesMs,
                                      const std::vector<double> &values, TimeSpan span,
                                      int columns);
