/*
 * Reduces a list of response times to its smallest, median and largest value.
 */
#include "responsetimes.h"

#include <algorithm>

ResponseTimes summarizeResponseTimes(QList<double> milliseconds)
{
    if (milliseconds.isEmpty())
        return {};
    std::sort(milliseconds.begin(), milliseconds.end());
    const qsizetype n = milliseconds.size();
    // 10, 20, 40, 80 give (20 + 40) / 2 = 30.
    const double median =
        n % 2 ? milliseconds.at(n / 2) : (milliseconds.at(n / 2 - 1) + milliseconds.at(n / 2)) / 2;
    return {milliseconds.first(), median, milliseconds.last()};
}
