/*
 * Sorts timed values into pixel columns in one pass, keeping the lowest and highest value of each
 * column and collecting its values for the median. The pass settles a median whenever the column
 * changes, which holds only while columns arrive in ascending order; otherwise all medians are
 * worked out again by sorting. Both ways place times through pixelColumnOf, as failedColumns does.
 */
#include "pixelcolumns.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Medians of a log whose reads are not in time order: each column's values
// gathered by sorting, since they no longer arrive together.
void setMediansBySorting(std::vector<PixelColumn> &result, const std::vector<qint64> &timesMs,
                         const std::vector<double> &values, TimeSpan span, EvenMiddle even)
{
    std::vector<std::pair<int, double>> placed;
    for (size_t i = 0; i < timesMs.size(); ++i) {
        const int index = pixelColumnOf(timesMs[i], span, int(result.size()));
        if (index >= 0 && !std::isnan(values[i]))
            placed.emplace_back(index, values[i]);
    }
    // Pairs sort by column first, so the values of one column end up side by side.
    std::sort(placed.begin(), placed.end());
    std::vector<double> group;
    for (size_t start = 0; start < placed.size();) {
        size_t end = start;
        group.clear();
        while (end < placed.size() && placed[end].first == placed[start].first)
            group.push_back(placed[end++].second);
        // The group holds at least the value at start, so middleValue has a result to dereference.
        result[size_t(placed[start].first)].median = *middleValue(group, even);
        start = end;
    }
}
} // namespace

int pixelColumnOf(qint64 ms, TimeSpan span, int columns)
{
    if (ms < span.fromMs || ms > span.toMs || columns <= 0)
        return -1;
    // A span of one instant would divide by zero below.
    if (span.toMs == span.fromMs)
        return 0;
    const double share = double(ms - span.fromMs) / double(span.toMs - span.fromMs);
    // Both ends of the span belong to it. With 0 to 1000 ms and 10 columns, 999 falls into column
    // 9, and 1000 would give 10 without the limit.
    return std::min(columns - 1, int(share * columns));
}

std::vector<PixelColumn> pixelColumns(const std::vector<qint64> &timesMs,
                                      const std::vector<double> &values, TimeSpan span, int columns,
                                      EvenMiddle even)
{
    std::vector<PixelColumn> result(size_t(std::max(columns, 0)));
    bool gapPending = true; // nothing drawn yet: the first value starts the line
    // Reads in time order, as a logger writes them, bring each column's values
    // together: one buffer then serves every median.
    std::vector<double> pending;
    int pendingColumn = -1;
    bool inOrder = true;
    // Once pendingColumn is set, pending holds at least one value, so the dereference is sound.
    const auto settle = [&] {
        if (pendingColumn >= 0)
            result[size_t(pendingColumn)].median = *middleValue(pending, even);
        pending.clear();
    };
    for (size_t i = 0; i < timesMs.size(); ++i) {
        const int index = pixelColumnOf(timesMs[i], span, columns);
        if (index < 0)
            continue;
        const double value = values[i];
        if (std::isnan(value)) {
            // Stays set across columns until a value is drawn. Reads outside the span were skipped
            // before this and open no gap.
            gapPending = true;
            continue;
        }
        if (index != pendingColumn) {
            // With columns 3, 4, 3 the second visit to 3 would overwrite its median with one taken
            // from the later values alone. Minimum and maximum do not depend on the order.
            inOrder = inOrder && index > pendingColumn;
            settle();
            pendingColumn = index;
        }
        pending.push_back(value);
        PixelColumn &column = result[size_t(index)];
        if (!column.hasValues) {
            // The join is decided by the column's first value; a gap later in the same column does
            // not change it. The median is provisional until settle() runs.
            column = {true, !gapPending, value, value, value};
        } else {
            column.min = std::min(column.min, value);
            column.max = std::max(column.max, value);
        }
        gapPending = false;
    }
    settle();
    if (!inOrder)
        setMediansBySorting(result, timesMs, values, span, even);
    return result;
}

std::vector<bool> failedColumns(const std::vector<qint64> &timesMs, const std::vector<bool> &failed,
                                TimeSpan span, int columns)
{
    std::vector<bool> result(size_t(std::max(columns, 0)));
    for (size_t i = 0; i < timesMs.size() && i < failed.size(); ++i) {
        const int index = pixelColumnOf(timesMs[i], span, columns);
        if (index >= 0 && failed[i])
            result[size_t(index)] = true;
    }
    return result;
}
