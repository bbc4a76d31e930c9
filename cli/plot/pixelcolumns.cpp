/*
 * Folds timed values into one record per pixel column in a single pass, so each column's first and
 * last follow the order of the input, which has to run forward in time.
 */
#include "pixelcolumns.h"

#include <algorithm>
#include <cmath>

int pixelColumnOf(qint64 ms, TimeSpan span, int columns)
{
    if (ms < span.fromMs || ms > span.toMs || columns <= 0)
        return -1;
    if (span.toMs == span.fromMs)
        return 0;
    const double share = double(ms - span.fromMs) / double(span.toMs - span.fromMs);
    // The span's last millisecond gives a share of 1: with 10 columns that is index 10, pulled
    // back to 9.
    return std::min(columns - 1, int(share * columns));
}

std::vector<PixelColumn> pixelColumns(const std::vector<qint64> &timesMs,
                                      const std::vector<double> &values, TimeSpan span, int columns)
{
    std::vector<PixelColumn> result(size_t(std::max(columns, 0)));
    bool gapPending = true; // nothing drawn yet: the first value starts the line
    for (size_t i = 0; i < timesMs.size(); ++i) {
        const int index = pixelColumnOf(timesMs[i], span, columns);
        if (index < 0)
            continue;
        const double value = values[i];
        if (std::isnan(value)) {
            gapPending = true;
            continue;
        }
        PixelColumn &column = result[size_t(index)];
        if (!column.hasValues) {
            // Settled by the column's first value alone; later ones leave joinsPrevious as it is.
            column = {true, !gapPending, value, value, value, value};
        } else {
            column.min = std::min(column.min, value);
            column.max = std::max(column.max, value);
            column.last = value;
        }
        gapPending = false;
    }
    return result;
}
