/*
 * Reduces response times to minimum, median and maximum; the early return keeps an empty list from
 * reaching the dereferences below it.
 */
#include "registers/responsetimes.h"

#include "plot/median.h"

#include <algorithm>

ResponseTimes summarizeResponseTimes(const QList<double> &milliseconds)
{
    if (milliseconds.isEmpty())
        return {};
    const auto [minimum, maximum] = std::minmax_element(milliseconds.begin(), milliseconds.end());
    const double median = *medianOf({milliseconds.begin(), milliseconds.end()});
    return {*minimum, median, *maximum};
}
