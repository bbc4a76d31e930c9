/*
 * Compares metrics for the profile, which sends a changed value as data and a changed definition
 * as a new birth.
 */
#include "mqtt/sparkplug/sparkplugmetric.h"

#include <cmath>

bool sameMetric(const SparkplugMetric &a, const SparkplugMetric &b)
{
    // Equal indexes mean that `b` holds the same alternative, so std::get below cannot throw.
    if (a.name != b.name || a.value.index() != b.value.index())
        return false;
    if (const float *x = std::get_if<float>(&a.value)) {
        const float y = std::get<float>(b.value);
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    return a.value == b.value;
}

bool sameDefinitions(const QList<SparkplugMetric> &a, const QList<SparkplugMetric> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k)
        if (a.at(k).name != b.at(k).name || a.at(k).value.index() != b.at(k).value.index())
            return false;
    return true;
}
